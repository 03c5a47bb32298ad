// The main window's start-up chain, Timer1, exit paths and shutdown order.

#include "platform/registry.h"
#include "shell/activity_lines.h"
#include "shell/frm_main.h"
#include "shell/sale_stats.h"
#include "shell/till_runtime.h"
#include "shell_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>
#include <stdexcept>

using namespace bv;

namespace {

class MainWindow : public test::ShellTest {
protected:
    // Services that record each call by name.
    TShellServices Recording(TShellSettings settings = {})
    {
        TShellServices s;
        s.ReadSettings = [this, settings] { return settingsOverride ? *settingsOverride : settings; };
        auto rec = [this](const char* name) { return [this, name] { calls << QLatin1String(name); }; };
        s.ApplyStartupSettings = rec("ApplyStartupSettings");
        s.BindKitchenMonitor = rec("BindKitchenMonitor");
        s.BuildLocalStore = rec("BuildLocalStore");
        s.UpgradeOnNewVersion = rec("UpgradeOnNewVersion");
        s.WriteSettingsRecord = rec("WriteSettingsRecord");
        s.ForEachTerminalRecord = [this](const auto&) { calls << QStringLiteral("ForEachTerminalRecord"); };
        s.ApplyDueSchedules = rec("ApplyDueSchedules");
        s.StartProcessThread = [this] {
            calls << QStringLiteral("StartProcessThread");
            locksAtThreadStart = ProgramLocks() != nullptr;
        };
        s.RegisterDataAccessCallbacks = rec("RegisterDataAccessCallbacks");
        s.InitBanquetModule = [this](quint16 v) { calls << QStringLiteral("InitBanquetModule %1").arg(v); };
        s.InitKitchenMonitor = rec("InitKitchenMonitor");
        s.OpenCommunications = [this](TfrmMain&) { calls << QStringLiteral("OpenCommunications"); };
        s.CloseListeners = rec("CloseListeners");
        s.StopProcessThread = [this] {
            calls << QStringLiteral("StopProcessThread");
            locksAtThreadStop = ProgramLocks() != nullptr;
            queueAtThreadStop = ActivityWindowQueue().Count();
        };
        s.ClosePortSlots = rec("ClosePortSlots");
        s.ClearTillsOnline = rec("ClearTillsOnline");
        s.FinaliseDataAccess = rec("FinaliseDataAccess");
        return s;
    }

    QStringList calls;
    std::optional<TShellSettings> settingsOverride;
    bool locksAtThreadStart = false;
    bool locksAtThreadStop = false;
    std::size_t queueAtThreadStop = 0;
};

TEST_F(MainWindow, FileModeStartUpRunsInOrderAndStartsTimer1)
{
    TShellSettings settings;
    settings.SiteSwitches = 1u << 10;
    settings.BanquetValue = 77;
    TfrmMain form(Recording(settings));
    form.FormCreate();
    EXPECT_EQ(calls, (QStringList{"ApplyStartupSettings", "BindKitchenMonitor", "BuildLocalStore", "UpgradeOnNewVersion",
                                  "WriteSettingsRecord", "ForEachTerminalRecord", "ApplyDueSchedules",
                                  "StartProcessThread", "InitBanquetModule 77", "InitKitchenMonitor",
                                  "OpenCommunications"}));
    EXPECT_TRUE(locksAtThreadStart);
    EXPECT_TRUE(form.Timer1()->isActive());
    EXPECT_EQ(form.TrayHint, DataFileStem() + QStringLiteral(" v1.5.60"));
    EXPECT_TRUE(QFile::exists(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite"))));
    // The Ethernet-module link does not wait after these codes.
    for (int code = 0; code < 256; ++code) {
        const bool set = form.NoWaitMessageCodes[code / 8] & (1u << (code % 8));
        const bool expected = QList<int>{4, 10, 57, 65, 66, 81, 129, 138}.contains(code);
        EXPECT_EQ(set, expected) << code;
    }
}

TEST_F(MainWindow, DatabaseModeSkipsTheLocalStoreAndRegistersTheDataAccessCallbacks)
{
    TShellSettings settings;
    settings.DatabaseMode = true;
    settings.BanquetValue = 77; // bit 10 clear: 0 is passed
    TfrmMain form(Recording(settings));
    form.FormCreate();
    EXPECT_FALSE(calls.contains(QStringLiteral("BuildLocalStore")));
    EXPECT_EQ(calls.mid(calls.indexOf(QStringLiteral("StartProcessThread")), 3),
              (QStringList{"StartProcessThread", "RegisterDataAccessCallbacks", "InitBanquetModule 0"}));
    EXPECT_TRUE(form.TrayHint.endsWith(QLatin1String(".150")));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("Kestrum32DB"))));

