// The terminal manager's tools in database mode on both engines: the table restore from the
// message queue, the table manager's hosts and masters, and the editors the terminal manager
// opens from a row (the terminal editor library's stand-in, the menu-board designer).

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "core/tills_online.h"
#include "ecm_sim_module.h"
#include "framework/application_manager.h"
#include "framework/message_manager.h"
#include "keypad/menuboard/menuboard_mod.h"
#include "keypad/menuboard/menuboard_module.h"
#include "links/links_host.h"
#include "objects/venue/till_messages.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/service_registry.h"
#include "program_engine.h"
#include "setup/frm_table_manager.h"
#include "setup/frm_table_restore.h"
#include "setup/frm_update.h"
#include "setup/setup_module.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "shell/shell_seams.h"
#include "support/modal_form.h"
#include "support/wait_until.h"
#include "setup_tools.h"
#include "ui/combos.h"
#include "ui/logged_on_clerk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

class SetupToolsDatabaseProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        ecmPort_ = test::FreeTcpPort();
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 1);
        reg.WriteInteger(QStringLiteral("SystemECMConnectPort"), ecmPort_);
        reg.WriteInteger(QStringLiteral("SystemECMUDPPort"), test::FreeUdpPort());
        Run("insert into tblOrganization (ID, Description) values (1, 'Stadium')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblTerminalType (ID, Description) values (28, 'MenuBoard')");
        Run("insert into tblKeypad (ID, LogicalID, Description, TermTypeID) values (5, 5, 'Lunch board', 28)");
        // Two locations share master 21, one has none, one has 22.
        for (const auto& [id, master] : {std::pair{101, 21}, {102, 21}, {103, 0}, {104, 22}})
            Run(QStringLiteral("insert into tblLocation (ID, LogicalID, Description, DepartmentID, MasterTillLogicalID) "
                               "values (%1, %1, 'Bar %1', 1, %2)")
                    .arg(id)
                    .arg(master));
        for (const auto& [till, keypad] : {std::pair{21, 0}, {22, 5}, {23, 0}})
            Run(QStringLiteral("insert into tblTill (ID, LogicalID, Description, LocationID, TerminalTypeID, KeypadID) "
                               "values (%1, %1, 'Till %1', 101, 1, %2)")
                    .arg(till)
                    .arg(keypad));
    }

    void InProgram(const std::function<void(TfrmMain&)>& work)
    {
        OpenSettingsFiles();
        SystemSettings().DataMode = 1;
        SystemSettings().SiteType = 2;
        OpenMasterTables();
        {
            std::vector<std::unique_ptr<TModule>> joining;
            joining.push_back(UserInterfaceModule());
            joining.push_back(MenuboardModule());
            joining.push_back(SetupModule());
            TProgram program(std::move(joining));
            program.Start();
            TShellSeams seams = program.Seams();
            TfrmMain window(seams);
            TShellRunner runner(window, seams);
            runner.FormCreate();
            window.LogonClerk();
            if (AppMgr)
                AppMgr->MessageManager().SetDisplay(std::make_shared<PlatformMessageDisplay>());
            work(window);
            runner.FormDestroy();
        }
        ShutdownCore();
    }
    static bool Drained()
    {
        IShellLinks* links = Services().Get<IShellLinks>();
        TLinksHost* host = links ? links->LinksHost() : nullptr;
        return host && host->Sends().TcpQueuedCount() == 0;
    }
    static TfrmUpdate* OpenManager(TfrmMain& window)
    {
        window.MenuItem(QStringLiteral("UpdateManager12"))->trigger();
        return window.findChild<TfrmUpdate*>(QStringLiteral("TfrmUpdate"));
    }
    static int RowOf(const std::vector<UpdateData>& rows, int till)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].TerminalID == till)
                return int(i);
        return -1;
    }
    QStringList EditorCalls() const
    {
        QFile f(home_.File(QStringLiteral("brackwen-calls.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    quint16 ecmPort_ = 0;
};

TEST_P(SetupToolsDatabaseProgram, ABackupFromTheMessageQueueGoesBackInOrder)
{
    InProgram([&](TfrmMain& window) {
        auto packet = [](int items, char fill) {
            QByteArray p;
            for (int b : {110, 81, 255, 0, 0})
                p += char(b);
            return p + QByteArray(items * 8, fill);
        };
        const QByteArray p1 = packet(2, 'a'), p2 = packet(4, '\0'), p3 = packet(1, char(0xFF));
        // Stored as the dispatcher stores them, out of order; a second profile of one packet.
        const std::tuple<int, int, QByteArray> rows[] = {{2, 7, p2}, {3, 7, p3}, {1, 7, p1}, {1, 9, packet(5, 'z')}};
        for (const auto& [order, profile, bytes] : rows) {
            TTillMessageQueue row;
            row.TillLogicalID = 21;
            row.OrderID = order;
            row.ProfileID = profile;
            row.MessageDate = QDateTime(QDate(2026, 12, 2), QTime(9, order));
            row.MessageString = bytes;
            ASSERT_TRUE(row.Save());
        }
        sim::EcmSimModule module(2001);
        ASSERT_TRUE(test::BringOnLine(module, ecmPort_, {21, 22}));
        auto restore = [&](int sendTo, int answer) {
            const int from = int(module.Frames.size());
            EXPECT_TRUE(test::DriveModalForm<TfrmTableRestore>(
                [&](TfrmTableRestore& f) {
                    EXPECT_EQ(f.cbxTill->findData(3), -1) << "terminals 3 to 5 are left out";
                    f.cbxTill->setCurrentIndex(f.cbxTill->findData(21));
                    EXPECT_TRUE(f.cbxTill->currentText().endsWith(QStringLiteral(" (21)")));
                    QTest::mouseClick(f.btnBootLoad, Qt::LeftButton);
                    EXPECT_EQ(f.Backups.size(), 2u) << "profile 0 lists every profile";
                    f.numProfile->setText(QStringLiteral("7"));
                    QTest::mouseClick(f.btnBootLoad, Qt::LeftButton);
                    ASSERT_EQ(f.Backups.size(), 1u);
                    EXPECT_EQ(f.Backups[0].Items, 7);
                    EXPECT_EQ(f.Backups[0].DateTime.toString(QStringLiteral("hh:mm")), QStringLiteral("09:01"));
                    f.ggRestore->selectRow(0);
                    f.cbxSendToTill->setCurrentIndex(f.cbxSendToTill->findData(sendTo));
                    boxes_->Answer(answer);
                    QTest::mouseClick(f.btnRestore, Qt::LeftButton);
                    QTest::mouseClick(f.cmbOK, Qt::LeftButton);
                },
                [&] { window.MenuItem(QStringLiteral("TableRestore12"))->trigger(); }));
            test::WaitUntil([&] {
                QCoreApplication::processEvents();
                return Drained();
            });
            QTest::qWait(50);
            QCoreApplication::processEvents();
            return std::pair{test::ReceivedBy(module, 21, from), test::ReceivedBy(module, 22, from)};
        };
        auto [to21, to22] = restore(22, IDYES);
        EXPECT_TRUE(to21.isEmpty());
        EXPECT_EQ(to22, (QList<QByteArray>{p1, p2, p3})) << "byte for byte, in order";
        std::tie(to21, to22) = restore(0, IDYES);
        EXPECT_EQ(to21, (QList<QByteArray>{p1, p2, p3}));
        std::tie(to21, to22) = restore(23, IDYES);
        EXPECT_TRUE(to21.isEmpty() && to22.isEmpty());
        EXPECT_TRUE(test::BoxShown(*boxes_, QStringLiteral("Error: Destination terminal is offline")));
        std::tie(to21, to22) = restore(22, IDNO);
        EXPECT_TRUE(to21.isEmpty() && to22.isEmpty());
    });
    EXPECT_EQ(Value("select count(*) from tblTillMessageQueue").toInt(), 4);
}

TEST_P(SetupToolsDatabaseProgram, TheTableManagerMarksHostsWithTablesAndListsEachMasterOnce)
{
    Run("insert into tblTable (LogicalID, TillLogicalID) values (1, 5)");
    Run("insert into tblTable (LogicalID, TillLogicalID) values (2, 40)");
    Run("insert into tblTable (LogicalID, TillLogicalID) values (3, 40)");
    InProgram([&](TfrmMain& window) {
        EXPECT_TRUE(test::DriveModalForm<TfrmTableManager>(
            [&](TfrmTableManager& f) {
                ASSERT_EQ(f.cbxHost->count(), 50);
                EXPECT_EQ(f.cbxHost->itemText(0), QStringLiteral("SQL Host 3"));
                EXPECT_EQ(f.cbxHost->itemText(2), QStringLiteral("SQL Host 5 (Active tables)"));
                EXPECT_EQ(f.cbxHost->itemText(37), QStringLiteral("SQL Host 40 (Active tables)"));
                EXPECT_EQ(f.cbxHost->itemText(49), QStringLiteral("SQL Host 52"));
                EXPECT_EQ(f.cbxHost->itemData(49).toInt(), 52);
                f.cbxMaster->showPopup();
                f.cbxMaster->hidePopup();
                ASSERT_EQ(f.cbxMaster->count(), 2);
                EXPECT_EQ(f.cbxMaster->itemText(0), QStringLiteral("Till 21"));
                EXPECT_EQ(f.cbxMaster->itemData(0).toInt(), 21);
                EXPECT_EQ(f.cbxMaster->itemData(1).toInt(), 22);
                f.cbxMasterClick();
                EXPECT_EQ(f.cbxMaster->count(), 2) << "built once per opening";
                test::GrabForm(f, "table_manager_database.png");
                QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            },
            [&] { window.OpenForm(QStringLiteral("TfrmTableManager")); }));
    });
}

TEST_P(SetupToolsDatabaseProgram, TheRowsOpenTheTerminalEditorAndTheMenuBoardDesigner)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_TILL_EDITOR_DOUBLE), home_.File(QStringLiteral("Brackwen.so"))));
    InProgram([&](TfrmMain& window) {
        TfrmUpdate* f = OpenManager(window);
        ASSERT_NE(f, nullptr);
        const int row21 = RowOf(f->TerminalRows, 21);
        ASSERT_GE(row21, 0);
        // What the editor changes shows in the row after it.
        Run("update tblTill set Description = 'Renamed', LocationID = 104 where LogicalID = 21");
        test::DoubleClickCell(f->ggTill, row21, 2);
        const QStringList calls = EditorCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0], QStringLiteral("%1,21,%2,3").arg(qint64(f->winId())).arg(LoggedOnClerk().ClerkID));
        EXPECT_EQ(f->TerminalRows[size_t(row21)].Name, QStringLiteral("Renamed"));
        EXPECT_EQ(f->TerminalRows[size_t(row21)].LocationName, QStringLiteral("Bar 104"));
        EXPECT_EQ(f->ggTill->item(row21, 2)->text(), QStringLiteral("Renamed"));
        // Two rows: nothing opens.
        f->SelectRows(f->ggTill, 0, true);
        f->cvReviewCellDblClick(f->ggTill);
        EXPECT_EQ(EditorCalls().size(), 1);

        // A board's keypad opens the menu-board designer; its OK saves the board.
        f->ggTill->clearSelection();
        TfrmUpdate::SetRowSelected(f->ggTill, RowOf(f->TerminalRows, 22), true);
        bool designed = false;
        auto* timer = new QTimer(f);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* form = dynamic_cast<TfrmMenuboardMod*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            timer->stop();
            designed = true;
            form->edtName->setText(QStringLiteral("Dinner board"));
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
            if (form->isVisible())
                form->reject();
        });
        timer->start();
        test::ClickCellButton(f->ggTill, RowOf(f->TerminalRows, 22), 5); // Keypad
        timer->stop();
        EXPECT_TRUE(designed);
        EXPECT_EQ(Value("select Description from tblKeypad where ID = 5").toString(), QStringLiteral("Dinner board"));
        test::GrabForm(*f, "terminal_manager_database.png");
        f->close();
        QTest::qWait(10);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, SetupToolsDatabaseProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
