// The terminals page and the site tree in the running program, database mode on both engines:
// the Departments button's location manager sets the modes of the selected terminals and swaps
// two of them; at a corporate site the main window's "Site Manager" page and the location
// manager's "Site Management" page show the tree, which detaches a terminal and finds one.

#include "app/site_manager_seam.h"
#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "dialogs/dialogs_module.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "shell/toolbar_file.h"
#include "location_manager_driving.h"
#include "program_engine.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

using test::AnswerMessage;
using test::TopLevel;
using test::WhenModal;

int PageIndex(QTabWidget* pages, const QString& caption)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == caption)
            return i;
    return -1;
}

QTreeWidgetItem* Node(QTreeWidget* tree, const QString& path)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        QStringList p;
        for (QTreeWidgetItem* n = *it; n; n = n->parent())
            p.prepend(n->text(0));
        if (p.join('/') == path)
            return *it;
    }
    return nullptr;
}

class VenueDialogsProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_MORLAITH), home_.File(QStringLiteral("Morlaith.so"))));
    }
    // The program in database mode with the location manager's dialogs and the site manager page.
    struct Running {
        explicit Running()
            : program([] {
                  std::vector<std::unique_ptr<TModule>> joining;
                  joining.push_back(UserInterfaceModule());
                  joining.push_back(DialogsModule());
                  joining.push_back(SiteManagerModule());
                  return joining;
              }())
        {
            program.Start();
            seams = program.Seams();
            window = std::make_unique<TfrmMain>(seams);
            runner = std::make_unique<TShellRunner>(*window, seams);
            runner->FormCreate();
            window->LogonClerk();
        }
        ~Running()
        {
            QApplication::processEvents();
            runner->FormDestroy();
            runner.reset();
            window.reset();
        }
        TProgram program;
        TShellSeams seams;
        std::unique_ptr<TfrmMain> window;
        std::unique_ptr<TShellRunner> runner;
    };
};

TEST_P(VenueDialogsProgram, TheTerminalsPageSetsTheModesOfTheSelectionAndSwapsTwoTerminals)
{
    Run("insert into tblDepartment (ID, LogicalID, Description) values (1, 1, 'Bar')");
    Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID, MasterTillID) values (10, 10, 'Bar1', 'Main bar', 1, 21)");
    Run("insert into tblTill (ID, LogicalID, LocationID, Description, TerminalTypeID) values "
        "(11, 1, 10, 'One', 1), (13, 3, 10, 'Three', 1), (21, 6, 10, 'Six', 1), (22, 7, 10, 'Seven', 1), (23, 8, 10, 'Eight', 1)");
    SetActivityEcho(true);
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    OpenMasterTables();
    {
        Running run;
        run.window->MenuItem(QStringLiteral("mnuToolbar5"))->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }));
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        const int terminals = PageIndex(pages, QStringLiteral("&Terminals"));
        ASSERT_GE(terminals, 0);
        pages->setCurrentIndex(terminals);
        QWidget* page = pages->widget(terminals);
        auto* view = page->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->model()->rowCount(), 3) << "terminals 1 to 5 are never listed";
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            manager->grab().save(dir + QStringLiteral("/program_terminals_page.png"));

        view->selectAll();
        QStringList asked;
        AnswerMessage(asked);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("lblDTAuto")), Qt::LeftButton);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], QStringLiteral("Are you sure you would like to turn the drawer detection for selected terminals to 'active when closed'?"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTill where DrawerModeID = 3")).toInt(), 3);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 8")).toInt(), 3);
        EXPECT_EQ(Value(QStringLiteral("select count(distinct TillID) from tblTillUpdate where UpdateTypeID = 8 and TillID in (21, 22, 23)")).toInt(), 3);

        WhenModal(QStringLiteral("frmTillSwap"), [](QWidget* f) {
            auto* a = f->findChild<QComboBox*>(QStringLiteral("cmbTerminalA"));
            auto* b = f->findChild<QComboBox*>(QStringLiteral("cmbTerminalB"));
            a->setCurrentIndex(a->findData(21));
            b->setCurrentIndex(b->findData(23));
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("lblSwap")), Qt::LeftButton);
        EXPECT_EQ(Value(QStringLiteral("select LogicalID from tblTill where ID = 21")).toInt(), 8);
        EXPECT_EQ(Value(QStringLiteral("select LogicalID from tblTill where ID = 23")).toInt(), 6);
        EXPECT_EQ(Value(QStringLiteral("select MasterTillID from tblLocation where ID = 10")).toInt(), 23);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 19")).toInt(), 2);

        // The keypad cell of a terminal without one only says so.
        QStringList said;
        AnswerMessage(said);
        view->clearSelection();
        view->setCurrentIndex(view->model()->index(0, 0));
        view->selectRow(0);
        int keypad = -1;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Keypad"))
                keypad = c;
        ASSERT_GE(keypad, 0);
        const QModelIndex cell = view->model()->index(0, keypad);
        view->setCurrentIndex(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        EXPECT_EQ(said, QStringList{QStringLiteral("No keypad assigned to terminal")});
        manager->close();
    }
    ShutdownCore();
}

