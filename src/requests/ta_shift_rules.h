#pragma once
// The clerk sections of a time-and-attendance report: clock events paired into shifts, each
// shift priced hour slice by hour slice with the plain rate and two overtime bands, the labour
// booked per hour of the day and job code, the hours to overtime, and the checks of minors
// still clocked in. Times are day numbers (days, the time of day as the fraction).

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace bv {

// The "TimeAttendance" values of the registry.
struct TTASettings {
    qint32 OT_Schema = 0, M_Schema = 0, M_AutoClockOut = 0, SalesType = 0;
    double OT_Hours = 0, OT_Rate = 0, OT_Hours2 = 0, OT_Rate2 = 0, OT_Warning = 0;
    double M_Age1 = 0, M_Age2 = 0, M_Hours1 = 0, M_Hours2 = 0;
    double M_Start1 = 0, M_Start2 = 0, M_Finish1 = 0, M_Finish2 = 0;
    double FE_Duration = 0, FE_Cost = 0, M_Interval = 0;
    QString M_Email, TradingName;
    static TTASettings Read();
};

// One clock event of a clerk.
struct TClockEvent {
    double When = 0;        // day number
    bool Out = false;
    qint32 Till = 0, Location = 0, JobCode = 0;
    QString Job;
    double PreviousHours = 0; // days
    double Rate = 0;          // per hour
    double OT_Hours = 0, OT_Rate = 0, OT_Hours2 = 0, OT_Rate2 = 0;
};

struct TClerkEvents {
    quint16 Clerk = 0;
    std::vector<TClockEvent> Events; // in time order, a clock-in before a clock-out at the same time
};

// Labour cost by hour slot and job code.
using THourlyLabour = std::array<QMap<qint32, double>, 24>;

struct TShiftCost {
    double Cost = 0;
    bool Overtime = false;
};
// Prices the shift from `in` to `out` (day numbers) of the clock-in `event`, the clerk having
// worked `workedBefore` days before it; books each slice's cost into `labour` when given.
TShiftCost SplitShiftCost(double in, double out, const TClockEvent& event, double workedBefore,
                          THourlyLabour* labour);

struct TClerkInfo {
    QString Name = QStringLiteral("Unknown");
    QDate Birth; // invalid: none
};

struct TClockOut {
    quint16 Clerk = 0;
    qint32 Location = 0, Till = 0;
};

struct TSectionInput {
    int Kind = 0;
    double Now = 0;       // day number
    QDate TradingStart;   // the trading day's start date
    TTASettings Settings;
};

struct TSections {
    QString Lines;
    QString Alert;
    qint32 AlertLocation = 0;
    double TotalCost = 0;
    THourlyLabour Labour;
    std::vector<TClockOut> ClockOuts; // kind 4 with the automatic clock-out: the minors to clock out
};

// The clerk-section walk over the clerks in list order.
TSections WalkClerkSections(const std::vector<TClerkEvents>& clerks, const TSectionInput& input,
                            const std::function<TClerkInfo(quint16)>& info);

// "ddmmm": the day in two digits and the short month name.
QString DayMonthText(const QDate& date);

} // namespace bv
