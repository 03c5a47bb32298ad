// The movement dialogs in the running program, database mode on both engines: a clerk of the
// site database orders stock, receives it against the order, transfers it to two bars with the
// docket printed by the report library in the program folder, and starts a stock take, each
// through the dialogs' entry functions; the site database holds each result.

#include "app/ui_seams.h"
#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/settings_record.h"
#include "dialogs/dialogs_module.h"
#include "dialogs/movements/purchase_delivery_dialog.h"
#include "dialogs/movements/purchase_order_dialog.h"
#include "dialogs/movements/stock_take_dialog.h"
#include "dialogs/movements/stock_transfer_dialog.h"
#include "shell/frm_main.h"
#include "ui/small_dialogs.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "program_engine.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace bv {
namespace {

// Answers the next modal form that `drive` accepts (it returns false for any other).
void WhenModal(std::function<bool(QWidget*)> drive)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !drive(modal))
            return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

// Answers every message form of the program with its first button (OK, Yes), keeping the texts.
QTimer* AnswerMessages(QStringList& texts)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&texts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("frmVemraMessage") || !modal->isVisible())
            return;
        if (auto* text = modal->findChild<QLabel*>(QStringLiteral("lblText")))
            texts << text->text().simplified();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    timer->start();
    return timer;
}

