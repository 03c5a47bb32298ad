// The shell's start-up chain, Timer1, clerk logon, exit paths and shutdown order, with the
// window driven by its runner.

#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "platform/registry.h"
#include "shell/activity_lines.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/sale_stats.h"
#include "shell/shell_runner.h"
#include "shell/till_runtime.h"
#include "shell_fixture.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QLocalSocket>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>
#include <stdexcept>

using namespace bv;

namespace {

// The lines of the main activity list.
QStringList Shown(const TfrmMain& form)
{
    QStringList lines;
    for (int i = 0; i < form.MainActivityLines()->Count(); ++i)
        lines << form.MainActivityLines()->Text(i);
    return lines;
}

// Every seam the runner uses, recording each call by name.
class RecordingSeams : public IShellLinks,
                       public IModuleLibraries,
                       public IDataAccess,
                       public ILocalStore,
                       public ISiteRoutines,
                       public ITillUpdates {
public:
    void StartProcessThread() override { calls << QStringLiteral("StartProcessThread"); }
    void OpenCommunications(TfrmMain&) override
    {
        calls << QStringLiteral("OpenCommunications");
        if (openFails)
            throw std::runtime_error("port 8885 in use");
    }
    void CloseListeners() override { calls << QStringLiteral("CloseListeners"); }
    void StopProcessThread() override
    {
        calls << QStringLiteral("StopProcessThread");
        queueAtThreadStop = ActivityWindowQueue().Count();
    }
    void ClosePortSlots() override { calls << QStringLiteral("ClosePortSlots"); }
    void ClearTillsOnline() override { calls << QStringLiteral("ClearTillsOnline"); }
    int SendCashSales() override { return 0; }
    void InitBanquetModule(quint16 value) override { calls << QStringLiteral("InitBanquetModule %1").arg(value); }
    void InitKitchenMonitor() override { calls << QStringLiteral("InitKitchenMonitor"); }
    void RegisterCallbacks() override { calls << QStringLiteral("RegisterCallbacks"); }
    void DayChange() override { ++dayChanges; }
    void Finalise() override { calls << QStringLiteral("Finalise"); }
    void BuildLocalStore() override { calls << QStringLiteral("BuildLocalStore"); }
    void UpgradeOnNewVersion() override { calls << QStringLiteral("UpgradeOnNewVersion"); }
    void ApplyDueSchedules() override { calls << QStringLiteral("ApplyDueSchedules"); }
    void MinuteWork() override { ++minuteWork; }
    void SendPendingUpdates() override { ++updates; }
    void PollRPLDropFile() override
    {
        if (dropFileFails)
            throw std::runtime_error("bad drop file");
    }

    TShellSeams Seams()
    {
        TShellSeams s;
        s.Links = this;
        s.ModuleLibraries = this;
        s.DataAccess = this;
        s.LocalStore = this;
        s.SiteRoutines = this;
        s.TillUpdates = this;
        return s;
    }

    QStringList calls;
    bool openFails = false;
    bool dropFileFails = false;
    int dayChanges = 0, minuteWork = 0, updates = 0;
    std::size_t queueAtThreadStop = 0;
};

class MainWindow : public test::ShellTest {
protected:
    RecordingSeams seams;
};

TEST_F(MainWindow, FileModeStartUpRunsInOrderAndStartsTimer1)
{
    SystemSettings().SiteSwitches = 1 << 10;
    SystemSettings().BanquetValue = 77;
    TfrmMain form(seams.Seams());
    TShellRunner runner(form, seams.Seams());
    runner.FormCreate();
    EXPECT_EQ(seams.calls, (QStringList{"BuildLocalStore", "UpgradeOnNewVersion", "ApplyDueSchedules",
                                        "StartProcessThread", "InitBanquetModule 77", "InitKitchenMonitor",
                                        "OpenCommunications"}));
    EXPECT_TRUE(runner.Timer1()->isActive());
    EXPECT_TRUE(QFile::exists(home.File(QStringLiteral("Kestrum32DB/KestrumDB.sqlite"))));
}

TEST_F(MainWindow, DatabaseModeSkipsTheLocalStoreAndRegistersTheDataAccessCallbacks)
{
    SystemSettings().DataMode = 1;
    SystemSettings().BanquetValue = 77; // bit 10 clear: 0 is passed
    TfrmMain form(seams.Seams());
    TShellRunner runner(form, seams.Seams());
    runner.FormCreate();
    EXPECT_FALSE(seams.calls.contains(QStringLiteral("BuildLocalStore")));
    EXPECT_EQ(seams.calls.mid(seams.calls.indexOf(QStringLiteral("StartProcessThread")), 3),
              (QStringList{"StartProcessThread", "RegisterCallbacks", "InitBanquetModule 0"}));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("Kestrum32DB"))));

    form.WMLaunchDialog(3, 0);
    EXPECT_TRUE(Queued().last().endsWith(QLatin1String("Invalid Launch Dialog Command, 3 ,0")));
}