TEST_P(VenueDialogsProgram, ACorporateSiteShowsTheSiteTreeInTheMainWindowAndTheLocationManager)
{
    Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
    Run("insert into tblDepartmentGroupType (ID, Description) values (1, 'Region')");
    Run("insert into tblDepartmentGroup (ID, Description, OrganizationID, DepartmentGroupTypeID) values (1, 'Coast', 1, 1), (2, 'Plain', 2, 1)");
    Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1), (2, 2, 'Shop', 2)");
    Run("insert into tblDepartmentGroupDepartment (DepartmentGroupID, DepartmentID) values (1, 1), (2, 2)");
    Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'B1', 'Bar1', 1), (12, 12, 'S1', 'Shop1', 2)");
    Run("insert into tblTill (ID, LogicalID, LocationID, Description) values (21, 6, 10, 'Six'), (23, 8, 12, 'Eight')");
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    SystemSettings().SiteType = 1;
    OpenMasterTables();
    ResetToolbarForMode(CurrentToolbarMode());
    {
        TToolbarTable table;
        BTS sites;
        sites.Caption = QStringLiteral("Sites");
        sites.Path = QStringLiteral("Morlaith.dll");
        sites.Kind = tkModule;
        sites.Class = kUserButtonClass;
        table.StoreToolbarButton(sites);
        ASSERT_TRUE(table.Save());
    }
    int sitesButton = 0;
    for (const BTS& b : ShownToolbarButtons())
        if (b.Caption == QLatin1String("Sites"))
            sitesButton = b.ID;
    {
        Running run;
        // The main window's "Site Manager" page.
        auto* activity = run.window->findChild<QTabWidget*>(QStringLiteral("pcMain"));
        ASSERT_NE(activity, nullptr);
        const int siteManager = PageIndex(activity, QStringLiteral("Site Manager"));
        ASSERT_GE(siteManager, 0) << "no Site Manager page";
        activity->setCurrentIndex(siteManager);
        QWidget* page = activity->widget(siteManager);
        auto* tree = page->findChild<QTreeWidget*>(QStringLiteral("cxTreeView"));
        ASSERT_NE(tree, nullptr);
        EXPECT_NE(Node(tree, QStringLiteral("North/Coast/Bar/Bar1/Six")), nullptr);
        EXPECT_NE(Node(tree, QStringLiteral("South/Plain/Shop/Shop1/Eight")), nullptr);
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            run.window->grab().save(dir + QStringLiteral("/program_site_manager.png"));
        page->findChild<QCheckBox*>(QStringLiteral("chkHidegroups"))->setChecked(true);
        EXPECT_NE(Node(tree, QStringLiteral("North/Bar/Bar1/Six")), nullptr) << "groups hidden";

        // Removing a terminal detaches it.
        tree->setCurrentItem(Node(tree, QStringLiteral("North/Bar/Bar1/Six")));
        QStringList asked;
        AnswerMessage(asked);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnDelete")), Qt::LeftButton);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Sure to remove till 'Six'?")});
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTill where ID = 21 and LocationID = 0")).toInt(), 1);
        EXPECT_EQ(Node(tree, QStringLiteral("North/Bar/Bar1/Six")), nullptr);
        page->findChild<QCheckBox*>(QStringLiteral("chkHidegroups"))->setChecked(false);

        // The location manager's "Site Management" page, from the site's own button.
        ASSERT_GE(sitesButton, 200);
        run.window->MenuItem(QStringLiteral("mnuToolbar%1").arg(sitesButton))->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }));
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        const int management = PageIndex(pages, QStringLiteral("&Site Management"));
        ASSERT_GE(management, 0);
        EXPECT_LT(PageIndex(pages, QStringLiteral("&Terminals")), 0) << "no terminals page at a corporate site";
        Run("insert into tblTill (ID, LogicalID, LocationID, Description) values (24, 9, 12, 'Nine')");
        pages->setCurrentIndex(management);
        QWidget* managed = pages->widget(management);
        auto* managedTree = managed->findChild<QTreeWidget*>(QStringLiteral("cxTreeView"));
        ASSERT_NE(managedTree, nullptr);
        EXPECT_NE(Node(managedTree, QStringLiteral("South/Plain/Shop/Shop1/Nine")), nullptr) << "reloaded on coming on top";
        auto* find = managed->findChild<QLineEdit*>(QStringLiteral("edtExpandTill"));
        find->setText(QStringLiteral("12"));
        QStringList notFound;
        AnswerMessage(notFound);
        QTest::mouseClick(managed->findChild<QPushButton*>(QStringLiteral("btnGotoTill")), Qt::LeftButton);
        EXPECT_EQ(notFound, QStringList{QStringLiteral("Could not find Terminal ID 12")});
        find->setText(QStringLiteral("9"));
        QTest::mouseClick(managed->findChild<QPushButton*>(QStringLiteral("btnGotoTill")), Qt::LeftButton);
        ASSERT_NE(managedTree->currentItem(), nullptr);
        EXPECT_EQ(managedTree->currentItem()->text(0), QStringLiteral("Nine"));
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            manager->grab().save(dir + QStringLiteral("/program_site_management.png"));
        manager->close();
    }
    SystemSettings().SiteType = 0;
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, VenueDialogsProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
