// External orders on both engines: lines with tax through the order's tax configuration,
// discount and freight, payments charged through a stand-in card check, numbering under two
// writers, stock counts and the commit.

#include "support_fixture.h"

#include "platform/program_folder.h"
#include "objects/support/external_order.h"
#include "platform/exception.h"

#include <QFile>

namespace bv::test {
namespace {

// Stands in for the card path: answers every request with the outcome it is given.
class CardCheckDouble : public IExternalOrderCardCheck {
public:
    TExternalOrderCardOutcome Check(const TExternalOrderCardRequest& request) override
    {
        requests.push_back(request);
        if (throws)
            throw Exception("the terminal did not answer");
        return outcome;
    }
    TExternalOrderCardOutcome outcome;
    bool throws = false;
    std::vector<TExternalOrderCardRequest> requests;
};

class ExternalOrders : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterExternalOrderProcedures();
        TaxLevel(1, 8.25, false); // added on top
        TaxLevel(2, 10, true);    // contained in the price
        configID = Insert("insert into tblExternalOrderTaxConfiguration (Description, AppliedTaxLevel1ID, AppliedTaxLevel2ID) "
                          "values ('Home state', 1, 2)");
        clerkID = Insert("insert into tblClerk (LogicalID, FullName) values (31, 'Ada Morrow')");
        widgetID = Insert("insert into tblStock (PLU, Code, Description) values (100, 'W1', 'Widget')");
        gadgetID = Insert("insert into tblStock (PLU, Code, Description) values (200, 'G1', 'Gadget')");
        freightID = Insert("insert into tblStock (PLU, Code, Description) values (19499, 'FR', 'Freight')");
        cashID = Insert("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (1, 1, 'Cash', 'N')");
        cardID = Insert("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (2, 5, 'Visa', 'Y')");
        invoiceID = Insert("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 9992, 'Invoice', 'N')");
    }
    void TearDown() override
    {
        SetExternalOrderCardCheck(nullptr);
        SupportTest::TearDown();
    }

    std::unique_ptr<QExternalOrder> NewOrder()
    {
        auto order = std::make_unique<QExternalOrder>();
        order->Clear();
        order->InitializeSet({qf_EO_OrderItems, qf_EO_Transactions});
        order->ExternalOrderTaxConfigurationID = configID;
        order->ClerkID = clerkID;
        order->PriceLevelID = 1;
        return order;
    }
    QExternalOrderItem* Line(QExternalOrder& order, int plu, double qty, double price, double returned = 0)
    {
        QExternalOrderItem* line = order.OrderItems.ObjectByStock_PLU(plu, true);
        EXPECT_NE(line, nullptr) << plu;
        line->UnitQty = qty;
        line->ReturnQty = returned;
        line->UnitPrice = price;
        line->Recalculate(order.PriceLevelID);
        return line;
    }
    QExternalOrderTransaction* Payment(QExternalOrder& order, int media, double amount, double tip = 0)
    {
        QExternalOrderTransaction* t = order.Transactions.Add();
        t->Clear();
        t->MediaID = media;
        t->MediaIsCreditCard = media == cardID;
        t->MediaLogicalID = media == invoiceID ? 9992 : 0;
        t->Amount = amount;
        t->TipAmount = tip;
        return t;
    }
    std::unique_ptr<QExternalOrder> Reload(int id)
    {
        auto order = std::make_unique<QExternalOrder>();
        order->InitializeSet({qf_EO_OrderItems, qf_EO_Transactions});
        order->ID = id;
        EXPECT_TRUE(order->Load());
        return order;
    }

    int configID = 0, clerkID = 0, widgetID = 0, gadgetID = 0, freightID = 0, cashID = 0, cardID = 0, invoiceID = 0;
};

