#include "updatefiles/side_tables.h"

#include "core/dates.h"
#include "core/terminal_records.h"
#include "updatefiles/mirror_op.h"

namespace bv {

namespace {

// A time of day as the store keeps it: a date-time on the zero date.
QDateTime TimeOfDay(qint32 seconds)
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(seconds));
}

bool ReadColumn(const QSqlRecord& row, const char* name, QVariant& value)
{
    const int i = row.indexOf(QLatin1String(name));
    if (i < 0)
        return false;
    value = row.value(i);
    return true;
}

bool ReadInt(const QSqlRecord& row, const char* name, qint32& out)
{
    QVariant v;
    bool ok = false;
    if (!ReadColumn(row, name, v))
        return false;
    const qint32 value = v.isNull() ? 0 : v.toInt(&ok);
    if (!v.isNull() && !ok)
        return false;
    out = value;
    return true;
}

bool ReadDouble(const QSqlRecord& row, const char* name, double& out)
{
    QVariant v;
    bool ok = false;
    if (!ReadColumn(row, name, v))
        return false;
    const double value = v.isNull() ? 0 : v.toDouble(&ok);
    if (!v.isNull() && !ok)
        return false;
    out = value;
    return true;
}

bool ReadText(const QSqlRecord& row, const char* name, QString& out)
{
    QVariant v;
    if (!ReadColumn(row, name, v))
        return false;
    out = v.toString();
    return true;
}

bool ReadFlag(const QSqlRecord& row, const char* name, quint8& out)
{
    qint32 v = 0;
    if (!ReadInt(row, name, v))
        return false;
    out = v != 0;
    return true;
}

// A date-time column; NULL reads as no date. False when the text is no date-time.
bool ReadDate(const QSqlRecord& row, const char* name, QDateTime& out)
{
    QVariant v;
    if (!ReadColumn(row, name, v))
        return false;
    const QDateTime t = StoreDateTimeValue(v);
    if (!v.isNull() && !t.isValid())
        return false;
    out = t;
    return true;
}

rows::TTagBandRow Row(const TagBandItem_Struct& i)
{
    return {i.ID,           i.TagDescription,     i.DateAdded, i.Handled != 0, i.Balance, i.TagBandCount, i.ZappedDate,
            i.ZappedBalance, i.ZappedTagBandCount, i.Code,      i.Reason,       i.Name,    i.IsBlacklisted != 0};
}

} // namespace

