// Sale figures of the status bar and their automatic reset.

#include "core/registry_helpers.h"
#include "shell/frm_main.h"
#include "shell/frm_sb_config.h"
#include "shell/sale_stats.h"
#include "shell/shell_runner.h"
#include "shell_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using namespace bv;

namespace {

TEST(SaleStats, CountsTotalsAndRate)
{
    quint32 ticks = 5000;
    TSaleStats stats([&] { return ticks; });
    for (int i = 0; i < 3; ++i)
        stats.AddSale(1250);
    EXPECT_EQ(stats.Sales(), 3);
    EXPECT_DOUBLE_EQ(stats.SaleTotal(), 37.5);

    TSaleStats rate([&] { return ticks; });
    for (int i = 0; i < 5; ++i) {
        rate.AddSale(100);
        ticks += 500;
    }
    EXPECT_EQ(rate.TransactionsPerSecond(), 2u); // five sales in 2500 ms

    // A reset keeps the window's count; a window older than 10 s restarts after the reading.
    rate.Reset();
    EXPECT_EQ(rate.Sales(), 0);
    EXPECT_EQ(rate.TransactionsPerSecond(), 5u); // no time has passed: the count itself
    ticks += 20000;
    EXPECT_EQ(rate.TransactionsPerSecond(), 0u);
    rate.AddSale(1);
    ticks += 1000;
    EXPECT_EQ(rate.TransactionsPerSecond(), 1u);
}

TEST(SaleStats, WrappedTickCountGivesTheWindowCount)
{
    quint32 ticks = 0xFFFFFF00u;
    TSaleStats stats([&] { return ticks; });
    stats.AddSale(1);
    stats.AddSale(1);
    ticks = 50; // wrapped
    EXPECT_EQ(stats.TransactionsPerSecond(), 2u);
}

TEST(SaleStats, ResetTimeIsStoredIn24SecondSteps)
{
    EXPECT_EQ(ResetTimeFromTime(QTime(6, 0)), 901);
    EXPECT_EQ(TimeFromResetTime(901), QTime(6, 0));
    EXPECT_EQ(ResetTimeFromTime(QTime(0, 0)), 1); // midnight is still on
    EXPECT_EQ(TimeFromResetTime(1), QTime(0, 0));
    EXPECT_EQ(TimeFromResetTime(ResetTimeFromTime(QTime(23, 59, 36))), QTime(23, 59, 36));
}

TEST(SaleStats, AutoResetIsDueOnceADayAfterItsTime)
{
    const qint32 six = ResetTimeFromTime(QTime(6, 0));
    const QDate today(2026, 12, 14);
    struct Case {
        qint32 resetTime;
        QTime at;
        QDateTime last;
        bool due;
    } cases[] = {
        {six, QTime(5, 59), QDateTime(), false},
        {six, QTime(6, 0, 30), QDateTime(), true},
        {six, QTime(6, 1), QDateTime(today, QTime(6, 0, 30)), false},                // already reset today
        {six, QTime(9, 0), QDateTime(today.addDays(-1), QTime(22, 0)), true},         // was not running at 06:00
        {0, QTime(9, 0), QDateTime(), false},                                          // off
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoResetDue(c.resetTime, QDateTime(today, c.at), c.last), c.due) << c.at.toString().toStdString();
}

class StatusBar : public test::ShellTest {};

TEST_F(StatusBar, SixOClockResetStoresAndResetsOnceADay)
{
    const auto machine = RegistryHive::Machine;
    RegWriteInteger(QStringLiteral("SystemStatusbarResetTime"), ResetTimeFromTime(QTime(6, 0)), SystemSettingsKey(), machine);
    RegWriteInteger(QStringLiteral("SystemSaleStatsSales"), 7, SystemSettingsKey(), machine);
    RegWriteFloat(QStringLiteral("SystemSaleStatsSaleTotal"), 12.345678, SystemSettingsKey(), machine);
    RegWriteDateTime(QStringLiteral("SystemStatusbarLastReset"), QDateTime(QDate(2026, 12, 14), QTime(6, 0, 5)),
                     SystemSettingsKey(), machine);
    now = QDateTime(QDate(2026, 12, 15), QTime(5, 59, 0));
    {
        TfrmMain form;
        form.BuildStatusBar(StatisticsPanels());
        TShellRunner runner(form, {});
        runner.FormCreate();
        // The saved figures come back with the reset on.
        EXPECT_EQ(runner.SaleStats()->Sales(), 7);
        EXPECT_DOUBLE_EQ(runner.SaleStats()->SaleTotal(), 12.3457);
        runner.SaleStats()->AddSale(500);

        runner.MinuteRoutine(); // 05:59: not yet
        EXPECT_EQ(runner.SaleStats()->Sales(), 8);
        now = now.addSecs(61);
        runner.MinuteRoutine(); // first check after 06:00
        EXPECT_EQ(runner.SaleStats()->Sales(), 0);
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTransactions"))->text(), QLatin1String("0"));
        runner.SaleStats()->AddSale(500);
        now = now.addSecs(3600);
        runner.MinuteRoutine(); // no second reset that day
        EXPECT_EQ(runner.SaleStats()->Sales(), 1);
        runner.FormDestroy();
    }
    EXPECT_EQ(RegReadInteger(QStringLiteral("SystemStatusbarResetTime"), SystemSettingsKey(), machine, 0), 901);
    EXPECT_EQ(RegReadInteger(QStringLiteral("SystemSaleStatsSales"), SystemSettingsKey(), machine, 0), 1);
    EXPECT_DOUBLE_EQ(RegReadFloat(QStringLiteral("SystemSaleStatsSaleTotal"), SystemSettingsKey(), machine), 5.0);
    EXPECT_EQ(RegReadDateTime(QStringLiteral("SystemStatusbarLastReset"), SystemSettingsKey(), machine, {}),
              QDateTime(QDate(2026, 12, 15), QTime(6, 0, 1)));
}

TEST_F(StatusBar, WithTheResetOffTheFiguresStartFromZeroAndAreNotSaved)
{
    RegWriteInteger(QStringLiteral("SystemSaleStatsSales"), 7, SystemSettingsKey(), RegistryHive::Machine);
    TfrmMain form;
    form.BuildStatusBar(StatisticsPanels());
    TShellRunner runner(form, {});
    runner.FormCreate();
    EXPECT_EQ(runner.SaleStats()->Sales(), 0);
    runner.SaleStats()->AddSale(100);
    runner.FormDestroy();
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings")));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("SystemStatusbarResetTime")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("SystemSaleStatsSales")), 7); // untouched
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("SystemStatusbarLastReset")));
}