TEST_F(MainWindow, AFailureOpeningTheLinksIsLoggedAndLeavesTheProgramRunning)
{
    seams.openFails = true;
    TfrmMain form(seams.Seams());
    TShellRunner runner(form, seams.Seams());
    runner.FormCreate();
    EXPECT_TRUE(runner.Timer1()->isActive());
    form.FlushActivityQueue(true);
    EXPECT_TRUE(Journal().contains(QLatin1String("Unable to open the till links: port 8885 in use")));
}

TEST_F(MainWindow, AMissingSeamIsReportedOnceAndItsStepIsNotDone)
{
    TfrmMain form;
    TShellRunner runner(form, {});
    runner.FormCreate();
    for (int i = 0; i < 3; ++i)
        runner.Timer1Timer();
    const QString journal = Journal();
    for (const char* seam : {"the till links", "the local store's tables", "the kitchen-monitor and banquet libraries",
                             "the site's upgrade, schedules and minute routine", "the file-mode till updates"})
        EXPECT_EQ(journal.count(QStringLiteral("No handler for ") + QLatin1String(seam)), 1) << seam;
}

TEST_F(MainWindow, StartUpResetsTheRunTimeFieldsOfEveryTerminalRecord)
{
    OpenMasterTables();
    ASSERT_NE(Tables().Terminals, nullptr);
    TillStruct till{};
    till.Number = 7;
    till.ScheduledPriceLevel = -5;
    auto at = [](TillStruct& t, std::size_t offset) { return reinterpret_cast<unsigned char*>(&t) + offset; };
    qToLittleEndian<qint32>(7, at(till, till_offsets::ScheduledKeypad));
    qToLittleEndian<qint32>(3, at(till, till_offsets::SeenOnline));
    qToLittleEndian<qint32>(2, at(till, till_offsets::UpdateFlags + 4 * 5));
    qToLittleEndian<qint32>(2, at(till, till_offsets::UpdateFlags + 4 * 16)); // keypad change: kept
    ASSERT_TRUE(Tables().Terminals->AddRecord(&till, true));

    ResetTerminalRunTimeFields();
    TillStruct stored{};
    ASSERT_TRUE(Tables().Terminals->GetRecord(7, &stored));
    EXPECT_EQ(qint32{stored.ScheduledPriceLevel}, -1); // a copy: the record is packed
    EXPECT_EQ(qFromLittleEndian<qint32>(at(stored, till_offsets::ScheduledKeypad)), 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(stored, till_offsets::SeenOnline)), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(stored, till_offsets::UpdateFlags + 4 * 5)), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(at(stored, till_offsets::UpdateFlags + 4 * 16)), 2);
    EXPECT_FALSE(ResetTillRunTimeFields(at(stored, 0), sizeof stored)); // nothing left to change
    EXPECT_FALSE(ResetTillRunTimeFields(at(stored, 0), 100));           // too short: untouched
    CloseMasterTables();
}

