// The consolidated report over fixture day files and local-store rows: staleness, the sale and
// media rules, clock lines, every clerk's own period, the cash-up sums, and the printer a report
// goes to.

#include "core/activity_log.h"
#include "intake/sale_text.h"
#include "local_store_fixture.h"
#include "requests/consolidated_report.h"
#include "updatefiles/store_rows.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

using namespace bv::test;

struct Names final : TReportNames {
    QString Clerk(quint16 c) const override
    {
        return c == 5 ? QStringLiteral("Robin") : c == 8 ? QStringLiteral("Sam") : QStringLiteral("Unknown");
    }
    QString Area(qint32) const override { return QStringLiteral("Bar"); }
    QString Media(qint32 m) const override
    {
        return m == 1 ? QStringLiteral("Cash") : m == -1 ? QStringLiteral("Account") : QStringLiteral("Card");
    }
    QString Trailer(qint32) const override { return QStringLiteral("Thank you\r\n"); }
};

class ConsolidatedReport : public LocalStoreFolder {
protected:
    void SetUp() override
    {
        LocalStoreFolder::SetUp();
        SetCurrencySymbol(QStringLiteral("$"));
        ActivityWindowQueue().TakeAll();
    }
    void AddSale(const QDateTime& when, const QByteArray& lines, quint16 location = 3)
    {
        Append(DaySaleFileName(DayOf(when.date())), Sale(location, when, lines));
    }
    void AddShift(quint32 clerk, quint8 kind, const QDateTime& when)
    {
        Append(MakeDateFileName(DayOf(when.date()), QStringLiteral("crs")), ShiftRecord(clerk, kind, when));
    }
    QString Report(quint8 kind, qint32 clerk, bool dayStartToday, bool previousShift, const QDateTime& requested,
                   const QString& connection = {})
    {
        TillStruct till{};
        till.Number = 7;
        std::strcpy(till.Name, "Bar-1");
        till.LocationID = 3;
        TConsolidatedRequest r = ConsolidatedRequest(5, requested, clerk, &till, dayStartToday, previousShift, kind);
        r.DayStartTime = QTime(6, 0);
        return BuildConsolidatedReport(r, now_, connection.isEmpty() ? connection_ : connection, Names());
    }

    const QDate today_{2026, 3, 4};
    const QDateTime now_{today_, QTime(15, 0)};
};

TEST_F(ConsolidatedReport, StaleRequestsAreDroppedOnDateAndTimeTogether)
{
    struct Case {
        QDateTime requested, now;
        bool served;
    };
    const Case cases[] = {
        {now_.addSecs(-180), now_, true},
        {now_.addSecs(180), now_, true},
        {now_.addSecs(-181), now_, false},
        {now_.addDays(-1), now_, false},
        // 23:59 served at 00:01 the next day.
        {QDateTime(today_, QTime(23, 59)), QDateTime(today_.addDays(1), QTime(0, 1)), true},
    };
    for (const Case& c : cases) {
        TConsolidatedRequest r = ConsolidatedRequest(5, c.requested, 0, nullptr, true, false, 4);
        EXPECT_EQ(!BuildConsolidatedReport(r, c.now, connection_, Names()).isEmpty(), c.served)
            << c.requested.toString().toStdString();
    }
}

