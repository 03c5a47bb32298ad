#include "core/dates.h"
#include "core/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace bv;

TEST(Numbers, RoundHalfUp)
{
    const std::pair<double, int32_t> cases[] = {
        {0.4999, 0}, {0.5, 1}, {2.5, 3}, {2.4, 2}, {-0.5, -1}, {-1.5, -2}, {-1.2, -1}, {-0.4, 0},
        {1.005 * 100, 101},   // binary noise of a decimal half
        {-12.35 * 100, -1235}, // and the same for a refund
        {1e12, std::numeric_limits<int32_t>::max()}, {-1e12, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& [x, r] : cases)
        EXPECT_EQ(RoundHalfUp(x), r) << x;
}

TEST(Numbers, ScaledQuantities)
{
    struct Case {
        double quantity;
        uint16_t scaled;
    };
    const Case cases[] = {{2, 2}, {1.5, 10015}, {1.25, 20125}, {1.125, 31125}, {1.0625, 31063},
                          {0.1, 10001}, {1.1, 10011}, {12.5, 10125}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        int32_t amount = 700;
        EXPECT_EQ(DoubleToScaledValue(c.quantity, &amount), c.scaled);
        EXPECT_EQ(amount, 700);
        if (c.quantity != 1.0625) { // rounded at three places
            EXPECT_DOUBLE_EQ(ScaledValueToDouble(c.scaled, amount), c.quantity);
        }
    }
    // A negative quantity moves its sign to the amount.
    int32_t amount = 700;
    EXPECT_EQ(DoubleToScaledValue(-1.5, &amount), 10015);
    EXPECT_EQ(amount, -700);
    EXPECT_DOUBLE_EQ(ScaledValueToDouble(10015, amount), -1.5);

    const std::tuple<uint16_t, int32_t, double> times[] = {
        {2, 7, 14}, {10015, 200, 300}, {20125, 100, 125}, {30001, 1500, 2}, {50001, 5, 0},
        {60005, 3, 15}, // beyond five places: divisor 1
    };
    for (const auto& [w, a, r] : times)
        EXPECT_EQ(ScaledQuantityTimes(w, a), r) << w << " x " << a;

    const std::pair<double, uint16_t> encode[] = {{0.3, 30300}, {1.001, 31001}, {9.999, 39999}, {10, 21000},
                                                  {99.99, 29999}, {100, 11000}, {999.9, 19999}, {1000, 1000},
                                                  {12345, 2345}};
    for (const auto& [x, w] : encode)
        EXPECT_EQ(EncodeScaledValue(x), w) << x;

    EXPECT_DOUBLE_EQ(NegateHundredths(150, 0), -1.5);
    EXPECT_DOUBLE_EQ(NegateHundredths(150, 200), -2.0);
    EXPECT_EQ(FloatFormatText(1234.5678, 2), QStringLiteral("1234.57"));
    EXPECT_EQ(FloatFormatText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(FloatFormatText(0.5, 3), QStringLiteral("0.500"));
}

TEST(Dates, DayStepsOverMonthYearAndLeapDays)
{
    struct Case {
        DateRecord from, next;
    };
    const Case cases[] = {
        {{28, 2, 1900}, {1, 3, 1900}}, {{28, 2, 2000}, {29, 2, 2000}}, {{29, 2, 2000}, {1, 3, 2000}},
        {{28, 2, 2024}, {29, 2, 2024}}, {{28, 2, 2026}, {1, 3, 2026}}, {{30, 4, 2026}, {1, 5, 2026}},
        {{31, 12, 2025}, {1, 1, 2026}},
    };
    for (const Case& c : cases) {
        DateRecord d = c.from;
        NextDay(d);
        EXPECT_TRUE(d.Day == c.next.Day && d.Month == c.next.Month && d.Year == c.next.Year)
            << c.from.Day << "/" << c.from.Month << "/" << c.from.Year;
        PrevDay(d);
        EXPECT_TRUE(d.Day == c.from.Day && d.Month == c.from.Month && d.Year == c.from.Year);
    }
}

TEST(Dates, DatedFileNames)
{
    EXPECT_EQ(MakeDateFileName({5, 3, 2026}, QStringLiteral("zad"), false), QStringLiteral("05032026.zad"));
    EXPECT_EQ(MakeDateFileName({5, 3, 2026}, QStringLiteral("zad"), true), QStringLiteral("20260305.zad"));
    EXPECT_EQ(MakeDateFileName({25, 12, 999}, QStringLiteral("slsx"), false), QStringLiteral("25120999.sls"));
    EXPECT_EQ(DaySaleFileName({1, 2, 2026}), QStringLiteral("01022026.sls"));
    EXPECT_EQ(SaleFileName(17), QStringLiteral("17.sls"));
    EXPECT_EQ(MaudJournalFileName({5, 3, 2026}, QStringLiteral("Bar One"), false), QStringLiteral("050326Ba.ajl"));
    EXPECT_EQ(MaudJournalFileName({5, 3, 2026}, QStringLiteral("Bar One"), true), QStringLiteral("260305Ba.ajl"));

    // The simple step back: 1 March gives "31 February".
    DateRecord d{1, 3, 2026};
    QString name;
    EXPECT_TRUE(PrevDayFileName(d, {1, 1, 2026}, name, QStringLiteral("sls")));
    EXPECT_EQ(name, QStringLiteral("31022026.sls"));
    d = {1, 1, 2026};
    EXPECT_TRUE(PrevDayFileName(d, {1, 12, 2025}, name, QStringLiteral("sls")));
    EXPECT_EQ(name, QStringLiteral("31122025.sls"));
    d = {1, 3, 2026};
    name.clear();
    EXPECT_FALSE(PrevDayFileName(d, {1, 3, 2026}, name, QStringLiteral("sls")));
    EXPECT_TRUE(name.isEmpty());
}

TEST(Dates, Comparisons)
{
    const DateRecord day{14, 12, 2026}, next{15, 12, 2026};
    const TimeRecord morning{0, 0, 9}, noon{0, 0, 12};
    EXPECT_EQ(CompareDateTimeRecords(morning, day, noon, day), 1);
    EXPECT_EQ(CompareDateTimeRecords(noon, day, noon, day), 2);
    EXPECT_EQ(CompareDateTimeRecords(morning, next, noon, day), 0);
    // Start inclusive, end exclusive.
    EXPECT_TRUE(IsWithinDateTimeRange(morning, day, noon, day, morning, day));
    EXPECT_FALSE(IsWithinDateTimeRange(noon, day, noon, day, morning, day));
    EXPECT_TRUE(IsWithinDateTimeRange(morning, next, noon, next, noon, day));
    EXPECT_TRUE(DateLess(day, day, false));
    EXPECT_FALSE(DateLess(day, day, true));
    EXPECT_TRUE(DateLess(day, next, true));
    EXPECT_EQ(SecondsBetween({5, 0, 10}, {0, 59, 9}), 65);
    EXPECT_TRUE(CompareTimeBefore(day, noon, next, morning));
    EXPECT_TRUE(CompareTimeNotAfter(day, noon, day, noon));
    EXPECT_FALSE(CompareTimeBefore(day, noon, day, noon));
    EXPECT_EQ(WeekdayOfDate(14, 12, 2026), 1); // a Monday
    EXPECT_EQ(WeekdayOfDate(13, 12, 2026), 0);
    EXPECT_EQ(WeekdayOfDate(1, 1, 1900), -1);
    EXPECT_EQ(WeekdayOfDate(31, 2, 2026), -1);
}

TEST(Dates, DateTimeDoubles)
{
    const std::pair<QDateTime, double> cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(2026, 12, 14), QTime(18, 0)), 46370.75},
    };
    for (const auto& [dt, value] : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToDouble(dt), value) << dt.toString().toStdString();
        EXPECT_EQ(DoubleToDateTime(value), dt);
    }
}

