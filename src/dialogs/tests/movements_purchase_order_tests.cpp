// Purchase orders through their callers' steps, on both engines: a new order with its items, the
// states OK stores, an order closed meanwhile, and the follow-ups after the save.

#include "movements_fixture.h"

#include "dialogs/movements/movements_common.h"
#include "dialogs/movements/paged_lookup.h"
#include "dialogs/movements/purchase_order_dialog.h"
#include "objects/stock/purchase_delivery.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>

namespace bv::test {
namespace {

class PurchaseOrders : public MovementsTest {
protected:
    // A stored order of the supplier with one line of `ordered` cases of lager, `delivered` of
    // them delivered already.
    int StoredOrder(const QString& ref, const QString& state, double ordered = 2, double delivered = 0)
    {
        Run("insert into tblPurchaseOrder (Ref, DateCreated, SupplierID, ClerkID, OrganizationID, LocationID, OrderState) "
            "values (?, ?, ?, 7, 1, 10, ?)",
            {ref, QDateTime::currentDateTime(), supplier.ID, state});
        const int id = Scalar("select ID from tblPurchaseOrder where Ref = ?", {ref}).toInt();
        Run("insert into tblPurchaseOrderItem (PurchaseOrderID, StockID, BaseUnitQuantity, BaseUnitQuantityDelivered, BaseUnitPrice) "
            "values (?, ?, ?, ?, 0.0625)",
            {id, lager->ID, ordered * 24, delivered * 24});
        return id;
    }
    static TfrmPurchaseOrderItemMod* ItemForm(QWidget* w)
    {
        auto* f = dynamic_cast<TfrmPurchaseOrderItemMod*>(w);
        return f && f->objectName() == QLatin1String("frmPurchaseOrderItemMod") ? f : nullptr;
    }
    // Picks the stock of that code in the item dialog's lookup.
    static bool PickStock(TfrmPurchaseOrderItemMod* f, const QString& code)
    {
        auto* model = f->cxStock->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->index(r, c).data().toString() == code) {
                    f->cxStock->setCurrentIndex(r);
                    return true;
                }
        return false;
    }
};

TEST_P(PurchaseOrders, ANewOrderTakesItsItemsThroughTheItemDialogAndIsStoredWithThem)
{
    UseReportDouble();
    bool readOnlyWithoutSupplier = false, editableWithSupplier = false;
    int supplierRows = -1, allRows = -1;
    QStringList refusals;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmPurchaseOrderMod>(w);
        if (!f)
            return false;
        auto* director = dynamic_cast<TddPurchaseOrderModModeless*>(TDialogDirector::ByForm(f));
        readOnlyWithoutSupplier = director->ItemsTab()->IsReadOnly() && !director->ItemsTab()->Frm->btnAdd->isEnabled();
        f->cmbSupplier->setCurrentIndex(f->cmbSupplier->findData(supplier.ID));
        editableWithSupplier = !director->ItemsTab()->IsReadOnly();
        if (!editableWithSupplier) {
            f->reject();
            return true;
        }
        f->cmbClerk->setCurrentIndex(f->cmbClerk->findData(7));
        // Two lines through the item dialog: a refused quantity 0, then "Continue" and OK.
        DriveModals({[&](QWidget* m) {
                         auto* item = ItemForm(m);
                         if (!item)
                             return false;
                         supplierRows = item->cxStock->model()->rowCount();
                         item->chkShowAllStock->setChecked(true);
                         allRows = item->cxStock->model()->rowCount();
                         item->chkShowAllStock->setChecked(false);
                         PickStock(item, QStringLiteral("LAG"));
                         TypeInto(item->edtQuantity, QStringLiteral("0"));
                         QTest::mouseClick(item->btnContinue, Qt::LeftButton);
                         refusals = TakeMessages();
                         TypeInto(item->edtQuantity, QStringLiteral("2"));
                         QTest::mouseClick(item->btnContinue, Qt::LeftButton);
                         return true;
                     },
                     [&](QWidget* m) {
                         auto* item = ItemForm(m);
                         if (!item)
                             return false;
                         Grab(item, QStringLiteral("movements_purchase_order_item"));
                         PickStock(item, QStringLiteral("CID"));
                         TypeInto(item->edtQuantity, QStringLiteral("1"));
                         QTest::mouseClick(item->btnOk, Qt::LeftButton);
                         return true;
                     }});
        QTest::mouseClick(director->ItemsTab()->Frm->btnAdd, Qt::LeftButton);
        Grab(f, QStringLiteral("movements_purchase_order"));
        f->mnuPrint->trigger();
        return true;
    }});
    TmgrPurchaseOrder orders;
    ASSERT_TRUE(ExecuteAddPurchaseOrder(&orders, nullptr, &clerk));
    EXPECT_TRUE(readOnlyWithoutSupplier);
    EXPECT_TRUE(editableWithSupplier);
    EXPECT_EQ(supplierRows, 2) << "only the supplier's items";
    EXPECT_EQ(allRows, 3);
    ASSERT_FALSE(refusals.isEmpty());
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("Must enter a non-zero quantity."))) << refusals.first().toStdString();
    const int id = Scalar("select ID from tblPurchaseOrder where SupplierID = ?", {supplier.ID}).toInt();
    ASSERT_NE(id, 0);
    EXPECT_EQ(Scalar("select OrderState from tblPurchaseOrder where ID = ?", {id}).toString(), "N");
    EXPECT_EQ(Scalar("select ClerkID from tblPurchaseOrder where ID = ?", {id}).toInt(), 7);
    // Quantities in base units: two cases of 24, one of 12.
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQuantity from tblPurchaseOrderItem where PurchaseOrderID = ? and StockID = ?", {id, lager->ID}).toDouble(), 48);
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQuantity from tblPurchaseOrderItem where PurchaseOrderID = ? and StockID = ?", {id, cider->ID}).toDouble(), 12);
    const QStringList calls = ReportCalls();
    ASSERT_EQ(calls.size(), 1) << "the print follow-up reaches the report library";
    EXPECT_TRUE(calls.first().contains(QStringLiteral("name='PurchaseOrder' value='%1'").arg(id))) << calls.first().toStdString();
}

