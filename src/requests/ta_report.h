#pragma once
// `TTimeAttendanceReportThread` (file mode): who is clocked in, hours and labour cost of the
// trading day, who nears overtime, and minors outside their limits, printed on a till; every
// "M_Interval" minutes the automatic check (kind 4) alerts the server, a till and the mail
// recipient, and can clock the minors out. The clock rows and the clerk table are read on the
// thread's own connection to the local store.

#include "requests/ta_shift_rules.h"

#include <QDateTime>
#include <functional>
#include <QString>
#include <vector>

namespace bv {

struct TTAReportRequest {
    qint32 Clerk = -1;       // negative: the automatic check
    quint16 Till = 0;        // 0: none
    qint32 Location = 0;     // the till's location; 0 all
    QString LocationName;
    QString LocationFooter;  // the location's receipt trailer, after a till's report
    quint8 Kind = 0;
    QDateTime Requested;     // the request's time and date
    QTime DayStart{0, 0};
};

struct TTAReport {
    QString Text;
    QString Alert;
    qint32 AlertLocation = 0;
    std::vector<TClockOut> ClockOuts;
};

// Builds the report at `now` from the local store behind `connection` (a connection of the
// calling thread); empty when the request is stale (more than 180 seconds from now).
TTAReport BuildTAReport(const TTAReportRequest& request, const QDateTime& now, const TTASettings& settings,
                        const QString& connection);

// Runs one report on a thread of its own: builds it, prints it on a till with a printer,
// clocks minors out, and for the automatic check shows and mails the alert.
void StartTimeAttendanceReport(TTAReportRequest request);
// The minute routine's hook: every "M_Interval" calls starts the automatic check.
void TimeAttendanceMinute();
// The server's window for the minors alert of the automatic check, besides the activity line
// (the forms' module provides it). Called from the report's thread; the window queues itself
// to the main thread.
class IMinorAlerts {
public:
    virtual ~IMinorAlerts() = default;
    virtual void ShowMinorAlert(const QString& text) = 0;
};
// Waits until no report thread runs, at most `ms`; true when none is left.
bool WaitForTAReports(int ms);

} // namespace bv
