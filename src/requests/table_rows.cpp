#include "requests/table_rows.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"
#include "updatefiles/store_rows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bv {

QString ContainsPattern(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

namespace {

// The conditions of a list filter; the same text on both engines and the local store.
QString FilterWhere(const TTableFilter& f, QVariantList& values)
{
    QStringList where{QStringLiteral("TillLogicalID = ?")};
    values << f.Host;
    if (f.Lowest) {
        where << QStringLiteral("LogicalID >= ?");
        values << *f.Lowest;
    }
    if (f.Highest) {
        where << QStringLiteral("LogicalID <= ?");
        values << *f.Highest;
    }
    if (f.Clerk != 0) {
        where << QStringLiteral("ClerkLogicalID = ?");
        values << f.Clerk;
    }
    QStringList texts;
    if (f.NameLike) {
        texts << QStringLiteral("Name LIKE ? ESCAPE '\\'");
        values << ContainsPattern(*f.NameLike);
    }
    if (f.SearchLike) {
        texts << QStringLiteral("SearchData LIKE ? ESCAPE '\\'");
        values << ContainsPattern(*f.SearchLike);
    }
    if (!texts.isEmpty())
        where << QLatin1Char('(') + texts.join(f.EitherText ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + QLatin1Char(')');
    return QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
           (f.ByLogicalID ? QStringLiteral(" ORDER BY LogicalID, ID") : QStringLiteral(" ORDER BY ID"));
}

// ---- database mode

BoQueryPtr Run(TDatabaseDirector& d, const char* label, const QString& sql, const QVariantList& values = {},
               bool rows = false)
{
    auto q = RunQuery(d, QLatin1String(label), {sql}, values, rows);
    if (!q->IsSuccessful())
        throw Exception(QStringLiteral("%1: %2").arg(QLatin1String(label), q->ErrorText()));
    return q;
}

void ReadTable(const TBASEQuery& q, TStoreTable& t)
{
    t.Row.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    t.Row.LogicalID = q.FieldByName(QStringLiteral("LogicalID")).AsInteger();
    t.Row.TotalValue = q.FieldByName(QStringLiteral("TotalValue")).AsInteger();
    t.Row.LastPacket = q.FieldByName(QStringLiteral("LastPacket")).AsInteger();
    t.Row.TillLogicalID = q.FieldByName(QStringLiteral("TillLogicalID")).AsInteger();
    t.Row.ClerkLogicalID = q.FieldByName(QStringLiteral("ClerkLogicalID")).AsInteger();
    t.Row.EditState = 0;
    t.SearchData = q.FieldByName(QStringLiteral("SearchData")).AsString();
    t.Name = q.FieldByName(QStringLiteral("Name")).AsString();
    t.Timeout = q.FieldByName(QStringLiteral("Timeout")).AsDateTime();
    t.LastTillLogicalID = q.FieldByName(QStringLiteral("LastTillLogicalID")).AsInteger();
    t.Stored = true;
}

const QString kTableColumns = QStringLiteral(
    "ID, LogicalID, TotalValue, LastPacket, TillLogicalID, ClerkLogicalID, SearchData, Name, Timeout, LastTillLogicalID");

// Moves the host's counter on: `column` becomes 0 on a day other than that of `stamp`, else
// one more; the row is made when the host has none. One statement, so two callers never
// get one number.
QVariant NextCounter(TDatabaseDirector& d, qint32 host, const QString& column, const QString& stamp)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(0, 0));
    Run(d, "tblHostPacket insert",
        QStringLiteral("INSERT INTO tblHostPacket (HostID, OrderNumber, LastOrderUpdate, AutoNumber, LastAutoUpdate, "
                       "PacketID) VALUES (?, -1, ?, -1, ?, -1) ON CONFLICT (HostID) DO NOTHING"),
        {host, today, today});
    QString set;
    QVariantList values;
    if (stamp.isEmpty()) {
        set = column + QStringLiteral(" = ") + column + QStringLiteral(" + 1");
    } else {
        set = QStringLiteral("%1 = CASE WHEN %2 >= ? AND %2 < ? THEN %1 + 1 ELSE 0 END, %2 = ?").arg(column, stamp);
        values << today << today.addDays(1) << now;
    }
    values << host;
    auto q = Run(d, "tblHostPacket next",
                 QStringLiteral("UPDATE tblHostPacket SET %1 WHERE HostID = ? RETURNING %2").arg(set, column), values,
                 true);
    if (q->IsEmpty())
        throw Exception(QStringLiteral("tblHostPacket: no counter row for host %1").arg(host));
    return q->Field(0).AsVariant();
}

} // namespace