    form.WMLaunchDialog(3, 0);
    EXPECT_TRUE(Queued().last().endsWith(QLatin1String("Invalid Launch Dialog Command, 3 ,0")));
}

TEST_F(MainWindow, AFailureOpeningTheLinksIsLoggedAndLeavesTheProgramRunning)
{
    TShellServices s = Recording();
    s.OpenCommunications = [](TfrmMain&) { throw std::runtime_error("port 8885 in use"); };
    TfrmMain form(s);
    form.FormCreate();
    EXPECT_TRUE(form.Timer1()->isActive());
    form.FlushActivityQueue(true);
    EXPECT_TRUE(Journal().contains(QLatin1String("Unable to open the till links: port 8885 in use")));
}

TEST_F(MainWindow, StartUpResetsTheRunTimeFieldsOfEveryTerminalRecord)
{
    std::vector<unsigned char> record(6000, 0);
    auto at = [&](std::size_t offset) { return record.data() + offset; };
    qToLittleEndian<qint32>(-5, at(till_offsets::ScheduledPriceLevel));
    qToLittleEndian<qint32>(7, at(till_offsets::ScheduledKeypad));
    qToLittleEndian<qint32>(3, at(till_offsets::SeenOnline));
    qToLittleEndian<qint32>(2, at(till_offsets::UpdateFlags + 4 * 5));
    qToLittleEndian<qint32>(2, at(till_offsets::UpdateFlags + 4 * 16)); // keypad change: kept
    int stored = 0;
    TShellServices s;
    s.ForEachTerminalRecord = [&](const std::function<bool(unsigned char*, std::size_t)>& fn) {
        if (fn(record.data(), record.size()))
            ++stored;
    };
    TfrmMain form(s);
    form.FormCreate();
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(till_offsets::ScheduledPriceLevel)), -1);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(till_offsets::ScheduledKeypad)), 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(till_offsets::SeenOnline)), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(till_offsets::UpdateFlags + 4 * 5)), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(till_offsets::UpdateFlags + 4 * 16)), 2);
    EXPECT_FALSE(ResetTillRunTimeFields(record.data(), record.size())); // nothing left to change
    EXPECT_FALSE(ResetTillRunTimeFields(record.data(), 100));           // too short: untouched
}

TEST_F(MainWindow, DisplayLibraryOfAnOldVersionIsReportedAndNotUsed)
{
    InstallFake(QStringLiteral("Tovalex.dll"));
    qputenv("BV_FAKE_VERSION", "1000003");
    {
        TfrmMain form;
        form.FormCreate();
        EXPECT_FALSE(form.DisplayLibraryInUse());
        form.FlushActivityQueue(true);
        ASSERT_GE(form.MainActivityLines()->Count(), 1);
        EXPECT_TRUE(form.MainActivityLines()->Text(0).endsWith(QLatin1String("Tovalex version 4.0.0.1+ required.")));
    }
    EXPECT_FALSE(FakeCalls().contains(QStringLiteral("init")));
    EXPECT_FALSE(FakeCalls().contains(QStringLiteral("finit")));
}

TEST_F(MainWindow, DisplayLibraryIsStartedAndEndedAndItsAbsenceIsNoError)
{
    if (ModuleLoader::FindLibrary(QStringLiteral("Tovalex.dll")).isEmpty()) {
        TfrmMain form; // no library: nothing logged
        form.FormCreate();
        EXPECT_FALSE(form.DisplayLibraryInUse());
        EXPECT_TRUE(Queued().isEmpty());
    }
    InstallFake(QStringLiteral("Tovalex.dll"));
    {
        TfrmMain form;
        form.FormCreate();
        EXPECT_TRUE(form.DisplayLibraryInUse());
        EXPECT_TRUE(Queued().isEmpty());
    }
    EXPECT_EQ(FakeCalls().filter(QRegularExpression(QStringLiteral("init"))), (QStringList{"init", "finit"}));
}