TEST_F(ConsolidatedReport, SalesMediaAndClockLines)
{
    // 10:00 items of 17.50 paid 20.00 cash: cash 17.50 in two amounts.
    AddSale(QDateTime(today_, QTime(10, 0)),
            Entry(0xFFF6, 5, 0) + Entry(120, 1, 1750) + Entry(0xFFF0, 1, 2000));
    // 11:00 10.00 of items, 15.00 cash, then the account marker: the 5.00 over goes to account;
    // the card line after the marker is passed over.
    AddSale(QDateTime(today_, QTime(11, 0)), Entry(0xFFF6, 5, 0) + Entry(121, 1, 1000) + Entry(0xFFF0, 1, 1500) +
                                                 Entry(0xFFF0, 0xFFFF, 1) + Entry(0xFFF0, 4, 700));
    // Media 100 is totalled but not in the balance; 0xFFD2 the reverse; 0xFFD9 neither.
    AddSale(QDateTime(today_, QTime(11, 30)), Entry(0xFFF6, 5, 0) + Entry(122, 1, 300) + Entry(0xFFF0, 0xFFD2, 300) +
                                                  Entry(0xFFF0, 100, 250) + Entry(0xFFF0, 0xFFD9, 999));
    // Another clerk's sale and another location's sale are not Robin's.
    AddSale(QDateTime(today_, QTime(12, 0)), Entry(0xFFF6, 8, 0) + Entry(120, 1, 4000) + Entry(0xFFF0, 1, 4000));
    // Clock lines: on, on, off: the first is left open.
    AddSale(QDateTime(today_, QTime(8, 0)), Entry(0xFFF6, 5, 0) + Entry(0xFFF1, 0xFFF9, 5));
    AddSale(QDateTime(today_, QTime(9, 0)), Entry(0xFFF6, 5, 0) + Entry(0xFFF1, 0xFFF9, 5));
    AddSale(QDateTime(today_, QTime(13, 0)), Entry(0xFFF6, 5, 0) + Entry(0xFFF1, 0xFFFA, 60006));
    AddSale(QDateTime(today_, QTime(9, 30)), Entry(0xFFF6, 5, 0) + Entry(120, 1, 800) + Entry(0xFFF0, 1, 800), 4);

    // Kind 1, current shift, day start today: from 06:00 to now.
    const QString media = Report(1, 5, true, false, now_);
    EXPECT_EQ(media.toStdString(),
              "*********** Media by Clerk *************\r\n"
              "Type:  Current shift\r\n      (Default day start = Today)\r\n"
              "Generated: 15:00 04Mar\r\n"
              "Period: 06:00-15:00 04Mar\r\n"
              "Requested from terminal: Bar-1(7)\n\r"
              "Requested by: Robin\r\n\r\n"
              "Clerk: Robin\r\n\r\n"
              "Sales:\r\n"
              "   4x Cash                 $40.50\r\n"
              "   1x Account               $5.00\r\n"
              "   1x Card                  $2.50\r\n"
              "Total                      $48.00\r\n\r\n"
              "****************************************\r\n"
              "Thank you\r\n");

    const QString hours = Report(0, 5, true, false, now_);
    EXPECT_NE(hours.indexOf(QStringLiteral("Hours worked:\r\n"
                                           "         08:00 - Unknown\r\n"
                                           "         09:00 - 13:00\r\n"
                                           "Total: 4.00 hrs\r\n\r\n*****")),
              -1)
        << hours.toStdString();
    EXPECT_EQ(hours.indexOf(QStringLiteral("Sales:")), -1);

    // Location report (kind 2): the till's location 3 only, every clerk named.
    const QString location = Report(2, 5, true, false, now_);
    EXPECT_NE(location.indexOf(QStringLiteral("Location: Bar(#3)\r\n\r\nSales:\r\nRobin\r\n"
                                              "   3x Cash                 $32.50\r\n"
                                              "   1x Account               $5.00\r\n"
                                              "   1x Card                  $2.50\r\n"
                                              "Sam\r\n"
                                              "   1x Cash                 $40.00\r\n")),
              -1)
        << location.toStdString();
}

TEST_F(ConsolidatedReport, EveryClerksOwnPeriodIsRead)
{
    // Site-wide shift records today at 09:00 and 14:00; Sam sold yesterday, inside the default
    // period of a clerk without records (yesterday 06:00 to 23:59:59).
    AddShift(0, 2, QDateTime(today_, QTime(9, 0)));
    AddShift(0, 2, QDateTime(today_, QTime(14, 0)));
    AddShift(8, 0, QDateTime(today_, QTime(10, 0))); // a clerk's own record: not for an all-clerk report
    AddSale(QDateTime(today_.addDays(-1), QTime(10, 0)), Entry(0xFFF6, 8, 0) + Entry(120, 1, 500) + Entry(0xFFF0, 1, 500));
    AddSale(QDateTime(today_, QTime(10, 0)), Entry(0xFFF6, 5, 0) + Entry(120, 1, 300) + Entry(0xFFF0, 1, 300));
    const QString text = Report(4, 0, true, true, now_);
    EXPECT_NE(text.indexOf(QStringLiteral("Period: 09:00-14:00 04Mar\r\n")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("Sales:\r\nSam\r\n   1x Cash                  $5.00\r\n")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("Total                       $5.00\r\n")), -1) << text.toStdString();
}

