// The suite order items tab on both engines, hosted in a bare window: which lines are listed,
// what an edit of each column does to the order, the discount and service charge of the Options
// group, a package deleted with its parts, delivery times, the rights and the read-only mode;
// and the suite order dialog storing or dropping the order.

#include "dialogs_fixture.h"

#include "dialogs/venue/suite_order_dialog.h"
#include "dialogs/venue/suite_order_items_tab.h"
#include "objects/sales/clerk.h"
#include "ui/small_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace bv::test {
namespace {

// Suite 12 of the North family (bar 11, whose department adds 10 % tax) with customer Acme; an
// order for the Derby: A at 20.00 ordered 3, a package P (its part C linked to it), a free-text
// line D, a tip and a tax-rounding line; the event-day order holds one B.
class SuiteOrderItems : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterSuiteOrderProcedures();
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'Stadium')");
        Run("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'Added', 'N')");
        Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (1, 1, 'GST', 1, 10)");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID, TaxLevel01) values (1, 1, 'Suites', 1, 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (11, 11, 'Suite bar', 1)");
        Run("insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 11, 1)");
        Run("insert into tblSuite (ID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 'S12', 'Suite 12', 1, 1)");
        Run("insert into tblCustomer (ID, Name) values (5, 'Acme')");
        Run("insert into tblCustomerSuite (CustomerID, SuiteID) values (5, 1)");
        Run("insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)");
        Run("insert into tblStock (ID, Code, Description, PLU, CategoryID, StringPLU) values (1, 'A', 'Platter A', 100, 1, 'N'), "
            "(2, 'P', 'Party pack', 101, 1, 'N'), (3, 'C', 'Chips', 102, 1, 'N'), (4, 'D', 'Open food', 103, 1, 'Y'), "
            "(5, 'B', 'Beer B', 104, 1, 'N'), (6, 'T', 'Tip', 19503, 0, 'N'), (7, 'R', 'Rounding', 19782, 0, 'N')");
        Run("insert into tblServiceDescription (ID, Description, IsDefault, OrganizationID) values (1, 'Kick-off', 'Y', 1), "
            "(2, 'Half-time', 'N', 1)");
        Run("insert into tblSuiteDiscount (ID, Description, ChargeType, PercentValue, FixedValue, OrganizationID) values "
            "(1, 'Tenth', 'P', 10, 0, 1)");
        Run("insert into tblServiceCharge (ID, Description, ChargeType, PercentValue, FixedValue, ApplyTaxLevel1, OrganizationID) "
            "values (1, 'Fifteen', 'P', 15, 0, 'N', 1)");
        Run("insert into tblSuiteOrder (ID, OrderType) values (10, 'A'), (11, 'E')");
        Run("insert into tblSuiteOrderSummary (ID, OrderNumber, EventID, SuiteID, CustomerID, SuiteOrderADOID, SuiteOrderEDOID) "
            "values (1, '1', 1, 1, 5, 10, 11)");
        Run("insert into tblSuiteOrderItem (ID, SuiteOrderID, StockID, SellUnitQty, SellUnitPrice, LinkStockID, ServiceDescriptionID) "
            "values (1, 10, 1, 3, 20, 0, 1), (2, 10, 2, 1, 50, 2, 1), (3, 10, 3, 2, 0, 2, 1), (4, 10, 4, 1, 5, 0, 1), "
            "(5, 10, 6, 1, 0, 0, 0), (6, 10, 7, 0, 0, 0, 0), (7, 11, 5, 2, 8, 0, 1)");
    }
    void TearDown() override
    {
        tab_.reset();
        window_.reset();
        order_.reset();
        DialogsTest::TearDown();
    }
    // The stored order in the tab, hosted in a bare window.
    TddSuiteOrderDynamicOrderQuantumTab& Tab(QSuiteOrderType type = soAdvanceDayOrder)
    {
        tab_.reset();
        window_.reset();
        order_ = std::make_unique<TSuiteOrderDynamic>();
        order_->Event.ID = 1;
        order_->Suite.ID = 1;
        order_->Customer.ID = 5;
        order_->Initialize();
        window_ = std::make_unique<QTabWidget>();
        tab_ = std::make_unique<TddSuiteOrderDynamicOrderQuantumTab>();
        tab_->InitializePC(window_.get());
        tab_->SetSuiteOrderDynamic(order_.get());
        tab_->SetOrderType(type);
        tab_->ExecuteRefreshData();
        return *tab_;
    }
    int Column(const QString& name)
    {
        for (int c = 0; c < 20; ++c)
            if (tab_->GridDirector->FieldNameByIndex(c) == name)
                return c;
        return -1;
    }
    int Row(const QString& description) { return RowOf(*tab_, Column("StockDesc"), description); }
    QVariant Cell(const QString& description, const QString& column)
    {
        return tab_->PopulateGridRow(Row(description), Column(column));
    }
    // Types into a cell as the grid's editor hands it on.
    void Type(const QString& description, const QString& column, const QVariant& value)
    {
        auto* model = tab_->GridDirector->GridView()->model();
        const QModelIndex source = tab_->GridDirector->DataSource()->index(Row(description), Column(column));
        ASSERT_TRUE(model->setData(tab_->GridDirector->Proxy()->mapFromSource(source), value, Qt::EditRole));
    }
    QStringList Listed()
    {
        QStringList texts;
        for (int row = 0; row < tab_->GetRecordCount(); ++row)
            texts << tab_->PopulateGridRow(row, Column("StockDesc")).toString();
        return texts;
    }
    QSuiteOrder& Ado() { return *order_->Summary.AdvanceDayOrder; }

    std::unique_ptr<TSuiteOrderDynamic> order_;
    std::unique_ptr<QTabWidget> window_;
    std::unique_ptr<TddSuiteOrderDynamicOrderQuantumTab> tab_;
};

