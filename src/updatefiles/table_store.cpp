#include "updatefiles/table_store.h"

#include "core/dates.h"
#include "updatefiles/mirror_op.h"

namespace bv {

namespace {

const QString kMasterPacket = QStringLiteral("tblTableMasterPacket");

bool ReadInts(const QSqlRecord& row, std::initializer_list<std::pair<const char*, qint32*>> columns)
{
    for (const auto& [name, out] : columns) {
        const int i = row.indexOf(QLatin1String(name));
        if (i < 0)
            return false;
        const QVariant v = row.value(i);
        bool ok = true;
        const qint32 value = v.isNull() ? 0 : v.toInt(&ok);
        if (!ok)
            return false;
        *out = value;
    }
    return true;
}

// Runs `advance` in one transaction; empty and one log line when it fails.
std::optional<qint32> Counter(QSqlDatabase& db, const char* operation, const std::function<qint32()>& advance)
{
    qint32 number = 0;
    const bool ok = MirrorOp(operation, [&] {
        return InStoreTransaction(db, [&] {
            number = advance();
            return true;
        });
    });
    return ok ? std::optional<qint32>(number) : std::nullopt;
}

qint32 ReadCounter(QSqlDatabase& db, const QString& sql, qint32 id)
{
    QSqlQuery q = RunStore(db, kMasterPacket, sql, {id});
    if (!q.next())
        throw TStoreError(kMasterPacket, QStringLiteral("The counter row %1 is gone").arg(id));
    return q.value(0).toInt();
}

} // namespace

bool SQLReadTable(const QSqlRecord& row, TBVTable& t)
{
    return ReadInts(row, {{"ID", &t.ID},
                          {"LogicalID", &t.LogicalID},
                          {"TotalValue", &t.TotalValue},
                          {"LastPacket", &t.LastPacket},
                          {"TillLogicalID", &t.TillLogicalID},
                          {"ClerkLogicalID", &t.ClerkLogicalID}});
}

bool SQLReadTableItem(const QSqlRecord& row, TBVTableItem& t)
{
    if (!ReadInts(row, {{"ID", &t.ID},
                        {"TableID", &t.TableID},
                        {"PLU", &t.PLU},
                        {"Quantity", &t.Quantity},
                        {"Price", &t.Price},
                        {"State", &t.State},
                        {"PacketNumber", &t.PacketNumber},
                        {"SortOrder", &t.SortOrder},
                        {"TillLogicalID", &t.TillLogicalID},
                        {"TillPacketNumber", &t.TillPacketNumber}}))
        return false;
    const int i = row.indexOf(QLatin1String("Timeout"));
    if (i < 0)
        return false;
    const QDateTime timeout = StoreDateTimeValue(row.value(i));
    if (!row.value(i).isNull() && !timeout.isValid())
        return false;
    t.Timeout = timeout;
    return true;
}

bool SQLMirrorTable(QSqlDatabase& db, const TBVTable& t)
{
    const QString table = QStringLiteral("tblTable");
    return MirrorOp("SQLMirrorTable", [&] {
        if (t.EditState >= 2) {
            if (t.ID != 0)
                RunStore(db, table, QStringLiteral("DELETE FROM tblTable WHERE ID = ?"), {t.ID});
            return true;
        }
        if (t.ID != 0 &&
            RunStore(db, table,
                     QStringLiteral("UPDATE tblTable SET LogicalID = ?, TotalValue = ?, LastPacket = ?, "
                                    "TillLogicalID = ?, ClerkLogicalID = ? WHERE ID = ?"),
                     {t.LogicalID, t.TotalValue, t.LastPacket, t.TillLogicalID, t.ClerkLogicalID, t.ID})
                    .numRowsAffected() > 0)
            return true;
        RunStore(db, table,
                 QStringLiteral("INSERT INTO tblTable (LogicalID, TotalValue, LastPacket, TillLogicalID, "
                                "ClerkLogicalID) VALUES (?, ?, ?, ?, ?)"),
                 {t.LogicalID, t.TotalValue, t.LastPacket, t.TillLogicalID, t.ClerkLogicalID});
        return true;
    });
}

bool SQLMirrorTableItem(QSqlDatabase& db, const TBVTableItem& t)
{
    const QString table = QStringLiteral("tblTableItem");
    return MirrorOp("SQLMirrorTableItem", [&] {
        if (t.EditState >= 2) {
            if (t.ID != 0)
                RunStore(db, table, QStringLiteral("DELETE FROM tblTableItem WHERE ID = ?"), {t.ID});
            return true;
        }
        const QVariantList values{t.TableID,      t.PLU,       t.Quantity,      t.Price,
                                  t.State,        t.PacketNumber, t.SortOrder, t.TillLogicalID,
                                  t.TillPacketNumber, StoreDateTime(t.Timeout)};
        if (t.ID != 0 &&
            RunStore(db, table,
                     QStringLiteral("UPDATE tblTableItem SET TableID = ?, PLU = ?, Quantity = ?, Price = ?, State = ?, "
                                    "PacketNumber = ?, SortOrder = ?, TillLogicalID = ?, TillPacketNumber = ?, "
                                    "Timeout = ? WHERE ID = ?"),
                     values + QVariantList{t.ID})
                    .numRowsAffected() > 0)
            return true;
        RunStore(db, table,
                 QStringLiteral("INSERT INTO tblTableItem (TableID, PLU, Quantity, Price, State, PacketNumber, "
                                "SortOrder, TillLogicalID, TillPacketNumber, Timeout) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?)"),
                 values);
        return true;
    });
}

qint32 SQLTableItemQuantity(QSqlDatabase& db, qint32 tillLogicalId, qint32 tableLogicalId, qint32 plu)
{
    qint32 quantity = 0;
    MirrorOp("SQLTableItemQuantity", [&] {
        QSqlQuery q = RunStore(db, QStringLiteral("tblTableItem"),
                               QStringLiteral("SELECT sum(Quantity) AS Quant FROM tblTableItem WHERE TableID IN (SELECT "
                                              "ID FROM tblTable WHERE LogicalID = ? AND TillLogicalID = ?) AND PLU = ?"),
                               {tableLogicalId, tillLogicalId, plu});
        if (q.next())
            quantity = q.value(0).toInt();
        return true;
    });
    return quantity;
}

std::optional<qint32> SQLNextTablePacketNumber(QSqlDatabase& db, qint32 id)
{
    return Counter(db, "SQLNextTablePacketNumber", [&]() -> qint32 {
        if (RunStore(db, kMasterPacket,
                     QStringLiteral("UPDATE tblTableMasterPacket SET PacketNumber = PacketNumber + 1 WHERE ID = ?"), {id})
                .numRowsAffected() > 0)
            return ReadCounter(db, QStringLiteral("SELECT PacketNumber FROM tblTableMasterPacket WHERE ID = ?"), id);
        RunStore(db, kMasterPacket,
                 QStringLiteral("INSERT INTO tblTableMasterPacket (ID, PacketNumber, OrderNumber, OrderDate) VALUES "
                                "(?, 0, 0, ?)"),
                 {id, StoreDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))});
        return 0;
    });
}