TEST(Dates, TerminalDateEntries)
{
    // Bytes 0-1 code 0xFFF5, 2 second, 3 minute | 4 hour, 5 day, 6 month, 7 year.
    const auto words = [](uint8_t s, uint8_t mi, uint8_t h, uint8_t d, uint8_t mo, uint8_t y) {
        return std::pair<uint32_t, uint32_t>{0xFFF5u | uint32_t(s) << 16 | uint32_t(mi) << 24,
                                             uint32_t(h) | uint32_t(d) << 8 | uint32_t(mo) << 16 | uint32_t(y) << 24};
    };
    struct Case {
        std::pair<uint32_t, uint32_t> entry;
        TimeRecord time;
        DateRecord date;
    };
    const Case cases[] = {
        {words(5, 30, 18, 14, 12, 26), {5, 30, 18}, {14, 12, 2026}},
        {words(99, 99, 99, 99, 99, 89), {59, 59, 24}, {31, 12, 2089}},
        {words(0, 0, 0, 0, 0, 90), {0, 0, 0}, {1, 1, 1990}},
    };
    for (const Case& c : cases) {
        TimeRecord t;
        DateRecord d;
        UnpackTerminalDateTime(t, d, c.entry.first, c.entry.second);
        EXPECT_TRUE(t.Second == c.time.Second && t.Minute == c.time.Minute && t.Hour == c.time.Hour);
        EXPECT_TRUE(d.Day == c.date.Day && d.Month == c.date.Month && d.Year == c.date.Year)
            << d.Day << "/" << d.Month << "/" << d.Year;
    }
    EXPECT_EQ(DatedFileNameFromTerminalDate(cases[0].entry.first, cases[0].entry.second), QStringLiteral("14122026.sls"));
    DateRecord today;
    GetDateNow(today);
    EXPECT_EQ(DatedFileNameFromTerminalDate(0x1234, 0), DaySaleFileName(today));
}
