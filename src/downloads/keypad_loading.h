#pragma once
// The keypad record a till's keypad download works on: its keypad with the keys of its
// master keypad laid over it, from the keypad table (file mode) or the keypad objects
// (database mode); and the reserved-position message of the keypad download.

#include "core/record_layouts.h"

#include <memory>
#include <vector>

namespace bv {

class ListStruct;
class TKeypad;
class TKeypadGraphic;
class TRecordSender;

// File mode: the till's keypad (its scheduled one when set) from `keypads`, the master's
// keys that are not empty over its own; false when the till has no keypad.
bool LoadTerminalKeypad(const TillStruct& till, KeypadStruct& record, const ListStruct* keypads);
// Database mode: keypad `number` from the keypad objects; the chain of masters is followed
// at most six deep and never back to the keypad the record holds. `holder`, when given,
// keeps the last keypad loaded for the caller. False when a keypad or its menus do not load.
bool LoadKeypadFromDatabase(int number, KeypadStruct& record, std::unique_ptr<TKeypad>* holder, int depth = 0);
// Database mode: the till's keypad.
bool LoadTerminalKeypad(const TillStruct& till, KeypadStruct& record, std::unique_ptr<TKeypad>* holder);

// Database mode: the graphics-table record of a graphic object (ids 1 to 999); false outside
// them. `LoadDatabaseGraphic` loads the object first.
bool DatabaseGraphicRecord(const TKeypadGraphic& graphic, GraphicStruct& record);
bool LoadDatabaseGraphic(quint16 id, GraphicStruct& record);

bool IsInList(qint32 value, const qint32* list, int count);
// 'k', the 256-bit set of the positions (low byte), 3; message type 6.
bool SendReservedKeyMap(TRecordSender& out, qint32& counter, const std::vector<qint32>& positions);

} // namespace bv
