// "Credit setup" in the program's window, file mode: Edit > Credit cards asks for the card-data
// logon (scripted), opens the dialog, and QTest types into it; what OK leaves in the settings
// file and the registry, the liability warning, the refused program and limit, and a Cancel that
// leaves both byte for byte.

#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "objects/password_hash.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "requests/frm_credit.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "ui/frm_logon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

const QString kSystem = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings");

class CreditSetupProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(kSystem, true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        savedChoose_ = TfrmCredit::ChooseProgram();
        OpenSettingsFiles();
        OpenMasterTables();
    }
    void TearDown() override
    {
        TfrmCredit::ChooseProgram() = savedChoose_;
        ShutdownCore();
        SetMessageService(previous_);
    }

    QByteArray SettingsFile() const
    {
        QFile f(DataFilePath(QStringLiteral(".sys")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The machine registry's files as they stand.
    QByteArray RegistryFiles() const
    {
        QByteArray all;
        QDirIterator it(home_.Path(), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
    static int RegInt(const char* name)
    {
        Registry reg(RegistryHive::Machine);
        reg.OpenKey(kSystem, false);
        return reg.ReadInteger(QString::fromLatin1(name), -1);
    }
    QString Journal()
    {
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        QString text;
        for (const ZAD_Struct& line : ActivityWindowQueue().Lines())
            text += line.Text + QLatin1Char('\n');
        return text;
    }

    // Edit > Credit cards: the card-data logon as clerk 10, then `drive` on the dialog.
    void Open(TfrmMain& window, const std::function<void(TfrmCredit&)>& drive)
    {
        bool driven = false;
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* logon = qobject_cast<TfrmVMRLogon*>(modal); logon && logon->isVisible()) {
                logon->chkName->setChecked(false);
                logon->nedID->clear();
                QTest::keyClicks(logon->nedID, QStringLiteral("10"));
                logon->nedPassword->clear();
                QTest::keyClicks(logon->nedPassword, QStringLiteral("42"));
                QTest::mouseClick(logon->btnUpgrade, Qt::LeftButton);
            } else if (auto* form = qobject_cast<TfrmCredit*>(modal); form && form->isVisible() && !driven) {
                driven = true;
                timer->stop();
                timer->deleteLater();
                drive(*form);
                if (form->isVisible())
                    form->reject();
            }
        });
        timer->start();
        QAction* item = window.MenuItem(QStringLiteral("CreditData2"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_TRUE(driven);
        if (!driven)
            delete timer;
    }

    test::TempHome home_;
    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    std::function<QString(QWidget*)> savedChoose_;
};

TEST_F(CreditSetupProgram, EditCreditCardsStoresOnOkAndNothingOnCancel)
{
    std::vector<std::unique_ptr<TModule>> joining;
    joining.push_back(UserInterfaceModule());
    TProgram program(std::move(joining));
    program.Start();
    TShellSeams seams = program.Seams();
    TfrmMain window(seams);
    TShellRunner runner(window, seams);
    runner.FormCreate();
    window.LogonClerk(); // an empty clerk table: the master, without a form
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (10, 'Sys', 0, 42)")));
        ASSERT_TRUE(WriteLocalClerkCode(QStringLiteral("Kestrum32DB"), 10, QStringLiteral("42")));
    }

    // 12.50 with local approval "Enable on failure": the warning, Yes, stored.
    boxes_->Answer(IDYES);
    Open(window, [&](TfrmCredit& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Credit setup"));
        EXPECT_FALSE(f.pgeCredit->isTabVisible(f.pgeCredit->indexOf(f.tabCCSync))) << "Shift was not held";
        f.grab().save(QDir::temp().filePath(QStringLiteral("bv_credit_setup.png")));
        f.numOfflineCC->clear();
        QTest::keyClicks(f.numOfflineCC, QStringLiteral("12.50"));
        f.cbxOfflineCC->setCurrentIndex(f.cbxOfflineCC->findText(QStringLiteral("Enable on failure")));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    ASSERT_FALSE(boxes_->Boxes().empty());
    EXPECT_TRUE(boxes_->Boxes().back().text.startsWith(QStringLiteral("WARNING:  The selection you have made")));
    EXPECT_EQ(boxes_->Boxes().back().caption, QStringLiteral("Warning"));
    QByteArray stored = SettingsFile();
    ASSERT_GE(stored.size(), 73);
    EXPECT_EQ(quint8(stored[70]) | quint8(stored[71]) << 8, 1250);
    EXPECT_EQ(quint8(stored[72]), 2);
    EXPECT_EQ(RegInt("OfflineCC"), 2);
    EXPECT_EQ(RegInt("OfflineCCAmount"), 1250);
    EXPECT_TRUE(Journal().contains(QStringLiteral("Creditcard Local approval turned on, mode = 2"))) << Journal().toStdString();

    // 0.29 stores 29; a program named pb.exe is refused, PBFE.EXE taken; "SSL Mode" left without
    // a selection keeps what is stored.
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(kSystem, true));
        reg.WriteInteger(QStringLiteral("CC_FEED_SSL"), 2);
    }
    Open(window, [&](TfrmCredit& f) {
        EXPECT_EQ(f.numOfflineCC->text(), QStringLiteral("12.50"));
        EXPECT_EQ(f.cbxFeedSSL->currentText(), QStringLiteral("SSL v2.3"));
        f.numOfflineCC->clear();
        QTest::keyClicks(f.numOfflineCC, QStringLiteral("0.29"));
        TfrmCredit::ChooseProgram() = [](QWidget*) { return QStringLiteral("/opt/card/pb.exe"); };
        QTest::mouseClick(f.btnFWUpdate, Qt::LeftButton);
        EXPECT_TRUE(f.txtCodeVers->text().isEmpty());
        EXPECT_EQ(boxes_->Boxes().back().text,
                  QStringLiteral("Error: PB.EXE is not compatible with Vemra Manager. Please use PBFE.EXE instead!"));
        TfrmCredit::ChooseProgram() = [](QWidget*) { return QStringLiteral("/opt/card/PBFE.EXE"); };
        QTest::mouseClick(f.btnFWUpdate, Qt::LeftButton);
        EXPECT_EQ(f.txtCodeVers->text(), QStringLiteral("/opt/card/PBFE.EXE"));
        f.cbxFeedSSL->setCurrentIndex(-1);
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
    });
    stored = SettingsFile();
    EXPECT_EQ(quint8(stored[70]) | quint8(stored[71]) << 8, 29);
    EXPECT_EQ(stored.mid(2304, 19), QByteArray("/opt/card/PBFE.EXE\0", 19));
    EXPECT_EQ(RegInt("CC_FEED_SSL"), 2);

    // A limit the record cannot hold is refused and the dialog stays; Cancel then stores nothing,
    // the chosen program included.
    const QByteArray settingsBefore = SettingsFile();
    const QByteArray registryBefore = RegistryFiles();
    Open(window, [&](TfrmCredit& f) {
        f.numOfflineCC->clear();
        QTest::keyClicks(f.numOfflineCC, QStringLiteral("655.36"));
        f.cbxOfflineCC->setCurrentIndex(f.cbxOfflineCC->findText(QStringLiteral("Disabled")));
        QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("The maximum local approval must be between 0.00 and 655.35."));
        TfrmCredit::ChooseProgram() = [](QWidget*) { return QStringLiteral("/opt/other/PBFE.EXE"); };
        QTest::mouseClick(f.btnFWUpdate, Qt::LeftButton);
        f.txtADelay->clear();
        QTest::keyClicks(f.txtADelay, QStringLiteral("45"));
        QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
    });
    EXPECT_EQ(SettingsFile(), settingsBefore);
    EXPECT_EQ(RegistryFiles(), registryBefore);
    EXPECT_FALSE(Journal().contains(QStringLiteral("Creditcard Local approval turned off")));

    // Shift held as it opens: the re-submission page is there; in file mode it sends nothing.
    const auto savedShift = TfrmCredit::ShiftHeld();
    TfrmCredit::ShiftHeld() = [] { return true; };
    const size_t boxes = boxes_->Boxes().size();
    Open(window, [&](TfrmCredit& f) {
        EXPECT_TRUE(f.pgeCredit->isTabVisible(f.pgeCredit->indexOf(f.tabCCSync)));
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        EXPECT_EQ(f.Resubmitted(), 0);
        EXPECT_EQ(boxes_->Boxes().size(), boxes);
    });
    TfrmCredit::ShiftHeld() = savedShift;

    runner.FormDestroy();
}

} // namespace
} // namespace bv
