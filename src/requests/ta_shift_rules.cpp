#include "requests/ta_shift_rules.h"

#include "core/dates.h"
#include "core/registry_helpers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace bv {

TTASettings TTASettings::Read()
{
    const QString key = QStringLiteral("TimeAttendance");
    const RegistryHive m = RegistryHive::Machine;
    TTASettings s;
    s.OT_Schema = RegReadInteger(QStringLiteral("OT_Schema"), key, m, 0);
    s.M_Schema = RegReadInteger(QStringLiteral("M_Schema"), key, m, 0);
    s.M_AutoClockOut = RegReadInteger(QStringLiteral("M_AutoClockOut"), key, m, 0);
    s.SalesType = RegReadInteger(QStringLiteral("SalesType"), key, m, 0);
    const auto f = [&](const char* name) { return RegReadFloat(QLatin1String(name), key, m); };
    s.OT_Hours = f("OT_Hours");
    s.OT_Rate = f("OT_Rate");
    s.OT_Hours2 = f("OT_Hours2");
    s.OT_Rate2 = f("OT_Rate2");
    s.OT_Warning = f("OT_Warning");
    s.M_Age1 = f("M_Age1");
    s.M_Age2 = f("M_Age2");
    s.M_Hours1 = f("M_Hours1");
    s.M_Hours2 = f("M_Hours2");
    s.M_Start1 = f("M_Start1");
    s.M_Start2 = f("M_Start2");
    s.M_Finish1 = f("M_Finish1");
    s.M_Finish2 = f("M_Finish2");
    s.FE_Duration = f("FE_Duration");
    s.FE_Cost = f("FE_Cost");
    s.M_Interval = f("M_Interval");
    s.M_Email = RegReadString(QStringLiteral("M_Email"), key, m);
    s.TradingName = RegReadString(QStringLiteral("TradingName"), key, m);
    return s;
}

QString DayMonthText(const QDate& date)
{
    return QString::asprintf("%02d", date.day()) + QLocale::c().monthName(date.month(), QLocale::ShortFormat);
}

TShiftCost SplitShiftCost(double in, double out, const TClockEvent& e, double workedBefore, THourlyLabour* labour)
{
    TShiftCost result;
    const double R = e.Rate, r1 = e.OT_Rate, r2 = e.OT_Rate2;
    const double T1 = e.OT_Hours / 24, T2 = e.OT_Hours2 / 24;
    const double hour = 1.0 / 24;
    double start = in;
    double done = 0;
    while (start < out) {
        const double end = std::min(start + hour, out);
        const double d = end - start;
        const double p = e.PreviousHours + workedBefore + done;
        double cost = 0; // in hours x rate
        if (r2 != 0 && p + d > T2) {
            result.Overtime = true;
            if (p > T2) {
                cost = d * R * r2;
            } else {
                const double a2 = p + d - T2;
                // Below T2: the first band from T1 on when it has a rate, the plain rate before.
                const double below = T2 - p;
                const double band1 = r1 != 0 ? std::clamp(T2 - std::max(p, T1), 0.0, below) : 0.0;
                cost = a2 * R * r2 + band1 * R * r1 + (below - band1) * R;
            }
        } else if (r1 != 0 && p + d > T1) {
            result.Overtime = true;
            if (p > T1)
                cost = d * R * r1;
            else
                cost = (p + d - T1) * R * r1 + (T1 - p) * R;
        } else {
            cost = d * R;
        }
        cost *= 24;
        result.Cost += cost;
        if (labour) {
            const int slot = DoubleToDateTime(start).time().hour() % 24;
            (*labour)[size_t(slot)][e.JobCode] += cost;
        }
        done += d;
        start = end;
    }
    return result;
}

namespace {

QString HourMinute(double when)
{
    const QTime t = DoubleToDateTime(when).time();
    return QString::asprintf("%.2u:%.2u", unsigned(t.hour()), unsigned(t.minute()));
}

QDate LimitDate(const QDate& birth, double age)
{
    if (!birth.isValid())
        return QDate(1900, 1, 1);
    const int year = int(std::trunc(birth.year() + age + 1));
    QDate d(year, birth.month(), birth.day());
    return d.isValid() ? d : QDate(year, birth.month(), 28);
}

double TimeOfDay(double when)
{
    return when - std::floor(when);
}

// One clerk's walk.
class TClerkWalk {
public:
    TClerkWalk(const TSectionInput& in, TSections& out) : in_(in), s_(in.Settings), out_(out) {}