void RegisterTableStoreProcedures()
{
    Procedures().Register(QStringLiteral("sp_tblHostPacket_NextOrderNumber"), 1,
                          [](TDatabaseDirector& d, const QVariantList& a) {
                              return NextCounter(d, a[0].toInt(), QStringLiteral("OrderNumber"),
                                                 QStringLiteral("LastOrderUpdate"));
                          });
    Procedures().Register(QStringLiteral("sp_tblHostPacket_NextAutoNumber"), 1,
                          [](TDatabaseDirector& d, const QVariantList& a) {
                              return NextCounter(d, a[0].toInt(), QStringLiteral("AutoNumber"),
                                                 QStringLiteral("LastAutoUpdate"));
                          });
    Procedures().Register(QStringLiteral("sp_tblHostPacket_NextPacketID"), 1,
                          [](TDatabaseDirector& d, const QVariantList& a) {
                              return NextCounter(d, a[0].toInt(), QStringLiteral("PacketID"), QString());
                          });
}

void TDatabaseTableRows::Begin()
{
    if (!d_.BeginTransaction())
        throw Exception(QStringLiteral("The table store cannot begin a transaction"));
}

void TDatabaseTableRows::Commit()
{
    if (!d_.Commit())
        throw Exception(QStringLiteral("The table store cannot commit its transaction"));
}

void TDatabaseTableRows::Rollback()
{
    d_.Rollback();
}

bool TDatabaseTableRows::FindTable(qint32 host, qint32 logical, TStoreTable& table)
{
    auto q = Run(d_, "tblTable find",
                 QStringLiteral("SELECT %1 FROM tblTable WHERE LogicalID = ? AND TillLogicalID = ? ORDER BY ID")
                     .arg(kTableColumns),
                 {logical, host}, true);
    if (q->IsEmpty())
        return false;
    ReadTable(*q, table);
    return true;
}

TStoreItems TDatabaseTableRows::LoadItems(qint32 tableID)
{
    auto q = Run(d_, "tblTableItem2 load",
                 QStringLiteral("SELECT ID, TableID, PLU, Quantity, Price, State, TimeOut, PacketNumber, SortOrder, "
                                "TillLogicalID, TillPacketNumber FROM tblTableItem2 WHERE TableID = ? ORDER BY ID"),
                 {tableID}, true);
    TStoreItems items;
    for (q->First(); !q->Eof(); q->Next()) {
        TBVTableItem i;
        i.ID = q->Field(0).AsInteger();
        i.TableID = q->Field(1).AsInteger();
        i.PLU = q->Field(2).AsInteger();
        i.Quantity = q->Field(3).AsInteger();
        i.Price = q->Field(4).AsInteger();
        i.State = q->Field(5).AsInteger();
        i.Timeout = q->Field(6).AsDateTime();
        i.PacketNumber = q->Field(7).AsInteger();
        i.SortOrder = q->Field(8).AsInteger();
        i.TillLogicalID = q->Field(9).AsInteger();
        i.TillPacketNumber = q->Field(10).AsInteger();
        items.push_back(i);
    }
    return items;
}

std::vector<TStoreTable> TDatabaseTableRows::ListTables(const TTableFilter& filter)
{
    QVariantList values;
    const QString where = FilterWhere(filter, values);
    auto q = Run(d_, "tblTable list", QStringLiteral("SELECT %1 FROM tblTable").arg(kTableColumns) + where, values, true);
    std::vector<TStoreTable> tables;
    for (q->First(); !q->Eof(); q->Next()) {
        TStoreTable t;
        ReadTable(*q, t);
        tables.push_back(t);
    }
    return tables;
}

