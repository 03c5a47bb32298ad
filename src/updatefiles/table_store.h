#pragma once
// The open tables of file mode in the local store: one row per stored table (tblTable),
// one per item on it (tblTableItem), and the counters that hand out packet and daily order
// numbers (tblTableMasterPacket).

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>
#include <optional>

namespace bv {

struct TBVTable {
    qint32 ID = 0; // the tblTable row, 0 for one not yet stored
    qint32 LogicalID = 0;
    qint32 TotalValue = 0;
    qint32 LastPacket = 0;
    qint32 TillLogicalID = 0;
    qint32 ClerkLogicalID = 0;
    qint32 EditState = 0; // 0 and 1 keep the row, 2 and above delete it
};

struct TBVTableItem {
    qint32 ID = 0; // the tblTableItem row, 0 for a new item
    qint32 TableID = 0;
    qint32 PLU = 0;
    qint32 Quantity = 0;
    qint32 Price = 0;
    qint32 State = 0;
    qint32 PacketNumber = 0;
    qint32 SortOrder = 0;
    qint32 TillLogicalID = 0;
    qint32 TillPacketNumber = 0;
    QDateTime Timeout;
    qint32 EditState = 0;
};

bool SQLReadTable(const QSqlRecord& row, TBVTable& table);
bool SQLReadTableItem(const QSqlRecord& row, TBVTableItem& item);
bool SQLMirrorTable(QSqlDatabase& db, const TBVTable& table);
bool SQLMirrorTableItem(QSqlDatabase& db, const TBVTableItem& item);
// The quantity of `plu` on the items of the till's table; 0 when none or on failure.
qint32 SQLTableItemQuantity(QSqlDatabase& db, qint32 tillLogicalId, qint32 tableLogicalId, qint32 plu);
// The next number of counter `id`, read and advanced in one transaction: a new counter
// starts at 0; the order number starts again at 0 on the first call of each day. Empty
// on failure (logged).
std::optional<qint32> SQLNextTablePacketNumber(QSqlDatabase& db, qint32 id);
std::optional<qint32> SQLNextTableOrderNumber(QSqlDatabase& db, qint32 id);
// The stored date `value` and `date` are the same instant.
bool IsSameDateValue(const QVariant& value, const QDateTime& date);

} // namespace bv
