#pragma once
// The menus of a handheld (terminal type 15) or a gateway (type 9): the menu keypad as a tree
// of menus, items and menu keys, categories spread into menus of their products, sent as lists
// of 16-bit codes with tables of 16-character names. A handheld's function keys also go into
// a plain keypad the keypad download then sends as its keys. A gateway's closing 'R' carries
// the download's tag, so a database-mode row closes once the gateway has it.

#include "core/record_layouts.h"

#include <QStringList>

namespace bv {

class TProductTables;
class TRecordSender;

// `SendHandheldMenus`: false at the first refused message. `handheldKeys`, for a handheld, gets
// the key definitions of the function keys among the items.
bool SendHandheldMenus(TRecordSender& out, const TillStruct& terminal, const KeypadStruct& keypad,
                       KeypadStruct* handheldKeys, int terminalType, const TProductTables* tables, qint32 kind,
                       QStringList& log);

} // namespace bv