void TDatabaseTableRows::WriteTable(TStoreTable& t)
{
    if (t.Row.EditState >= 2) {
        if (t.Row.ID != 0) {
            Run(d_, "tblTableItem2 delete", QStringLiteral("DELETE FROM tblTableItem2 WHERE TableID = ?"), {t.Row.ID});
            Run(d_, "tblTable delete", QStringLiteral("DELETE FROM tblTable WHERE ID = ?"), {t.Row.ID});
        }
        t.Row.ID = 0;
        t.Stored = false;
        t.Row.EditState = 0;
        return;
    }
    const QVariantList values{t.Row.LogicalID, t.Row.TotalValue,     t.Row.LastPacket, t.Row.TillLogicalID,
                              t.Row.ClerkLogicalID, t.SearchData, t.Name,        t.Timeout,
                              t.LastTillLogicalID};
    if (t.Row.ID != 0) {
        Run(d_, "tblTable update",
            QStringLiteral("UPDATE tblTable SET LogicalID = ?, TotalValue = ?, LastPacket = ?, TillLogicalID = ?, "
                           "ClerkLogicalID = ?, SearchData = ?, Name = ?, Timeout = ?, LastTillLogicalID = ? WHERE ID = ?"),
            values + QVariantList{t.Row.ID});
    } else {
        auto q = Run(d_, "tblTable insert",
                     QStringLiteral("INSERT INTO tblTable (LogicalID, TotalValue, LastPacket, TillLogicalID, "
                                    "ClerkLogicalID, SearchData, Name, Timeout, LastTillLogicalID) VALUES (?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?) RETURNING ID"),
                     values, true);
        t.Row.ID = q->IsEmpty() ? 0 : q->Field(0).AsInteger();
        t.Stored = true;
    }
    t.Row.EditState = 0;
}

void TDatabaseTableRows::WriteItem(TBVTableItem& i)
{
    if (i.EditState >= 2) {
        if (i.ID != 0)
            Run(d_, "tblTableItem2 delete", QStringLiteral("DELETE FROM tblTableItem2 WHERE ID = ?"), {i.ID});
        return;
    }
    if (i.EditState == 0)
        return;
    const QVariantList values{i.TableID,   i.PLU,           i.Quantity,  i.Price,         i.State, i.Timeout,
                              i.PacketNumber, i.SortOrder, i.TillLogicalID, i.TillPacketNumber};
    if (i.ID != 0) {
        Run(d_, "tblTableItem2 update",
            QStringLiteral("UPDATE tblTableItem2 SET TableID = ?, PLU = ?, Quantity = ?, Price = ?, State = ?, "
                           "TimeOut = ?, PacketNumber = ?, SortOrder = ?, TillLogicalID = ?, TillPacketNumber = ? "
                           "WHERE ID = ?"),
            values + QVariantList{i.ID});
    } else {
        auto q = Run(d_, "tblTableItem2 insert",
                     QStringLiteral("INSERT INTO tblTableItem2 (TableID, PLU, Quantity, Price, State, TimeOut, "
                                    "PacketNumber, SortOrder, TillLogicalID, TillPacketNumber) VALUES (?, ?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?) RETURNING ID"),
                     values, true);
        i.ID = q->IsEmpty() ? 0 : q->Field(0).AsInteger();
    }
    i.EditState = 0;
}

qint32 TDatabaseTableRows::NextOrderNumber(qint32 host)
{
    return Procedures().Call(d_, QStringLiteral("sp_tblHostPacket_NextOrderNumber"), {host}).toInt();
}

qint32 TDatabaseTableRows::NextAutoNumber(qint32 host)
{
    return Procedures().Call(d_, QStringLiteral("sp_tblHostPacket_NextAutoNumber"), {host}).toInt();
}

qint32 TDatabaseTableRows::NextPacketNumber(qint32 host)
{
    return Procedures().Call(d_, QStringLiteral("sp_tblHostPacket_NextPacketID"), {host}).toInt();
}

bool TDatabaseTableRows::RepeatsLastPacket(qint32 terminal, qint32 host, qint32 logical, qint32 packet)
{
    auto q = Run(d_, "tblTablePacketMemory find",
                 QStringLiteral("SELECT HostID, LogicalID, PacketNumber FROM tblTablePacketMemory WHERE TerminalID = ?"),
                 {terminal}, true);
    if (!q->IsEmpty()) {
        if (q->Field(0).AsInteger() == host && q->Field(1).AsInteger() == logical && q->Field(2).AsInteger() == packet)
            return true;
        Run(d_, "tblTablePacketMemory update",
            QStringLiteral("UPDATE tblTablePacketMemory SET HostID = ?, LogicalID = ?, PacketNumber = ? WHERE TerminalID = ?"),
            {host, logical, packet, terminal});
    } else {
        Run(d_, "tblTablePacketMemory insert",
            QStringLiteral("INSERT INTO tblTablePacketMemory (TerminalID, HostID, LogicalID, PacketNumber) VALUES (?, ?, ?, ?)"),
            {terminal, host, logical, packet});
    }
    return false;
}