TEST_P(SuiteOrderItems, TheSystemLinesAreHiddenAndEachEditChangesTheOrder)
{
    Tab();
    EXPECT_EQ(Listed(), (QStringList{"Platter A", "Party pack", "Chips", "Open food"})) << "tip and tax rounding are never listed";
    EXPECT_EQ(Cell("Chips", "StockPackage").toString(), "Party pack");
    EXPECT_EQ(Cell("Platter A", "StockPackage").toString(), "None");
    EXPECT_EQ(Cell("Platter A", "DeliveryTime").toString(), "Kick-off");
    EXPECT_DOUBLE_EQ(Cell("Platter A", "TaxExc").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(Cell("Platter A", "Total").toDouble(), 66.0);
    Grab(window_.get(), QStringLiteral("suite_order_items_tab"));

    // 5 typed over 3 passes +2 ordered and nothing returned.
    QSuiteOrderItem* platter = tab_->Item(Row("Platter A"));
    Type("Platter A", "UnitQuantity", 5);
    EXPECT_DOUBLE_EQ(platter->SellUnitQty, 5);
    EXPECT_DOUBLE_EQ(platter->ReturnedSellUnitQty, 0);
    EXPECT_DOUBLE_EQ(Cell("Platter A", "Total").toDouble(), 110.0);
    Type("Platter A", "UnitReturned", 1);
    EXPECT_DOUBLE_EQ(platter->SellUnitQty, 5);
    EXPECT_DOUBLE_EQ(platter->ReturnedSellUnitQty, 1);
    Type("Open food", "UnitQuantity", QString());
    EXPECT_DOUBLE_EQ(tab_->Item(Row("Open food"))->SellUnitQty, 0) << "a cleared cell orders none";
    Type("Platter A", "UnitPrice", 22.5);
    EXPECT_DOUBLE_EQ(platter->SellUnitPrice, 22.5);
    Type("Platter A", "DeliveryTime", QStringLiteral("Half-time"));
    EXPECT_EQ(platter->ServiceDescriptionID, 2);
    Type("Platter A", "DeliveryTime", QStringLiteral("Never"));
    EXPECT_EQ(platter->ServiceDescriptionID, 0) << "an unknown text clears the delivery time";

    // Only a string PLU or a line with its own text takes a typed description.
    Type("Open food", "StockDesc", QStringLiteral("Oysters"));
    EXPECT_EQ(tab_->Item(Row("Oysters"))->GenericStockDescription, "Oysters");
    Type("Platter A", "StockDesc", QStringLiteral("Renamed"));
    EXPECT_TRUE(platter->GenericStockDescription.isEmpty());

    ASSERT_TRUE(order_->Finalize(false));
    EXPECT_EQ(Count("tblSuiteOrderItem", "ID = 1 and SellUnitQty = 5 and ReturnedSellUnitQty = 1 and SellUnitPrice = 22.5"), 1);
    EXPECT_EQ(Count("tblSuiteOrderItem", "ID = 4 and SellUnitQty = 0 and GenericStockDescription = 'Oysters'"), 1);
}

TEST_P(SuiteOrderItems, DiscountAndServiceChargeFollowTheCombosAndTheTypedAmounts)
{
    Tab();
    TfrmSuiteOrderDynamicOrderQuantumTab* f = tab_->Frm;
    int updates = 0;
    tab_->OnUpdateForm = [&] { ++updates; };
    // Items 60 + 50 + 5 = 115 with 11.50 tax added: a tenth of 126.50.
    f->cmbDiscount->showPopup();
    f->cmbDiscount->setCurrentIndex(f->cmbDiscount->findText("Tenth"));
    f->cmbDiscount->hidePopup();
    EXPECT_EQ(Ado().SuiteDiscountID, 1);
    EXPECT_EQ(f->edtDiscountTotal->text(), "$12.65");
    EXPECT_GT(updates, 0);

    f->cmbServiceCharge->showPopup();
    f->cmbServiceCharge->setCurrentIndex(f->cmbServiceCharge->findText("Fifteen"));
    f->cmbServiceCharge->hidePopup();
    EXPECT_EQ(Ado().ServiceChargeID, 1);
    EXPECT_EQ(f->edtServiceChargeSubTotal->text(), "$15.35") << "15 % of 115 less 12.65";

    // A typed discount selects the user-defined entry and recalculates only the service charge.
    f->edtDiscountTotal->setFocus();
    f->edtDiscountTotal->selectAll();
    QTest::keyClicks(f->edtDiscountTotal, "15");
    QTest::keyClick(f->edtDiscountTotal, Qt::Key_Return);
    EXPECT_EQ(f->cmbDiscount->currentIndex(), 0);
    EXPECT_EQ(f->cmbDiscount->currentText(), " <User Defined>");
    EXPECT_EQ(Ado().SuiteDiscountID, 0);
    EXPECT_DOUBLE_EQ(Ado().DiscountAmount, 15);
    EXPECT_EQ(f->edtDiscountTotal->text(), "$15.00");
    EXPECT_EQ(f->edtServiceChargeSubTotal->text(), "$15.00") << "15 % of 115 less 15";

    // A typed service charge clears the chosen one and is not recalculated.
    tab_->OnServiceChargeTyped(7.25);
    EXPECT_EQ(f->cmbServiceCharge->currentIndex(), 0);
    EXPECT_EQ(Ado().ServiceChargeID, 0);
    EXPECT_EQ(f->edtServiceChargeSubTotal->text(), "$7.25");
    EXPECT_EQ(f->edtServiceChargeTotal->text(), "$7.25");

    ASSERT_TRUE(order_->Finalize(false));
    EXPECT_EQ(Count("tblSuiteOrder", "ID = 10 and SuiteDiscountID = 0 and DiscountAmount = 15 and ServiceChargeID = 0 "
                                     "and ServiceChargeAmount = 7.25"),
              1);
}

TEST_P(SuiteOrderItems, DeletingAPackageRemovesItsParts)
{
    Tab();
    SelectRows(*tab_, {Row("Party pack")});
    DriveModals({[&](QWidget* w) {
        auto* f = Modal<TfrmDeleteObjectDevExQuantum>(w);
        if (!f)
            return false;
        f->btnDeleteAll->click();
        return true;
    }});
    tab_->ExecuteDeleteItem();
    EXPECT_EQ(Listed(), (QStringList{"Platter A", "Open food"}));
    ASSERT_TRUE(order_->Finalize(false));
    EXPECT_EQ(Count("tblSuiteOrderItem", "ID in (2, 3)"), 0);
    EXPECT_EQ(Count("tblSuiteOrderItem", "ID in (1, 4)"), 2);
}

TEST_P(SuiteOrderItems, DeliveryTimesOfNewLinesAndOfTheEventDayOrder)
{
    Tab();
    double amount = 0;
    // A new line takes the customer's default, then the delivery time chosen last.
    order_->AddStock(5, soAdvanceDayOrder, 1, 8, QString(), false, amount);
    tab_->ExecuteRefreshData();
    EXPECT_EQ(Cell("Beer B", "DeliveryTime").toString(), "Kick-off");
    Type("Platter A", "DeliveryTime", QStringLiteral("Half-time"));
    order_->AddStock(3, soAdvanceDayOrder, 1, 4, QString(), false, amount);
    tab_->ExecuteRefreshData();
    EXPECT_EQ(tab_->PopulateGridRow(tab_->GetRecordCount() - 1, Column("DeliveryTime")).toString(), "Half-time");
    EXPECT_TRUE(tab_->GridDirector->FieldByName("DeliveryTime")->Visible);

    const struct {
        const char* option;
        bool shown;
    } cases[] = {{"N", false}, {"Y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Run("delete from tblOrganizationOption");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3023, ?)", {QString(c.option)});
        Tab(soEventDayOrder);
        EXPECT_EQ(Listed(), QStringList{"Beer B"});
        EXPECT_EQ(tab_->GridDirector->FieldByName("DeliveryTime")->Visible, c.shown);
    }
}

TEST_P(SuiteOrderItems, RightsAndReadOnlyModeCloseWhatTheyGuard)
{
    Run("insert into tblClerkType (ID, LogicalID, Description) values (1, 1, 'Hosts'), (2, 2, 'Managers')");
    Run("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (2, 655374), (2, 65550), (2, 131086)");
    Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 1, 'Host', 1), (2, 2, 'Boss', 2)");
    const struct {
        int clerk;
        bool open;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clerk);
        Tab();
        tab_->InitializeSystemClerk(c.clerk, false);
        EXPECT_EQ(tab_->GridDirector->FieldByName("UnitPrice")->Editable, c.open);
        EXPECT_EQ(tab_->Frm->cmbDiscount->isEnabled(), c.open);
        EXPECT_EQ(tab_->Frm->edtDiscountTotal->isEnabled(), c.open);
        EXPECT_EQ(tab_->Frm->cmbServiceCharge->isEnabled(), c.open);
    }
    Tab();
    tab_->InitializeReadOnly();
    Type("Platter A", "UnitQuantity", 9);
    EXPECT_DOUBLE_EQ(tab_->Item(Row("Platter A"))->SellUnitQty, 3);
    EXPECT_FALSE(tab_->Frm->btnDelete->isEnabled());
    EXPECT_FALSE(tab_->Frm->dxOptions->isEnabled());
    tab_->InitializeFormTaxStatus(true);
    EXPECT_FALSE(tab_->GridDirector->FieldByName("TaxInc")->Visible);
}