TEST_F(MainWindow, DisplayLibraryOfAnOldVersionIsReportedAndNotUsed)
{
    InstallFake(QStringLiteral("Tovalex.dll"));
    qputenv("BV_FAKE_VERSION", "1000003");
    {
        TfrmMain form;
        TShellRunner runner(form, {});
        runner.FormCreate();
        EXPECT_FALSE(runner.DisplayLibraryInUse());
        form.FlushActivityQueue(true);
        EXPECT_EQ(Shown(form).filter(QStringLiteral("Tovalex version 4.0.0.1+ required.")).size(), 1);
    }
    EXPECT_FALSE(FakeCalls().contains(QStringLiteral("init")));
    EXPECT_FALSE(FakeCalls().contains(QStringLiteral("finit")));
}

TEST_F(MainWindow, DisplayLibraryIsStartedAndEndedAndItsAbsenceIsNoError)
{
    auto tovalexLines = [] { return Queued().filter(QStringLiteral("Tovalex")); };
    if (ModuleLoader::FindLibrary(QStringLiteral("Tovalex.dll")).isEmpty()) {
        TfrmMain form; // no library: nothing logged about it
        TShellRunner runner(form, seams.Seams());
        runner.FormCreate();
        EXPECT_FALSE(runner.DisplayLibraryInUse());
        EXPECT_TRUE(tovalexLines().isEmpty());
    }
    InstallFake(QStringLiteral("Tovalex.dll"));
    {
        TfrmMain form;
        TShellRunner runner(form, seams.Seams());
        runner.FormCreate();
        EXPECT_TRUE(runner.DisplayLibraryInUse());
        EXPECT_TRUE(tovalexLines().isEmpty());
    }
    EXPECT_EQ(FakeCalls().filter(QRegularExpression(QStringLiteral("init"))), (QStringList{"init", "finit"}));
}

TEST_F(MainWindow, AModuleWithAnOpenDialogBlocksExitAndLogoff)
{
    InstallFake(QStringLiteral("Plimvor.dll"));
    ASSERT_TRUE(GetOrLoadDLL(ProgramFile(QStringLiteral("Plimvor.dll"))));
    qputenv("BV_FAKE_DIALOG_OPEN", "1");
    TfrmMain form;
    form.LogonClerk();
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
        TfrmMain form(seams.Seams());
        TShellRunner runner(form, seams.Seams());
        runner.FormCreate();
        seams.calls.clear();
        LogActivity(QStringLiteral("still queued"));
        runner.FormDestroy();
        runner.FormDestroy(); // once only
    }
    EXPECT_EQ(seams.calls, (QStringList{"CloseListeners", "StopProcessThread", "ClosePortSlots", "ClearTillsOnline",
                                        "Finalise"}));
    EXPECT_EQ(seams.queueAtThreadStop, 1u);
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
    seams.dropFileFails = true;
    TfrmMain form(seams.Seams());
    TShellRunner runner(form, seams.Seams());
    runner.FormCreate();

    now = QDateTime(now.date(), QTime(9, 59, 59, 100));
    runner.Timer1Timer(); // first tick: the minute differs from the start value 0
    EXPECT_EQ(seams.minuteWork, 1);
    now = now.addMSecs(1000);
    runner.Timer1Timer(); // 10:00:00.1
    EXPECT_EQ(seams.minuteWork, 2);
    now = now.addMSecs(59000);
    runner.Timer1Timer(); // 10:00:59.1
    EXPECT_EQ(seams.minuteWork, 2);
    now = now.addMSecs(1000);
    runner.Timer1Timer(); // 10:01:00.1
    EXPECT_EQ(seams.minuteWork, 3);
    EXPECT_EQ(seams.updates, 4);
    EXPECT_TRUE(runner.Timer1()->isActive());
    // The drop-file failure is logged each tick and the tick still flushes.
    EXPECT_EQ(Journal().count(QLatin1String("Exception while processing timer1 event")), 4);

    // Database mode: the data access hears of the new day once; no updates are sent and
    // no drop file is polled.
    SystemSettings().DataMode = 1;
    now = QDateTime(now.date().addDays(1), QTime(0, 0, 0, 100));
    runner.Timer1Timer();
    EXPECT_EQ(seams.dayChanges, 1);
    now = now.addSecs(60);
    runner.Timer1Timer();
    EXPECT_EQ(seams.dayChanges, 1);
    EXPECT_EQ(seams.updates, 4);

    // Clearing the sales switch: the menu check follows within two ticks.
    EXPECT_TRUE(form.MenuItem(QStringLiteral("Sales2"))->isChecked());
    SystemSettings().SalesIntake = 0;
    runner.Timer1Timer();
    runner.Timer1Timer();
    EXPECT_FALSE(form.MenuItem(QStringLiteral("Sales2"))->isChecked());
}

