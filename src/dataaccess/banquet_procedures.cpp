#include "dataaccess/banquet_procedures.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <mutex>

namespace bv {

namespace {

constexpr int kBanquetTerminalType = 14;
// A reservation numbered above this was made up by a terminal for a new one.
constexpr qint64 kTerminalMadeNumbers = 400000000;
// Page size of a layout in design units.
constexpr int kPageWidth = 410;
constexpr int kPageHeight = 345;

TBanquetRows Select(TDatabaseDirector& d, const QString& label, const BoSql& sql) { return BanquetSelect(d, label, sql); }
QVariant Column(const QVariantMap& row, const QString& name) { return BanquetColumn(row, name); }

QDateTime DateTimeOf(const QVariant& v) { return TBASEField(v).AsDateTime(); }

// The layout row as the manager reads it.
QVariantMap LayoutRow(const QVariantMap& row)
{
    return {{QStringLiteral("LayoutID"), Column(row, QStringLiteral("LogicalID"))},
            {QStringLiteral("Description"), Column(row, QStringLiteral("Description"))},
            {QStringLiteral("Rows"), Column(row, QStringLiteral("Rows"))},
            {QStringLiteral("Columns"), Column(row, QStringLiteral("Columns"))}};
}

// Seconds into the day of a stored session time.
int DaySeconds(const QVariant& v)
{
    const QDateTime t = DateTimeOf(v);
    return t.isValid() ? t.time().msecsSinceStartOfDay() / 1000 : 0;
}

bool SessionHolds(const QVariantMap& session, const QTime& time)
{
    const int at = time.msecsSinceStartOfDay() / 1000;
    const int start = DaySeconds(Column(session, QStringLiteral("StartTime")));
    const int end = DaySeconds(Column(session, QStringLiteral("EndTime")));
    if (start <= end)
        return at >= start && at <= end;
    return at >= start || at <= end; // runs past midnight
}

QVariantMap ReservationRow(const QVariantMap& r)
{
    const QDateTime at = DateTimeOf(Column(r, QStringLiteral("ReservationDate")));
    const int state = Column(r, QStringLiteral("State")).toInt();
    QVariantMap row;
    row[QStringLiteral("LocationID")] = Column(r, QStringLiteral("LocationLogicalID")).toInt();
    row[QStringLiteral("ReservationID")] = Column(r, QStringLiteral("LogicalID")).toLongLong();
    row[QStringLiteral("PatronName")] = Column(r, QStringLiteral("PatronName")).toString();
    row[QStringLiteral("PatronContactNumber")] = Column(r, QStringLiteral("PatronContactNumber")).toString();
    row[QStringLiteral("Day")] = at.date().day();
    row[QStringLiteral("Month")] = at.date().month();
    row[QStringLiteral("Year")] = at.date().year();
    row[QStringLiteral("Hour")] = at.time().hour();
    row[QStringLiteral("Minute")] = at.time().minute();
    row[QStringLiteral("OccasionTypeID")] = Column(r, QStringLiteral("OccasionTypeLogicalID")).toInt();
    row[QStringLiteral("LayoutItemID")] = Column(r, QStringLiteral("LayoutItemLogicalID")).toInt();
    row[QStringLiteral("TableNumber")] = Column(r, QStringLiteral("TableNumber")).toInt();
    row[QStringLiteral("Covers")] = Column(r, QStringLiteral("Covers")).toInt();
    row[QStringLiteral("Deposit")] = Column(r, QStringLiteral("Deposit")).toDouble();
    row[QStringLiteral("State")] = state;
    for (const char* kind : {"Waiting", "Seated", "Completed"}) {
        const QDateTime t = DateTimeOf(Column(r, QLatin1String(kind) + QStringLiteral("TimeStamp")));
        row[QLatin1String(kind) + QStringLiteral("TimeStampHour")] = t.isValid() ? t.time().hour() : 0;
        row[QLatin1String(kind) + QStringLiteral("TimeStampMinute")] = t.isValid() ? t.time().minute() : 0;
    }
    row[QStringLiteral("HasNotes")] = Column(r, QStringLiteral("Notes")).toString().trimmed().isEmpty() ? 0 : 1;
    row[QStringLiteral("CreatedByClerkLogicalID")] = Column(r, QStringLiteral("CreatedByClerkLogicalID")).toInt();
    row[QStringLiteral("ServedSeatedByClerkLogicalID")] = Column(r, QStringLiteral("ServedSeatedByClerkLogicalID")).toInt();
    return row;
}

TBanquetRows Reservations(TDatabaseDirector& d, BoSql where)
{
    BoSql sql{QStringLiteral("select * from tblReservation")};
    sql.Append(where).Add(QStringLiteral("order by ReservationDate, LogicalID"));
    TBanquetRows rows;
    for (const QVariantMap& r : Select(d, QStringLiteral("ban_tblReservation_RequestForSessionReservations"), sql))
        rows << ReservationRow(r);
    return rows;
}

// A new queue row per receiving terminal: one terminal, or every banquet till.
QVariant AddUpdate(TDatabaseDirector& d, const QVariantList& a)
{
    const qint64 id = a[0].toLongLong();
    const int type = a[1].toInt();
    const int terminal = a[2].toInt();
    const QString list = id != 0 ? QString::number(id) : QString();
    if (terminal != 0) {
        BoExecuteOn(d, QStringLiteral("ban_tblBanquetUpdate_AddUpdate"),
                    BoSql{QStringLiteral("insert into tblBanquetUpdate (TerminalID, UpdateTypeID, IDList, State) values (?, ?, ?, 1)")}
                        .Bind(terminal)
                        .Bind(type)
                        .Bind(list));
        return {};
    }
    BoExecuteOn(d, QStringLiteral("ban_tblBanquetUpdate_AddUpdate"),
                BoSql{QStringLiteral("insert into tblBanquetUpdate (TerminalID, UpdateTypeID, IDList, State)"),
                      QStringLiteral("select LogicalID, ?, ?, 1 from tblTill"),
                      QStringLiteral("where TerminalTypeID = ? and COALESCE(IsDeleted, 'N') <> 'Y' and LogicalID <> 0")}
                    .Bind(type)
                    .Bind(list)
                    .Bind(kBanquetTerminalType));
    return {};
}

// Stores a reservation from a terminal; a number the terminal made up gets the next free one.
QVariant IncomingReservation(TDatabaseDirector& d, const QVariantList& a)
{
    qint64 number = a[0].toLongLong();
    const int state = a[10].toInt();
    const QDateTime now = d.ServerNow();
    QVariantMap before;
    if (number > 0 && number <= kTerminalMadeNumbers) {
        const TBanquetRows found = Select(d, QStringLiteral("ban_tblReservation_IncomingReservation"),
                                          BoSql{QStringLiteral("select * from tblReservation where LogicalID = ?")}.Bind(number));
        if (!found.isEmpty())
            before = found.first();
    } else {
        auto q = BoExecuteOn(d, QStringLiteral("ban_tblReservation_IncomingReservation"),
                             BoSql{QStringLiteral("select COALESCE(max(LogicalID), 0) from tblReservation where LogicalID <= ?")}
                                 .Bind(kTerminalMadeNumbers));
        number = (q->IsEmpty() ? 0 : q->Field(0).AsLargeInt()) + 1;
    }
    // The moment a reservation reaches a state is kept for the state's time stamp.
    const int oldState = before.isEmpty() ? 0 : Column(before, QStringLiteral("State")).toInt();
    auto stamp = [&](const char* column, bool now_) {
        const QVariant kept = before.isEmpty() ? QVariant() : Column(before, QLatin1String(column));
        return now_ ? QVariant(now) : (kept.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(DateTimeOf(kept)));
    };
    const bool waiting = (state == 1 || state == 2) && !(oldState == 1 || oldState == 2);
    const bool seated = (state == 3 || state == 4) && !(oldState == 3 || oldState == 4);
    const bool completed = state == 5 && oldState != 5;
    const QVariantList common{a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], state, a[11], a[12],
                              stamp("WaitingTimeStamp", waiting), stamp("SeatedTimeStamp", seated),
                              stamp("CompletedTimeStamp", completed)};
    if (before.isEmpty()) {
        BoSql sql{QStringLiteral("insert into tblReservation (LocationLogicalID, OccasionTypeLogicalID, LayoutItemLogicalID,"),
                  QStringLiteral("  TableNumber, PatronName, PatronContactNumber, ReservationDate, Covers, Deposit, State,"),
                  QStringLiteral("  CreatedByClerkLogicalID, ServedSeatedByClerkLogicalID, WaitingTimeStamp, SeatedTimeStamp,"),
                  QStringLiteral("  CompletedTimeStamp, LogicalID, IsDeleted)"),
                  QStringLiteral("values (") + BoMarks(16) + QStringLiteral(", 'N')")};
        for (const QVariant& v : common)
            sql.Bind(v);
        sql.Bind(number);
        BoExecuteOn(d, QStringLiteral("ban_tblReservation_IncomingReservation"), sql);
    } else {
        BoSql sql{QStringLiteral("update tblReservation set LocationLogicalID = ?, OccasionTypeLogicalID = ?,"),
                  QStringLiteral("  LayoutItemLogicalID = ?, TableNumber = ?, PatronName = ?, PatronContactNumber = ?,"),
                  QStringLiteral("  ReservationDate = ?, Covers = ?, Deposit = ?, State = ?, CreatedByClerkLogicalID = ?,"),
                  QStringLiteral("  ServedSeatedByClerkLogicalID = ?, WaitingTimeStamp = ?, SeatedTimeStamp = ?,"),
                  QStringLiteral("  CompletedTimeStamp = ?, IsDeleted = 'N'"),
                  QStringLiteral("where LogicalID = ?")};
        for (const QVariant& v : common)
            sql.Bind(v);
        sql.Bind(number);
        BoExecuteOn(d, QStringLiteral("ban_tblReservation_IncomingReservation"), sql);
    }
    return number;
}

// Tables merged (operation 1: the first item is the master, the others join it with their
// covers) or split again (any other operation) on the layout with that LogicalID.
QVariant MergeUnmerge(TDatabaseDirector& d, const QVariantList& a)
{
    const int layout = a[0].toInt();
    const bool merge = a[1].toInt() == 1;
    const QList<qint64> items = BanquetNumberList(a[2].toString());
    const QString label = QStringLiteral("ban_tblLayoutItem_IncomingLayoutItemMergeUnmerge");
    auto q = BoExecuteOn(d, label, BoSql{QStringLiteral("select ID from tblLayout where LogicalID = ?")}.Bind(layout));
    if (q->IsEmpty() || items.isEmpty())
        return layout;
    const int layoutKey = q->Field(0).AsInteger();
    const QString item = QStringLiteral("where LayoutID = ? and LogicalID = ?");
    if (!merge) {
        for (qint64 i : items)
            BoExecuteOn(d, label,
                        BoSql{QStringLiteral("update tblLayoutItem set IsMasterTable = 0, MasterTableNumber = 0,"),
                              QStringLiteral("  IsTemporarilyMerged = 0, Covers = CASE WHEN IsTemporarilyMerged = 1 OR"),
                              QStringLiteral("  UnMergedCovers <> 0 THEN UnMergedCovers ELSE Covers END"), item}
                            .Bind(layoutKey)
                            .Bind(i));
        return layout;
    }
    auto master = BoExecuteOn(d, label,
                              BoSql{QStringLiteral("select TableNumber, Covers from tblLayoutItem"), item}.Bind(layoutKey).Bind(items.first()));
    if (master->IsEmpty())
        return layout;
    const int masterTable = master->Field(0).AsInteger();
    int covers = master->Field(1).AsInteger();
    for (int n = 1; n < items.size(); ++n) {
        auto joined = BoExecuteOn(d, label, BoSql{QStringLiteral("select Covers from tblLayoutItem"), item}.Bind(layoutKey).Bind(items[n]));
        if (joined->IsEmpty())
            continue;
        covers += joined->Field(0).AsInteger();
        BoExecuteOn(d, label,
                    BoSql{QStringLiteral("update tblLayoutItem set UnMergedCovers = Covers, IsMasterTable = 0,"),
                          QStringLiteral("  MasterTableNumber = ?, IsTemporarilyMerged = 1"), item}
                        .Bind(masterTable)
                        .Bind(layoutKey)
                        .Bind(items[n]));
    }
    BoExecuteOn(d, label,
                BoSql{QStringLiteral("update tblLayoutItem set UnMergedCovers = CASE WHEN IsMasterTable = 1 THEN UnMergedCovers"),
                      QStringLiteral("  ELSE Covers END, IsMasterTable = 1, MasterTableNumber = ?, Covers = ?"), item}
                    .Bind(masterTable)
                    .Bind(covers)
                    .Bind(layoutKey)
                    .Bind(items.first()));
    return layout;
}

} // namespace