std::optional<qint32> SQLNextTableOrderNumber(QSqlDatabase& db, qint32 id)
{
    return Counter(db, "SQLNextTableOrderNumber", [&]() -> qint32 {
        const QDateTime today(CoreNow().date(), QTime(0, 0));
        QSqlQuery q = RunStore(db, kMasterPacket,
                               QStringLiteral("SELECT OrderDate FROM tblTableMasterPacket WHERE ID = ?"), {id});
        QVariant day;
        if (q.next()) {
            const QDateTime stored = StoreDateTimeValue(q.value(0));
            day = stored.isValid() ? QVariant(QDateTime(stored.date(), QTime(0, 0))) : QVariant();
        }
        q.finish();
        const QString set = IsSameDateValue(day, today) ? QStringLiteral("OrderNumber = OrderNumber + 1")
                                                        : QStringLiteral("OrderNumber = 0");
        if (RunStore(db, kMasterPacket,
                     QStringLiteral("UPDATE tblTableMasterPacket SET %1, OrderDate = ? WHERE ID = ?").arg(set),
                     {StoreDateTime(today), id})
                .numRowsAffected() > 0)
            return ReadCounter(db, QStringLiteral("SELECT OrderNumber FROM tblTableMasterPacket WHERE ID = ?"), id);
        RunStore(db, kMasterPacket,
                 QStringLiteral("INSERT INTO tblTableMasterPacket (ID, PacketNumber, OrderNumber, OrderDate) VALUES "
                                "(?, 0, 0, ?)"),
                 {id, StoreDateTime(today)});
        return 0;
    });
}

bool IsSameDateValue(const QVariant& value, const QDateTime& date)
{
    if (value.isNull() || !date.isValid())
        return false;
    const QDateTime stored = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime() : StoreDateTimeValue(value);
    return stored.isValid() && stored == date;
}

} // namespace bv