TEST_F(MainWindow, OtherProgramsLaunchCommandsThroughTheUserSocketAndAnExitIsAlwaysConfirmed)
{
    TfrmMain form;
    form.OpenLaunchServer();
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

// ---------------------------------------------------------------------------------------
// Clerk logon

class Logon : public test::ShellTest {
protected:
    struct Service : IClerkLogon {
        bool accept = true;
        int asked = 0;
        bool RequestClerkLogon() override
        {
            ++asked;
            return accept;
        }
        int ClerkID() const override { return 7; }
        TClerkRights Rights() const override { return kFullRights; }
    };
    struct Dialogs : ISetupDialogs {
        QList<int> created;
        QDialog* CreateDialog(int command, QWidget*) override
        {
            created << command;
            return nullptr;
        }
    };
    static bool AnyBackOfficeEnabled(const TfrmMain& form)
    {
        for (QAction* a : form.BackOfficeActions())
            if (a->isEnabled())
                return true;
        return false;
    }
};

TEST_F(Logon, WithoutALogonServiceARequiredLogonLeavesTheBackOfficeClosedAndSaysWhy)
{
    SystemSettings().ClerkLogon = 1;
    Dialogs dialogs;
    TShellSeams seams;
    seams.SetupDialogs = &dialogs;
    TfrmMain form(seams);
    form.LogonClerk();
    ASSERT_FALSE(form.BackOfficeActions().isEmpty());
    EXPECT_FALSE(form.BackOfficeEnabled());
    EXPECT_FALSE(AnyBackOfficeEnabled(form));
    EXPECT_FALSE(form.MenuItem(QStringLiteral("Sales2"))->isEnabled());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("Exit12"))->isEnabled());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("pnlLogoff"))->isVisibleTo(&form));

    // A command from another program or the toolbar does not open a back-office dialog either.
    form.LaunchDialogCommand(3, 0);
    EXPECT_TRUE(dialogs.created.isEmpty());
    form.FlushActivityQueue(true);
    const QString journal = Journal();
    EXPECT_EQ(journal.count(QLatin1String("No handler for the clerk logon: no logon service is available")), 1)
        << journal.toStdString();
    EXPECT_TRUE(journal.contains(QLatin1String("No clerk logged on: back-office command 3 refused")));
}

TEST_F(Logon, TheBackOfficeOpensOnlyWithoutARequiredLogonOrAfterALogon)
{
    struct Case {
        bool required;
        bool withService;
        bool accept;
        bool open;
    } cases[] = {
        {false, false, false, true}, // no logon asked for
        {true, true, true, true},    // a clerk logged on
        {true, true, false, false},  // refused: the program ends, nothing opened on the way
        {true, false, false, false}, // no one to ask
    };
    for (const Case& c : cases) {
        SystemSettings().ClerkLogon = c.required ? 1 : 0;
        Service service;
        service.accept = c.accept;
        Dialogs dialogs;
        TShellSeams seams;
        seams.ClerkLogon = c.withService ? &service : nullptr;
        seams.SetupDialogs = &dialogs;
        TfrmMain form(seams);
        EXPECT_FALSE(form.BackOfficeEnabled()) << "closed until the logon step";
        form.LogonClerk();
        EXPECT_EQ(form.BackOfficeEnabled(), c.open) << c.required << c.withService << c.accept;
        EXPECT_EQ(AnyBackOfficeEnabled(form), c.open) << c.required << c.withService << c.accept;
        EXPECT_EQ(service.asked, c.required && c.withService ? 1 : 0);
        form.LaunchDialogCommand(5, 0);
        EXPECT_EQ(dialogs.created, c.open ? QList<int>{5} : QList<int>{});
    }
}