TEST_P(PurchaseOrders, OKStoresTheStateTheRadiosGiveAndClosingRemovesOpenDeliveries)
{
    struct Case {
        const char* name;
        const char* stored; // state when opened
        bool close;         // "Closed" checked
        const char* saved;
        bool warned;
    };
    const Case cases[] = {
        {"submitted confirmed as pending", "S", false, "N", false},
        {"closed unsatisfied", "N", true, "C", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ref = QStringLiteral("PO-%1").arg(++n);
        const int id = StoredOrder(ref, QLatin1String(c.stored));
        Run("insert into tblPurchaseDelivery (PurchaseOrderID, OrderNumber, DeliveryState, ClerkID, LocationID) values (?, ?, 'N', 7, 10)",
            {id, ref});
        TPurchaseOrder order;
        order.ID = id;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmPurchaseOrderMod>(w);
            if (!f)
                return false;
            if (c.close)
                f->rdbClosed->setChecked(true);
            QTest::mouseClick(f->abtnOK, Qt::LeftButton);
            return true;
        }});
        TakeMessages();
        ASSERT_TRUE(ExecuteModifyPurchaseOrder(&order, nullptr, &clerk));
        const bool warned = !TakeMessages().filter(QStringLiteral("This order will be closed without being fully satisfied.")).isEmpty();
        EXPECT_EQ(Scalar("select OrderState from tblPurchaseOrder where ID = ?", {id}).toString(), QLatin1String(c.saved));
        EXPECT_EQ(Scalar("select SupplierID from tblPurchaseOrder where ID = ?", {id}).toInt(), supplier.ID) << "the supplier stays";
        EXPECT_EQ(warned, c.warned);
        EXPECT_EQ(Count("tblPurchaseDelivery", "PurchaseOrderID = ? and IsDeleted = 'N'", {id}), c.close ? 0 : 1);
    }
}

