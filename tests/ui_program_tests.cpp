// The program's window with every part the program registers, its interface forms among
// them: the menus open the forms of the older layer.

#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "app/ui_seams.h"

#include "core/record_layouts.h"
#include "ui/clerk_logon.h"
#include "ui/frm_logon.h"
#include "ui/logged_on_clerk.h"
#include "ui/progress.h"
#include "framework/application_manager.h"
#include "framework/message_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(UiProgram, HelpAboutOpensTheAboutBox)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    }
    auto boxes = std::make_shared<ScriptedMessageService>();
    auto previous = SetMessageService(boxes);
    // The core's start-up, then the window as the program runs it.
    OpenSettingsFiles();
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();

        QAction* about = window.MenuItem(QStringLiteral("About12"));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->text(), QStringLiteral("&About..."));
        about->trigger();
        QApplication::processEvents();
        auto* box = window.findChild<QDialog*>(QStringLiteral("TfrmAbout"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
        QStringList texts;
        for (const QLabel* l : box->findChildren<QLabel*>())
            if (l->isVisibleTo(box))
                texts << l->text();
        EXPECT_TRUE(texts.contains(DataFileStem() + QStringLiteral(" v") + ProgramVersionText())) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Release date 12/2007")));
        EXPECT_FALSE(texts.join('|').contains(QStringLiteral("VemraMemoryManager"))); // file mode
        EXPECT_FALSE(texts.join('|').contains(QStringLiteral(".150")));
        EXPECT_TRUE(boxes->Boxes().empty());

        // A form no module registered is refused with the message.
        window.OpenForm(QStringLiteral("TfrmUnregistered"));
        ASSERT_EQ(boxes->Boxes().size(), 1u);
        EXPECT_EQ(boxes->Boxes()[0].text, QStringLiteral("This dialog is not available yet."));
        box->close();

        // The activity panel floated alone and its window closed: back in the main window.
        window.FloatActivity(true);
        auto* site = window.findChild<QWidget*>(QStringLiteral("TfrmFloatSite"));
        ASSERT_NE(site, nullptr);
        site->close();
        QApplication::processEvents();
        EXPECT_FALSE(window.ActivityFloating());
        runner.FormDestroy();
    }
    ShutdownCore();
    SetMessageService(previous);
}

// The newer layer's messages show in its own message forms once the program's interface joins,
// and each application manager comes with its progress windows.
TEST(UiProgram, NewerLayerMessagesShowInMessageFormsWithProgressWindows)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
    }
    auto boxes = std::make_shared<ScriptedMessageService>();
    auto previous = SetMessageService(boxes);
    OpenSettingsFiles();
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        TProgram program(std::move(joining));
        program.Start();
        VemraMessages().ShowTimed(QStringLiteral("Saved."), 5);
        QApplication::processEvents();
        TfrmVemraMessage* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TfrmVemraMessage*>(w); f && f->isVisible())
                form = f;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->lblText->text(), QStringLiteral("Saved.\nThis message will disappear in 5 seconds."));
        EXPECT_TRUE(boxes->Boxes().empty()) << "not through the platform's boxes";
        form->Press(IDOK);

        TApplicationManager& manager = CreateAppMgr();
        ASSERT_NE(AppProgress(), nullptr);
        ASSERT_NE(AppProgressGrid(), nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<QtMessageDisplay>(manager.MessageManager().Display()), nullptr);
        AppProgress()->Activate();
        AppProgress()->Start(3, false, QStringLiteral("Loading stock"));
        EXPECT_TRUE(AppProgress()->ProgressForm->isVisible());
        AppProgress()->Stop();
        AppProgress()->Deactivate();
        EXPECT_FALSE(AppProgress()->ProgressForm->isVisible());
        FreeAppMgr();
        EXPECT_EQ(AppProgress(), nullptr);
    }
    ShutdownCore();
    SetMessageService(previous);
}

// ---------------------------------------------------------------------------------------
// The clerk logon of file mode, in the program's window with the program's seams.