TEST_F(StatusBar, ShowsTotalCountAndRate)
{
    TfrmMain form;
    form.BuildStatusBar(StatisticsPanels());
    TShellRunner runner(form, {});
    runner.FormCreate();
    for (int i = 0; i < 5; ++i) {
        runner.SaleStats()->AddSale(1250);
        ticks += 500;
    }
    form.ShowSaleStats(*runner.SaleStats());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTransactions"))->text(), QLatin1String("5"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTransactionsPSec"))->text(), QLatin1String("2"));
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("stxtSales"))->text().contains(QLatin1String("62")));
}

} // namespace

namespace {

TEST(StatusbarConfiguration, EditsTheResetTime)
{
    qint32 resetTime = 0;
    auto* dialog = new TfrmSBConfig(resetTime);
    EXPECT_FALSE(dialog->chkAutoReset->isChecked());
    EXPECT_FALSE(dialog->dteResetTime->isEnabled());
    dialog->chkAutoReset->setChecked(true);
    EXPECT_TRUE(dialog->dteResetTime->isEnabled());
    dialog->dteResetTime->setTime(QTime(6, 0));
    dialog->cmbOK->click();
    EXPECT_EQ(resetTime, 901);

    dialog = new TfrmSBConfig(resetTime); // shows 06:00 again
    EXPECT_TRUE(dialog->chkAutoReset->isChecked());
    EXPECT_EQ(dialog->dteResetTime->time(), QTime(6, 0));
    dialog->dteResetTime->setTime(QTime(0, 0));
    dialog->cmbOK->click();
    EXPECT_EQ(resetTime, 1); // midnight is still on

    dialog = new TfrmSBConfig(resetTime);
    dialog->chkAutoReset->setChecked(false);
    dialog->cmbOK->click();
    EXPECT_EQ(resetTime, 0);
}

} // namespace