qint32 TDatabaseTableRows::Covers(qint32 host, qint32 logical, qint32 plu)
{
    TStoreTable table;
    if (!FindTable(host, logical, table))
        return 0;
    for (const TBVTableItem& item : LoadItems(table.Row.ID))
        if (item.PLU % 20000 == plu && item.Quantity != 0)
            return item.Quantity;
    return 0;
}

QString TDatabaseTableRows::TillDescription(qint32 logicalID)
{
    auto q = Run(d_, "tblTill description", QStringLiteral("SELECT Description FROM tblTill WHERE LogicalID = ? ORDER BY ID"),
                 {logicalID}, true);
    return q->IsEmpty() ? QString() : q->Field(0).AsString();
}

// ---- file mode

namespace {

QSqlQuery RunLocal(QSqlDatabase db, const QString& table, const QString& sql, const QVariantList& values = {})
{
    return RunStore(db, table, sql, values);
}

} // namespace

QSqlDatabase TLocalTableRows::Db() const
{
    return QSqlDatabase::database(connection_, false);
}

void TLocalTableRows::Begin()
{
    QSqlQuery q(Db());
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw TStoreError(QStringLiteral("tblTable"), q.lastError().text());
}

void TLocalTableRows::Commit()
{
    QSqlQuery q(Db());
    if (!q.exec(QStringLiteral("COMMIT")))
        throw TStoreError(QStringLiteral("tblTable"), q.lastError().text());
}

void TLocalTableRows::Rollback()
{
    QSqlQuery(Db()).exec(QStringLiteral("ROLLBACK"));
}

bool TLocalTableRows::FindTable(qint32 host, qint32 logical, TStoreTable& table)
{
    QSqlQuery q = RunLocal(Db(), QStringLiteral("tblTable"),
                           QStringLiteral("SELECT * FROM tblTable WHERE LogicalID = ? AND TillLogicalID = ? ORDER BY ID"),
                           {logical, host});
    if (!q.next())
        return false;
    if (!SQLReadTable(q.record(), table.Row))
        throw TStoreError(QStringLiteral("tblTable"), QStringLiteral("A table row cannot be read"));
    table.Row.EditState = 0;
    table.Stored = true;
    return true;
}

TStoreItems TLocalTableRows::LoadItems(qint32 tableID)
{
    QSqlQuery q = RunLocal(Db(), QStringLiteral("tblTableItem"),
                           QStringLiteral("SELECT * FROM tblTableItem WHERE TableID = ? ORDER BY ID"), {tableID});
    TStoreItems items;
    while (q.next()) {
        TBVTableItem i;
        if (!SQLReadTableItem(q.record(), i))
            throw TStoreError(QStringLiteral("tblTableItem"), QStringLiteral("An item row cannot be read"));
        i.EditState = 0;
        items.push_back(i);
    }
    return items;
}

std::vector<TStoreTable> TLocalTableRows::ListTables(const TTableFilter& filter)
{
    QVariantList values;
    const QString where = FilterWhere(filter, values);
    QSqlQuery q = RunLocal(Db(), QStringLiteral("tblTable"), QStringLiteral("SELECT * FROM tblTable") + where, values);
    std::vector<TStoreTable> tables;
    while (q.next()) {
        TStoreTable t;
        if (!SQLReadTable(q.record(), t.Row))
            throw TStoreError(QStringLiteral("tblTable"), QStringLiteral("A table row cannot be read"));
        t.Row.EditState = 0;
        t.Stored = true;
        tables.push_back(t);
    }
    return tables;
}

