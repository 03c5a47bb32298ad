#pragma once
// Database mode: the answer to a till that scanned a code it does not know (one product
// record, or "not found"), and the stock-family enables of a till's printer and key families.

#include "downloads/work_tables.h"

#include <QByteArray>
#include <array>
#include <vector>

namespace bv {

class TRecordSender;

// The reply to a look-up: 0, 0xFFFF, '0', then the product (63 + 14 n bytes, n codes 1-13);
// the first 4 bytes alone when `row` is null.
QByteArray BarcodeReply(const TStockRow* row, const PriceLevelList& levels);
// `LoadSQLPLUBarcode`: the location's stock searched for the code (printable characters);
// the reply queued with priority 2. True when a product was sent.
bool LoadSQLPLUBarcode(TRecordSender& out, int locationID, int tillID, const QByteArray& code,
                       const PriceLevelList& levels);
// The reply to till `till`'s look-up of `code`: its location (override included) and price
// levels from the database, on the calling thread's connection.
QByteArray TillBarcodeReply(quint16 till, const QByteArray& code);

using TStockFamilySlots = std::array<qint32, 16>;
// From slot 15 down: the slot already holding `familyID` or the first empty one (1-16); 0 when full.
int GroupSlotNumber(qint32 familyID, TStockFamilySlots& families);
bool HasStockFamilies(const TStockFamilySlots& families);
// `sp_tblStock_Load_StockFamilies`: each product of the location with bit i set when it is
// in the family of slot i.
std::vector<std::pair<quint16, quint16>> StockFamilyEnables(int locationID, const TStockFamilySlots& families);
// 'p', 'q', then (PLU, mask) pairs, 63 a message; true when there is nothing to send.
bool SendStockFamilyEnables(TRecordSender& out, const std::vector<std::pair<quint16, quint16>>& enables);

} // namespace bv
