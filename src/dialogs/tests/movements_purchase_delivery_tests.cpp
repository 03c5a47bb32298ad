// Purchase deliveries through their callers' steps, on both engines: a delivery against an open
// order with its costs, taxes and items, the refusals, the unscheduled entry by right, and the
// price review offered after a delivered delivery changed the supplier's cost.

#include "movements_fixture.h"

#include "dialogs/movements/purchase_delivery_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace bv::test {
namespace {

class PurchaseDeliveries : public MovementsTest {
protected:
    void SetUp() override
    {
        MovementsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (5, 589834)");
        // The lager carries the supplier's tax.
        lager->SupplierTaxExempt = false;
        lager->SetChanged();
        lager->Save();
        Run("insert into tblClerkType (ID, LogicalID, Description, OrganizationID) values (6, 6, 'Cellar', 1)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (9, 9, 'Lou', 6)");
        // Order PO-1 (tax 10 %): two cases of lager, one of cider of which two were delivered before.
        Run("insert into tblPurchaseOrder (ID, Ref, DateCreated, SupplierID, ClerkID, OrganizationID, LocationID, OrderState, TaxLevel) "
            "values (50, 'PO-1', ?, ?, 7, 1, 10, 'N', 10)",
            {QDateTime::currentDateTime(), supplier.ID});
        Run("insert into tblPurchaseOrderItem (PurchaseOrderID, StockID, BaseUnitQuantity, BaseUnitQuantityDelivered, BaseUnitPrice) "
            "values (50, ?, 48, 0, 0.0625), (50, ?, 12, 24, 0.2)",
            {lager->ID, cider->ID});
    }
    static void LeaveEdit(QLineEdit* e)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(e, &out);
    }
    static int Column(TddBASEDevExQuantumGridTab& tab, const QString& name)
    {
        for (int c = 0; c < int(tab.GridDirector->Columns().size()); ++c)
            if (tab.GridDirector->FieldNameByIndex(c) == name)
                return c;
        return -1;
    }
};

