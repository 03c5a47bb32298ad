#pragma once
// The consolidated report (file mode): a clerk's or a location's hours and takings over the
// current or previous shift, gathered from the day shift files (".crs") and day sale files
// (".sls") while sale intake appends to them, with the cash-up sums of tblTakings and tblTips,
// and printed in pieces of 250 characters on the requesting till's printer.

#include "core/dates.h"
#include "core/record_layouts.h"
#include "requests/report_printer.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace bv {

// The total of one media for one clerk (hundredths).
struct TMediaData {
    qint32 MediaID = 0;
    qint32 Count = 1;
    double Amount = 0;
};

// One clock time of a clerk.
struct TClockTimeData {
    QDateTime DateTime;
    qint8 Kind = 0; // 0 clock on, 1 clock off
};
// Earlier first; at equal times clock-on first.
int CompareClockTimes(const TClockTimeData& a, const TClockTimeData& b);

// Everything gathered for one clerk: the two latest shift boundaries and the report period.
class TClerkObject {
public:
    TClerkObject(bool periodComputed, qint32 clerk, bool dayStartToday, bool previousShift, const QDateTime& boundary,
                 const QDateTime& now);
    void AddRecord(const QDateTime& at);
    // Works out the period; `now` is the present moment of the request.
    void ComputePeriod(const QDateTime& now);
    void AddMediaTotal(qint32 media, double amount);
    void AddClockTime(qint8 kind, const QDateTime& at) { ClockList.push_back({at, kind}); }

    std::vector<TMediaData> MediaList;
    std::vector<TClockTimeData> ClockList;
    bool DayStartToday = false;
    bool PreviousShift = false;
    bool PeriodComputed = false;
    qint32 ClerkID = 0;
    QDateTime PrevBoundary, LastBoundary;
    QDateTime PeriodStart, PeriodEnd;
};

// The clerk objects of one report in order of creation, with the defaults new clerks get.
class TReportData {
public:
    TReportData(qint32 clerk, bool dayStartToday, bool previousShift, const QDateTime& boundary, const QDateTime& now);
    TClerkObject* FindClerk(qint32 clerk);
    TClerkObject& FindOrAddClerk(qint32 clerk);
    void AddClerkRecord(qint32 clerk, const QDateTime& at) { FindOrAddClerk(clerk).AddRecord(at); }
    // Works out every clerk's period; the files to read then run from `earliestStart` to `latestEnd`.
    void AddToAllClerks(QDateTime& latestEnd, QDateTime& earliestStart);
    void GetClerkPeriod(qint32 clerk, QDateTime& start, QDateTime& end);
    void AddMediaTotal(qint32 media, double amount, qint32 clerk) { FindOrAddClerk(clerk).AddMediaTotal(media, amount); }
    void AddClockOn(const QDateTime& at, qint32 clerk) { FindOrAddClerk(clerk).AddClockTime(0, at); }
    void AddClockOff(const QDateTime& at, qint32 clerk) { FindOrAddClerk(clerk).AddClockTime(1, at); }
    void SortClockTimes();
    const std::vector<std::unique_ptr<TClerkObject>>& Clerks() const { return clerks_; }

    qint32 ClerkID = 0;
    bool DayStartToday = false;
    bool PreviousShift = false;
    bool PeriodsComputed = false;

private:
    QDateTime boundary_, now_;
    std::vector<std::unique_ptr<TClerkObject>> clerks_;
};

// One report request as `StartConsolidatedReport` takes it.
struct TConsolidatedRequest {
    std::optional<TillStruct> Terminal; // the requesting terminal's record
    qint32 ClerkID = 0;                 // kinds 0, 1, 6 and 7 only
    qint32 LocationID = 0;              // kinds 2 and 3 only
    quint8 ReportType = 0;
    bool DayStartToday = false;
    bool PreviousShift = false;
    QDateTime Requested;
    quint16 RequestedBy = 0;
    QTime DayStartTime{0, 0};
};

// The request with the clerk and location kept only for the kinds that use them.
TConsolidatedRequest ConsolidatedRequest(quint16 requestedBy, const QDateTime& requested, qint32 clerk,
                                         const TillStruct* terminal, bool dayStartToday, bool previousShift,
                                         quint8 kind);

// The names the report prints; the program's are the master tables' (tests give their own).
struct TReportNames {
    virtual ~TReportNames() = default;
    virtual QString Clerk(quint16 clerk) const;
    virtual QString Area(qint32 location) const;
    virtual QString Media(qint32 media) const;
    virtual QString Trailer(qint32 location) const;
};

// The report text at `now`, the sums read on `connection` (the calling thread's connection to
// the local store); empty when the request is stale (its date and time more than 180 seconds
// from now).
QString BuildConsolidatedReport(const TConsolidatedRequest& request, const QDateTime& now, const QString& connection,
                                const TReportNames& names = TReportNames());

// Runs one report on a thread of its own and prints it; the thread reads the day files and
// the local store itself.
void StartConsolidatedReport(quint16 requestedBy, const QDateTime& requested, qint32 clerk, quint16 terminal,
                             bool dayStartToday, bool previousShift, quint8 kind);
// Waits until no report thread runs, at most `ms`; true when none is left.
bool WaitForConsolidatedReports(int ms);

} // namespace bv