// ---------------------------------------------------------------------------------------
// The status bar as the program's links fill it

class StatusPanels : public test::ShellTest {
protected:
    void SetUp() override
    {
        test::ShellTest::SetUp();
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), 0);      // any free port
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0); // no module listener
        for (CommPortStruct& port : SystemSettings().Ports)
            port.PortType = 0;
        SystemSettings().Ports[1].PortType = 2; // a modem line on port 2: its panel, not opened
    }
    static QString Text(const TfrmMain& form, const char* label)
    {
        auto* l = form.findChild<QLabel*>(QLatin1String(label));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(label));
    }
    static int Width(const QString& name)
    {
        return RegReadInteger(name, QStringLiteral("StatusBar"), RegistryHive::User, -1);
    }
};

TEST_F(StatusPanels, TheWindowShowsThePortEthernetAndTerminalPanelsOfTheLinks)
{
    RegWriteInteger(QStringLiteral("zpnlEthernet"), 140, QStringLiteral("StatusBar"), RegistryHive::User);
    {
        TProgram parts;
        parts.Start();
        TfrmMain form(parts.Seams());
        TShellRunner runner(form, parts.Seams());
        runner.FormCreate();
        LogActivity(QStringLiteral("Brenvault started"), 0, 1, 1, 0);
        runner.Timer1Timer();
        form.resize(900, 400);
        form.show();
        ASSERT_TRUE(test::WaitUntil([&] { return form.isVisible(); }));

        const QImage shot = form.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), form.size());
        if (const QByteArray path = qgetenv("BV_SHELL_SCREENSHOT"); !path.isEmpty())
            shot.save(QString::fromLocal8Bit(path));

        auto* list = form.findChild<QListView*>(QStringLiteral("lstZAD"));
        ASSERT_TRUE(list && list->isVisible());
        EXPECT_EQ(Shown(form).filter(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Brenvault started$"))).size(), 1)
            << Shown(form).join('\n').toStdString();

        EXPECT_EQ(Text(form, "zlblCom2"), QLatin1String("Com2-0"));
        EXPECT_EQ(Text(form, "zlblEthernet"), QLatin1String("Ethernet - 0:0"));
        EXPECT_EQ(Text(form, "stxtTillsOnline"), QLatin1String("Terminal(s) online-0"));
        EXPECT_EQ(Text(form, "stxtTransactions"), QLatin1String("0"));
        auto* ethernet = form.findChild<QWidget*>(QStringLiteral("zpnlEthernet"));
        ASSERT_TRUE(ethernet && ethernet->isVisible());
        EXPECT_EQ(ethernet->width(), 140);
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtTillsOnline"))->toolTip(), QLatin1String("Terminal(s) online"));
        runner.FormDestroy();
    }
    // Saved under the panels' names: the defaults, and the width read back.
    EXPECT_EQ(Width(QStringLiteral("zpnlCom2")), 60);
    EXPECT_EQ(Width(QStringLiteral("zpnlEthernet")), 140);
    EXPECT_EQ(Width(QStringLiteral("zpnlTillsOnline")), 110);
    EXPECT_EQ(Width(QStringLiteral("zpnlSales")), 50);
}

TEST_F(StatusPanels, ThePanelTextsGoThroughTheLanguageLibrary)
{
    InstallFake(QStringLiteral("Tindravel.dll"));
    TProgram parts;
    parts.Start();
    TfrmMain form(parts.Seams());
    TShellRunner runner(form, parts.Seams());
    runner.FormCreate();
    EXPECT_EQ(Text(form, "zlblCom2"), QLatin1String("[English] Com2-0"));
    EXPECT_EQ(Text(form, "zlblEthernet"), QLatin1String("[English] Ethernet - 0:0"));
    EXPECT_EQ(Text(form, "stxtTillsOnline"), QLatin1String("[English] Terminal(s) online-0"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stxtSales"))->toolTip(), QLatin1String("[English] Sales total"));
    runner.FormDestroy();
}

} // namespace