TEST_F(MainWindow, AModuleWithAnOpenDialogBlocksExitAndLogoff)
{
    InstallFake(QStringLiteral("Plimvor.dll"));
    ASSERT_TRUE(GetOrLoadDLL(ProgramFile(QStringLiteral("Plimvor.dll"))));
    qputenv("BV_FAKE_DIALOG_OPEN", "1");
    TfrmMain form;
    form.FormCreate();
    EXPECT_FALSE(form.FormCloseQuery());
    EXPECT_FALSE(form.Exit12Click());
    form.btnLogoffClick();
    form.LaunchDialogCommand(9, 1);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, QLatin1String("Close all Modify dialods before exiting!"));
    EXPECT_EQ(shown[0].caption, QLatin1String("Warning"));
    EXPECT_EQ(shown[1].text, QLatin1String("Close all Modify dialods before exiting!"));
    EXPECT_EQ(shown[2].text, QLatin1String("Close all Modify dialods before logging off!"));
    EXPECT_EQ(shown[3].text, QLatin1String("Close all dialogs before exiting!"));
    EXPECT_FALSE(FakeCalls().contains(QStringLiteral("DialogClose")));

    // Ready: the module is told to close its dialog and the question follows.
    qputenv("BV_FAKE_DIALOG_OPEN", "0");
    boxes->Answer(IDNO);
    EXPECT_FALSE(form.FormCloseQuery());
    boxes->Answer(IDYES);
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_EQ(boxes->Boxes().back().text, QLatin1String("Are you sure you wish to exit?"));
    EXPECT_TRUE(FakeCalls().contains(QStringLiteral("DialogClose")));
}

TEST_F(MainWindow, ExitCommandAsksOnlyWithFlagZero)
{
    TfrmMain form;
    form.LaunchDialogCommand(9, 1);
    EXPECT_TRUE(boxes->Boxes().empty());
    boxes->Answer(IDNO);
    form.LaunchDialogCommand(9, 0);
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, QLatin1String("Are you sure you wish to exit?"));
}

TEST_F(MainWindow, ShutdownStopsTheLinksBeforeFreeingWhatTheyUseAndLogsTheShutdownLine)
{
    {
        TfrmMain form(Recording());
        form.FormCreate();
        calls.clear();
        LogActivity(QStringLiteral("still queued"));
        form.FormDestroy();
        form.FormDestroy(); // once only
    }
    EXPECT_EQ(calls, (QStringList{"CloseListeners", "StopProcessThread", "ClosePortSlots", "ClearTillsOnline",
                                  "FinaliseDataAccess"}));
    EXPECT_TRUE(locksAtThreadStop);
    EXPECT_EQ(queueAtThreadStop, 1u);
    EXPECT_EQ(ProgramLocks(), nullptr);
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QLatin1String("] still queued\r\n")));
    EXPECT_TRUE(journal.endsWith(QStringLiteral("] ") + DataFileStem() + QStringLiteral(" Shutdown\r\n")));
    Registry reg(RegistryHive::Machine);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings")));
    for (const char* name : {"ZADPanelHeight", "ZADPanelWidth", "ZADPanelAlign", "ZADUpdatePanelAlign",
                             "SystemNoTillResets", "SystemNoRAMUpdates", "SystemStatusbarResetTime"})
        EXPECT_TRUE(reg.ValueExists(QLatin1String(name))) << name;
}