void TLocalTableRows::WriteTable(TStoreTable& t)
{
    QSqlDatabase db = Db();
    if (t.Row.EditState >= 2) {
        if (t.Row.ID != 0)
            RunLocal(db, QStringLiteral("tblTable"), QStringLiteral("DELETE FROM tblTable WHERE ID = ?"), {t.Row.ID});
        t.Row.ID = 0;
        t.Stored = false;
    } else if (t.Row.ID != 0) {
        RunLocal(db, QStringLiteral("tblTable"),
                 QStringLiteral("UPDATE tblTable SET LogicalID = ?, TotalValue = ?, LastPacket = ?, TillLogicalID = ?, "
                                "ClerkLogicalID = ? WHERE ID = ?"),
                 {t.Row.LogicalID, t.Row.TotalValue, t.Row.LastPacket, t.Row.TillLogicalID, t.Row.ClerkLogicalID, t.Row.ID});
    } else {
        QSqlQuery q = RunLocal(db, QStringLiteral("tblTable"),
                               QStringLiteral("INSERT INTO tblTable (LogicalID, TotalValue, LastPacket, TillLogicalID, "
                                              "ClerkLogicalID) VALUES (?, ?, ?, ?, ?)"),
                               {t.Row.LogicalID, t.Row.TotalValue, t.Row.LastPacket, t.Row.TillLogicalID,
                                t.Row.ClerkLogicalID});
        t.Row.ID = q.lastInsertId().toInt();
        t.Stored = true;
    }
    t.Row.EditState = 0;
}

void TLocalTableRows::WriteItem(TBVTableItem& i)
{
    if (i.EditState == 0 || (i.EditState >= 2 && i.ID == 0))
        return;
    QSqlDatabase db = Db();
    if (i.EditState >= 2) {
        RunLocal(db, QStringLiteral("tblTableItem"), QStringLiteral("DELETE FROM tblTableItem WHERE ID = ?"), {i.ID});
        return;
    }
    const QVariantList values{i.TableID,      i.PLU,       i.Quantity,      i.Price,
                              i.State,        i.PacketNumber, i.SortOrder, i.TillLogicalID,
                              i.TillPacketNumber, StoreDateTime(i.Timeout)};
    if (i.ID != 0) {
        RunLocal(db, QStringLiteral("tblTableItem"),
                 QStringLiteral("UPDATE tblTableItem SET TableID = ?, PLU = ?, Quantity = ?, Price = ?, State = ?, "
                                "PacketNumber = ?, SortOrder = ?, TillLogicalID = ?, TillPacketNumber = ?, Timeout = ? "
                                "WHERE ID = ?"),
                 values + QVariantList{i.ID});
    } else {
        QSqlQuery q = RunLocal(db, QStringLiteral("tblTableItem"),
                               QStringLiteral("INSERT INTO tblTableItem (TableID, PLU, Quantity, Price, State, "
                                              "PacketNumber, SortOrder, TillLogicalID, TillPacketNumber, Timeout) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               values);
        i.ID = q.lastInsertId().toInt();
    }
    i.EditState = 0;
}

qint32 TLocalTableRows::NextOrderNumber(qint32 host)
{
    QSqlDatabase db = Db();
    const auto n = SQLNextTableOrderNumber(db, host);
    if (!n)
        throw TStoreError(QStringLiteral("tblTableMasterPacket"), QStringLiteral("The order number cannot be read"));
    return *n;
}

qint32 TLocalTableRows::NextPacketNumber(qint32 host)
{
    QSqlDatabase db = Db();
    const auto n = SQLNextTablePacketNumber(db, host);
    if (!n)
        throw TStoreError(QStringLiteral("tblTableMasterPacket"), QStringLiteral("The packet number cannot be read"));
    return *n;
}

bool TLocalTableRows::RepeatsLastPacket(qint32 terminal, qint32 host, qint32 logical, qint32 packet)
{
    QSqlDatabase db = Db();
    const QString table = QStringLiteral("tblTablePacketMemory");
    QSqlQuery q = RunLocal(db, table,
                           QStringLiteral("SELECT HostID, LogicalID, PacketNumber FROM tblTablePacketMemory WHERE TerminalID = ?"),
                           {terminal});
    if (q.next() && q.value(0).toInt() == host && q.value(1).toInt() == logical && q.value(2).toInt() == packet)
        return true;
    q.finish();
    RunLocal(db, table,
             QStringLiteral("INSERT OR REPLACE INTO tblTablePacketMemory (TerminalID, HostID, LogicalID, PacketNumber) "
                            "VALUES (?, ?, ?, ?)"),
             {terminal, host, logical, packet});
    return false;
}

qint32 TLocalTableRows::Covers(qint32 host, qint32 logical, qint32 plu)
{
    QSqlDatabase db = Db();
    return SQLTableItemQuantity(db, host, logical, plu);
}

} // namespace bv
