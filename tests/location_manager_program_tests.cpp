// The location manager in the program's window, database mode on both engines: the Departments
// button loads the location module from the program folder, which opens the window; a user adds
// and changes a department and copies a location, and the site database holds the result; a
// location's organisation cell opens the organisation dialog.

#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "dialogs/dialogs_module.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "shell/toolbar_file.h"
#include "location_manager_driving.h"
#include "program_engine.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

using test::AnswerMessage;
using test::TopLevel;
using test::WhenModal;

void SelectRow(QWidget* page, int row)
{
    auto* view = page->findChild<QTableView*>();
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    const QModelIndex index = proxy->mapFromSource(proxy->sourceModel()->index(row, 0));
    view->setCurrentIndex(index);
    view->selectRow(index.row());
}

class LocationManagerProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The site: a department with its location, in a database that has its schema.
        Run("insert into tblDepartment (ID, LogicalID, Description) values (1, 1, 'Bar')");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Main bar', 1)");
        Run("insert into tblLocationPriceLevel (LocationID, PriceLevelID) values (10, 1)");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_MORLAITH), home_.File(QStringLiteral("Morlaith.so"))));
    }
};

TEST_P(LocationManagerProgram, TheDepartmentsButtonOpensTheLocationManagerWhoseDialogsStoreInTheSiteDatabase)
{
    SetActivityEcho(true);
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(DialogsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();

        QAction* departments = window.MenuItem(QStringLiteral("mnuToolbar5"));
        ASSERT_NE(departments, nullptr);
        departments->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }))
            << "the location manager did not open";
        EXPECT_TRUE(manager->windowTitle().startsWith(QStringLiteral("Locations ("))) << manager->windowTitle().toStdString();
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        ASSERT_NE(pages, nullptr);
        ASSERT_GE(pages->count(), 4);
        EXPECT_EQ(pages->tabText(0), QStringLiteral("Departme&nts"));
        EXPECT_EQ(pages->tabText(1), QStringLiteral("&Locations"));
        if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
            manager->grab().save(dir + QStringLiteral("/program_location_manager.png"));

        // Add a department: type its name, OK.
        QWidget* departmentsPage = pages->widget(0);
        WhenModal(QStringLiteral("frmDepartmentMod"), [](QWidget* f) {
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Terrace"));
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        QTest::mouseClick(departmentsPage->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
        EXPECT_EQ(Value(QStringLiteral("select LogicalID from tblDepartment where Description = 'Terrace'")).toInt(), 2);

        // Change it: the new department is the second row.
        SelectRow(departmentsPage, 1);
        WhenModal(QStringLiteral("frmDepartmentMod"), [](QWidget* f) {
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Roof terrace"));
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        QTest::mouseClick(departmentsPage->findChild<QPushButton*>(QStringLiteral("btnModify")), Qt::LeftButton);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblDepartment where Description = 'Roof terrace' and LogicalID = 2")).toInt(), 1);

        // Copy the location from the window's toolbar.
        pages->setCurrentIndex(1);
        SelectRow(pages->widget(1), 0);
        QAction* copy = manager->findChild<QAction*>(QStringLiteral("dxCopy"));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isEnabled());
        copy->trigger();
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblLocation where Description = 'Copy of Bar1'")).toInt(), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblLocationPriceLevel where LocationID = "
                                       "(select ID from tblLocation where Description = 'Copy of Bar1')")).toInt(), 1);
        manager->close();
        QApplication::processEvents();
        runner.FormDestroy();
    }
    ShutdownCore();
}

// The column of a grid whose header reads `caption`; -1 when none.
int ColumnOf(QTableView* view, const QString& caption)
{
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    return -1;
}

