#pragma once
// Dates and times as the records hold them (three 16-bit words each), dated file
// names, and date-times held as doubles (days since 1899-12-30, time as fraction).

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace bv {

#pragma pack(push, 1)
struct DateRecord {
    uint16_t Day = 0;
    uint16_t Month = 0;
    uint16_t Year = 0;
};
struct TimeRecord {
    uint16_t Second = 0;
    uint16_t Minute = 0;
    uint16_t Hour = 0;
};
#pragma pack(pop)
static_assert(sizeof(DateRecord) == 6 && sizeof(TimeRecord) == 6);

// The core's time of day: the system clock unless a fixed time is set (tests crossing
// midnight). Journal stamps and names and GetDateNow/GetTimeNow read it; any thread.
QDateTime CoreNow();
// Fixes the time CoreNow gives; an invalid date-time puts the system clock back.
void SetCoreNow(const QDateTime& fixed);

void GetDateNow(DateRecord& date);
void GetTimeNow(TimeRecord& time);

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);
// Calendar-exact steps of one day.
void NextDay(DateRecord& date);
void PrevDay(DateRecord& date);

// 1 when (t1, d1) is earlier than (t2, d2), 2 when equal, 0 when later.
int CompareDateTimeRecords(const TimeRecord& t1, const DateRecord& d1, const TimeRecord& t2, const DateRecord& d2);
// start <= x < end.
bool IsWithinDateTimeRange(const TimeRecord& time, const DateRecord& date, const TimeRecord& endTime,
                           const DateRecord& endDate, const TimeRecord& startTime, const DateRecord& startDate);
// a < b; equal dates count as less only when `strict` is false.
bool DateLess(const DateRecord& a, const DateRecord& b, bool strict);
// Seconds of the day of a minus those of b.
int32_t SecondsBetween(const TimeRecord& a, const TimeRecord& b);
// (day1, time1) before (day2, time2); and not after.
bool CompareTimeBefore(const DateRecord& day1, const TimeRecord& time1, const DateRecord& day2, const TimeRecord& time2);
bool CompareTimeNotAfter(const DateRecord& day1, const TimeRecord& time1, const DateRecord& day2,
                         const TimeRecord& time2);
// 0 Sunday .. 6 Saturday; -1 for years up to 1900 or an impossible date.
int WeekdayOfDate(uint16_t day, uint16_t month, uint16_t year);

// "DDMMYYYY.ext", or "YYYYMMDD.ext" when `yearFirst`; `ext` is cut to three characters.
QString MakeDateFileName(const DateRecord& date, const QString& ext, bool yearFirst);
// The same with the program's date-order setting.
QString MakeDateFileName(const DateRecord& date, const QString& ext);
// The day sale file of a date: MakeDateFileName with "sls".
QString DaySaleFileName(const DateRecord& date);
// A terminal's sales buffer: "<terminal>.sls".
QString SaleFileName(uint16_t terminal);
// The day's transaction journal under "/maud": "DDMMYYLL.ajl" (two-digit year, the
// first two characters of the location name), or "YYMMDDLL.ajl" year first.
QString MaudJournalFileName(const DateRecord& date, const QString& locationName, bool yearFirst);
// Steps the date back one day the simple way (day 0 becomes 31 of the month before,
// month 0 becomes 12 of the year before); when the result is not before `limit`,
// writes its name with `ext` and returns true.
bool PrevDayFileName(DateRecord& date, const DateRecord& limit, QString& name, const QString& ext);

// An 8-byte date entry of a sales file (two little-endian words; code 0xFFF5 in the
// first word's low half): byte 2 second, 3 minute (each at most 59), 4 hour (at most 24),
// 5 day and 6 month (0 read as 1, at most 31 and 12), 7 year (below 90: 2000 onwards,
// else 1900 onwards). Any other code gives now and today.
void UnpackTerminalDateTime(TimeRecord& time, DateRecord& date, uint32_t word1, uint32_t word2);
// The day sale file of such an entry's date (today for any other entry).
QString DatedFileNameFromTerminalDate(uint32_t word1, uint32_t word2);

// Date-times held as doubles.
double DateTimeToDouble(const QDateTime& dateTime);
QDateTime DoubleToDateTime(double value);

} // namespace bv
