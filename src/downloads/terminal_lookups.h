#pragma once
// What the download builders ask about a terminal: its price-level positions, door delay,
// a printer on port 10, and its current price level. File mode reads the terminal table
// (main thread); database mode the till objects.

#include "core/record_layouts.h"
#include "intake/sale_text.h"

namespace bv {

// `KeyCodeToIndex` (intake/sale_text.h) gives a price-level code's index in a terminal's list.

// A port entry in use whose number, or the top byte of whose type, is 10.
bool TerminalRecordHasPort10(const TillStruct& record);

// What a location download needs of its terminal, read once on the main thread.
struct TTerminalFacts {
    bool Port10 = false;
    qint32 DoorDelay = 500;       // 500 when the terminal is unknown
    qint32 CurrentPriceLevel = -1; // -1: none (always in database mode)
};
// File mode, from the terminal table.
TTerminalFacts FileTerminalFacts(quint16 till);
// File mode: the price level last sent to the terminal (no record: nothing).
void SetTerminalSentPriceLevel(quint16 till, quint8 level);

} // namespace bv