void ClickCell(QTableView* view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

TEST_P(LocationManagerProgram, ALocationsOrganisationCellOpensTheOrganisationDialogWhoseEditsAndPeriodsAreStored)
{
    // Two organisations, so that the window shows them; two price levels the organisation lacks.
    Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
    Run("update tblDepartment set OrganizationID = 1");
    Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy hour')");
    SetActivityEcho(true);
    OpenSettingsFiles();
    SystemSettings().DataMode = 1;
    OpenMasterTables();
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(DialogsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        window.MenuItem(QStringLiteral("mnuToolbar5"))->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }));
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        ASSERT_EQ(pages->tabText(0), QStringLiteral("&Locations")) << "organisations shown: departments live in the site tree";
        QWidget* locations = pages->widget(0);
        auto* view = locations->findChild<QTableView*>();
        const int organisationColumn = ColumnOf(view, QStringLiteral("Organization"));
        ASSERT_GE(organisationColumn, 0);

        QString caption;
        QStringList refusals;
        WhenModal(QStringLiteral("frmOrganizationMod"), [&](QWidget* f) {
            caption = f->windowTitle();
            if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
                f->grab().save(dir + QStringLiteral("/program_organisation_dialog.png"));
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
            auto* ok = f->findChild<QPushButton*>(QStringLiteral("btnOk"));
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            AnswerMessage(refusals);
            QTest::mouseClick(ok, Qt::LeftButton);
            name->setFocus();
            QTest::keyClicks(name, QString(65, QLatin1Char('n')));
            AnswerMessage(refusals);
            QTest::mouseClick(ok, Qt::LeftButton);
            // A period from the Period page, stored at once.
            auto* main = f->findChild<QTabWidget*>(QStringLiteral("pgcMain"));
            for (int i = 0; i < main->count(); ++i)
                if (main->tabText(i) == QLatin1String("Period"))
                    main->setCurrentIndex(i);
            WhenModal(QStringLiteral("frmOrganizationPeriodMod"), [](QWidget* p) {
                auto* description = p->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
                description->selectAll();
                QTest::keyClicks(description, QStringLiteral("Spring"));
                QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
            });
            QTest::mouseClick(main->currentWidget()->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("North Bar"));
            auto* address = f->findChild<QLineEdit*>(QStringLiteral("edtAddress1"));
            QTest::keyClicks(address, QStringLiteral("1 Quay St"));
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnInvoiceCopyFromDetails")), Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        ClickCell(view, 0, organisationColumn);
        EXPECT_EQ(caption, QStringLiteral("Add/Modify Organization"));
        ASSERT_EQ(refusals.size(), 2);
        EXPECT_TRUE(refusals[0].contains(QStringLiteral("Must enter a Description."))) << refusals[0].toStdString();
        EXPECT_TRUE(refusals[1].contains(QStringLiteral("Description must not be longer than 64 characters."))) << refusals[1].toStdString();
        EXPECT_EQ(Value(QStringLiteral("select Description from tblOrganization where ID = 1")).toString(), QStringLiteral("North Bar"));
        EXPECT_EQ(Value(QStringLiteral("select InvoiceAddress1 from tblOrganization where ID = 1")).toString(), QStringLiteral("1 Quay St"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblOrganizationPriceLevel where OrganizationID = 1 and Enabled = 'Y'")).toInt(), 2);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblOrganizationPeriod where OrganizationID = 1 and Description = 'Spring' "
                                       "and LogicalID = 1 and Status = 0")).toInt(), 1);

        // With ten in use, a new one from the department dialog's organisation button is refused.
        for (int id = 3; id <= 10; ++id)
            Run(QStringLiteral("insert into tblOrganization (ID, LogicalID, Description) values (%1, %1, 'Org %1')").arg(id));
        QStringList addRefusals;
        WhenModal(QStringLiteral("frmDepartmentMod"), [&](QWidget* d) {
            WhenModal(QStringLiteral("frmOrganizationMod"), [&](QWidget* f) {
                auto* name = f->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("Eleventh"));
                AnswerMessage(addRefusals);
                QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
                QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
            });
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnAddOrganization")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        ClickCell(view, 0, ColumnOf(view, QStringLiteral("Department")));
        ASSERT_EQ(addRefusals.size(), 1);
        EXPECT_TRUE(addRefusals[0].contains(QStringLiteral("Only 10 organizations can be defined."))) << addRefusals[0].toStdString();
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblOrganization")).toInt(), 10);
        manager->close();
        QApplication::processEvents();
        runner.FormDestroy();
    }
    ShutdownCore();
}

// A corporate site (its site type says so) takes the corporate paths: the location manager
// shows sites and report groups. Its standard toolbar has no Departments button, so the site
// adds one of its own for the location module, as the toolbar configuration's Add does.
TEST_P(LocationManagerProgram, ACorporateSiteTakesTheCorporatePaths)
{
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
    ASSERT_GE(sitesButton, 200);
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(DialogsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();

        EXPECT_EQ(window.MenuItem(QStringLiteral("mnuToolbar5")), nullptr) << "no Departments button at a corporate site";
        QAction* item = window.MenuItem(QStringLiteral("mnuToolbar%1").arg(sitesButton));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QStringLiteral("Sites"));
        item->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }))
            << "the location manager did not open";
        EXPECT_TRUE(manager->windowTitle().startsWith(QStringLiteral("Location Manager ("))) << manager->windowTitle().toStdString();
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        ASSERT_NE(pages, nullptr);
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        EXPECT_TRUE(captions.contains(QStringLiteral("&Sites"))) << captions.join(',').toStdString();
        EXPECT_TRUE(captions.contains(QStringLiteral("&Report Groups"))) << captions.join(',').toStdString();

        manager->close();
        QApplication::processEvents();
        runner.FormDestroy();
    }
    SystemSettings().SiteType = 0;
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationManagerProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
