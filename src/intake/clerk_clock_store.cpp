#include "intake/clerk_clock_store.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "intake/sale_copy.h"
#include "updatefiles/store_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace bv {

namespace {

// The statement run with `values` bound; invalid (logged) when the store refuses it.
std::optional<QSqlQuery> Run(const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlDatabase db = QSqlDatabase::database(ThreadStoreConnection(connection), false);
    if (!db.isOpen()) {
        LogActivity(QStringLiteral("Local store not open (%1)").arg(connection));
        return std::nullopt;
    }
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        LogActivity(QStringLiteral("Local store: ") + q.lastError().text());
        return std::nullopt;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        LogActivity(QStringLiteral("Local store: ") + q.lastError().text());
        return std::nullopt;
    }
    return q;
}

// The clerk table keeps its date-times as day numbers; empty is never.
QDateTime DayNumberValue(const QVariant& v)
{
    return v.isNull() || v.toDouble() == 0 ? QDateTime() : DoubleToDateTime(v.toDouble());
}

QVariant DayNumber(const QDateTime& t)
{
    return t.isValid() ? QVariant(DateTimeToDouble(t)) : QVariant();
}

} // namespace

std::optional<TClerkTAState> TLocalClerkClockStore::LoadClerk(quint16 clerk)
{
    std::optional<QSqlQuery> q =
        Run(connection_,
            QStringLiteral("SELECT DefaultJobType, TALastClockOn, TALastClockOff, ClockOnLocation, LastClockOnLocation, "
                           "LastJobCode, TALastRate FROM Clerks WHERE ID = ?"),
            {clerk});
    if (!q || !q->next())
        return std::nullopt;
    TClerkTAState s;
    s.DefaultJobType = q->value(0).toInt();
    s.LastClockOn = DayNumberValue(q->value(1));
    s.LastClockOff = DayNumberValue(q->value(2));
    s.ClockOnLocation = q->value(3).toInt();
    s.LastClockOnLocation = q->value(4).toInt();
    s.LastJobCode = q->value(5).toInt();
    s.LastRate = q->value(6).toDouble();
    return s;
}

bool TLocalClerkClockStore::SaveClerk(quint16 clerk, const TClerkTAState& s)
{
    const std::optional<QSqlQuery> q =
        Run(connection_,
            QStringLiteral("UPDATE Clerks SET DefaultJobType = ?, TALastClockOn = ?, TALastClockOff = ?, "
                           "ClockOnLocation = ?, LastClockOnLocation = ?, LastJobCode = ?, TALastRate = ? WHERE ID = ?"),
            {s.DefaultJobType, DayNumber(s.LastClockOn), DayNumber(s.LastClockOff), s.ClockOnLocation,
             s.LastClockOnLocation, s.LastJobCode, s.LastRate, clerk});
    return q && q->numRowsAffected() == 1;
}

qint32 TLocalClerkClockStore::ScheduledJobCode(quint16 clerk, const QDate& day)
{
    if (clerk == 0)
        return 0;
    std::optional<QSqlQuery> q =
        Run(connection_,
            QStringLiteral("SELECT JobCodeID FROM JobScheduleData WHERE ClerkID = ? AND DateTime >= ? AND DateTime < ? "
                           "ORDER BY ID"),
            {clerk, StoreDateTime(QDateTime(day, QTime(0, 0))), StoreDateTime(QDateTime(day.addDays(1), QTime(0, 0)))});
    return q && q->next() ? q->value(0).toInt() : 0;
}

std::optional<double> TLocalClerkClockStore::JobCodeRate(qint32 jobCode, quint16 clerk)
{
    std::optional<QSqlQuery> q =
        Run(connection_, QStringLiteral("SELECT Rate FROM JobCodeData WHERE JobCodeID = ? AND ClerkID = ? ORDER BY ID"),
            {jobCode, clerk});
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toDouble();
}

bool TLocalClerkClockStore::InsertClockRow(const ClerkClockDataRecord& r)
{
    return Run(connection_,
               QStringLiteral("INSERT INTO tblClerkClockData (ClerkID, TillID, LocationID, Type, DateTime, JobTypeID, "
                              "PreviousHoursWorked, JobDescription, Rate, OT_Hours1, OT_Rate1, OT_Hours2, OT_Rate2) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.ClerkID, r.TillID, r.LocationID, r.Type, StoreDateTime(r.DateTime), r.JobTypeID,
                r.PreviousHoursWorked, r.JobDescription, r.Rate, r.OT_Hours1, r.OT_Rate1, r.OT_Hours2, r.OT_Rate2})
        .has_value();
}

std::optional<QString> TLocalClerkClockStore::ClerkName(quint16 clerk)
{
    std::optional<QSqlQuery> q = Run(connection_, QStringLiteral("SELECT Name FROM Clerks WHERE ID = ?"), {clerk});
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toString();
}

std::optional<QString> TLocalClerkClockStore::JobCodeName(qint32 jobCode)
{
    std::optional<QSqlQuery> q = Run(connection_, QStringLiteral("SELECT Name FROM JobCode WHERE ID = ?"), {jobCode});
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toString();
}

} // namespace bv