TEST_P(SuiteOrderItems, TheDialogStoresTheOrderOnOkAndDropsItOnCancel)
{
    const auto drive = [&](bool ok) {
        DriveModals({[&, ok](QWidget* w) {
            auto* f = Modal<TfrmSuiteOrderMod>(w);
            if (!f)
                return false;
            auto* director = dynamic_cast<TddSuiteOrderMod*>(TDialogDirector::ByForm(f));
            f->cmbEvent->setCurrentIndex(f->cmbEvent->findText("Derby"));
            f->cmbSuiteCustomer->setCurrentIndex(f->cmbSuiteCustomer->findText("Suite 12 - Acme"));
            TddSuiteOrderDynamicOrderQuantumTab& items = director->Items();
            const int row = RowOf(items, 0, "Platter A");
            auto* model = items.GridDirector->GridView()->model();
            model->setData(items.GridDirector->Proxy()->mapFromSource(items.GridDirector->DataSource()->index(row, 1)), 7, Qt::EditRole);
            if (ok)
                Grab(f, QStringLiteral("suite_order_dialog"));
            QTest::mouseClick(ok ? f->btnOk : f->btnCancel, Qt::LeftButton);
            return true;
        }});
    };
    drive(false);
    EXPECT_FALSE(ExecuteModifySuiteOrder(nullptr, nullptr));
    EXPECT_EQ(Count("tblSuiteOrderItem", "ID = 1 and SellUnitQty = 3"), 1) << "Cancel leaves the order unchanged";
    drive(true);
    EXPECT_TRUE(ExecuteModifySuiteOrder(nullptr, nullptr));
    EXPECT_EQ(Count("tblSuiteOrderItem", "ID = 1 and SellUnitQty = 7"), 1);
    EXPECT_EQ(Count("tblSuiteOrderSummary"), 1) << "the stored order, not a second one";
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiteOrderItems, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