TEST_F(MainWindow, Timer1FollowsTheSalesSwitchRunsMinuteWorkOnceAMinuteAndSeesTheDayChange)
{
    TShellSettings settings;
    int minuteWork = 0, dayChanges = 0, updates = 0;
    TShellServices s = Recording(settings);
    s.MinuteWork = [&] { ++minuteWork; };
    s.DayChange = [&] { ++dayChanges; };
    s.SendPendingUpdates = [&] { ++updates; };
    s.PollRPLDropFile = [] { throw std::runtime_error("bad drop file"); };
    s.TillsOnlineCount = [] { return 2; };
    TfrmMain form(s);
    form.FormCreate();

    now = QDateTime(now.date(), QTime(9, 59, 59, 100));
    form.Timer1Timer(); // first tick: the minute differs from the start value 0
    EXPECT_EQ(minuteWork, 1);
    now = now.addMSecs(1000);
    form.Timer1Timer(); // 10:00:00.1
    EXPECT_EQ(minuteWork, 2);
    now = now.addMSecs(59000);
    form.Timer1Timer(); // 10:00:59.1
    EXPECT_EQ(minuteWork, 2);
    now = now.addMSecs(1000);
    form.Timer1Timer(); // 10:01:00.1
    EXPECT_EQ(minuteWork, 3);
    EXPECT_EQ(updates, 4);
    EXPECT_TRUE(form.Timer1()->isActive());
    // The drop-file failure is logged each tick and the tick still flushes.
    EXPECT_EQ(Journal().count(QLatin1String("Exception while processing timer1 event")), 4);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTillsOnline"))->text(), QLatin1String("Online: 2"));

    now = QDateTime(now.date().addDays(1), QTime(0, 0, 0, 100));
    form.Timer1Timer();
    EXPECT_EQ(dayChanges, 1);
    now = now.addSecs(60);
    form.Timer1Timer();
    EXPECT_EQ(dayChanges, 1);

    // Clearing the sales switch: the menu check follows within two ticks.
    EXPECT_TRUE(form.MenuItem(QStringLiteral("Sales2"))->isChecked());
    settings.SalesIntakeEnabled = false;
    settingsOverride = settings;
    form.Timer1Timer();
    form.Timer1Timer();
    EXPECT_FALSE(form.MenuItem(QStringLiteral("Sales2"))->isChecked());

    // Database mode: no updates are sent and no drop file is polled.
    settings.DatabaseMode = true;
    settingsOverride = settings;
    form.Timer1Timer();
    EXPECT_EQ(updates, 8);
}

TEST_F(MainWindow, ShowsTimeStampedActivityAndTheStatusBar)
{
    TShellServices s;
    s.TillsOnlineCount = [] { return 3; };
    TfrmMain form(s);
    form.FormCreate();
    LogActivity(QStringLiteral("Brenvault started"), 0, 1, 1, 0);
    LogActivity(QStringLiteral("Terminal 101 on line"), 0, 1, 1, 0);
    form.SaleStats()->AddSale(1250);
    form.ShowSaleStats();
    form.Timer1Timer();
    form.resize(800, 400);
    form.show();
    ASSERT_TRUE(test::WaitUntil([&] { return form.isVisible(); }));

    const QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), form.size());
    if (const QByteArray path = qgetenv("BV_SHELL_SCREENSHOT"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path));

    auto* list = form.findChild<QListView*>(QStringLiteral("lstZAD"));
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QString first = list->model()->index(0, 0).data().toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Brenvault started$")).match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTillsOnline"))->text(), QLatin1String("Online: 3"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTransactions"))->text(), QLatin1String("1"));
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("stxtTransactions"))->isVisible());
}

} // namespace

namespace {

TEST_F(MainWindow, OtherProgramsLaunchCommandsThroughTheUserSocketAndAnExitIsAlwaysConfirmed)
{
    TfrmMain form;
    form.FormCreate();
    QLocalSocket client;
    client.connectToServer(form.LaunchSocketName());
    ASSERT_TRUE(client.waitForConnected(3000));
    EXPECT_EQ(QFile(form.LaunchSocketName()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0);
    auto send = [&](qint32 command, qint32 flag) {
        char bytes[8];
        qToLittleEndian(command, bytes);
        qToLittleEndian(flag, bytes + 4);
        client.write(bytes, 8);
        client.flush();
    };
    boxes->Answer(IDNO);
    send(9, 1); // exit without asking: asked all the same
    ASSERT_TRUE(test::WaitUntil([&] { return !boxes->Boxes().empty(); }));
    EXPECT_EQ(boxes->Boxes()[0].text, QLatin1String("Are you sure you wish to exit?"));
    send(42, 7);
    ASSERT_TRUE(test::WaitUntil([&] { return !Queued().isEmpty(); }));
    EXPECT_TRUE(Queued().last().endsWith(QLatin1String("Invalid Launch Dialog Command, 42 ,7")));
}

} // namespace