TBanquetRows BanquetRowsOf(TBASEQuery& q)
{
    TBanquetRows rows;
    if (!q.IsSuccessful())
        return rows;
    const QStringList names = q.FieldNames();
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            if (!row.contains(names[i]))
                row.insert(names[i], q.Field(i).AsVariant());
        rows << row;
    }
    return rows;
}

TBanquetRows BanquetSelect(TDatabaseDirector& d, const QString& label, const BoSql& sql)
{
    auto q = BoRunOn(d, label, sql);
    return BanquetRowsOf(*q);
}

QVariant BanquetColumn(const QVariantMap& row, const QString& name)
{
    const auto exact = row.constFind(name);
    if (exact != row.constEnd())
        return exact.value();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QList<qint64> BanquetNumberList(const QString& text)
{
    QList<qint64> numbers;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (ok)
            numbers << n;
    }
    return numbers;
}

void RegisterBanquetProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TProcedureRegistry& r = Procedures();
        r.Register(QStringLiteral("ban_tblBanquetUpdate_AddUpdate"), 4, AddUpdate);
        r.Register(QStringLiteral("ban_tblReservation_IncomingReservation"), 13, IncomingReservation);
        r.Register(QStringLiteral("ban_tblLayoutItem_IncomingLayoutItemMergeUnmerge"), 3, MergeUnmerge);
    });
}

