#pragma once
// Clerks clocking on and off: the day's clock file ("<date>.crs", 20-byte records), the
// accept rules of the clerk's time-and-attendance state, the clerk clock row, the
// clock-off takings check and the input prompt sent to a till.

#include "core/dates.h"
#include "core/till_map.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace bv {

#pragma pack(push, 1)
struct ClockRecord {
    quint32 Clerk; // 0 for events of every clerk
    quint8 Kind;   // 0 clock-off complete, 1 and 2 the sale's clock records
    quint8 Pad5;
    TimeRecord Time;
    DateRecord Date;
    quint16 Pad18;
};
#pragma pack(pop)
static_assert(sizeof(ClockRecord) == 20);
static_assert(offsetof(ClockRecord, Time) == 6 && offsetof(ClockRecord, Date) == 12);

// Appends one record to the clock file of the event's own date; false when it cannot.
bool AppendClockRecord(quint8 kind, const TimeRecord& time, const DateRecord& date, quint16 clerk);

// A clerk's time-and-attendance state as the local clerk table keeps it.
struct TClerkTAState {
    qint32 DefaultJobType = 0;
    QDateTime LastClockOn;  // invalid: never
    QDateTime LastClockOff; // invalid: never
    qint32 ClockOnLocation = 0;
    qint32 LastClockOnLocation = 0;
    qint32 LastJobCode = 0;
    double LastRate = 0;
};

// One accepted clock event on its way to tblclerkclockdata (written with bound values).
struct ClerkClockDataRecord {
    qint32 ClerkID = 0;
    qint32 TillID = 0;
    qint32 LocationID = 0;
    qint32 Type = 0; // 0 clock on, 1 clock off
    QDateTime DateTime;
    qint32 JobTypeID = 0;
    double PreviousHoursWorked = 0;
    QString JobDescription;
    double Rate = 0;
    double OT_Hours1 = 0, OT_Rate1 = 0, OT_Hours2 = 0, OT_Rate2 = 0;
    bool operator==(const ClerkClockDataRecord&) const = default;
};

// The clerk data the people objects keep (local clerk table, job codes, tblclerkclockdata).
class IClerkClockStore {
public:
    virtual ~IClerkClockStore() = default;
    virtual std::optional<TClerkTAState> LoadClerk(quint16 clerk) = 0; // nullopt: no such clerk
    virtual bool SaveClerk(quint16 clerk, const TClerkTAState& state) = 0;
    virtual qint32 ScheduledJobCode(quint16 clerk, const QDate& day) = 0; // 0 none
    virtual std::optional<double> JobCodeRate(qint32 jobCode, quint16 clerk) = 0;
    virtual bool InsertClockRow(const ClerkClockDataRecord& row) = 0;
    virtual std::optional<QString> ClerkName(quint16 clerk) = 0;
    virtual std::optional<QString> JobCodeName(qint32 /*jobCode*/) { return std::nullopt; } // "JobCode"
};

// The program's clerk store (service registry); null until the people objects provide theirs.
IClerkClockStore* ClerkClockStore();

// The clerk is in the local clerk table (false while no store is registered).
bool ClerkExists(quint16 clerk);
// The clerk's name from the clerk table (read under its lock); none for 0 or a clerk
// nobody knows.
std::optional<QString> FindClerkName(quint16 clerk);
// The clerk's name for the journal: "Unknown" for 0 or a clerk nobody knows.
QString ClerkNameLookup(quint16 clerk);
// The job code's name (at most 31 characters) into `name`; `name` is left as it was when
// the job code is not in the job code table.
void LoadIdNameList(qint32 jobCode, QString& name);

enum ClockResult : qint32 {
    ClockAccepted = 0,
    ClockRefused = 1,      // already clocked in / not clocked in
    ClockUnknownClerk = 2, // or the clerk's state could not be stored
    ClockNotHandled = -1,  // no clerk store registered
};
// Type 0 clock on, any other clock off. The row is inserted before the clerk's state is
// saved, so a failed insert leaves the clerk as he was and is reported as failed.
qint32 InsertClerkClockData(quint8 type, qint32 jobType, const TimeRecord& time, const DateRecord& date,
                            quint16 clerk, qint32 location, qint32 till);

// True when the clerk took money in his shift (from his last clock on to now), read from
// the day sale files of today and yesterday.
bool ClerkHasShiftTakings(quint16 clerk);

// Till replies: the tills on line come from the links (ITillsOnline in the service registry).
// The route of a till on line; false when it is not (or no lookup is provided).
bool FindOnline(quint16 till, KDMStruct& entry);
// The input prompt ('I', 2, kind, reference, 0, 32-character text); 0 when not on line.
bool SendTerminalTextLine(quint16 till, quint16 kind, quint32 reference, const QString& text);
// A 'D' text to the till's pager output when it is on line.
bool SendPagerMessage(quint16 till, const QString& text);

} // namespace bv