    void Run(const TClerkEvents& clerk, const TClerkInfo& info)
    {
        clerk_ = clerk.Clerk;
        birth_ = info.Birth;
        pending_ = QString::asprintf("\r\n%s(#%u)\r\n", info.Name.toLocal8Bit().constData(), unsigned(clerk.Clerk));
        alertHeading_ = pending_;
        for (const TClockEvent& e : clerk.Events) {
            if (e.Out) {
                Close(e.When, false);
                continue;
            }
            if (open_)
                Close(e.When, false);
            OpenShift(e);
        }
        if (open_)
            Close(in_.Now, true);
        out_.TotalCost += cost_;
        if (in_.Kind == 0 || show_)
            out_.Lines += QString::asprintf("Total: %.2f hrs, Cost $%.2f\r\n", worked_ * 24, cost_);
    }

private:
    void OpenShift(const TClockEvent& e)
    {
        open_ = true;
        in_event_ = e;
        lastJob_ = e.Job;
        const double T1 = e.OT_Hours / 24, T2 = e.OT_Hours2 / 24;
        const double sofar = (in_.Now - e.When) + e.PreviousHours;
        toOT_ = 0;
        if (in_.Kind == 2) {
            if (T2 != 0 && T2 < T1)
                toOT_ = sofar < T2 ? T2 - sofar : 0;
            else if (T1 != 0 && T1 < T2)
                toOT_ = sofar < T1 ? T1 - sofar : 0;
        }
        show_ = in_.Kind != 2 || (sofar > s_.OT_Warning / 24 && (e.OT_Rate2 != 0 || e.OT_Rate != 0));
        if (show_) {
            out_.Lines += pending_;
            pending_.clear();
            out_.Lines += QStringLiteral("  ") + HourMinute(e.When);
        }
    }

    void Close(double when, bool final)
    {
        QString marker;
        if (!open_) {
            if (show_) {
                out_.Lines += pending_ + QStringLiteral("  Unknown");
                pending_.clear();
            }
        } else {
            const TShiftCost c = SplitShiftCost(in_event_.When, when, in_event_, worked_, &out_.Labour);
            cost_ += c.Cost;
            marker = c.Overtime ? QStringLiteral("OT") : QString();
            worked_ += when - in_event_.When;
            if (final)
                MinorChecks();
        }
        open_ = false;
        if (!show_)
            return;
        const QDate date = DoubleToDateTime(when).date();
        const QString job = lastJob_;
        const QString mark = marker.rightJustified(2, QLatin1Char(' '));
        if (date == in_.TradingStart)
            out_.Lines += QStringLiteral(" - ") + HourMinute(when) + (final ? QStringLiteral("*") : QStringLiteral(" ")) +
                          mark + QStringLiteral(" ") + job;
        else
            out_.Lines += QStringLiteral(" - ") + HourMinute(when) + QStringLiteral(" ") + DayMonthText(date) +
                          (final ? QStringLiteral(" *") : QStringLiteral("  ")) + mark + QStringLiteral(" ") + job;
        if (toOT_ != 0)
            out_.Lines += QString::asprintf("\r\n                   (%.2fhrs to OT)", toOT_ * 24);
        out_.Lines += QStringLiteral("\r\n");
    }

    void MinorChecks()
    {
        const QDate limit1 = LimitDate(birth_, s_.M_Age1), limit2 = LimitDate(birth_, s_.M_Age2);
        const bool group1 = s_.M_Age1 != 0 && in_.TradingStart < limit1;
        const bool group2 = s_.M_Age2 != 0 && in_.TradingStart < limit2;
        int g = 0;
        if (limit1 < limit2)
            g = group1 ? 1 : group2 ? 2 : 0;
        else
            g = group2 ? 2 : group1 ? 1 : 0;
        if (g == 0)
            return;
        const double hours = g == 1 ? s_.M_Hours1 : s_.M_Hours2;
        const double startAt = g == 1 ? s_.M_Start1 : s_.M_Start2;
        const double finish = g == 1 ? s_.M_Finish1 : s_.M_Finish2;
        QStringList lines;
        if (worked_ + in_event_.PreviousHours > hours / 24)
            lines << QStringLiteral("    has exceeded allowed hours\r\n");
        if (TimeOfDay(in_event_.When) < startAt || TimeOfDay(in_.Now) > finish)
            lines << QStringLiteral("    is clocked in outside allowed times\r\n");
        if (lines.isEmpty())
            return;
        out_.Alert += alertHeading_ + lines.join(QString());
        if (out_.AlertLocation == 0)
            out_.AlertLocation = in_event_.Location;
        if (in_.Kind == 4 && s_.M_AutoClockOut != 0)
            out_.ClockOuts.push_back({clerk_, in_event_.Location, in_event_.Till});
    }

    const TSectionInput& in_;
    const TTASettings& s_;
    TSections& out_;
    quint16 clerk_ = 0;
    QDate birth_;
    QString pending_, alertHeading_, lastJob_;
    bool open_ = false;
    bool show_ = true;
    TClockEvent in_event_;
    double worked_ = 0, cost_ = 0, toOT_ = 0;
};

} // namespace

TSections WalkClerkSections(const std::vector<TClerkEvents>& clerks, const TSectionInput& input,
                            const std::function<TClerkInfo(quint16)>& info)
{
    TSections out;
    for (const TClerkEvents& clerk : clerks) {
        if (clerk.Events.empty())
            continue;
        TClerkWalk walk(input, out);
        walk.Run(clerk, info(clerk.Clerk));
    }
    if (input.Kind == 0)
        out.Lines += QString::asprintf("\r\nTotal Cost: $%.2f\r\n", out.TotalCost);
    return out;
}

} // namespace bv