TEST_P(ExternalOrders, AnOrderWithTaxDiscountFreightAndPaymentsAddsUpToTheCent)
{
    auto order = NewOrder();
    order->GenerateUniqueOrderNumber();
    QExternalOrderItem* widgets = Line(*order, 100, 3, 12.50);
    QExternalOrderItem* gadgets = Line(*order, 200, 2, 20.00);
    gadgets->IsDiscountable = false;
    QExternalOrderItem* freight = Line(*order, FreightPLU, 1, 0);
    freight->IsDiscountable = false;
    order->SetFreightAmount(9.95);
    order->ApplyDiscount(false, 7.5);
    EXPECT_DOUBLE_EQ(widgets->OrderDiscountAmount, 7.5); // the only discountable line takes it all
    EXPECT_DOUBLE_EQ(gadgets->OrderDiscountAmount, 0);
    Payment(*order, cashID, 50);
    order->Save();
    ASSERT_NE(order->ID, 0);
    EXPECT_EQ(order->OrderNumber, "1");

    auto stored = Reload(order->ID);
    EXPECT_EQ(stored->State, "P");
    ASSERT_EQ(stored->OrderItems.GetCount(), 3);
    const auto& items = stored->OrderItems;
    EXPECT_DOUBLE_EQ(items.CalculatedTotal_ExcludingTax(), 77.50); // the freight line is no goods
    EXPECT_DOUBLE_EQ(items.CalculatedTaxExclusive(), 6.39);      // 3.09 + 3.30
    EXPECT_DOUBLE_EQ(items.CalculatedTaxInclusive(), 7.05);      // 3.41 + 3.64
    EXPECT_DOUBLE_EQ(items.CalculatedTotal_IncludingTax(), 83.89);
    const auto broken = items.CalculatedTaxBrokenOut();
    EXPECT_DOUBLE_EQ(broken[0], 0);    // level 1 contained
    EXPECT_DOUBLE_EQ(broken[1], 6.39); // level 1 added
    EXPECT_DOUBLE_EQ(broken[2], 7.05); // level 2 contained
    EXPECT_DOUBLE_EQ(stored->GetFreightAmount(), 9.95);
    std::array<double, 8> freightTax{};
    ASSERT_NE(stored->FreightTaxBrokenOut(freightTax), nullptr);
    EXPECT_NEAR(freightTax[1], 9.95 * 0.0825, 1e-9);
    EXPECT_DOUBLE_EQ(stored->GetTotalOrderDiscountAmount(), 7.5);
    EXPECT_EQ(stored->Transactions.GetCount(), 1);
    EXPECT_EQ(stored->Transactions.GetItem(0)->MediaDescription, "Cash");
    EXPECT_DOUBLE_EQ(stored->Transactions.CalculatedTotalPayment(), 50);

    // A line without tax, whatever the configuration.
    QExternalOrderItem* g = stored->OrderItems.ObjectByStock_PLU(200, false);
    g->IsTaxable = false;
    g->Recalculate(1);
    EXPECT_DOUBLE_EQ(g->GetTaxExclusive() + g->GetTaxInclusive(), 0);

    stored->CommitOrder();
    EXPECT_EQ(Scalar("select State from tblExternalOrder where ID = ?", {stored->ID}).toString(), "C");
    stored->Save(); // marked changed by the commit; writes the committed state back, not the open one
    EXPECT_EQ(Scalar("select State from tblExternalOrder where ID = ?", {stored->ID}).toString(), "C");
    EXPECT_THROW(stored->CommitOrder(), Exception) << "a committed order is not committed twice";
}

