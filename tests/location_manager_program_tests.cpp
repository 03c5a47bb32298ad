// The location manager in the program's window, database mode on both engines: the Departments
// button loads the location module from the program folder, which opens the window; a user adds
// and changes a department and copies a location, and the site database holds the result.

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
#include "program_engine.h"
#include "support/free_ports.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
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

QWidget* TopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Answers the next modal form of that name with `drive`, once it is up.
void WhenModal(const QString& name, std::function<void(QWidget*)> drive)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        drive(modal);
    });
    timer->start();
}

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

INSTANTIATE_TEST_SUITE_P(Engines, LocationManagerProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