TBanquetRows BanquetLayoutByLocationSessionDate(TDatabaseDirector& d, int location, int session, const QDate& date)
{
    BoSql sql{QStringLiteral("select La.*, LSL.OverrideDate as LayoutDate from tblLocationSessionLayout LSL"),
              QStringLiteral("inner join tblLocation L on L.ID = LSL.LocationID"),
              QStringLiteral("inner join tblSession S on S.ID = LSL.SessionID"),
              QStringLiteral("inner join tblLayout La on La.ID = LSL.LayoutID"),
              QStringLiteral("where L.LogicalID = ? and S.LogicalID = ? and COALESCE(La.IsDeleted, 'N') <> 'Y'"),
              QStringLiteral("order by LSL.ID")};
    sql.Bind(location).Bind(session);
    const TBanquetRows rows = Select(d, QStringLiteral("ban_tblLocationSessionLayout_RequestForLayoutByLocationAndSessionAndDateTime"), sql);
    const QVariantMap* everyDay = nullptr;
    for (const QVariantMap& row : rows) {
        const QDateTime on = DateTimeOf(Column(row, QStringLiteral("LayoutDate")));
        if (!on.isValid()) {
            if (!everyDay)
                everyDay = &row;
        } else if (date.isValid() && on.date() == date) {
            return {LayoutRow(row)};
        }
    }
    return everyDay ? TBanquetRows{LayoutRow(*everyDay)} : TBanquetRows{};
}