class FileModeLogon : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
        SystemSettings().ClerkLogon = 1;
        // Clerk type 3 opens the keypads fully and the locations for viewing only.
        ClerkTypeStruct type{};
        type.ID = 3;
        std::memset(type.Access, 1, sizeof type.Access);
        type.Access[0] = 0;
        type.Access[2] = 0;
        type.Access[4] = 2;
        ASSERT_TRUE(Tables().ClerkTypes->AddRecord(&type));
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    static std::vector<std::unique_ptr<TModule>> WithInterface()
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        return joining;
    }

    // One start of the program's window: the runner's start-up (the local store among it),
    // `before` on the store, then the logon with `drive` acting on each logon form shown.
    struct Start {
        explicit Start(TShellSeams seams) : window(seams), runner(window, seams) {}
        TfrmMain window;
        TShellRunner runner;
    };

    static void Sql(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }
    static QVariant Value(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

    // Fills and presses the logon form each time one is shown; `entries` in order.
    struct Entry {
        QString id;
        QString name; // logs on by name when not empty
        QString password;
        bool shutdown = false;
    };
    void Drive(std::vector<Entry> entries)
    {
        auto pending = std::make_shared<std::vector<Entry>>(std::move(entries));
        auto timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, pending, timer] {
            auto* form = qobject_cast<TfrmVMRLogon*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            if (pending->empty()) {
                timer->deleteLater();
                form->oxButton1->click();
                return;
            }
            const Entry e = pending->front();
            pending->erase(pending->begin());
            if (pending->empty())
                timer->deleteLater(); // a form of a later logon is not this list's
            if (!grabbed_) {
                grabbed_ = true;
                form->grab().save(QDir::temp().filePath(QStringLiteral("bv_logon_form.png")));
            }
            if (e.shutdown) {
                QTest::mouseClick(form->oxButton1, Qt::LeftButton);
                return;
            }
            form->chkName->setChecked(!e.name.isEmpty());
            QLineEdit* who = e.name.isEmpty() ? form->nedID : form->txtName;
            who->clear();
            QTest::keyClicks(who, e.name.isEmpty() ? e.id : e.name);
            form->nedPassword->clear();
            QTest::keyClicks(form->nedPassword, e.password);
            QTest::mouseClick(form->btnUpgrade, Qt::LeftButton);
            shownAfter_.push_back(form->isVisible());
        });
        timer->start();
    }

    QString Journal()
    {
        QString text;
        QDirIterator it(QString::fromLocal8Bit(qgetenv("BRENVAULT_HOME")), {QStringLiteral("*.zad")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromLatin1(f.readAll());
        }
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        for (const ZAD_Struct& line : ActivityWindowQueue().Lines())
            text += line.Text + QLatin1Char('\n');
        return text;
    }
    QStringList BoxTexts()
    {
        QStringList out;
        const auto boxes = boxes_->Boxes();
        for (std::size_t i = boxesTaken_; i < boxes.size(); ++i)
            out << boxes[i].caption + QStringLiteral(": ") + boxes[i].text;
        return out;
    }
    static QStringList ToolbarTexts(TfrmMain& window)
    {
        QStringList out;
        for (QAction* a : window.MainToolBar()->actions())
            if (a->isVisible() && !a->isSeparator())
                out << a->text();
        return out;
    }

    test::TempHome home_;
    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    std::size_t boxesTaken_ = 0;
    std::vector<bool> shownAfter_;
    bool grabbed_ = false;
};

TEST_F(FileModeLogon, ClerksLogOnByIdOrNameAndGetTheirTypesRights)
{
    TProgram program(WithInterface());
    program.Start();
    TShellSeams seams = program.Seams();
    auto start = std::make_unique<Start>(seams);
    start->runner.FormCreate();
    // Clerks of a store from before hashes: codes only.
    Sql(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (7, 'Ann', 3, 1234), (8, ?, 3, 55)"),
        {QStringLiteral("O'Brien")});
    EXPECT_EQ(LoggedOnClerk().ClerkID, 0);
    EXPECT_FALSE(LoggedOnClerk().Clerk);

    struct Case {
        const char* what;
        std::vector<Entry> entries;
        bool loggedOn;
        int clerk;
        QString box; // the last message shown, empty for none
    };
    const std::vector<Case> cases = {
        {"by id", {{"7", "", "1234"}}, true, 7, ""},
        {"leading zero", {{"7", "", "01234"}}, true, 7, ""},
        {"by name with a quote", {{"", "O'Brien", "55"}}, true, 8, ""},
        {"wrong password, then the right one", {{"7", "", "999"}, {"7", "", "1234"}}, true, 7,
         "Error: Incorrect user or password"},
        {"unknown clerk, then shutdown", {{"70", "", "1234"}, {"", "", "", true}}, false, 0,
         "Error: Incorrect user or password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxesTaken_ = boxes_->Boxes().size();
        shownAfter_.clear();
        Drive(c.entries);
        start->window.LogonClerk();
        QApplication::processEvents();
        EXPECT_EQ(start->window.BackOfficeEnabled(), c.loggedOn);
        EXPECT_EQ(start->window.LoggedOnClerkID(), c.clerk);
        EXPECT_EQ(BoxTexts().isEmpty() ? QString() : BoxTexts().constLast(), c.box);
        if (c.entries.size() > 1) {
            EXPECT_TRUE(shownAfter_.front()) << "the form stays open after a refusal";
        }
        if (c.loggedOn) {
            EXPECT_EQ(ToolbarTexts(start->window), QStringList({QStringLiteral("Locations"), QStringLiteral("Keypads")}));
            const QString name = c.clerk == 7 ? QStringLiteral("Ann") : QStringLiteral("O'Brien");
            EXPECT_EQ(start->window.findChild<QWidget*>(QStringLiteral("pnlLogoff"))->toolTip(), QStringLiteral("Logoff ") + name);
            EXPECT_EQ(AreaAccess(4), aaViewOnly);
            EXPECT_EQ(AreaAccess(6), aaNone);
            EXPECT_FALSE(start->window.MenuItem(QStringLiteral("UpdateManager12"))->isVisible()) << "area 12 is closed";
        }
    }
    // The store holds hashes now, and no code typed above in clear anywhere but the tills' column.
    EXPECT_TRUE(Value(QStringLiteral("SELECT PasswordHash FROM Clerks WHERE ID = 7")).toString().startsWith("pbkdf2-sha256$"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Password FROM Clerks WHERE ID = 7")).toInt(), 1234);
    const QString journal = Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("Clerk logon: 2 clerk codes hashed"))) << journal.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("Clerk logon: wrong password for clerk 7")));
    EXPECT_FALSE(journal.contains(QStringLiteral("No clerk logged on")));
    const QStringList logonLines = journal.split(QLatin1Char('\n')).filter(QStringLiteral("Clerk logon"));
    for (const char* secret : {"1234", "999", "55"})
        EXPECT_FALSE(logonLines.join(QLatin1Char('|')).contains(QString::fromLatin1(secret))) << secret;

    // Logged on as Ann: command 1 reaches the dialogs' seam rather than being refused.
    Drive({{"7", "", "1234"}});
    start->window.LogonClerk();
    QApplication::processEvents();
    start->window.LaunchDialogCommand(1, 0);
    EXPECT_FALSE(Journal().contains(QStringLiteral("No clerk logged on")));
    // Card data in file mode: the logon form again; only a type that opens the System area
    // reaches level 4, and the clerk logged on stays Ann.
    Sql(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (10, 'Sys', 0, 42)"));
    WriteLocalClerkCode(QStringLiteral("Kestrum32DB"), 10, QStringLiteral("42"));
    Drive({{"7", "", "1234"}});
    EXPECT_EQ(RequestCardDataLogon(&start->window, "Credit cards", "Cancel"), ltFailed);
    Drive({{"10", "", "42"}});
    EXPECT_EQ(RequestCardDataLogon(&start->window, "Credit cards", "Cancel"), ltCCAdminAccess);
    EXPECT_EQ(LoggedOnClerk().ClerkID, 7);
    start->runner.FormDestroy();
    start.reset();
    EXPECT_EQ(LoggedOnClerk().ClerkID, 0) << "the window's end logs the clerk off";
}

