// The stock item dialog in the running program, database mode on both engines: the program's
// object-dialog factory opens "ExecuteAddStock" on the stock items loaded from the site database
// and "ExecuteModifyStock" on one of them; a user types, picks, generates the PLU, adds barcodes
// and a supplier, and the site database holds the item, its rows and the tills' category updates.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "framework/db_director.h"
#include "platform/registry.h"
#include "core/program_entry.h"
#include "dialogs/dialogs_module.h"
#include "dialogs/stock/stock_barcode_tab.h"
#include "dialogs/stock/stock_item_dialog.h"
#include "dialogs/stock/stock_supplier_tab.h"
#include "framework/application_manager.h"
#include "framework/message_manager.h"
#include "objects/stock/stock_list.h"
#include "platform/message_service.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "program_engine.h"
#include "ui/grid_director.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

// Runs `drive` on the next modal form of the type once it is up (a timer of its own, so that a
// form opened from inside another one's drive is answered too).
template <class F>
void WhenModal(std::function<void(F&)> drive)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        auto* form = dynamic_cast<F*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        drive(*form);
        if (form->isVisible())
            form->reject();
    });
    timer->start();
}

void Type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void ShowPage(QTabWidget* pages, const QString& caption)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == caption)
            pages->setCurrentIndex(i);
}

void Choose(QComboBox* combo, int id)
{
    combo->showPopup();
    combo->hidePopup();
    combo->setCurrentIndex(combo->findData(id));
}

void SetPrice(TDevExQuantumGridDirector& grid, int row, const QString& text)
{
    QAbstractItemModel* model = grid.GridView()->model();
    int column = 0;
    while (grid.FieldNameByIndex(column) != QLatin1String("price"))
        ++column;
    auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
    const QModelIndex source = proxy ? proxy->sourceModel()->index(row, column) : model->index(row, column);
    model->setData(proxy ? proxy->mapFromSource(source) : source, text, Qt::EditRole);
}

class StockItemProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // An organisation with two price levels, two categories of its group, a unit, a
        // supplier, and two terminals in its one department.
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North')");
        Run("insert into tblPriceLevel (ID, Description) values (1, 'Normal'), (50, 'Late')");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Drinks', 1), (2, 2, 'Mixers', 1)");
        Run("insert into tblUnit (ID, Description, PluralDescription) values (1, 'bottle', 'bottles')");
        Run("insert into tblSupplier (ID, LogicalID, Code, Description, OrganizationID) values (1, 1, 'AC', 'Acme', 1)");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Main', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (10, 10, 'Bar1', 'Bar', 1)");
        Run("insert into tblTill (ID, LogicalID, LocationID, Description) values (1, 1, 10, 'Till 1'), (2, 2, 10, 'Till 2')");
    }
    void InProgram(const std::function<void(TfrmMain&)>& work)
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
            if (AppMgr)
                AppMgr->MessageManager().SetDisplay(std::make_shared<PlatformMessageDisplay>());
            work(window);
            runner.FormDestroy();
        }
        ShutdownCore();
    }
    int Updates(const QString& category)
    {
        return Value(QStringLiteral("select count(*) from tblTillUpdate where UpdateTypeID = 10 and IDList = '%1'").arg(category)).toInt();
    }
};

TEST_P(StockItemProgram, TheFactoryAddsAndModifiesAStockItemWhoseRowsAndTillUpdatesAreStored)
{
    InProgram([this](TfrmMain& window) {
        TmgrStock items;
        items.Load();
        QString code;
        WhenModal<TfrmStockMod>([&](TfrmStockMod& f) {
            auto* d = dynamic_cast<TddStockMod*>(TDialogDirector::ByForm(&f));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Add/Modify Stock"));
            code = f.edtCode->text();
            Type(f.edtDescription, QStringLiteral("Cola"));
            Choose(f.cxCategory, 1);
            QTest::mouseClick(f.btnGeneratePLU, Qt::LeftButton);
            ShowPage(f.pgcStockDetails, QStringLiteral("&Barcodes"));
            for (const char* barcode : {"a", "b"}) {
                WhenModal<TfrmStockBarcodeMod>([barcode](TfrmStockBarcodeMod& b) {
                    Type(b.edtDescription, QLatin1String(barcode));
                    QTest::mouseClick(b.btnOk, Qt::LeftButton);
                });
                QTest::mouseClick(d->BarcodeTab->Frm->btnAdd, Qt::LeftButton);
            }
            ShowPage(f.pgcStockDetails, QStringLiteral("&Suppliers"));
            WhenModal<TfrmStockSupplierMod>([](TfrmStockSupplierMod& s) {
                Choose(s.cmbSupplier, 1);
                Type(s.edtSupplierCode, QStringLiteral("AC-COLA"));
                Type(s.edtSupplyUnitCost, QStringLiteral("18"));
                QTest::mouseClick(s.btnOk, Qt::LeftButton);
            });
            QTest::mouseClick(d->SupplierTab->Frm->btnAdd, Qt::LeftButton);
            if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
                f.grab().save(dir + QStringLiteral("/program_stock_item.png"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(RunObjectDialog(QStringLiteral("ExecuteAddStock"), nullptr, &items, nullptr, &window));
        items.Save();
        const int id = Value(QStringLiteral("select ID from tblStock where Description = 'Cola'")).toInt();
        ASSERT_NE(id, 0);
        EXPECT_EQ(Value(QStringLiteral("select Code from tblStock where ID = %1").arg(id)).toString(), code);
        EXPECT_FALSE(code.isEmpty());
        EXPECT_EQ(Value(QStringLiteral("select PLU from tblStock where ID = %1").arg(id)).toInt(), 1);
        EXPECT_EQ(Value(QStringLiteral("select Barcode from tblStock where ID = %1").arg(id)).toString(), QStringLiteral("a;b"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockSupplier where StockID = %1 and SupplierID = 1 "
                                       "and SupplierCode = 'AC-COLA'").arg(id)).toInt(), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockPriceLevel where StockID = %1 and Price = 1000000").arg(id)).toInt(), 2);
        EXPECT_EQ(Updates(QStringLiteral("1")), 2) << "one kind-10 row per terminal";

        // The category moves and the level-50 price changes.
        TStock item;
        item.ID = id;
        WhenModal<TfrmStockMod>([](TfrmStockMod& f) {
            auto* d = dynamic_cast<TddStockMod*>(TDialogDirector::ByForm(&f));
            Choose(f.cxCategory, 2);
            SetPrice(*d->PriceGrid, d->PriceRowCount() - 1, QStringLiteral("$3.75"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(RunObjectDialog(QStringLiteral("ExecuteModifyStock"), &item, nullptr, nullptr, &window));
        EXPECT_TRUE(item.TillDataChanged);
        EXPECT_EQ(Updates(QStringLiteral("2")), 2);
        EXPECT_EQ(Value(QStringLiteral("select CategoryID from tblStock where ID = %1").arg(id)).toInt(), 2);
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Price from tblStockPriceLevel where StockID = %1 and PriceLevelID = 50").arg(id)).toDouble(),
                         3.75);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, StockItemProgram, ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const auto& info) { return std::string(info.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL"); });

} // namespace
} // namespace bv