TBanquetRows BanquetSessionAt(TDatabaseDirector& d, const QTime& time)
{
    const TBanquetRows sessions = Select(d, QStringLiteral("ban_SessionAt"),
                                         BoSql{QStringLiteral("select LogicalID, StartTime, EndTime from tblSession order by ID")});
    for (const QVariantMap& s : sessions)
        if (SessionHolds(s, time))
            return {QVariantMap{{QStringLiteral("SessionID"), Column(s, QStringLiteral("LogicalID"))}}};
    return {};
}

TBanquetRows BanquetLayoutByDateTimeLocation(TDatabaseDirector& d, const QDateTime& at, int location)
{
    const TBanquetRows session = BanquetSessionAt(d, at.time());
    if (session.isEmpty())
        return {};
    return BanquetLayoutByLocationSessionDate(d, location, session.first().value(QStringLiteral("SessionID")).toInt(), at.date());
}

TBanquetRows BanquetLayoutByLogicalID(TDatabaseDirector& d, int layout)
{
    TBanquetRows rows;
    for (const QVariantMap& row : Select(d, QStringLiteral("ban_LayoutByLogicalID"),
                                         BoSql{QStringLiteral("select * from tblLayout where LogicalID = ?")}.Bind(layout)))
        rows << LayoutRow(row);
    return rows;
}