TEST_F(FileModeLogon, TheSeventhWrongPasswordLocksTheClerkAcrossARestart)
{
    TProgram program(WithInterface());
    program.Start();
    TShellSeams seams = program.Seams();
    {
        Start start(seams);
        start.runner.FormCreate();
        Sql(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (7, 'Ann', 3, 1234), (9, 'Bob', 3, 77)"));
        std::vector<Entry> wrong(7, Entry{"7", "", "1"});
        wrong.push_back({"", "", "", true});
        Drive(wrong);
        start.window.LogonClerk();
        QApplication::processEvents();
        EXPECT_FALSE(start.window.BackOfficeEnabled());
        EXPECT_EQ(BoxTexts().constLast(), QStringLiteral("Error: Your account is locked, please see system administrator."));
        start.runner.FormDestroy();
    }
    EXPECT_TRUE(Journal().contains(QStringLiteral("Clerk logon: clerk 7 locked for 30 minutes after 7 wrong passwords")));
    boxesTaken_ = boxes_->Boxes().size();
    {
        // Started again: Ann's right password is refused, Bob still logs on.
        Start start(seams);
        start.runner.FormCreate();
        Drive({{"7", "", "1234"}, {"9", "", "77"}});
        start.window.LogonClerk();
        QApplication::processEvents();
        EXPECT_TRUE(start.window.BackOfficeEnabled());
        EXPECT_EQ(start.window.LoggedOnClerkID(), 9);
        EXPECT_EQ(BoxTexts(), QStringList({QStringLiteral("Error: Your account is locked, please see system administrator.")}));
        start.runner.FormDestroy();
    }
}

TEST_F(FileModeLogon, AnEmptyClerkTableLogsOnAsMasterWithoutAForm)
{
    TProgram program(WithInterface());
    program.Start();
    TShellSeams seams = program.Seams();
    Start start(seams);
    start.runner.FormCreate();
    Drive({}); // a form shown would be shut down
    start.window.LogonClerk();
    QApplication::processEvents();
    EXPECT_TRUE(start.window.BackOfficeEnabled());
    EXPECT_EQ(start.window.findChild<QWidget*>(QStringLiteral("pnlLogoff"))->toolTip(), QStringLiteral("Logoff Master"));
    EXPECT_EQ(AreaAccess(9), aaFull);
    EXPECT_TRUE(Journal().contains(QStringLiteral("Clerk logon: no clerks are defined; logged on as master")));
    EXPECT_FALSE(grabbed_) << "no form was shown";
    start.runner.FormDestroy();
}

} // namespace
} // namespace bv
