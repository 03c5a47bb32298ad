// The catalogue dialogs in the running program, database mode on both engines: a location's
// organisation cell opens the organisation dialog, whose "Discount Types" page adds a discount
// type (stored with its system update for the organisation's till); the stock wizards' list,
// reached through its entry, runs the quick price wizard whose Finish stores the typed price,
// and the quick price entry with an ID list shows only those items.

#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "dialogs/dialogs_module.h"
#include "objects/stock/stock_list.h"
#include "platform/registry.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "ui/combos.h"
#include "program_engine.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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

void Grab(QWidget* w, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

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

class CatalogueProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North'), (2, 2, 'South')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Main bar', 1)");
        Run("insert into tblTill (LogicalID, LocationID, Description) values (7, 10, 'Till 7')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (2, 'Happy hour')");
        Run("insert into tblOrganizationPriceLevel (OrganizationID, PriceLevelID, PriceLevelDescription, Enabled) values "
            "(1, 1, 'Standard', 'Y'), (1, 2, 'Happy', 'Y')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 17, 'Drinks', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1)");
        Run("insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID, StockType, Saleable) values "
            "(1, 'L', 'Lager', 'Lager', 101, 1, 'S', 'Y'), (2, 'A', 'Ale', 'Ale', 102, 1, 'S', 'Y'), "
            "(3, 'S', 'Stout', 'Stout', 103, 1, 'S', 'Y')");
        Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 1, 1, 4.5), (2, 2, 1, 5)");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_MORLAITH), home_.File(QStringLiteral("Morlaith.so"))));
    }

    // Runs `body` inside the started program with its window logged on.
    void InProgram(const std::function<void(TfrmMain&)>& body)
    {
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
            body(window);
            runner.FormDestroy();
        }
        ShutdownCore();
    }
};

TEST_P(CatalogueProgram, TheOrganisationDialogsDiscountTypesPageStoresANewDiscountTypeAndPostsItsSystemUpdate)
{
    InProgram([&](TfrmMain& window) {
        window.MenuItem(QStringLiteral("mnuToolbar5"))->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }));
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        ASSERT_EQ(pages->tabText(0), QStringLiteral("&Locations"));
        auto* view = pages->widget(0)->findChild<QTableView*>();
        const int organisationColumn = ColumnOf(view, QStringLiteral("Organization"));
        ASSERT_GE(organisationColumn, 0);

        QString offered, pageCaption;
        QStringList levels;
        WhenModal(QStringLiteral("frmOrganizationMod"), [&](QWidget* f) {
            auto* main = f->findChild<QTabWidget*>(QStringLiteral("pgcMain"));
            for (int i = 0; i < main->count(); ++i)
                if (main->tabText(i) == QLatin1String("Discount Types"))
                    main->setCurrentIndex(i);
            pageCaption = main->tabText(main->currentIndex());
            Grab(f, QStringLiteral("program_discount_types_page"));
            WhenModal(QStringLiteral("frmDiscountTypeMod"), [&](QWidget* d) {
                Grab(d, QStringLiteral("program_discount_type_dialog"));
                offered = d->findChild<QLineEdit*>(QStringLiteral("edtLogicalID"))->text();
                auto* description = d->findChild<QLineEdit*>(QStringLiteral("edtDescription"));
                description->setFocus();
                QTest::keyClicks(description, QStringLiteral("Staff"));
                auto* percentage = d->findChild<QLineEdit*>(QStringLiteral("edtPercentage"));
                percentage->selectAll();
                QTest::keyClicks(percentage, QStringLiteral("15"));
                auto* level = d->findChild<QComboBox*>(QStringLiteral("cmbPriceLevel"));
                for (int i = 0; i < level->count(); ++i)
                    levels << level->itemText(i);
                level->setCurrentIndex(level->findText(QStringLiteral("Happy")));
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
            });
            QTest::mouseClick(main->currentWidget()->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        ClickCell(view, 0, organisationColumn);
        EXPECT_EQ(pageCaption, QStringLiteral("Discount Types"));
        EXPECT_EQ(offered, QStringLiteral("1"));
        EXPECT_TRUE(levels.contains(QStringLiteral("Happy"))) << levels.join(',').toStdString();
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblDiscountType where LogicalID = 1 and Description = 'Staff' "
                                       "and PriceLevelID = 2 and OrganizationID = 1 and Percentage = 15")).toInt(), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 7")).toInt(), 1);
        manager->close();
        QApplication::processEvents();
    });
}