TBanquetRows BanquetLayoutItems(TDatabaseDirector& d, int layout, int pageRow, int pageColumn)
{
    const TBanquetRows layouts = Select(d, QStringLiteral("ban_tblLayoutItem_RequestForLayoutByLayoutID"),
                                        BoSql{QStringLiteral("select * from tblLayout where LogicalID = ?")}.Bind(layout));
    if (layouts.isEmpty())
        return {};
    const int rows = Column(layouts.first(), QStringLiteral("Rows")).toInt();
    const int columns = Column(layouts.first(), QStringLiteral("Columns")).toInt();
    BoSql sql{QStringLiteral("select * from tblLayoutItem where LayoutID = ?")};
    sql.Bind(Column(layouts.first(), QStringLiteral("ID")));
    // A direction of two pages shows the page's half of the layout.
    if (columns == 2 && (rows == 1 || rows == 2))
        sql.Add(pageColumn == 2 ? QStringLiteral("and XPosition >= ?") : QStringLiteral("and XPosition < ?"), kPageWidth);
    if (rows == 2 && (columns == 1 || columns == 2))
        sql.Add(pageRow == 2 ? QStringLiteral("and YPosition >= ?") : QStringLiteral("and YPosition < ?"), kPageHeight);
    sql.Add(QStringLiteral("order by LogicalID"));
    TBanquetRows items;
    for (const QVariantMap& i : Select(d, QStringLiteral("ban_tblLayoutItem_RequestForLayoutByLayoutID"), sql)) {
        QVariantMap row;
        row[QStringLiteral("LayoutLogicalID")] = layout;
        row[QStringLiteral("ItemLogicalID")] = Column(i, QStringLiteral("LogicalID"));
        for (const char* c : {"Description", "TableNumber", "XPosition", "YPosition", "Covers", "TableType", "IsMasterTable",
                              "MasterTableNumber"})
            row[QLatin1String(c)] = Column(i, QLatin1String(c));
        row[QStringLiteral("LayoutRows")] = rows;
        row[QStringLiteral("LayoutColumns")] = columns;
        items << row;
    }
    return items;
}

TBanquetRows BanquetReservationsByLocation(TDatabaseDirector& d, int location, const QDateTime& from, const QDateTime& to)
{
    return Reservations(d, BoSql{QStringLiteral("where LocationLogicalID = ? and ReservationDate >= ? and ReservationDate <= ?"),
                                 QStringLiteral("and IsDeleted = 'N'")}
                               .Bind(location)
                               .Bind(from)
                               .Bind(to));
}

TBanquetRows BanquetReservationsByNumbers(TDatabaseDirector& d, const QString& numbers, const QDateTime& from,
                                         const QDateTime& to)
{
    const QList<qint64> list = BanquetNumberList(numbers);
    if (list.isEmpty())
        return {};
    BoSql where{QStringLiteral("where LogicalID in (") + BoMarks(int(list.size())) + QStringLiteral(")")};
    for (qint64 n : list)
        where.Bind(n);
    where.Add(QStringLiteral("and ReservationDate >= ? and ReservationDate <= ? and IsDeleted = 'N'")).Bind(from).Bind(to);
    return Reservations(d, where);
}

} // namespace bv