TEST_P(PurchaseDeliveries, ADeliveryAgainstAnOrderStoresItsCostsTaxesAndOutstandingQuantities)
{
    QStringList reviewed;
    RegisterObjectDialog(QStringLiteral("ExecuteQuickPriceWizard"), [&](TBASEObject*, TBASEObjectManager* list, const TClerk*, QObject*, bool&) {
        for (int i = 0; list && i < list->GetCount(); ++i)
            reviewed << QString::number(list->GetItem(i)->ID);
        return true;
    });
    bool stateKept = false;
    QString itemsTotal, costsTotal, deliveryTotal, computedTax, keptTax, restoredTax;
    double lagerExpected = -1, ciderExpected = -1;
    QStringList refusals;
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmPurchaseDeliveryMod>(w);
        if (!f)
            return false;
        auto* director = dynamic_cast<TddPurchaseDeliveryMod*>(TDialogDirector::ByForm(f));
        f->rdbClosed->setChecked(true);
        f->cmbOrderNumber->setCurrentIndex(f->cmbOrderNumber->findText(QStringLiteral("PO-1")));
        stateKept = f->rdbClosed->isChecked();
        TddPurchaseDeliveryItemDevExTab& tab = *director->ItemsTab();
        const int expected = Column(tab, QStringLiteral("QtyExpected"));
        for (int row = 0; row < tab.GetRecordCount(); ++row)
            (tab.Row(row)->Quantity.Stock->ID == lager->ID ? lagerExpected : ciderExpected) = tab.PopulateGridRow(row, expected).toDouble();
        f->cmbClerk->setCurrentIndex(f->cmbClerk->findData(7));
        TypeInto(f->edtDepositCost, QStringLiteral("25"));
        itemsTotal = f->edtItemsTotal->text();
        costsTotal = f->edtCostsTotal->text();
        deliveryTotal = f->edtOrderTotal->text();
        computedTax = f->edtSaleTaxInc->text();
        TypeInto(f->edtSaleTaxInc, QStringLiteral("5"));
        LeaveEdit(f->edtSaleTaxInc);
        keptTax = f->edtSaleTaxInc->text();
        TypeInto(f->edtSaleTaxInc, QStringLiteral("0"));
        LeaveEdit(f->edtSaleTaxInc);
        restoredTax = f->edtSaleTaxInc->text();
        TypeInto(f->edtSaleTaxInc, QStringLiteral("4"));
        LeaveEdit(f->edtSaleTaxInc);
        // The same stock again is refused by the item dialog.
        DriveModals({[&](QWidget* m) {
            auto* item = dynamic_cast<TfrmPurchaseOrderItemMod*>(m);
            if (!item || item->objectName() != QLatin1String("frmPurchaseDeliveryItemMod"))
                return false;
            Grab(item, QStringLiteral("movements_delivery_item"));
            item->chkShowAllStock->setChecked(true);
            for (int r = 0; r < item->cxStock->model()->rowCount(); ++r)
                if (item->cxStock->model()->index(r, 2).data().toString() == QLatin1String("LAG"))
                    item->cxStock->setCurrentIndex(r);
            QTest::mouseClick(item->btnOk, Qt::LeftButton);
            refusals << TakeMessages();
            QTest::mouseClick(item->btnCancel, Qt::LeftButton);
            return true;
        }});
        QTest::mouseClick(tab.Frm->btnAdd, Qt::LeftButton);
        // Paid without an invoice number is refused; with one it is taken.
        f->chkPayed->setChecked(true);
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        refusals << TakeMessages();
        TypeInto(f->edtInvoiceNumber, QStringLiteral("INV-7"));
        Grab(f, QStringLiteral("movements_delivery"));
        messages_->Answer(IDOK);  // more than ordered of the cider: go on
        messages_->Answer(IDYES); // review the prices
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
        if (f->isVisible()) {
            ADD_FAILURE() << "OK refused: " << TakeMessages().join('|').toStdString();
            f->reject();
        }
        return true;
    }});
    TmgrPurchaseDelivery deliveries;
    TakeMessages();
    ASSERT_TRUE(ExecuteAddPurchaseDelivery(&deliveries, nullptr, &clerk));
    UnregisterObjectDialog(QStringLiteral("ExecuteQuickPriceWizard"));

    EXPECT_TRUE(stateKept) << "choosing the order keeps the state radio";
    EXPECT_DOUBLE_EQ(lagerExpected, 2) << "two cases outstanding";
    EXPECT_DOUBLE_EQ(ciderExpected, 0) << "delivered beyond the order: never below 0";
    // 48 x 0.0625 for the lager; the cider has nothing outstanding; the deposit of 25 is taken off.
    EXPECT_EQ(itemsTotal, "$3.00");
    EXPECT_EQ(costsTotal, "-$25.00");
    EXPECT_EQ(deliveryTotal, "-$22.00");
    EXPECT_EQ(computedTax, "$0.27") << "the tax contained in 3.00 at 10 %";
    EXPECT_EQ(keptTax, "$5.00");
    EXPECT_EQ(restoredTax, "$0.27") << "0 brings back the computed value";
    ASSERT_GE(refusals.size(), 2);
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("is already in the current delivery."))) << refusals[0].toStdString();
    EXPECT_TRUE(refusals[1].contains(QStringLiteral("Paid deliveries must have an invoice number provided"))) << refusals[1].toStdString();

    const int id = Scalar("select ID from tblPurchaseDelivery where PurchaseOrderID = 50").toInt();
    ASSERT_NE(id, 0);
    EXPECT_DOUBLE_EQ(Scalar("select DepositCost from tblPurchaseDelivery where ID = ?", {id}).toDouble(), -25);
    EXPECT_DOUBLE_EQ(Scalar("select SalesTaxInclusive from tblPurchaseDelivery where ID = ?", {id}).toDouble(), 4);
    EXPECT_EQ(Scalar("select DeliveryState from tblPurchaseDelivery where ID = ?", {id}).toString(), "C");
    EXPECT_EQ(Scalar("select InvoiceNumber from tblPurchaseDelivery where ID = ?", {id}).toString(), "INV-7");
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQuantity from tblPurchaseDeliveryItem where PurchaseDeliveryID = ? and StockID = ?", {id, lager->ID})
                         .toDouble(),
                     48);
    EXPECT_TRUE(TakeMessages().contains(QStringLiteral("Purchase prices have changed, do you want to review your pricing for these items?")));
    EXPECT_TRUE(reviewed.contains(QString::number(lager->ID))) << reviewed.join(',').toStdString();
}

TEST_P(PurchaseDeliveries, OnlyAClerkWithTheRightIsOfferedAnUnscheduledDelivery)
{
    struct Case {
        int clerk;
        bool offered;
    };
    for (const Case c : {Case{7, true}, Case{9, false}}) {
        SCOPED_TRACE(c.clerk);
        TClerk who;
        who.ID = c.clerk;
        who.Load();
        bool offered = !c.offered;
        DriveModals({[&](QWidget* w) {
            auto* f = Modal<TfrmPurchaseDeliveryMod>(w);
            if (!f)
                return false;
            offered = f->cmbOrderNumber->findText(QStringLiteral("<UNSCHEDULED>")) >= 0;
            QTest::mouseClick(f->btnCancel, Qt::LeftButton);
            return true;
        }});
        TmgrPurchaseDelivery deliveries;
        EXPECT_FALSE(ExecuteAddPurchaseDelivery(&deliveries, nullptr, &who));
        EXPECT_EQ(offered, c.offered);
    }
    EXPECT_EQ(Count("tblPurchaseDelivery"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseDeliveries, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