bool SQLMirrorClerkClock(QSqlDatabase& db, const TClockRecord& r, qint32 rowId)
{
    static const TCommonMirror sql{
        QStringLiteral("tblClerkClockData"),
        QStringLiteral("UPDATE tblClerkClockData SET ClerkID = ?, TillID = ?, LocationID = ?, Type = ?, DateTime = ?, "
                       "JobTypeID = ?, PreviousHoursWorked = ?, JobDescription = ?, Rate = ?, OT_Hours1 = ?, "
                       "OT_Rate1 = ?, OT_Hours2 = ?, OT_Rate2 = ? WHERE ID = ?"),
        QStringLiteral("INSERT INTO tblClerkClockData (ClerkID, TillID, LocationID, Type, DateTime, JobTypeID, "
                       "PreviousHoursWorked, JobDescription, Rate, OT_Hours1, OT_Rate1, OT_Hours2, OT_Rate2) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QStringLiteral("DELETE FROM tblClerkClockData WHERE ID = ?")};
    const QDateTime when(QDate(r.Year, r.Month, r.Day), QTime(r.Hour, r.Minute, r.Second));
    const QVariantList values{r.ClerkID,   r.TillID,         r.LocationID,    r.Type,     StoreDateTime(when),
                              r.JobTypeID, r.PreviousHoursWorked, r.JobDescription.left(32), r.Rate,
                              r.OT_Hours1, r.OT_Rate1,       r.OT_Hours2,     r.OT_Rate2};
    // The row goes by its own id: clerk 0 deletes it.
    return RunCommonMirror(db, "SQLMirrorClerkClock", sql, r.ClerkID, quint32(rowId), values + QVariantList{rowId},
                           values);
}

bool SQLInsertBootLog(QSqlDatabase& db, const TillStruct* record, qint32 resetType)
{
    if (!record || record->Number == 0)
        return false;
    return MirrorOp("SQLInsertBootLog", [&] {
        RunStore(db, QStringLiteral("tblBootLog"),
                 QStringLiteral("INSERT INTO tblBootLog (DateTime, TillID, Version, LastSaleID, LastClerkID, ResetType) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {StoreDateTime(CoreNow()), record->Number, GetTillFirmwareText(*record).trimmed(), record->LastSaleID,
                  record->LastClerk, resetType});
        return true;
    });
}

bool SQLReadReportPeriod(const QSqlRecord& row, ReportPeriodsStruct& p)
{
    qint32 id = 0;
    QString name;
    QDateTime start, end;
    if (!ReadInt(row, "ID", id) || !ReadText(row, "Name", name) || !ReadDate(row, "StartTime", start) ||
        !ReadDate(row, "EndTime", end))
        return false;
    p.ID = id;
    p.LiveID = id;
    p.Name = name.left(50);
    p.Start = start.isValid() ? start.time().msecsSinceStartOfDay() / 1000 : 0;
    p.End = end.isValid() ? end.time().msecsSinceStartOfDay() / 1000 : 0;
    return true;
}

bool SQLMirrorReportPeriod(QSqlDatabase& db, const ReportPeriodsStruct& p)
{
    static const TCommonMirror sql{
        QStringLiteral("tblReportPeriods"),
        QStringLiteral("UPDATE tblReportPeriods SET Name = ?, StartTime = ?, EndTime = ? WHERE ID = ?"),
        QStringLiteral("INSERT INTO tblReportPeriods (ID, Name, StartTime, EndTime) VALUES (?, ?, ?, ?)"),
        QStringLiteral("DELETE FROM tblReportPeriods WHERE ID = ?")};
    const QVariant start = StoreDateTime(TimeOfDay(p.Start)), end = StoreDateTime(TimeOfDay(p.End));
    const QString name = p.Name.left(50);
    return RunCommonMirror(db, "SQLMirrorReportPeriod", sql, quint32(p.LiveID), quint32(p.ID), {name, start, end, p.ID},
                           {p.ID, name, start, end});
}

bool SQLReadTagBand(const QSqlRecord& row, TagBandItem_Struct& i)
{
    return ReadInt(row, "ID", i.ID) && ReadText(row, "TagDescription", i.TagDescription) &&
           ReadDate(row, "DateAdded", i.DateAdded) && ReadFlag(row, "Handled", i.Handled) &&
           ReadDouble(row, "Balance", i.Balance) && ReadInt(row, "TagBandCount", i.TagBandCount) &&
           ReadDate(row, "ZappedDate", i.ZappedDate) && ReadDouble(row, "ZappedBalance", i.ZappedBalance) &&
           ReadInt(row, "ZappedTagBandCount", i.ZappedTagBandCount) && ReadText(row, "Code", i.Code) &&
           ReadText(row, "Reason", i.Reason) && ReadText(row, "Name", i.Name) &&
           ReadFlag(row, "IsBlacklisted", i.IsBlacklisted);
}

bool SQLUpdateTagBand(QSqlDatabase& db, const TagBandItem_Struct& item)
{
    return MirrorOp("SQLUpdateTagBand", [&] {
        rows::WriteTagBand(db, Row(item));
        return true;
    });
}

bool SQLSetTagBandHandled(QSqlDatabase& db, qint32 id, quint8 blacklisted, quint8 handled, const QDateTime& zapped)
{
    // The zero date (or before) is no zapping.
    const bool real = zapped.isValid() && zapped.date() > QDate(1899, 12, 30);
    return MirrorOp("SQLSetTagBandHandled", [&] {
        rows::SetTagBandHandled(db, id, blacklisted != 0, handled != 0, real ? zapped : QDateTime());
        return true;
    });
}

bool SQLMirrorTagBand(QSqlDatabase& db, const TagBandItem_Struct& i)
{
    const QString table = QStringLiteral("tblTagBandList");
    return MirrorOp("SQLMirrorTagBand", [&] {
        if (i.Edit & TagBandItem_Struct::Deleted) {
            RunStore(db, table, QStringLiteral("DELETE FROM tblTagBandList WHERE ID = ?"), {i.ID});
        } else if ((i.Edit & TagBandItem_Struct::Changed) && i.ID != 0) {
            QString sql = QStringLiteral("UPDATE tblTagBandList SET Name = ?");
            QVariantList values{i.Name};
            if (i.Edit & TagBandItem_Struct::BlacklistedChanged) {
                sql += QStringLiteral(", IsBlacklisted = ?");
                values << int(i.IsBlacklisted != 0);
            }
            if (i.Edit & TagBandItem_Struct::HandledChanged) {
                sql += QStringLiteral(", Handled = ?");
                values << int(i.Handled != 0);
            }
            RunStore(db, table, sql + QStringLiteral(" WHERE ID = ?"), values << i.ID);
        }
        return true;
    });
}

bool SQLInsertTagBandHistory(QSqlDatabase& db, const TagBandHistoryItem_Struct& h)
{
    return MirrorOp("SQLInsertTagBandHistory", [&] {
        rows::InsertTagBandHistory(db, {h.TagBandListID, h.SaleID, h.AmountAfter, h.ChargeAmount, h.TagBandCount,
                                        h.Code, h.Handled != 0, h.DateAdded});
        return true;
    });
}

} // namespace bv
