// The toolbar's table, its defaults and rights, the configuration dialog, the launchers
// with small module libraries and a program, and the window's layout rules.

#include "core/data_files.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include <QCoreApplication>
#include <QtEndian>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include "shell/frm_main.h"
#include "shell/frm_toolbar_config.h"
#include "shell/module_launcher.h"
#include "shell/toolbar_file.h"
#include "shell_fixture.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QToolBar>

using namespace bv;

namespace {

class Toolbar : public test::ShellTest {
protected:
    void SetMode(bool database, int siteType)
    {
        SystemSettings().DataMode = database ? 1 : 0;
        SystemSettings().SiteType = quint8(siteType);
    }
    static QStringList Captions()
    {
        QStringList captions;
        for (const BTS& b : ShownToolbarButtons())
            captions << b.Caption;
        return captions;
    }
    static void FreshTable()
    {
        QFile::remove(TToolbarTable::FileName());
        TToolbarTable table;
        table.AddDefaultToolbarButtons(KitchenMonitorAvailable());
        table.SetupStandardToolbarButtons(CurrentToolbarMode());
        ASSERT_TRUE(table.Save());
    }
};

TEST_F(Toolbar, ARecordRoundTripsByteForByte)
{
    ToolbarButtonRecord written{};
    {
        TToolbarTable table;
        ASSERT_TRUE(table.WriteToolbarButton(205, QStringLiteral("&Stock"), true, 10, 3, QStringLiteral("\\Bitmaps\\S.bmp"),
                                             QStringLiteral("tool.exe"), QStringLiteral("DialogInvokeHandle"), 0x1F, 2));
        written = *table.Find(205);
        ASSERT_TRUE(table.Save());
    }
    TToolbarTable table;
    ASSERT_NE(table.Find(205), nullptr);
    EXPECT_EQ(std::memcmp(table.Find(205), &written, sizeof written), 0);
    // The file holds the record as it is: after the table's header, 841 bytes.
    QFile file(TToolbarTable::FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 150 + 841);
    EXPECT_EQ(bytes.mid(150), QByteArray(reinterpret_cast<const char*>(&written), 841));
    EXPECT_EQ(bytes.mid(150 + 2, 7), QByteArray("&Stock\0", 7));
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 150 + 837), 0x1F);
}

TEST_F(Toolbar, DefaultButtonOrdersOfEachModeShowReportsOnce)
{
    struct Case {
        bool database;
        int siteType;
        QStringList captions;
    } cases[] = {
        {false, 0, {"System", "Locations", "Keypads", "Terminals", "Products", "Members", "Clerks", "Reports", "Exit"}},
        {true, 0, {"System", "Departments", "Keypads", "Events", "Stock Setup", "Stock Control", "Members", "Clerks",
                   "Reports", "Cash Room", "Suite Catering", "Sales Browser", "Trans Viewer", "Vending", "Exit"}},
        // No database Reports in this mode: the built-in one stands in.
        {true, 4, {"System", "Departments", "Keypads", "Terminals", "Stock Setup", "Reports", "Members", "Clerks", "Exit"}},
    };
    for (const Case& c : cases) {
        SetMode(c.database, c.siteType);
        FreshTable();
        EXPECT_EQ(Captions(), c.captions) << c.database << c.siteType;
        EXPECT_EQ(Captions().count(QStringLiteral("Reports")), 1);
        EXPECT_EQ(SystemSettings().ToolbarMode, CurrentToolbarMode());
        EXPECT_EQ(SystemSettings().ToolbarTextBelow, CurrentToolbarMode() == 0 ? 1 : 0);
    }
}