TEST_P(CatalogueProgram, TheWizardListRunsTheQuickPriceWizardWhoseFinishStoresTheTypedPrices)
{
    InProgram([&](TfrmMain& window) {
        QStringList entries;
        QStringList listed;
        WhenModal(QStringLiteral("frmStockWizardSelection"), [&](QWidget* s) {
            Grab(s, QStringLiteral("program_wizard_selection"));
            auto* list = s->findChild<QListWidget*>(QStringLiteral("lstWizards"));
            for (int i = 0; i < list->count(); ++i)
                entries << list->item(i)->text();
            list->setCurrentRow(int(entries.indexOf(QStringLiteral("Quick Price Wizard"))));
            WhenModal(QStringLiteral("frmQuickPriceWizard"), [&](QWidget* w) {
                Grab(w, QStringLiteral("program_quick_price_wizard"));
                auto* view = w->findChild<QTableView*>();
                const int stock = ColumnOf(view, QStringLiteral("Stock"));
                // No clerk: no organisation, every level under its number.
                const int standard = ColumnOf(view, QStringLiteral("Price 1"));
                const int happy = ColumnOf(view, QStringLiteral("Price 2"));
                EXPECT_GE(standard, 0);
                EXPECT_GE(happy, 0);
                for (int r = 0; r < view->model()->rowCount(); ++r)
                    listed << view->model()->index(r, stock).data().toString();
                for (int r = 0; r < view->model()->rowCount(); ++r) {
                    const QString name = view->model()->index(r, stock).data().toString();
                    if (name == QLatin1String("Lager")) {
                        view->model()->setData(view->model()->index(r, standard), QStringLiteral("4.80"), Qt::EditRole);
                        view->model()->setData(view->model()->index(r, happy), QStringLiteral("Open"), Qt::EditRole);
                    }
                }
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnFinish")), Qt::LeftButton);
            });
            QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        EXPECT_TRUE(RunObjectDialog(QStringLiteral("ExecuteStockWizardSelection"), nullptr, nullptr, nullptr, &window));
        EXPECT_EQ(entries, (QStringList{"Retail Wizard", "Price Level Wizard", "GL Code Wizard", "Combo Wizard", "Quick Price Wizard",
                                        "PLU Modifier Wizard"}));
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"Ale", "Lager", "Stout"}));
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Price from tblStockPriceLevel where StockID = 1 and PriceLevelID = 1")).toDouble(), 4.8);
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Price from tblStockPriceLevel where StockID = 1 and PriceLevelID = 2")).toDouble(), 1000001);
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Price from tblStockPriceLevel where StockID = 2 and PriceLevelID = 1")).toDouble(), 5);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockPriceLevel where StockID = 3")).toInt(), 0) << "not edited, not written";

        // The quick price entry with two IDs shows those two items, without the list.
        QStringList limited;
        WhenModal(QStringLiteral("frmQuickPriceWizard"), [&](QWidget* w) {
            auto* view = w->findChild<QTableView*>();
            for (int r = 0; r < view->model()->rowCount(); ++r)
                limited << view->model()->index(r, ColumnOf(view, QStringLiteral("Stock"))).data().toString();
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        TmgrStock items;
        items.Flt()->IDs = QStringLiteral("2,3");
        EXPECT_FALSE(RunObjectDialog(QStringLiteral("ExecuteQuickPriceWizard"), nullptr, &items, nullptr, &window));
        limited.sort();
        EXPECT_EQ(limited, (QStringList{"Ale", "Stout"}));
    });
}

TEST_P(CatalogueProgram, ALocationsStockFamilyCellOpensTheFamilyDialogWhoseGroupsAreStoredWithOneTillUpdate)
{
    Run("insert into tblStockFamily (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar range', 1)");
    Run("update tblLocation set StockFamilyID = 1 where ID = 10");
    InProgram([&](TfrmMain& window) {
        window.MenuItem(QStringLiteral("mnuToolbar5"))->trigger();
        QWidget* manager = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] { return (manager = TopLevel(QStringLiteral("frmMorlaithRvw"))) != nullptr; }));
        auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pgcPseudoForms"));
        auto* view = pages->widget(0)->findChild<QTableView*>();
        const int familyColumn = ColumnOf(view, QStringLiteral("Stock Family"));
        ASSERT_GE(familyColumn, 0);
        QString caption;
        bool categoryImplied = false;
        WhenModal(QStringLiteral("frmStockFamilyMod"), [&](QWidget* f) {
            caption = f->windowTitle();
            Grab(f, QStringLiteral("program_stock_family_dialog"));
            auto* groups = f->findChild<QListWidget*>(QStringLiteral("lstGroups"));
            for (int i = 0; i < groups->count(); ++i)
                if (groups->item(i)->text() == QLatin1String("Drinks"))
                    groups->item(i)->setCheckState(Qt::Checked);
            auto* tabs = f->findChild<QTabWidget*>(QStringLiteral("tabSelection"));
            tabs->setCurrentWidget(f->findChild<QWidget*>(QStringLiteral("tabCategories")));
            auto* categories = f->findChild<QListWidget*>(QStringLiteral("lstCategories"));
            categoryImplied = categories->count() == 1 && !(categories->item(0)->flags() & Qt::ItemIsEnabled)
                              && categories->item(0)->checkState() == Qt::Checked;
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        ClickCell(view, 0, familyColumn);
        EXPECT_EQ(caption, QStringLiteral("Add/Modify Stock Family"));
        EXPECT_TRUE(categoryImplied) << "a checked group greys and checks its categories";
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockFamilyGroup where StockFamilyID = 1 and GroupID = 1")).toInt(), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockFamilyCategory where StockFamilyID = 1")).toInt(), 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 5")).toInt(), 1);
        manager->close();
        QApplication::processEvents();
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueProgram, ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