TEST_P(ExternalOrders, ACardChargeIsRecordedOnlyWhenApproved)
{
    struct Case {
        const char* name;
        bool seam;
        TCardCheckResult result;
        bool throws;
        bool paid;
    };
    const Case cases[] = {{"approved", true, TCardCheckResult::Approved, false, true},
                          {"declined", true, TCardCheckResult::Declined, false, false},
                          {"failed", true, TCardCheckResult::Failed, false, false},
                          {"terminal gone", true, TCardCheckResult::Approved, true, false},
                          {"no card path", false, TCardCheckResult::Approved, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardCheckDouble check;
        check.outcome = {c.result, "RECEIPT " + QString(c.name), "AUTH-" + QString(c.name), {}};
        check.throws = c.throws;
        SetExternalOrderCardCheck(c.seam ? &check : nullptr);

        auto order = NewOrder();
        order->GenerateUniqueOrderNumber();
        Line(*order, 100, 1, 12.34);
        QExternalOrderTransaction* card = Payment(*order, cardID, 12.34, 1);
        card->CardNumber = "4111111111111111";
        card->CardExpiry = "12/29";
        card->Notes = "phone order";
        order->Save();
        ASSERT_NE(card->ID, 0);

        EXPECT_EQ(card->PerformCreditCardPayment(eotPaid, 4, 0, false), c.paid);
        if (c.seam) {
            ASSERT_EQ(check.requests.size(), 1u);
            EXPECT_EQ(check.requests[0].Cents, 1334); // amount and tip
            EXPECT_EQ(check.requests[0].ClerkLogicalID, 31);
            EXPECT_EQ(check.requests[0].Code, 0);
            EXPECT_EQ(check.requests[0].CardNumber, "4111111111111111");
        }
        auto stored = Reload(order->ID);
        const QExternalOrderTransaction* row = stored->Transactions.GetItem(0);
        EXPECT_EQ(row->PaymentState, c.paid ? eotPaid : eotNone);
        EXPECT_EQ(row->PaymentStateAsString(), c.paid ? "Paid" : "Pending");
        EXPECT_EQ(row->CardAuth, c.paid ? "AUTH-" + QString(c.name) : QString());
        EXPECT_EQ(row->Notes, c.paid ? "phone order  RECEIPT " + QString(c.name) : QString("phone order"));
        EXPECT_TRUE(row->CardNumber.contains('*')) << "the row holds the masked number only";
        EXPECT_DOUBLE_EQ(stored->Transactions.CalculatedTotalPayment(), c.paid ? 13.34 : 0);
        if (c.paid) { // a paid payment is never voided and charged again
            EXPECT_FALSE(card->PerformCreditCardPayment(eotPaid, 4, 0, false));
            EXPECT_EQ(check.requests.size(), 1u);
        }
    }
    QFile file(ProgramFile("ExternalOrderLog.tce"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.contains("Amount      : 1334"));
    EXPECT_FALSE(log.contains("4111111111111111")) << "the log shows the masked number only";
}

TEST_P(ExternalOrders, PaymentTotalsCountWhatTheyShould)
{
    auto order = NewOrder();
    Payment(*order, cashID, 10, 1);                 // cash counts in any state
    Payment(*order, cardID, 20, 2);                 // card, pending: not paid
    Payment(*order, cardID, 30, 3)->PaymentState = eotPaid;
    Payment(*order, invoiceID, 40, 0);
    QExternalOrderTransaction* gone = Payment(*order, invoiceID, 100, 5);
    gone->SetRemoved();
    const auto& t = order->Transactions;
    EXPECT_DOUBLE_EQ(t.CalculatedTotalPayment(), 11 + 33 + 40);
    EXPECT_DOUBLE_EQ(t.CalculatedTotalInvoice(), 40); // the removed invoice is left out
    EXPECT_DOUBLE_EQ(t.CalculatedTotalTip(), 6);      // so is its tip
}

TEST_P(ExternalOrders, NumbersStayUniqueUnderTwoWriters)
{
    Exec({"insert into tblExternalOrder (OrderNumber, PurchaseOrderNumber, DateCreated) values ('A9', 'P1', '2026-12-01 09:00:00.000')"});
    auto first = NewOrder(), second = NewOrder();
    first->GenerateUniqueOrderNumber();
    second->GenerateUniqueOrderNumber(); // both were handed the same next number
    EXPECT_EQ(first->OrderNumber, "B0");
    EXPECT_EQ(second->OrderNumber, "B0");
    first->Save();
    second->Save();
    EXPECT_EQ(first->OrderNumber, "B0");
    EXPECT_EQ(second->OrderNumber, "B1");
    EXPECT_EQ(Count("tblExternalOrder"), 3);

    auto typed = NewOrder(); // a number the caller typed is not changed behind its back
    typed->OrderNumber = "B1";
    EXPECT_THROW(typed->Save(), Exception);
    EXPECT_EQ(typed->ID, 0);
    EXPECT_EQ(Count("tblExternalOrder"), 3);
    EXPECT_TRUE(typed->ExternalOrder_OrderNumberExists());
    typed->PurchaseOrderNumber = "P1";
    EXPECT_TRUE(typed->ExternalOrder_PurchaseOrderNumberExists());
    typed->GenerateUniquePurchaseOrderNumber(); // the latest order has none: numbering starts again
    EXPECT_EQ(typed->PurchaseOrderNumber, "1");
}

TEST_P(ExternalOrders, UnitsAvailableLeaveOutOwnDeletedAndClosedOrders)
{
    auto other = [&](const char* state, const char* deleted, double qty, const char* lineDeleted = "N") {
        const int id = Insert("insert into tblExternalOrder (State, IsDeleted) values (?, ?)", {state, deleted});
        Insert("insert into tblExternalOrderItem (ExternalOrderID, StockID, UnitQty, IsDeleted) values (?, ?, ?, ?)",
               {id, widgetID, qty, lineDeleted});
    };
    other("P", "N", 3);
    other("P", "Y", 4);      // deleted order
    other("C", "N", 6);      // committed
    other("P", "N", 7, "Y"); // deleted line
    const int locationID = Insert("insert into tblLocation (LogicalID, Description) values (2, 'Store')");
    Insert("insert into tblLocationStock (LocationID, StockID, Quantity) values (?, ?, 20)", {locationID, widgetID});

    auto order = NewOrder();
    QExternalOrderItem* line = Line(*order, 100, 5, 1, 2);
    order->Save();
    line->CalculateLocationStockQuantities(locationID);
    EXPECT_DOUBLE_EQ(line->UnitsOnOrder, 3);
    EXPECT_DOUBLE_EQ(line->UnitsOnHand, 20);
    EXPECT_DOUBLE_EQ(line->UnitsAvailable, 14);
}

TEST_P(ExternalOrders, ListsLeaveOutRemovedAndDeletedRows)
{
    auto order = NewOrder();
    order->GenerateUniqueOrderNumber();
    Line(*order, 100, 2, 10);
    Line(*order, 200, 1, 30);
    order->Save();

    auto stored = Reload(order->ID);
    QExternalOrderItem* gadgets = stored->OrderItems.ObjectByStock_PLU(200, false);
    gadgets->SetRemoved();
    EXPECT_DOUBLE_EQ(stored->OrderItems.CalculatedTotal_ExcludingTax(), 20);
    EXPECT_EQ(stored->OrderItems.ObjectByStock_PLU(200, false), nullptr);
    EXPECT_EQ(stored->OrderItems.ObjectByStock_PLU(99999, true), nullptr) << "no item has that PLU";
    EXPECT_EQ(stored->GetFreightOrderItem(), nullptr);
    stored->SetFreightAmount(5); // no freight line: nothing changes
    EXPECT_DOUBLE_EQ(stored->GetFreightAmount(), 0);
    stored->Save();
    EXPECT_EQ(Reload(order->ID)->OrderItems.GetCount(), 1);

    // The order list: by state, deleted orders never.
    auto closed = NewOrder();
    closed->State = "C";
    closed->Save();
    auto removed = NewOrder();
    removed->Save();
    removed->SetRemoved();
    removed->Save();
    struct Case {
        QString state;
        int count;
    };
    for (const Case& c : {Case{"", 2}, Case{"P", 1}, Case{"C", 1}, Case{"X' or 'a'='a", 0}}) {
        QmgrExternalOrder list;
        list.InitializeSet({});
        list.GetFilter()->State = c.state;
        ASSERT_TRUE(list.Load());
        EXPECT_EQ(list.GetCount(), c.count) << c.state.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExternalOrders, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