TEST_F(Toolbar, AChangedModeRebuildsTheStandardButtonsAndKeepsTheUsersOwn)
{
    SetMode(false, 0);
    FreshTable();
    {
        TToolbarTable table;
        BTS mine;
        mine.Caption = QStringLiteral("Mine");
        mine.Class = kUserButtonClass;
        mine.Position = 99;
        table.StoreToolbarButton(mine);
        ASSERT_TRUE(table.Save());
        ASSERT_NE(table.Find(200), nullptr) << "a table of defaults gives the first user button 200";
    }
    SetMode(true, 0);
    EnsureToolbarMode();
    EXPECT_EQ(Captions().front(), QLatin1String("System"));
    EXPECT_TRUE(Captions().contains(QStringLiteral("Departments")));
    EXPECT_EQ(Captions().back(), QLatin1String("Mine"));
    EXPECT_EQ(SystemSettings().ToolbarTextBelow, 0);

    TToolbarTable table;
    table.WriteToolbarButton(205, QStringLiteral("x"), true, 10, 0, {}, {}, {}, 0, 2);
    BTS next;
    table.StoreToolbarButton(next);
    EXPECT_NE(table.Find(206), nullptr);
}

TEST_F(Toolbar, RightsOfTheButtons)
{
    struct Case {
        int id;
        bool database;
        int right; // -1: no right guards it
    } cases[] = {
        {5, true, 24},   {40, true, 4},    {42, true, 6},    {43, true, 9},   {44, true, 11},  {45, true, 13},
        {46, true, 15},  {47, true, 16},   {48, true, 17},   {12, true, 12},  {205, true, -1}, {100, false, 0},
        {101, false, 2}, {102, false, 3},  {103, false, 4},  {104, false, 5}, {105, false, 6}, {106, false, 7},
        {107, false, 9}, {108, false, 8},  {109, false, 10}, {110, false, 10}, {199, false, -1},
        {23, false, -1}, {200, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapToolbarIdToRight(c.id, c.database), c.right) << c.id << c.database;

    TClerkRights clerk;
    clerk.fill(1);
    clerk[0] = 0;
    clerk[2] = 0;
    EXPECT_TRUE(ToolbarButtonGranted(clerk, 101, false));
    EXPECT_FALSE(ToolbarButtonGranted(clerk, 102, false)) << "no right 3: no Terminals";
    EXPECT_FALSE(ToolbarButtonGranted(clerk, 205, false)) << "a button no right guards needs every right";
    EXPECT_TRUE(ToolbarButtonGranted(kFullRights, 205, false));
}

TEST_F(Toolbar, TheDialogListsCaptionsWithoutTheAcceleratorAndBringsAnUncheckedButtonBack)
{
    SetMode(false, 0);
    FreshTable();
    {
        TToolbarTable table;
        WriteField(table.Find(103)->Caption, QStringLiteral("&Stock"));
        ASSERT_TRUE(table.Save());
    }
    {
        TfrmToolbarConfig dialog;
        ASSERT_EQ(dialog.clbButtons->item(1)->text(), QLatin1String("Stock"));
        dialog.clbButtons->item(1)->setCheckState(Qt::Unchecked);
        dialog.spbButtonDownClick(); // moves the selected first line (System) below Stock
        dialog.btnOKClick();
        EXPECT_TRUE(dialog.Stored());
    }
    EXPECT_FALSE(Captions().contains(QStringLiteral("Stock")));
    EXPECT_EQ(Captions().front(), QLatin1String("System")) << "Stock is hidden, System comes first again";
    TfrmToolbarConfig again;
    QListWidgetItem* stock = nullptr;
    for (int i = 0; i < again.clbButtons->count(); ++i)
        if (again.clbButtons->item(i)->text() == QLatin1String("Stock"))
            stock = again.clbButtons->item(i);
    ASSERT_NE(stock, nullptr) << "the unchecked button is still listed";
    EXPECT_EQ(stock->checkState(), Qt::Unchecked);
    stock->setCheckState(Qt::Checked);
    again.btnOKClick();
    EXPECT_TRUE(Captions().contains(QStringLiteral("Stock")));

    // Add then Cancel stores nothing.
    const QStringList before = Captions();
    TfrmToolbarConfig cancelled;
    cancelled.btnAddClick();
    cancelled.btnCancel->click();
    EXPECT_EQ(Captions(), before);
}

TEST_F(Toolbar, AFailedTableWriteIsReportedAndLeavesTheFileWhole)
{
    SetMode(false, 0);
    FreshTable();
    QFile original(TToolbarTable::FileName());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    // The disk takes no file longer than 1000 bytes: the new table cannot be written.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TToolbarTable table;
    table.SetToolbarButtonVisible(109, false);
    const bool saved_ok = table.Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    QFile after(TToolbarTable::FileName());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_TRUE(boxes->Boxes().back().text.contains(QLatin1String("Unable to write the toolbar file")));
}

// ---------------------------------------------------------------------------------------
// Launchers

class Launchers : public test::ShellTest {
protected:
    void InstallLaunchModule(const char* set, const QString& dllName)
    {
        const QString from = QStringLiteral(BV_SHELL_LAUNCH_DIR "/BvShellLaunch_%1.so").arg(QLatin1String(set));
        ASSERT_TRUE(QFile::copy(from, home.File(ModuleLoader::LibraryFileName(dllName))));
    }
    QStringList Lines(const QString& containing) const
    {
        QStringList found;
        for (const QString& line : Queued())
            if (line.contains(containing))
                found << line;
        return found;
    }
};

TEST_F(Launchers, TheEntryChainFallsBackInOrder)
{
    InstallLaunchModule("ONLY_CLERK", QStringLiteral("Clerky.dll"));
    InstallLaunchModule("ONLY_HANDLE", QStringLiteral("Handly.dll"));
    InstallLaunchModule("ALL", QStringLiteral("Corvanth.dll"));
    TModuleLauncher launcher;
    launcher.Context.ClerkID = 5;

    SystemSettings().SiteType = 0;
    SystemSettings().DataMode = 0;
    EXPECT_TRUE(launcher.LaunchDialogModule(QStringLiteral("DialogInvokeHandleClerkModeDate"), QStringLiteral("Clerky.dll")));
    EXPECT_EQ(FakeCalls(), QStringList{QStringLiteral("Clerk 5")});
    EXPECT_EQ(Lines(QStringLiteral("Unable to load function")).size(), 2);

    // At another site type the clerk entry is the corporate one; missing, it falls to the handle.
    SystemSettings().SiteType = 1;
    EXPECT_FALSE(launcher.LaunchDialogModule(QStringLiteral("DialogInvokeHandleClerkModeDate"), QStringLiteral("Clerky.dll")));
    EXPECT_TRUE(launcher.LaunchDialogModule(QStringLiteral("DialogInvokeHandleClerkModeDate"), QStringLiteral("Handly.dll")));
    EXPECT_EQ(FakeCalls().back(), QLatin1String("Handle"));

    // The full module gets clerk, mode (site type + 1) and date, then the event callbacks.
    EXPECT_TRUE(launcher.LaunchDialogModule(QStringLiteral("DialogInvokeHandleClerkModeDate"), QStringLiteral("Corvanth.dll")));
    const QStringList calls = FakeCalls();
    EXPECT_EQ(calls.mid(calls.size() - 2),
              (QStringList{QStringLiteral("ClerkModeDate 5 2"), QStringLiteral("InitializeSuiteRestoreFunction2")}));
}

TEST_F(Launchers, AProgramStartsOnceWithItsArgumentsAndOnlyFromTheProgramFolder)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SHELL_ARG_RECORDER), home.File(QStringLiteral("recorder"))));
    QFile::setPermissions(home.File(QStringLiteral("recorder")), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    SystemSettings().DataMode = 0;
    SystemSettings().SiteType = 0;
    TModuleLauncher launcher;
    launcher.Context.ClerkID = 12;
    EXPECT_TRUE(launcher.StartToolbarProgram(QStringLiteral("recorder")));
    ASSERT_TRUE(test::WaitUntil([&] { return !FakeCalls().isEmpty(); }));
    EXPECT_TRUE(launcher.StartToolbarProgram(QStringLiteral("recorder"))) << "already running: found, not started";
    EXPECT_EQ(launcher.Programs().Count(), 1);
    EXPECT_EQ(FakeCalls(), QStringList{QStringLiteral("started [\\ClerkID=12] [Mode=0]")});

    for (const QString& outside : {QStringLiteral("/bin/sh"), QStringLiteral("../recorder"), QStringLiteral("")})
        EXPECT_FALSE(launcher.StartToolbarProgram(outside)) << outside.toStdString();
    EXPECT_EQ(ProgramFolderPath(QStringLiteral("/tmp/Evil.dll"), true), QString());
    EXPECT_EQ(ProgramFolderPath(QStringLiteral("sub/Evil.dll"), true), QString()) << "a library lies in the folder itself";
    launcher.Programs().CloseAll();
}

