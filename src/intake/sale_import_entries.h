#pragma once
// The entry cases of the sale import: every 8-byte entry of a stored sale goes to one of
// them by its code (or, after a movement start, to the stock-item case), and they leave
// what they read in the import state. Entries may be changed in place (a table entry
// becomes 0xFFF7, card text bytes become 'X') before the sale reaches the day sale file.

#include "intake/sale_import_state.h"

#include <functional>

namespace bv {

// Card PLUs of database mode and the tip PLU.
constexpr qint32 kCardNumberPLU = 19500;
constexpr qint32 kCardExpiryPLU = 19501;
constexpr qint32 kCardAuthPLU = 19502;
constexpr qint32 kTipPLU = 19503;

void DispatchSaleEntry(SaleImportState& s, SaleEntry& e);

// Applies `change` to the import's copy of the terminal record and, later in the main thread,
// to the terminal table's record (so `change` holds copies, never references).
void ChangeTerminalRecord(SaleImportState& s, const std::function<void(TillStruct&)>& change);

// The header a movement kind starts with (kinds 8-15 and 23; the others keep "<HEADER>").
QString PreparedMovementHeader(const SaleImportState& s);
// The whole packet after the last block: the closing elements added to the three texts.
QString CloseMovementPacket(SaleImportState& s);

// The last four digits of a card number, the rest '*'; nothing else of it is kept.
QString LastFourDigits(const QByteArray& digits);

} // namespace bv