TEST_F(ConsolidatedReport, CashUpSumsOfTheClerksPeriod)
{
    // Robin's previous shift: 08:00 to 14:59:30 today.
    AddShift(5, 0, QDateTime(today_, QTime(8, 0)));
    AddShift(5, 0, QDateTime(today_, QTime(14, 59, 30)));
    AddSale(QDateTime(today_, QTime(10, 0)), Entry(0xFFF6, 5, 0) + Entry(120, 1, 20000) + Entry(0xFFF0, 1, 20000));
    auto row = [&](const char* table, const QDateTime& when, int amount, int type = 0) {
        if (QByteArray(table) == "tblTakings")
            Exec("insert into tblTakings (DateTime, TillID, LocationID, ClerkID, Takings) values (?, 7, 3, 5, ?)",
                 {StoreDateTime(when), amount});
        else
            Exec("insert into tblTips (DateTime, TillID, ClerkID, TipAmount, TipType) values (?, 7, 5, ?, ?)",
                 {StoreDateTime(when), amount, type});
    };
    row("tblTakings", QDateTime(today_, QTime(12, 0)), 15000);
    row("tblTakings", QDateTime(today_, QTime(14, 59, 30, 400)), 5500); // within the end's second
    row("tblTakings", QDateTime(today_, QTime(7, 0)), 99900);          // before the shift
    row("tblTips", QDateTime(today_, QTime(12, 0)), 600, 1);
    row("tblTips", QDateTime(today_, QTime(12, 0)), 400, 0);
    row("tblTips", QDateTime(today_, QTime(12, 0)), -100000100, 1); // no tip entered
    const QString text = Report(6, 5, false, true, now_);
    EXPECT_NE(text.indexOf(QStringLiteral("      Cash sales:         $200.00\r\n"
                                          "      Cash declared:      $205.00\r\n"
                                          "             VARIANCE       $5.00\r\n"
                                          "           PERCENTAGE        2.50%\r\n\r\n"
                                          "      Tips declared:        $6.00\r\n"
                                          "      Other tips:           $4.00\r\n"
                                          "           TIPS TOTAL      $10.00\r\n"
                                          "           PERCENTAGE        5.00%\r\n")),
              -1)
        << text.toStdString();
    EXPECT_NE(Report(7, 5, false, true, now_)
                  .indexOf(QStringLiteral("      CC tips:              $4.00\r\n\r\n      Cash Remit:         $196.00\r\n\r\n")),
              -1);

    // A store that cannot be reached: the sums are 0 and the failure is one log line.
    const QString broken = Report(6, 5, false, true, now_, QStringLiteral("no-such-connection"));
    EXPECT_NE(broken.indexOf(QStringLiteral("      Cash declared:        $0.00\r\n")), -1) << broken.toStdString();
    int failures = 0;
    for (const auto& line : ActivityWindowQueue().TakeAll())
        failures += QString(line.Text).contains(QStringLiteral("Consolidated report: sum failed")) ? 1 : 0;
    EXPECT_EQ(failures, 1);
}

TEST(ConsolidatedReportPrinter, OwnPortElseTheRoutedTerminal)
{
    TillStruct t{};
    t.Number = 7;
    quint16 target = 0;
    EXPECT_EQ(ReportPrinterOf(t, target), 0);
    // A port of kind 5 routed (third byte 1) to printer 2 of terminal 12.
    t.Ports[3].PortNumber = 5;
    t.Ports[3].Kind = qint32((2u << 24) | (1u << 16) | 12u);
    EXPECT_EQ(ReportPrinterOf(t, target), 2);
    EXPECT_EQ(target, 12);
    // An own printer on a port of kind 2 assigned 1 comes first.
    t.Ports[5].PortNumber = 2;
    t.Ports[5].Kind = 1;
    EXPECT_EQ(ReportPrinterOf(t, target), 2);
    EXPECT_EQ(target, 7);
}

} // namespace
} // namespace bv
