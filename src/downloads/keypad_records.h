#pragma once
// Database mode: the keypad record of file mode filled from the keypad objects, one object
// at a time (the header, a key, or a node of a menu keypad). Bytes a filler does not name
// keep their values; an entry outside the record is not written.

#include "core/record_layouts.h"

namespace bv {

class TKeypad;
class TKeypadKey;
class TKeypadMenu;

void FillKeypadHeader(TKeypad& keypad, KeypadStruct& record);
// Writes entry LogicalID modulo 300 and leaves that entry number in the key's LogicalID.
void FillKeypadKey(TKeypadKey& key, KeypadStruct& record);
// Root and menu nodes fill a menu entry; menu, category, product and key nodes a node entry.
void FillKeypadMenuNode(const TKeypadMenu& node, KeypadStruct& record);

} // namespace bv
