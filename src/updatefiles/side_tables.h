#pragma once
// Side tables of the local store written row by row: clerks' clock events
// (tblClerkClockData), the tills' boot reports (tblBootLog), the report periods of the day
// (tblReportPeriods) and tag bands with their history (tblTagBandList, tblTagBandHistory).

#include "core/record_layouts.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

namespace bv {

// One clock event as the clerk dialog corrects it.
struct TClockRecord {
    quint32 ClerkID = 0; // 0 asks for the row to be deleted
    qint32 TillID = 0;
    qint32 LocationID = 0;
    qint32 Type = 0;
    quint16 Second = 0, Minute = 0, Hour = 0, Day = 0, Month = 0, Year = 0;
    qint32 JobTypeID = 0;
    double PreviousHoursWorked = 0;
    QString JobDescription; // up to 32 characters
    double Rate = 0;
    double OT_Hours1 = 0, OT_Rate1 = 0, OT_Hours2 = 0, OT_Rate2 = 0;
};

// A named period of the day; the times are seconds since midnight.
struct ReportPeriodsStruct {
    qint32 ID = 0;
    qint32 LiveID = 0; // 0 asks for the period to be deleted
    quint8 Created = 1;
    QString Name; // up to 50 characters
    qint32 Start = 0;
    qint32 End = 0;
};

struct TagBandItem_Struct {
    enum EditFlags : quint8 { Changed = 1, Deleted = 2, BlacklistedChanged = 4, HandledChanged = 8 };
    qint32 ID = 0;
    QString TagDescription;
    QDateTime DateAdded;
    quint8 Handled = 0;
    double Balance = 0;
    qint32 TagBandCount = 0;
    QDateTime ZappedDate; // invalid: never zapped
    double ZappedBalance = 0;
    qint32 ZappedTagBandCount = 0;
    QString Code;
    QString Reason;
    QString Name;
    quint8 IsBlacklisted = 0;
    quint8 Edit = 0; // the member dialog's EditFlags
};

struct TagBandHistoryItem_Struct {
    qint32 TagBandListID = 0;
    qint32 SaleID = 0;
    double AmountAfter = 0;
    double ChargeAmount = 0;
    qint32 TagBandCount = 0;
    QString Code;
    quint8 Handled = 0;
    QDateTime DateAdded;
};

bool SQLMirrorClerkClock(QSqlDatabase& db, const TClockRecord& record, qint32 rowId);
// One row for a till's boot report at the time of now; nothing for a missing record or
// terminal 0 (false).
bool SQLInsertBootLog(QSqlDatabase& db, const TillStruct* record, qint32 resetType);
// Reads the row (ID, Name, StartTime, EndTime); false when a column is missing or unreadable.
bool SQLReadReportPeriod(const QSqlRecord& row, ReportPeriodsStruct& period);
bool SQLMirrorReportPeriod(QSqlDatabase& db, const ReportPeriodsStruct& period);

// Reads a tblTagBandList row; fields read before a failure keep their new values.
bool SQLReadTagBand(const QSqlRecord& row, TagBandItem_Struct& item);
// Writes the whole row (update by id, else insert).
bool SQLUpdateTagBand(QSqlDatabase& db, const TagBandItem_Struct& item);
// The flags, and the zapped date when it is a real one.
bool SQLSetTagBandHandled(QSqlDatabase& db, qint32 id, quint8 blacklisted, quint8 handled, const QDateTime& zapped);
// The member dialog's save: a deleted band goes; a changed stored band gets its name and
// the flags its edit flags mark; anything else sends nothing.
bool SQLMirrorTagBand(QSqlDatabase& db, const TagBandItem_Struct& item);
bool SQLInsertTagBandHistory(QSqlDatabase& db, const TagBandHistoryItem_Struct& item);

} // namespace bv
