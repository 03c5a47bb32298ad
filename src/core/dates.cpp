#include "core/dates.h"

#include "core/program_context.h"

#include <QDate>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace bv {

namespace {
// Year, month, day, hour, minute, second as one comparable number.
qint64 Key(const TimeRecord& t, const DateRecord& d)
{
    return ((((qint64(d.Year) * 13 + d.Month) * 32 + d.Day) * 24 + t.Hour) * 60 + t.Minute) * 60 + t.Second;
}
qint64 Key(const DateRecord& d)
{
    return (qint64(d.Year) * 13 + d.Month) * 32 + d.Day;
}
QString Ext3(const QString& ext)
{
    return ext.left(3);
}

constexpr qint64 kSystemClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_fixedNow{kSystemClock}; // milliseconds since the epoch
} // namespace

QDateTime CoreNow()
{
    const qint64 fixed = g_fixedNow.load(std::memory_order_relaxed);
    return fixed == kSystemClock ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(fixed);
}

void SetCoreNow(const QDateTime& fixed)
{
    g_fixedNow.store(fixed.isValid() ? fixed.toMSecsSinceEpoch() : kSystemClock, std::memory_order_relaxed);
}

void GetDateNow(DateRecord& date)
{
    const QDate today = CoreNow().date();
    date = {uint16_t(today.day()), uint16_t(today.month()), uint16_t(today.year())};
}

void GetTimeNow(TimeRecord& time)
{
    const QTime now = CoreNow().time();
    time = {uint16_t(now.second()), uint16_t(now.minute()), uint16_t(now.hour())};
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

void NextDay(DateRecord& date)
{
    if (++date.Day > DaysInMonth(date.Month, date.Year)) {
        date.Day = 1;
        if (++date.Month > 12) {
            date.Month = 1;
            ++date.Year;
        }
    }
}

void PrevDay(DateRecord& date)
{
    if (date.Day > 1) {
        --date.Day;
        return;
    }
    if (date.Month > 1) {
        --date.Month;
    } else {
        date.Month = 12;
        --date.Year;
    }
    date.Day = uint16_t(DaysInMonth(date.Month, date.Year));
}

int CompareDateTimeRecords(const TimeRecord& t1, const DateRecord& d1, const TimeRecord& t2, const DateRecord& d2)
{
    const qint64 a = Key(t1, d1), b = Key(t2, d2);
    return a < b ? 1 : (a == b ? 2 : 0);
}

bool IsWithinDateTimeRange(const TimeRecord& time, const DateRecord& date, const TimeRecord& endTime,
                           const DateRecord& endDate, const TimeRecord& startTime, const DateRecord& startDate)
{
    const qint64 x = Key(time, date);
    return Key(startTime, startDate) <= x && x < Key(endTime, endDate);
}

bool DateLess(const DateRecord& a, const DateRecord& b, bool strict)
{
    const qint64 ka = Key(a), kb = Key(b);
    return ka < kb || (ka == kb && !strict);
}

int32_t SecondsBetween(const TimeRecord& a, const TimeRecord& b)
{
    const auto secs = [](const TimeRecord& t) { return int32_t(t.Hour) * 3600 + t.Minute * 60 + t.Second; };
    return secs(a) - secs(b);
}

bool CompareTimeBefore(const DateRecord& day1, const TimeRecord& time1, const DateRecord& day2, const TimeRecord& time2)
{
    return Key(time1, day1) < Key(time2, day2);
}

bool CompareTimeNotAfter(const DateRecord& day1, const TimeRecord& time1, const DateRecord& day2,
                         const TimeRecord& time2)
{
    return Key(time1, day1) <= Key(time2, day2);
}

int WeekdayOfDate(uint16_t day, uint16_t month, uint16_t year)
{
    if (year <= 1900)
        return -1;
    const QDate d(year, month, day);
    return d.isValid() ? d.dayOfWeek() % 7 : -1;
}

QString MakeDateFileName(const DateRecord& date, const QString& ext, bool yearFirst)
{
    const auto n = [](int v, int w) { return QStringLiteral("%1").arg(v, w, 10, QLatin1Char('0')); };
    return yearFirst ? n(date.Year, 4) + n(date.Month, 2) + n(date.Day, 2) + QLatin1Char('.') + Ext3(ext)
                     : n(date.Day, 2) + n(date.Month, 2) + n(date.Year, 4) + QLatin1Char('.') + Ext3(ext);
}

QString MakeDateFileName(const DateRecord& date, const QString& ext)
{
    return MakeDateFileName(date, ext, UseYearFirstDates());
}

QString DaySaleFileName(const DateRecord& date)
{
    return MakeDateFileName(date, QStringLiteral("sls"));
}

QString SaleFileName(uint16_t terminal)
{
    return QStringLiteral("%1.sls").arg(terminal);
}

QString MaudJournalFileName(const DateRecord& date, const QString& locationName, bool yearFirst)
{
    const auto n = [](int v) { return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0')); };
    const QString place = locationName.left(2);
    return yearFirst ? n(date.Year) + n(date.Month) + n(date.Day) + place + QStringLiteral(".ajl")
                     : n(date.Day) + n(date.Month) + n(date.Year) + place + QStringLiteral(".ajl");
}

bool PrevDayFileName(DateRecord& date, const DateRecord& limit, QString& name, const QString& ext)
{
    if (--date.Day == 0) {
        date.Day = 31;
        if (--date.Month == 0) {
            date.Month = 12;
            --date.Year;
        }
    }
    if (Key(date) < Key(limit))
        return false;
    name = MakeDateFileName(date, ext);
    return true;
}

void UnpackTerminalDateTime(TimeRecord& time, DateRecord& date, uint32_t word1, uint32_t word2)
{
    if ((word1 & 0xFFFF) != 0xFFF5) {
        GetTimeNow(time);
        GetDateNow(date);
        return;
    }
    const auto byte = [](uint32_t w, int n) { return uint16_t((w >> (8 * n)) & 0xFF); };
    time.Second = std::min<uint16_t>(byte(word1, 2), 59);
    time.Minute = std::min<uint16_t>(byte(word1, 3), 59);
    time.Hour = std::min<uint16_t>(byte(word2, 0), 24);
    date.Day = std::clamp<uint16_t>(byte(word2, 1), 1, 31);
    date.Month = std::clamp<uint16_t>(byte(word2, 2), 1, 12);
    const uint16_t year = byte(word2, 3);
    date.Year = uint16_t(year < 90 ? 2000 + year : 1900 + year);
}

QString DatedFileNameFromTerminalDate(uint32_t word1, uint32_t word2)
{
    TimeRecord time;
    DateRecord date;
    UnpackTerminalDateTime(time, date, word1, word2);
    return DaySaleFileName(date);
}

double DateTimeToDouble(const QDateTime& dateTime)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the class library keeps it.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime DoubleToDateTime(double value)
{
    static const QDate epoch(1899, 12, 30);
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const int msecs = int(std::llround(fraction * 86400000.0));
    QDateTime result(epoch.addDays(qint64(whole)), QTime(0, 0));
    return result.addMSecs(std::min(msecs, 86399999));
}

} // namespace bv