void Grab(QWidget* form, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR"); !dir.isEmpty())
        form->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class StockMovementsProgram : public test::ProgramEngineTest {
protected:
    void SetUp() override
    {
        ProgramEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID, Warehouse, TransferFromLocationID) values "
            "(10, 10, 'Bar1', 'Main bar', 1, 'N', 11), (11, 11, 'Store', 'Back store', 1, 'Y', 0), (12, 12, 'Deck', 'Deck bar', 1, 'N', 11)");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Drinks', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1)");
        Run("insert into tblClerkType (ID, LogicalID, Description, OrganizationID) values (5, 5, 'Managers', 1)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (7, 7, 'Sam', 5)");
        Run("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (5, 655370), (5, 589834)");
        Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (5, 1)");
        Run("insert into tblSupplier (ID, LogicalID, Code, Description, OrganizationID, LeadTimeDays) values (3, 3, 'S1', 'Brewer', 1, 3)");
        Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, Saleable, TransferUnitBaseQty) values "
            "(20, 'LAG', 'Lager', 1, 'S', 'Y', 24)");
        Run("insert into tblStockSupplier (StockID, SupplierID, SupplierCode, SupplyUnitCost, SupplyUnitBaseQty, TaxType) values "
            "(20, 3, 'SUP-LAG', 1.5, 24, 'I')");
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, 20, 30)");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_CAILMOR), home_.File(QStringLiteral("Cailmor.so"))));
        qputenv("BV_CAILMOR_LOG", home_.File(QStringLiteral("reports.log")).toLocal8Bit());
    }
    QStringList ReportCalls()
    {
        QFile f(home_.File(QStringLiteral("reports.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }
};

TEST_P(StockMovementsProgram, AClerkOrdersReceivesTransfersAndCountsStockThroughTheDialogs)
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
        TClerk clerk;
        clerk.ID = 7;
        clerk.Load();
        ASSERT_TRUE(clerk.DB()->IsLoaded());
        QStringList messages;
        QTimer* answering = AnswerMessages(messages);

        // An order of two cases of lager.
        WhenModal([](QWidget* w) {
            auto* f = dynamic_cast<TfrmPurchaseOrderMod*>(w);
            if (!f)
                return false;
            f->cmbSupplier->setCurrentIndex(f->cmbSupplier->findData(3));
            f->cmbClerk->setCurrentIndex(f->cmbClerk->findData(7));
            f->cmbLocation->setCurrentIndex(f->cmbLocation->findData(10));
            auto* director = dynamic_cast<TddPurchaseOrderModModeless*>(TDialogDirector::ByForm(f));
            WhenModal([](QWidget* m) {
                auto* item = dynamic_cast<TfrmPurchaseOrderItemMod*>(m);
                if (!item || item->objectName() != QLatin1String("frmPurchaseOrderItemMod"))
                    return false;
                item->cxStock->setCurrentIndex(0);
                item->edtQuantity->clear();
                QTest::keyClicks(item->edtQuantity, QStringLiteral("2"));
                QTest::mouseClick(item->btnOk, Qt::LeftButton);
                return true;
            });
            QTest::mouseClick(director->ItemsTab()->Frm->btnAdd, Qt::LeftButton);
            Grab(f, QStringLiteral("program_purchase_order"));
            QTest::mouseClick(f->abtnOK, Qt::LeftButton);
            return true;
        });
        TmgrPurchaseOrder orders;
        EXPECT_TRUE(RunObjectDialog(QStringLiteral("ExecuteAddPurchaseOrder"), nullptr, &orders, &clerk, &window));
        const int order = Value(QStringLiteral("select ID from tblPurchaseOrder where SupplierID = 3")).toInt();
        ASSERT_NE(order, 0);
        EXPECT_EQ(Value(QStringLiteral("select BaseUnitQuantity from tblPurchaseOrderItem where StockID = 20")).toDouble(), 48);

        // The delivery of the whole order, delivered: the order is satisfied and closes.
        WhenModal([](QWidget* w) {
            auto* f = dynamic_cast<TfrmPurchaseDeliveryMod*>(w);
            if (!f)
                return false;
            f->rdbClosed->setChecked(true);
            f->cmbOrderNumber->setCurrentIndex(f->cmbOrderNumber->count() - 1);
            f->cmbClerk->setCurrentIndex(f->cmbClerk->findData(7));
            Grab(f, QStringLiteral("program_purchase_delivery"));
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            return true;
        });
        TmgrPurchaseDelivery deliveries;
        EXPECT_TRUE(RunObjectDialog(QStringLiteral("ExecuteAddPurchaseDelivery"), nullptr, &deliveries, &clerk, &window));
        EXPECT_EQ(Value(QStringLiteral("select DeliveryState from tblPurchaseDelivery where PurchaseOrderID = %1").arg(order)).toString(), "C");
        EXPECT_EQ(Value(QStringLiteral("select OrderState from tblPurchaseOrder where ID = %1").arg(order)).toString(), "C");
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("select Quantity from tblLocationStock where LocationID = 10 and StockID = 20")).toDouble(), 78);

        // Two crates to each bar, printed.
        WhenModal([](QWidget* w) {
            auto* f = dynamic_cast<TfrmStockTransferMod*>(w);
            if (!f)
                return false;
            auto* director = dynamic_cast<TddStockTransferMod*>(TDialogDirector::ByForm(f));
            f->chkReplicationMode->setChecked(true);
            for (int i = 0; i < f->cmbTransferTo->count(); ++i)
                if (const int id = f->cmbTransferTo->item(i)->data(Qt::UserRole).toInt(); id == 10 || id == 12)
                    f->cmbTransferTo->item(i)->setCheckState(Qt::Checked);
            TddStockTransferDynamicLocationQuantumTab* bar = director->TabOf(10);
            QTest::mouseClick(bar->Frm->btnAddBlank, Qt::LeftButton);
            QAbstractItemModel* model = bar->GridDirector->GridView()->model();
            const auto cell = [bar](int column) { return bar->GridDirector->Proxy()->mapFromSource(bar->GridDirector->DataSource()->index(0, column)); };
            model->setData(cell(1), QStringLiteral("LAG"), Qt::EditRole);
            model->setData(cell(5), QStringLiteral("2"), Qt::EditRole);
            Grab(f, QStringLiteral("program_stock_transfer"));
            QTest::mouseClick(f->btnOkAndPrint, Qt::LeftButton);
            return true;
        });
        EXPECT_TRUE(RunObjectDialog(QStringLiteral("ExecuteModifyStockTransfer"), nullptr, nullptr, &clerk, &window));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockTransferItem where StockID = 20 and BaseUnitQty = 48")).toInt(), 2);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockTransfer where Printed = 'Y' and TransferState = 'P'")).toInt(), 2);
        EXPECT_EQ(ReportCalls().filter(QStringLiteral("name='StockTransfer'")).size(), 2);

        // A stock take of the main bar, confirmed.
        WhenModal([](QWidget* w) {
            auto* f = dynamic_cast<TfrmStockTakeDynamicMod*>(w);
            if (!f)
                return false;
            auto* director = dynamic_cast<TddStockTakeDynamicMod*>(TDialogDirector::ByForm(f));
            WhenModal([](QWidget* m) {
                auto* select = dynamic_cast<TfrmSelectListQuantum*>(m);
                if (!select)
                    return false;
                QAbstractItemModel* model = select->cxReview->View()->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c)
                        if (model->index(r, c).data().toString() == QLatin1String("Main bar"))
                            select->cxReview->View()->selectRow(r);
                select->btnOK->click();
                return true;
            });
            QTest::mouseClick(director->LocationsTab()->Frm->btnAdd, Qt::LeftButton);
            // A snapshot as of three days ago: both questions answered yes, then off the main thread.
            WhenModal([](QWidget* m) {
                auto* picker = dynamic_cast<TfrmDateTimePicker*>(m);
                if (!picker)
                    return false;
                picker->dtp->setDate(QDate::currentDate().addDays(-3));
                QTest::mouseClick(picker->btnOk, Qt::LeftButton);
                return true;
            });
            QTest::mouseClick(director->LocationsTab()->Frm->dxWizardSnapshot, Qt::LeftButton);
            f->findChild<QLineEdit*>(QStringLiteral("edtDescription"))->setText(QStringLiteral("Month end"));
            Grab(f, QStringLiteral("program_stock_take"));
            QTest::mouseClick(f->btnOk, Qt::LeftButton);
            return true;
        });
        EXPECT_EQ(ExecuteModifyStockTake(1, &window, &clerk, false), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from tblStockTakeLocation L join tblStockTake T on T.ID = L.StockTakeID "
                                       "where T.Description = 'Month end' and L.LocationID = 10 and L.SnapShotTaken = 'Y'"))
                      .toInt(),
                  1);
        EXPECT_EQ(messages.filter(QStringLiteral("Taking a snapshot for a particular day")).size(), 1) << messages.join('|').toStdString();
        EXPECT_FALSE(messages.filter(QStringLiteral("has been satisfied")).isEmpty()) << messages.join('|').toStdString();
        answering->stop();
        answering->deleteLater();
        runner.FormDestroy();
    }
    ShutdownCore();
}

INSTANTIATE_TEST_SUITE_P(Engines, StockMovementsProgram,
                         ::testing::Values(TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL),
                         [](const ::testing::TestParamInfo<TDatabaseEngine>& i) {
                             return std::string(i.param == TDatabaseEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
} // namespace bv