TEST_P(PurchaseOrders, AnOrderCompletedMeanwhileIsNotSavedAgain)
{
    const int id = StoredOrder(QStringLiteral("PO-9"), QStringLiteral("N"));
    TPurchaseOrder order;
    order.ID = id;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmPurchaseOrderMod>(w);
        if (!f)
            return false;
        // Another workstation completes it while the dialog is open.
        Run("update tblPurchaseOrder set OrderState = 'C', SupplierRef = 'elsewhere' where ID = ?", {id});
        TypeInto(f->edtSupplierRef, QStringLiteral("mine"));
        QTest::mouseClick(f->abtnOK, Qt::LeftButton);
        return true;
    }});
    TakeMessages();
    EXPECT_FALSE(ExecuteModifyPurchaseOrder(&order, nullptr, &clerk));
    EXPECT_EQ(TakeMessages(), QStringList{"Purchase Order PO-9 is already closed.  Order cannot be saved"});
    EXPECT_EQ(Scalar("select SupplierRef from tblPurchaseOrder where ID = ?", {id}).toString(), "elsewhere");
}

// No distributor exchange is set up here: the order is neither noted nor marked as sent.
TEST_P(PurchaseOrders, ElectronicSubmissionWithoutAnExchangeLeavesTheOrderUnsent)
{
    const int id = StoredOrder(QStringLiteral("PO-E"), QStringLiteral("N"));
    TPurchaseOrder order;
    order.ID = id;
    bool offered = false;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmPurchaseOrderMod>(w);
        if (!f)
            return false;
        offered = f->mnuSubmit->isEnabled() && f->mnuEmail->isEnabled();
        f->mnuSubmit->trigger();
        return true;
    }});
    ASSERT_TRUE(ExecuteModifyPurchaseOrder(&order, nullptr, &clerk));
    EXPECT_TRUE(offered) << "service type 1 and a first contact e-mail";
    EXPECT_EQ(Scalar("select OrderSent from tblPurchaseOrder where ID = ?", {id}).toString(), "N");
    EXPECT_FALSE(Scalar("select Comments from tblPurchaseOrder where ID = ?", {id})
                    .toString()
                    .contains(QStringLiteral("Electronic Submission completed Successfully on ")));
}

TEST_P(PurchaseOrders, TheItemLookupReadsItsRowsAPageAtATimeAsItsDropDownScrolls)
{
    Run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
        "insert into tblStock (Code, Description, StockType, CategoryID) select 'B' || i, 'Bulk ' || i, 'S', 1 from n");
    Run("insert into tblStockSupplier (StockID, SupplierID, SupplierCode) select ID, ?, Code from tblStock where Description like 'Bulk %'",
        {supplier.ID});
    TPurchaseOrder order;
    order.SupplierID = supplier.ID;
    order.OrganizationID = 1;
    TddPurchaseOrderItemMod item(nullptr);
    item.InitializePurchaseOrder(&order);
    TcxExtLookupComboBox* combo = item.Frm->cxStock;
    auto* rows = dynamic_cast<TPagedLookupModel*>(combo->model());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->rowCount(), TPagedLookupModel::PageRows) << "one page on opening";

    // Scrolled to the bottom, the drop-down asks for the next pages; none overlaps another.
    combo->showPopup();
    for (int i = 0; i < 10 && rows->canFetchMore({}); ++i) {
        combo->DropDown()->scrollToBottom();
        QApplication::processEvents();
    }
    combo->hidePopup();
    ASSERT_EQ(rows->rowCount(), 252) << "the supplier's two items of the fixture and the 250";
    QSet<QString> ids;
    for (int r = 0; r < rows->rowCount(); ++r)
        ids.insert(rows->Value(r, QStringLiteral("SID")).toString());
    EXPECT_EQ(ids.size(), 252);

    // A row past the pages read is found by reading on, and chosen as the user would.
    LoadSupplierStockLookup(*rows, supplier.ID, 1, false);
    ASSERT_EQ(rows->PagesRead(), 1);
    const int lagerRow = rows->RowOf(QStringLiteral("SID"), lager->ID);
    ASSERT_GE(lagerRow, TPagedLookupModel::PageRows);
    EXPECT_EQ(rows->Value(lagerRow, QStringLiteral("SCODE")).toString(), "LAG");
    combo->setCurrentIndex(lagerRow);
    EXPECT_EQ(item.Working.Quantity.Stock->ID, lager->ID);
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseOrders, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