TEST_F(Launchers, TheReportingWeekStartsOnItsDayAndTime)
{
    // Wednesday 16 December 2026; Sunday 13th; offset 1: Monday 14th at 06:30.
    EXPECT_EQ(ReportWeekStart(QDate(2026, 12, 16), 1, 6, 30), QDateTime(QDate(2026, 12, 14), QTime(6, 30)));
    EXPECT_EQ(ReportWeekStart(QDate(2026, 12, 13), 0, 0, 0), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_EQ(ReportWeekStart(QDate(2026, 12, 14), 4, 0, 0), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
}

// ---------------------------------------------------------------------------------------
// The window's views, layout and guarded commands

class Layout : public test::ShellTest {};

TEST_F(Layout, TheLastViewShownCannotBeHidden)
{
    TfrmMain form;
    form.SetViewShown(0, false);
    form.SetViewShown(1, false);
    form.SetViewShown(3, false);
    form.UpdateViewMenus();
    for (const char* name : {"ShowStatusBar1", "ShowStatusBar2", "ShowStatusBar3"})
        EXPECT_FALSE(form.MenuItem(QLatin1String(name))->isEnabled()) << name;
    form.SetViewShown(3, true);
    for (const char* name : {"ShowStatusBar1", "ShowStatusBar3", "ShowMain2", "ShowToolbar12"})
        EXPECT_TRUE(form.MenuItem(QLatin1String(name))->isEnabled()) << name;
    // A popup's item hides the menu and unchecks all three of its items.
    form.MenuItem(QStringLiteral("ShowMain2"))->trigger();
    EXPECT_FALSE(form.ViewShown(0));
    for (const char* name : {"ShowMain12", "ShowMain2", "ShowMain3"})
        EXPECT_FALSE(form.MenuItem(QLatin1String(name))->isChecked()) << name;
}

TEST_F(Layout, WithTheTrayIconOnMinimisingHidesTheWindowAndADoubleClickBringsItBack)
{
    TfrmMain form;
    form.show();
    form.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible()) << "no tray icon: minimised, still there";
    form.showNormal();
    form.SetTrayIconActive(true);
    form.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    form.tiVemraClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

TEST_F(Layout, AMissingLayoutGivesTheDefaultHeightAndASavedOneIsRestored)
{
    {
        TfrmMain form;
        form.resize(700, 300);
        form.RestoreMainLayout();
        EXPECT_EQ(form.height(), 600);
        form.resize(812, 455);
        form.move(40, 50);
        form.SetViewShown(3, false);
        form.SaveMainLayout();
    }
    TfrmMain form;
    form.RestoreMainLayout();
    EXPECT_EQ(form.size(), QSize(812, 455));
    EXPECT_FALSE(form.ViewShown(3));
    EXPECT_TRUE(form.ViewShown(0));

    // An older layout without "Docked_To" keeps what it restored, then takes the default height.
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\MainProperties\\"), false));
    reg.DeleteValue(QStringLiteral("Docked_To"));
    reg.CloseKey();
    TfrmMain older;
    older.RestoreMainLayout();
    EXPECT_EQ(older.size(), QSize(812, 600));
}

TEST_F(Layout, TheSplitDropZoneFollowsTheMouse)
{
    const QSize host(400, 200);
    const QRect full(0, 0, 400, 200);
    EXPECT_EQ(CalcDockRect(host, full, QPoint(200, 10)), QRect(0, 0, 400, 100)) << "top quarter: half the height";
    EXPECT_EQ(CalcDockRect(host, full, QPoint(390, 100)), QRect(200, 0, 200, 200));
    EXPECT_TRUE(CalcDockRect(host, full, QPoint(200, 100)).isEmpty()) << "the middle: no zone";
    EXPECT_TRUE(CalcDockRect(host, QRect(0, 0, 150, 200), QPoint(10, 100)).isEmpty()) << "already on the left";
    EXPECT_EQ(CalcDockRect(host, QRect(0, 0, 150, 200), QPoint(390, 100)), QRect(150, 0, 250, 200));
}

TEST_F(Layout, CardDataAndToolbarCommandsNeedALogonWithTheRight)
{
    SystemSettings().ClerkLogon = 1;
    SystemSettings().DataMode = 0;
    struct Logon : IClerkLogon, ICardLogon {
        int level = 2;
        bool RequestClerkLogon() override { return true; }
        int ClerkID() const override { return 3; }
        TClerkRights Rights() const override
        {
            TClerkRights r;
            r.fill(1);
            r[0] = 0;
            r[2] = 0; // keypads only
            return r;
        }
        int RequestCardLogon(const QString&, const QString&) override { return level; }
    } logon;
    TShellSeams seams;
    seams.ClerkLogon = &logon;
    seams.CardLogon = &logon;
    TfrmMain form(seams);
    form.LogonClerk();
    QStringList buttons;
    for (QAction* a : form.MainToolBar()->actions())
        buttons << a->text();
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Keypads")});
    EXPECT_EQ(form.Launcher().Context.ClerkID, 3);

    form.MenuItem(QStringLiteral("CreditData2"))->trigger();
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_EQ(boxes->Boxes().back().text, QLatin1String("Administrator rights required!"));
    logon.level = 3;
    form.MenuItem(QStringLiteral("CreditData2"))->trigger(); // no form registered: said so, nothing opened
    form.FlushActivityQueue(true);
    EXPECT_TRUE(Journal().contains(QLatin1String("No handler for the maintenance forms")));
}

} // namespace

namespace {

// Pictures of the main window in both modes, for a look by eye (BV_MAIN_SCREENSHOTS: a folder).
TEST_F(Layout, Screenshot)
{
    const QString folder = qEnvironmentVariable("BV_MAIN_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "BV_MAIN_SCREENSHOTS not set";
    for (int database : {0, 1}) {
        SystemSettings().DataMode = quint8(database);
        SystemSettings().SiteType = 0;
        SystemSettings().ToolbarTextBelow = database ? 0 : 1;
        QFile::remove(TToolbarTable::FileName());
        TfrmMain form;
        form.BuildStatusBar(StatisticsPanels());
        form.ShowActivityPanels();
        form.LogonClerk();
        form.AddUpdateActivityLine(QStringLiteral("[10:00:00] Brenvault Startup"), false, false, true);
        form.AddUpdateActivityLine(QStringLiteral("[10:00:01] Terminal 101 online"), false, false, true);
        form.show();
        ASSERT_TRUE(test::WaitUntil([&] { return form.isVisible(); }));
        EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/main_%1.png").arg(database ? "database" : "file")));
    }
}

} // namespace
