// Purchase orders and deliveries on both engines: round trips, the filters against their
// in-memory twins, the price and tax of a purchase line, numbering, satisfaction and closing,
// and receiving: stock on hand, movements and average costs after each step.

#include "stock_fixture.h"

#include <thread>

#include "objects/stock/purchase_delivery.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "objects/tests/declared_checks.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"

namespace bv::test {
namespace {

using State = TEnumPurchaseOrderState;

class PurchasingTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        supplier.Code = "S1";
        supplier.Description = "Brewer";
        supplier.LeadTimeDays = 3;
        supplier.Save();
    }

    // A supplied item bought from `supplier` in supply units of `unitQty` base units.
    std::unique_ptr<TStock> Bought(const QString& name, double unitQty, TSupplierTaxType tax = ttExclusive, bool exempt = true)
    {
        auto s = Item(name, stSupplied);
        s->SupplierTaxExempt = exempt;
        s->SetChanged();
        s->Save();
        TmgrStockSupplier terms;
        terms.LoadForStock(s.get());
        TStockSupplier* e = terms.Add();
        e->SupplierID = supplier.ID;
        e->SupplyUnitBaseQty = unitQty;
        e->SupplyUnitCost = 1;
        e->TaxType = tax;
        terms.Save();
        s->Reload();
        return s;
    }
    std::unique_ptr<TPurchaseOrder> Order(double taxLevel = 0)
    {
        auto o = std::make_unique<TPurchaseOrder>();
        o->SupplierID = supplier.ID;
        o->LocationID = kLocation;
        o->TaxLevel = taxLevel;
        o->DateCreated = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
        o->GenerateUniqueOrderNumber();
        return o;
    }
    void OnHand(const TStock& s, double quantity, double average)
    {
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (?, ?, ?)", {kLocation, s.ID, quantity});
        Run("update tblStock set BaseUnitAverageCost = ? where ID = ?", {average, s.ID});
    }
    double QuantityOnHand(const TStock& s) { return Scalar("select COALESCE(sum(Quantity), 0) from tblLocationStock where StockID = ?", {s.ID}).toDouble(); }
    double Average(const TStock& s) { return Scalar("select BaseUnitAverageCost from tblStock where ID = ?", {s.ID}).toDouble(); }
    int Movements() { return Count("tblLocationStockMovement", "MoveTypeID = 6"); }
    double Delivered(const TPurchaseOrder& o, const TStock& s)
    {
        return Scalar("select BaseUnitQuantityDelivered from tblPurchaseOrderItem where PurchaseOrderID = ? and StockID = ?", {o.ID, s.ID})
            .toDouble();
    }
    std::unique_ptr<TPurchaseDelivery> DeliveryOf(const TPurchaseOrder& o)
    {
        auto d = std::make_unique<TPurchaseDelivery>();
        d->SetOrderNumber(o.Ref);
        d->CopyDataFromOrder(true, true);
        d->DateDelivered = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
        return d;
    }
    TPurchaseDeliveryItem* LineOf(TPurchaseDelivery& d, const TStock& s) { return d.GetItems().ObjectByStock(s.ID); }
    static void Complete(TPurchaseDelivery& d)
    {
        d.DeliveryState.Value = State::osCompleted;
        d.SetChanged();
    }

    static constexpr int kLocation = 40;
    TSupplier supplier;
};

TEST_P(PurchasingTest, EveryObjectSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TPurchaseOrder>("order"),
        RoundTrip<TPurchaseOrderItem>("order line", [](TPurchaseOrderItem& l) { l.QuantityDelivered.Amount = 0; }),
        RoundTrip<TPurchaseDelivery>("delivery"),
        RoundTrip<TPurchaseDeliveryItem>("delivery line"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblPurchaseOrder", "IsDeleted = 'Y'"), 1);
    EXPECT_EQ(Count("tblPurchaseDelivery", "IsDeleted = 'Y'"), 1);
}

TEST_P(PurchasingTest, LinePriceAndTaxFollowTheSuppliersTaxType)
{
    auto exclusive = Bought("Keg", 12, ttExclusive, false);
    auto inclusive = Bought("Wine", 1, ttInclusive, false);
    auto exempt = Bought("Water", 1, ttExclusive, true);
    auto order = Order(10);
    struct Case {
        const char* name;
        const TStock* item;
        double price, amount;
        double unitPrice, linePrice, total, tax, unitTax, exclusivePrice, inclusivePrice;
    } cases[] = {
        {"exclusive supplier", exclusive.get(), 2, 24, 24, 48, 52.8, 4.8, 0.2, 2, 2.2},
        {"inclusive supplier", inclusive.get(), 2.2, 10, 2.2, 22, 22, 2, 0.2, 2, 2.2},
        {"tax-exempt item", exempt.get(), 2, 10, 2, 20, 20, 0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPurchaseOrderItem* l = order->PostOrderItem(*c.item, c.amount, true, c.price, true);
        EXPECT_NEAR(l->CalculatedUnitPrice(), c.unitPrice, 1e-9);
        EXPECT_NEAR(l->CalculatedLinePrice(), c.linePrice, 1e-9);
        EXPECT_NEAR(l->CalculatedTotalPrice(), c.total, 1e-9);
        EXPECT_NEAR(l->CalculatedTax(), c.tax, 1e-9);
        EXPECT_NEAR(l->CalculatedUnitTax(), c.unitTax, 1e-9);
        EXPECT_NEAR(l->CalculatedUnitPriceTaxExclusive(), c.exclusivePrice, 1e-9);
        EXPECT_NEAR(l->CalculatedUnitPriceTaxInclusive(), c.inclusivePrice, 1e-9);
    }

    // A price with tax entered for an exclusive supplier is kept without it.
    auto single = Bought("Cider", 1, ttExclusive, false);
    TPurchaseOrderItem* l = order->PostOrderItem(*single, 1, true, 0, true);
    for (auto [level, stored] : {std::pair{10.0, 10.0}, {15.0, 9.5652173913}}) {
        order->TaxLevel = level;
        l->SetUnitPriceTaxInclusive(suPurchase, 11);
        EXPECT_DOUBLE_EQ(l->Quantity.AltPrice, stored) << level;
    }
}

TEST_P(PurchasingTest, AnInclusiveSuppliersPriceIsStoredWithoutTaxSoItIsNeverGrossedUpTwice)
{
    auto wine = Bought("Wine", 6, ttInclusive, false);
    auto order = Order(10);
    TPurchaseOrderItem* l = order->PostOrderItem(*wine, 6, true, 2.2, true); // 2.20 a bottle with tax
    l->UpdateSupplierCost = true;
    ASSERT_TRUE(order->Save());
    TmgrStockSupplier terms;
    terms.LoadForStock(wine.get());
    EXPECT_NEAR(terms.ObjectBySupplier(supplier.ID)->SupplyUnitCost, 12.0, 1e-9) << "six bottles at 2.00 without tax";
    // The cost read back for a new line is the same 13.20 a case with tax, not 14.52.
    auto next = Order(10);
    TPurchaseOrderItem* again = next->PostOrderItem(*wine, 6, true, 0, true);
    EXPECT_NEAR(again->CalculatedSupplierUnitCost(), 13.2, 1e-9);
}

TEST_P(PurchasingTest, OrderLinesKeepTheBaseQuantitiesTheyWereSavedWith)
{
    auto keg = Bought("Keg", 12);
    auto order = Order();
    order->PostOrderItem(*keg, 30, true, 1.5, true);
    ASSERT_TRUE(order->Save());
    // The supplier now sells in another unit; the stored line keeps its 30 base units.
    TmgrStockSupplier terms;
    terms.LoadForStock(keg.get());
    terms.ObjectBySupplier(supplier.ID)->SupplyUnitBaseQty = 24;
    terms.ObjectBySupplier(supplier.ID)->SetChanged();
    terms.Save();
    TPurchaseOrder loaded;
    loaded.ID = order->ID;
    loaded.Load();
    TPurchaseOrderItem* l = loaded.GetItems().ObjectByStock(keg->ID);
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->Quantity.Amount, 30);
    EXPECT_DOUBLE_EQ(l->Quantity.AltPrice, 1.5);
    EXPECT_DOUBLE_EQ(l->Quantity.GetAmountAsSupplyUnit(), 1.25);
    EXPECT_EQ(l->DateDue, QDateTime(QDate(2026, 5, 4), QTime(9, 0))) << "the order's date plus the supplier's lead time";

    // An amount of 0 deletes the line.
    l->Quantity.Amount = 0;
    l->SetChanged();
    loaded.Save();
    EXPECT_EQ(Count("tblPurchaseOrderItem", "PurchaseOrderID = ?", {order->ID}), 0);
}

TEST_P(PurchasingTest, NewLinesStartAtOneBaseUnitDueAfterTheSuppliersLeadTime)
{
    auto a = Bought("A", 1);
    const QDateTime before = QDateTime::currentDateTime();
    TPurchaseOrderItem alone;
    EXPECT_DOUBLE_EQ(alone.Quantity.Amount, 1);
    EXPECT_DOUBLE_EQ(alone.QuantityDelivered.Amount, 0);
    EXPECT_GE(alone.DateDue, before) << "without an order it is due now";
    EXPECT_LE(alone.DateDue, QDateTime::currentDateTime());

    auto order = Order();
    TPurchaseOrderItem* l = order->GetItems().Add();
    EXPECT_EQ(l->DateDue, order->DateCreated.addDays(3));
    TPurchaseOrder undated;
    undated.SupplierID = supplier.ID;
    TPurchaseOrderItem* u = undated.GetItems().Add();
    EXPECT_GE(u->DateDue, before.addDays(3)) << "an order without a date: now plus the lead time";

    // Two lines of one item are duplicates only while both are on the order.
    TPurchaseOrderItem* second = order->GetItems().Add();
    l->Quantity.Stock->Assign(a.get());
    second->Quantity.Stock->Assign(a.get());
    EXPECT_TRUE(order->GetItems().ContainsDuplicates());
    second->SetRemoved();
    EXPECT_FALSE(order->GetItems().ContainsDuplicates());
}

TEST_P(PurchasingTest, OrderNumbersAreUniqueUnderTwoWriters)
{
    TPurchaseOrder first;
    EXPECT_EQ(first.GenerateUniqueOrderNumber(), "000001") << "the first number";
    // A second writer numbering before the first has saved takes the next number.
    TPurchaseOrder second;
    EXPECT_EQ(second.GenerateUniqueOrderNumber(), "000002");
    first.Save();
    second.Save();
    // A number claimed by another writer who has not saved yet is passed over.
    Run("insert into tblStockNumberClaim (Kind, Scope, Value) values ('O', 0, '000003')");
    TPurchaseOrder fourth;
    EXPECT_EQ(fourth.GenerateUniqueOrderNumber(), "000004");
    fourth.Save();

    // A number typed by hand is refused when it is used or another writer holds it.
    struct Typed {
        const char* ref;
        bool saved;
    } typed[] = {{"000002", false}, {"000003", false}, {"X-1", true}, {"X-1", false}};
    for (const auto& t : typed) {
        TPurchaseOrder o;
        o.Ref = t.ref;
        EXPECT_EQ(o.Save(), t.saved) << t.ref;
        EXPECT_EQ(o.ID != 0, t.saved) << t.ref;
    }
    EXPECT_EQ(Count("tblPurchaseOrder", "Ref = 'X-1'"), 1);

    Run("insert into tblPurchaseOrder (Ref, DateCreated, OrderState) values ('A-0100', ?, 'N'), ('A-0099', ?, 'N')",
        {QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2027, 1, 1), QTime())});
    TPurchaseOrder third;
    EXPECT_EQ(third.GenerateUniqueOrderNumber(), "A-0101") << "the newest is A-0099; A-0100 is taken";
    // Two orders of the same instant: the higher ID is the newer.
    Run("insert into tblPurchaseOrder (Ref, DateCreated, OrderState) values ('B-0007', ?, 'N'), ('C-0001', ?, 'N')",
        {QDateTime(QDate(2028, 1, 1), QTime()), QDateTime(QDate(2028, 1, 1), QTime())});
    EXPECT_EQ(PurchaseOrderLastOrderNumber(), "C-0001");
}

TEST_P(PurchasingTest, TwoWritersNumberingAtOnceNeverShareANumber)
{
    constexpr int kEach = 15;
    auto writer = [] {
        for (int i = 0; i < kEach; ++i) {
            TPurchaseOrder o;
            o.DateCreated = QDateTime::currentDateTime();
            if (o.GenerateUniqueOrderNumber().isEmpty() || !o.Save())
                ADD_FAILURE() << "an order was not numbered and stored";
        }
    };
    std::thread first(writer), second(writer);
    first.join();
    second.join();
    EXPECT_EQ(Count("tblPurchaseOrder"), 2 * kEach);
    EXPECT_EQ(Scalar("select count(distinct Ref) from tblPurchaseOrder").toInt(), 2 * kEach);
}

TEST_P(PurchasingTest, SatisfactionCountsTheLinesThatAreLeftAndReturns)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    struct Case {
        const char* name;
        double orderedA, deliveredA;
        bool removeB; // B ordered 5, nothing delivered
        bool satisfied, over;
    } cases[] = {
        {"all delivered but one line", 5, 5, false, false, false},
        {"the open line removed", 5, 5, true, true, false},
        {"a return delivered", -5, -5, true, true, false},
        {"a return partly delivered", -5, -3, true, false, false},
        {"more returned than asked", -5, -6, true, true, true},
        {"over-delivered", 5, 7, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPurchaseOrder o;
        TPurchaseOrderItem* la = o.PostOrderItem(*a, c.orderedA, true, 1, true);
        la->QuantityDelivered.Amount = c.deliveredA;
        o.PostOrderItem(*b, 5, true, 1, true);
        if (c.removeB)
            o.GetItems().ObjectByStock(b->ID)->SetRemoved();
        EXPECT_EQ(o.IsOrderSatisfied(), c.satisfied);
        EXPECT_EQ(o.IsOrderOverSatisfied(), c.over);
    }

    TPurchaseOrder o;
    o.PostOrderItem(*a, 5, true, 1, true)->SetRemoved();
    TPurchaseOrderItem* fresh = o.PostOrderItem(*a, 3, false, 2, false);
    EXPECT_EQ(o.GetItems().GetCount(), 2) << "a removed line is not revived";
    EXPECT_DOUBLE_EQ(fresh->Quantity.Amount, 3);
    o.PostOrderItem(*a, 2, false, 9, false);
    EXPECT_DOUBLE_EQ(fresh->Quantity.Amount, 5);
    EXPECT_DOUBLE_EQ(fresh->Quantity.AltPrice, 2);
}

TEST_P(PurchasingTest, ClosingAnOrderRemovesItsOpenDeliveriesAndEveryClosedStateCounts)
{
    auto a = Bought("A", 1);
    auto order = Order();
    order->PostOrderItem(*a, 5, true, 1, true);
    ASSERT_TRUE(order->Save());
    std::map<State, int> deliveries;
    for (State s : {State::osNew, State::osSubmitted, State::osCompleted}) {
        auto d = DeliveryOf(*order);
        d->DeliveryState.Value = s;
        ASSERT_TRUE(d->Save());
        deliveries[s] = d->ID;
    }
    struct Case {
        State state;
        const char* text;
        bool closed;
    } states[] = {{State::osNew, "Pending", false},
                  {State::osSubmitted, "Pending", false},
                  {State::osCompleted, "Delivered", true},
                  {State::osCancelled, "Cancelled", true}};
    for (const auto& c : states) {
        order->OrderState.Value = c.state;
        EXPECT_EQ(order->OrderState.GetAsString(), c.text);
        order->SetChanged();
        ASSERT_TRUE(order->Save());
        EXPECT_EQ(IsOrderAlreadyClosed(order->ID), c.closed) << c.text;
    }
    for (auto [state, id] : deliveries) {
        EXPECT_EQ(Scalar("select IsDeleted from tblPurchaseDelivery where ID = ?", {id}).toString(),
                  state == State::osCompleted ? "N" : "Y");
        EXPECT_EQ(IsDeliveryAlreadyClosed(id), state == State::osCompleted);
    }
    TPurchaseDelivery cancelled;
    cancelled.DeliveryState.Value = State::osCancelled;
    cancelled.InvoiceNumber = "INV'1";
    ASSERT_TRUE(cancelled.Save());
    EXPECT_TRUE(IsDeliveryAlreadyClosed(cancelled.ID)) << "a cancelled delivery is closed too";
    cancelled.WriteDeliveryPrinted();
    EXPECT_EQ(Scalar("select Printed from tblPurchaseDelivery where ID = ?", {cancelled.ID}).toString(), "Y");
    EXPECT_TRUE(PurchaseDeliveryInvoiceExists(0, "INV'1"));
    EXPECT_FALSE(PurchaseDeliveryInvoiceExists(cancelled.ID, "INV'1"));
}

TEST_P(PurchasingTest, AnOrderWhoseOpenDeliveryCannotBeRemovedIsNotClosed)
{
    auto order = Order();
    ASSERT_TRUE(order->Save());
    auto open = DeliveryOf(*order);
    ASSERT_TRUE(open->Save());
    if (GetParam() == TDatabaseEngine::SQLite) {
        Run("CREATE TRIGGER keepDelivery BEFORE UPDATE ON tblPurchaseDelivery WHEN NEW.IsDeleted = 'Y' "
            "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    } else {
        Run("CREATE FUNCTION keepdelivery() RETURNS trigger AS $$ BEGIN IF NEW.IsDeleted = 'Y' THEN RAISE EXCEPTION 'injected'; "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Run("CREATE TRIGGER keepDelivery BEFORE UPDATE ON tblPurchaseDelivery FOR EACH ROW EXECUTE FUNCTION keepdelivery()");
    }
    order->OrderState.Value = State::osCancelled;
    order->SetChanged();
    EXPECT_FALSE(order->Save());
    EXPECT_EQ(Scalar("select OrderState from tblPurchaseOrder where ID = ?", {order->ID}).toString(), "N")
        << "the order's row went back with the delivery";
    EXPECT_EQ(Scalar("select IsDeleted from tblPurchaseDelivery where ID = ?", {open->ID}).toString(), "N");
    EXPECT_TRUE(order->IsChanged()) << "still to be saved";
}

TEST_P(PurchasingTest, AnOrderWithoutDeliveriesIsPaidWhenItIsClosedAsSatisfied)
{
    auto a = Bought("A", 1);
    auto order = Order();
    order->PostOrderItem(*a, 5, true, 1, true);
    ASSERT_TRUE(order->Save());
    order->ValidateOrderSatisfied(true);
    EXPECT_EQ(order->OrderState.Value, State::osNew) << "nothing delivered yet";
    EXPECT_FALSE(order->Payed);
    TPurchaseOrder loaded;
    loaded.ID = order->ID;
    loaded.Load();
    loaded.GetItems().GetItem(0)->QuantityDelivered.Amount = 5;
    loaded.ValidateOrderSatisfied(true);
    EXPECT_EQ(Scalar("select OrderState from tblPurchaseOrder where ID = ?", {order->ID}).toString(), "C");
    EXPECT_EQ(Scalar("select Payed from tblPurchaseOrder where ID = ?", {order->ID}).toString(), "Y");
}

TEST_P(PurchasingTest, TheOrderFilterAndItsInMemoryTwinAgree)
{
    Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (7, 10)");
    auto item = Bought("A", 1);
    auto make = [&](const QString& ref, int department, int organization, State state, bool sent, bool payed, int day, int dueDay) {
        TPurchaseOrder o;
        o.Ref = ref;
        o.SupplierID = ref == "P-2" ? 0 : supplier.ID;
        o.ClerkID = ref == "P-3" ? 5 : 0;
        o.DepartmentID = department;
        o.OrganizationID = organization;
        o.OrderState.Value = state;
        o.OrderSent = sent;
        o.Payed = payed;
        o.DateCreated = QDateTime(QDate(2026, 6, day), QTime(12, 0));
        TPurchaseOrderItem* l = o.PostOrderItem(*item, 1, true, 1, true);
        l->DateDue = QDateTime(QDate(2026, 6, dueDay), QTime(12, 0));
        o.Save();
        return o.ID;
    };
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (9, ?)", {item->ID});
    const int p1 = make("P-1", 10, 1, State::osNew, false, false, 1, 5);
    const int p2 = make("P-2", 20, 2, State::osSubmitted, true, false, 2, 9);
    const int p3 = make("P-3", 0, 0, State::osCompleted, true, true, 3, 20);
    TPurchaseOrder gone;
    gone.Ref = "P-4";
    gone.Save();
    gone.SetRemoved();
    gone.Save();
    const auto day = [](int d) { return QDateTime(QDate(2026, 6, d), QTime(0, 0)); };
    using M = TmgrPurchaseOrder;
    CheckFilter<M>({{"not deleted", [](M&) {}, {p1, p2, p3}},
                    {"supplier", [&](M& m) { m.Flt()->SupplierID = supplier.ID; }, {p1, p3}},
                    {"clerk", [](M& m) { m.Flt()->ClerkID = 5; }, {p3}},
                    {"department", [](M& m) { m.Flt()->DepartmentID = 20; }, {p2}},
                    {"organisation or none", [](M& m) { m.Flt()->OrganizationID = 1; }, {p1, p3}},
                    {"clerk type's departments or none", [](M& m) { m.Flt()->ClerkTypeID = 7; }, {p1, p3}},
                    {"an item of the family", [](M& m) { m.Flt()->FamilyID = 9; }, {p1, p2, p3}},
                    {"a family with no item ordered", [](M& m) { m.Flt()->FamilyID = 8; }, {}},
                    {"created from", [&](M& m) { m.Flt()->DateFrom = day(2); }, {p2, p3}},
                    {"created before", [&](M& m) { m.Flt()->DateTo = day(3); }, {p1, p2}},
                    {"a line due from", [&](M& m) { m.Flt()->DueDateFrom = day(9); }, {p2, p3}},
                    {"a line due by", [&](M& m) { m.Flt()->DueDateTo = day(10); }, {p1, p2}},
                    {"open states", [](M& m) { m.Flt()->OrderStates.AddNew().AddSubmitted(); }, {p1, p2}},
                    {"sent", [](M& m) { m.Flt()->OrderSent = bfFilterYes; }, {p2, p3}},
                    {"not sent", [](M& m) { m.Flt()->OrderSent = bfFilterNo; }, {p1}},
                    {"paid", [](M& m) { m.Flt()->Payed = bfFilterYes; }, {p3}},
                    {"not paid", [](M& m) { m.Flt()->Payed = bfFilterNo; }, {p1, p2}},
                    {"number, case ignored", [](M& m) { m.Flt()->OrderRef = "p-2"; }, {p2}},
                    {"a number with a wildcard", [](M& m) { m.Flt()->OrderRef = "P_"; }, {}}},
                   [](const TPurchaseOrder& o) { return o.ID; });

    M newest;
    newest.Flt()->OrderByDateDesc = true;
    newest.Flt()->DBQueryLimit = 2;
    newest.Load();
    ASSERT_EQ(newest.GetCount(), 2);
    EXPECT_EQ(newest.GetItem(0)->ID, p3);
    EXPECT_EQ(newest.GetItem(1)->ID, p2);
}

TEST_P(PurchasingTest, TheDeliveryFilterAndItsInMemoryTwinAgree)
{
    std::unique_ptr<TPurchaseOrder> order;
    std::unique_ptr<TStock> item;
    auto make = [&](const QString& number, int location, int organization, State state, bool payed, int day) {
        TPurchaseDelivery d;
        d.OrderNumber = number;
        d.OverrideSupplierID = number == "D-2" ? supplier.ID : 0;
        d.PurchaseOrderID = number == "D-3" ? order->ID : 0;
        d.ClerkID = number == "D-1" ? 5 : 0;
        d.LocationID = location;
        d.OrganizationID = organization;
        d.DeliveryState.Value = state;
        d.Payed = payed;
        d.DateDelivered = QDateTime(QDate(2026, 6, day), QTime(12, 0));
        if (number == "D-1")
            d.PostDeliveryItem(*item, 1, true, 1, true, 0, 0, 0, false);
        d.Save();
        return d.ID;
    };
    order = Order();
    order->Save();
    item = Bought("A", 1);
    Run("insert into tblStockFamilyItem (FamilyID, StockID) values (9, ?)", {item->ID});
    Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (7, 10)");
    TLocation shop;
    shop.DepartmentID = 10;
    shop.Save();
    const int d1 = make("D-1", 40, 1, State::osNew, false, 1);
    const int d2 = make("D-2", shop.ID, 2, State::osCancelled, true, 2);
    const int d3 = make("D-3", 40, 0, State::osNew, false, 3);
    const auto day = [](int d) { return QDateTime(QDate(2026, 6, d), QTime(0, 0)); };
    using M = TmgrPurchaseDelivery;
    CheckFilter<M>({{"not deleted", [](M&) {}, {d1, d2, d3}},
                    {"order", [&](M& m) { m.Flt()->PurchaseOrderID = order->ID; }, {d3}},
                    {"supplier", [&](M& m) { m.Flt()->SupplierID = supplier.ID; }, {d2}},
                    {"clerk", [](M& m) { m.Flt()->ClerkID = 5; }, {d1}},
                    {"organisation or none", [](M& m) { m.Flt()->OrganizationID = 2; }, {d2, d3}},
                    {"location", [](M& m) { m.Flt()->LocationID = 40; }, {d1, d3}},
                    {"a location of the clerk type's departments", [](M& m) { m.Flt()->ClerkTypeID = 7; }, {d2}},
                    {"an item of the family", [](M& m) { m.Flt()->FamilyID = 9; }, {d1}},
                    {"delivered from", [&](M& m) { m.Flt()->DateFrom = day(2); }, {d2, d3}},
                    {"delivered before", [&](M& m) { m.Flt()->DateTo = day(2); }, {d1}},
                    {"cancelled", [](M& m) { m.Flt()->DeliveryStates.AddCancelled(); }, {d2}},
                    {"paid", [](M& m) { m.Flt()->Payed = bfFilterYes; }, {d2}},
                    {"not paid", [](M& m) { m.Flt()->Payed = bfFilterNo; }, {d1, d3}},
                    {"order number", [](M& m) { m.Flt()->OrderRef = "d-3"; }, {d3}}},
                   [](const TPurchaseDelivery& d) { return d.ID; });
}

TEST_P(PurchasingTest, TheOrderLineFilterAndItsInMemoryTwinAgree)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    auto open = Order();
    open->PostOrderItem(*a, 1, true, 1, true)->DateDue = QDateTime(QDate(2026, 7, 1), QTime(8, 0));
    open->PostOrderItem(*b, 1, true, 1, true)->DateDue = QDateTime(QDate(2026, 7, 9), QTime(8, 0));
    ASSERT_TRUE(open->Save());
    auto closed = Order();
    closed->PostOrderItem(*a, 1, true, 1, true)->DateDue = QDateTime(QDate(2026, 7, 5), QTime(8, 0));
    closed->OrderState.Value = State::osCancelled;
    ASSERT_TRUE(closed->Save());
    auto lineOf = [](TPurchaseOrder& o, const TStock& s) { return o.GetItems().ObjectByStock(s.ID)->ID; };
    const int oa = lineOf(*open, *a), ob = lineOf(*open, *b), ca = lineOf(*closed, *a);
    const auto day = [](int d) { return QDateTime(QDate(2026, 7, d), QTime(0, 0)); };
    using M = TmgrPurchaseOrderItem;
    CheckFilter<M>({{"the order's lines", [&](M& m) { m.Flt()->PurchaseOrder = open.get(); }, {oa, ob}},
                    {"an item", [&](M& m) { m.Flt()->StockID = a->ID; }, {oa, ca}},
                    {"due from", [&](M& m) { m.Flt()->DateDueFrom = day(5); }, {ob, ca}},
                    {"due by", [&](M& m) { m.Flt()->DateDueTo = day(6); }, {oa, ca}},
                    {"of closed orders", [](M& m) { m.Flt()->OrderClosed = bfFilterYes; }, {ca}},
                    {"of open orders", [](M& m) { m.Flt()->OrderClosed = bfFilterNo; }, {oa, ob}}},
                   [](const TPurchaseOrderItem& l) { return l.ID; });
}

TEST_P(PurchasingTest, OverDeliveryIsJudgedItemByItemWhateverTheLinesOrder)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    auto order = Order();
    order->PostOrderItem(*a, 10, true, 1, true);
    order->PostOrderItem(*b, 2, true, 1, true);
    ASSERT_TRUE(order->Save());
    TPurchaseDelivery d;
    d.SetOrderNumber(order->Ref);
    d.OverrideSupplierID = supplier.ID;
    // Lines entered by hand, in the other order and linked to no order line.
    TPurchaseDeliveryItem* lb = d.PostDeliveryItem(*b, 2, true, 1, true, 0, 0, supplier.ID, false);
    d.PostDeliveryItem(*a, 10, true, 1, true, 0, 0, supplier.ID, false);
    EXPECT_FALSE(d.IsOrderOverSatisfied());
    lb->Quantity.Amount = 3;
    EXPECT_TRUE(d.IsOrderOverSatisfied());
}

// The acceptance road: an order of three items delivered in two parts, received, re-saved.
TEST_P(PurchasingTest, ReceivingMovesStockAndCostsOnceAndOnlyForCompletedDeliveries)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    auto c = Bought("C", 1);
    OnHand(*a, 10, 1.0);
    OnHand(*c, 5, 2.0);
    auto order = Order();
    order->PostOrderItem(*a, 24, true, 2.0, true);
    order->PostOrderItem(*b, 12, true, 3.0, true);
    order->PostOrderItem(*c, 10, true, 1.5, true);
    ASSERT_TRUE(order->Save());

    // First part: A over-delivered (30 of 24), B short (6 of 12), C not yet.
    auto first = DeliveryOf(*order);
    ASSERT_EQ(first->GetItems().GetCount(), 3);
    LineOf(*first, *a)->Quantity.Amount = 30;
    LineOf(*first, *b)->Quantity.Amount = 6;
    LineOf(*first, *c)->SetRemoved();
    EXPECT_TRUE(first->IsOrderOverSatisfied());
    ASSERT_TRUE(first->Save());
    EXPECT_EQ(Movements(), 0) << "a delivery not completed posts nothing";
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 10);
    Complete(*first);
    ASSERT_TRUE(first->Save());
    EXPECT_EQ(Movements(), 2);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 40);
    EXPECT_DOUBLE_EQ(Average(*a), 1.75); // (10 x 1 + 30 x 2) / 40
    EXPECT_DOUBLE_EQ(QuantityOnHand(*b), 6);
    EXPECT_DOUBLE_EQ(Average(*b), 3.0);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*c), 5);
    EXPECT_DOUBLE_EQ(Average(*c), 2.0);
    EXPECT_DOUBLE_EQ(Delivered(*order, *a), 30);
    EXPECT_DOUBLE_EQ(Delivered(*order, *b), 6);
    EXPECT_TRUE(Scalar("select LastDelivery from tblSupplier where ID = ?", {supplier.ID}).toDateTime().isValid());

    // Second part: what remains (none of A, 6 of B, 10 of C); C comes short at 8, B dearer.
    auto second = DeliveryOf(*order);
    EXPECT_DOUBLE_EQ(LineOf(*second, *a)->Quantity.Amount, 0);
    EXPECT_DOUBLE_EQ(LineOf(*second, *b)->Quantity.Amount, 6);
    LineOf(*second, *b)->Quantity.AltPrice = 3.5;
    LineOf(*second, *c)->Quantity.Amount = 8;
    Complete(*second);
    ASSERT_TRUE(second->Save());
    EXPECT_EQ(Movements(), 4);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*b), 12);
    EXPECT_DOUBLE_EQ(Average(*b), 3.25);          // (6 x 3 + 6 x 3.5) / 12
    EXPECT_DOUBLE_EQ(QuantityOnHand(*c), 13);
    EXPECT_NEAR(Average(*c), 22.0 / 13.0, 1e-12); // (5 x 2 + 8 x 1.5) / 13
    TPurchaseOrder reloaded;
    reloaded.ID = order->ID;
    reloaded.Load();
    EXPECT_FALSE(reloaded.IsOrderSatisfied()) << "C is still short";
    TmgrStockSupplier terms;
    terms.LoadForStock(b.get());
    EXPECT_DOUBLE_EQ(terms.ObjectBySupplier(supplier.ID)->SupplyUnitCost, 3.5) << "the supplier's cost follows the delivery";

    // Saved again, as it is or loaded afresh: nothing more is posted.
    auto snapshot = [&] {
        return QList<double>{QuantityOnHand(*a), QuantityOnHand(*b), QuantityOnHand(*c), Average(*a), Average(*b), Average(*c),
                             double(Movements()), Delivered(*order, *c)};
    };
    const auto received = snapshot();
    second->InvoiceNumber = "INV-9";
    second->SetChanged();
    ASSERT_TRUE(second->Save());
    EXPECT_EQ(snapshot(), received) << "the same object saved again";
    TPurchaseDelivery stored;
    stored.ID = second->ID;
    stored.Load();
    stored.Payed = true;
    stored.SetChanged();
    ASSERT_TRUE(stored.Save());
    EXPECT_EQ(snapshot(), received) << "loaded afresh and saved again";

    // A cancelled delivery leaves stock as it is.
    TPurchaseDelivery cancelled;
    cancelled.LocationID = kLocation;
    cancelled.OverrideSupplierID = supplier.ID;
    cancelled.PostDeliveryItem(*a, 5, true, 2.0, true, 0, 0, supplier.ID, false);
    cancelled.DeliveryState.Value = State::osCancelled;
    ASSERT_TRUE(cancelled.Save());
    EXPECT_EQ(snapshot(), received);

    // A completed delivery cancelled afterwards takes its stock back out.
    first->Reload();
    first->DeliveryState.Value = State::osCancelled;
    first->SetChanged();
    ASSERT_TRUE(first->Save());
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 10);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*b), 6);
    EXPECT_DOUBLE_EQ(Delivered(*order, *a), 0);
    EXPECT_DOUBLE_EQ(Average(*a), 1.0); // (40 x 1.75 - 30 x 2) / 10
}

TEST_P(PurchasingTest, AFailureInTheMiddleOfReceivingLeavesStockAndCostsAsTheyWere)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    OnHand(*a, 10, 1.0);
    TPurchaseDelivery d;
    d.LocationID = kLocation;
    d.OverrideSupplierID = supplier.ID;
    d.PostDeliveryItem(*a, 4, true, 2.0, true, 0, 0, supplier.ID, false);
    d.PostDeliveryItem(*b, 2, true, 3.0, true, 0, 0, supplier.ID, false);
    d.DeliveryState.Value = State::osCompleted;
    // The second line's movement cannot be written.
    if (GetParam() == TDatabaseEngine::SQLite) {
        Run(QStringLiteral("CREATE TRIGGER failB BEFORE INSERT ON tblLocationStockMovement WHEN NEW.StockID = %1 "
                           "BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(b->ID));
    } else {
        Run(QStringLiteral("CREATE FUNCTION failb() RETURNS trigger AS $$ BEGIN IF NEW.StockID = %1 THEN RAISE EXCEPTION 'injected'; "
                           "END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(b->ID));
        Run("CREATE TRIGGER failB BEFORE INSERT ON tblLocationStockMovement FOR EACH ROW EXECUTE FUNCTION failb()");
    }
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(d.ID, 0) << "nothing stored: the delivery can be saved again";
    EXPECT_EQ(Count("tblPurchaseDelivery"), 0);
    EXPECT_EQ(Count("tblPurchaseDeliveryItem"), 0);
    EXPECT_EQ(Movements(), 0);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 10);
    EXPECT_DOUBLE_EQ(Average(*a), 1.0);
    TmgrStockSupplier terms;
    terms.LoadForStock(a.get());
    EXPECT_DOUBLE_EQ(terms.ObjectBySupplier(supplier.ID)->SupplyUnitCost, 1.0) << "the supplier's cost as it was";

    Run("DROP TRIGGER failB" + QString(GetParam() == TDatabaseEngine::SQLite ? "" : " ON tblLocationStockMovement"));
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(Movements(), 2);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 14);
    EXPECT_DOUBLE_EQ(Average(*a), 1.0 * 10 / 14 + 2.0 * 4 / 14);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*b), 2);

    // A line saved on its own posts its change, and the delivery saved after it posts no more.
    TPurchaseDeliveryItem* la = d.GetItems().ObjectByStock(a->ID);
    la->Quantity.Amount = 5;
    la->SetChanged();
    la->Save();
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 15);
    d.SetChanged();
    ASSERT_TRUE(d.Save());
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 15);
    EXPECT_EQ(Movements(), 3);
}

TEST_P(PurchasingTest, TheEventTakesTheReceivedAmountAndTheLocationMoveMovesIt)
{
    auto a = Bought("A", 1);
    struct Case {
        TEventState state;
        const char* column;
    } cases[] = {{esPending, "PreTransferInQty"}, {esProgress, "EventTransferInQty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        TEvent event;
        event.ProgressState = c.state;
        event.Save();
        TPurchaseDelivery d;
        d.LocationID = kLocation;
        d.EventID = event.ID;
        d.OverrideSupplierID = supplier.ID;
        d.PostDeliveryItem(*a, 24, true, 2.0, true, 0, 0, supplier.ID, false);
        d.DeliveryState.Value = State::osCompleted;
        ASSERT_TRUE(d.Save());
        const QString sql = QStringLiteral("select %1 from tblEventLocationStock where EventID = ? and LocationID = ? and StockID = ?").arg(c.column);
        EXPECT_DOUBLE_EQ(Scalar(sql, {event.ID, kLocation, a->ID}).toDouble(), 24);
        // More accepted later: only the difference is taken in.
        d.GetItems().GetItem(0)->Quantity.Amount = 30;
        d.GetItems().GetItem(0)->SetChanged();
        ASSERT_TRUE(d.Save());
        EXPECT_DOUBLE_EQ(Scalar(sql, {event.ID, kLocation, a->ID}).toDouble(), 30);
        // Moved to another location: out of the first, into the second.
        d.LocationID = kLocation + 1;
        d.SetChanged();
        ASSERT_TRUE(d.Save());
        EXPECT_DOUBLE_EQ(Scalar(sql, {event.ID, kLocation, a->ID}).toDouble(), 0);
        EXPECT_DOUBLE_EQ(Scalar(sql, {event.ID, kLocation + 1, a->ID}).toDouble(), 30);
    }
    EXPECT_DOUBLE_EQ(Scalar("select Quantity from tblLocationStock where LocationID = ? and StockID = ?", {kLocation + 1, a->ID}).toDouble(), 60);
    EXPECT_DOUBLE_EQ(QuantityOnHand(*a), 60);
}

TEST_P(PurchasingTest, DeliveryTotalsAndTheAmortisedDeliveryCost)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    TPurchaseDelivery d;
    d.DeliveryCost = 10;
    d.DepositCost = 1;
    d.SalesTaxCost = 7;
    TPurchaseDeliveryItem* la = d.PostDeliveryItem(*a, 10, true, 3, true, 0, 0, supplier.ID, false);
    d.PostDeliveryItem(*b, 10, true, 3, true, 0, 0, supplier.ID, false);
    EXPECT_DOUBLE_EQ(d.CalculatedItemsTotalPrice(), 60);
    EXPECT_DOUBLE_EQ(la->CalculatedAmortisedDeliveryCostPerSupplyUnit(), 5);
    EXPECT_DOUBLE_EQ(la->CalculatedAmortisedDeliveryCostPerBaseUnit(), 0.5);
    EXPECT_DOUBLE_EQ(d.CalculatedCostsTotalPrice(), 11) << "sales tax is not a cost";
    EXPECT_DOUBLE_EQ(d.CalculatedItemsTotalLinePrice(), 67);
    EXPECT_EQ(d.CalculatedTotalPriceAsSymbolString(), "$70.00");

    TPurchaseDelivery empty;
    TPurchaseDeliveryItem* zero = empty.PostDeliveryItem(*a, 10, true, 0, true, 0, 0, supplier.ID, false);
    empty.DeliveryCost = 10;
    EXPECT_DOUBLE_EQ(zero->CalculatedAmortisedDeliveryCostPerBaseUnit(), 0) << "an items total of 0 shares nothing";
}

TEST_P(PurchasingTest, CopyingAnOrderIntoADelivery)
{
    auto a = Bought("A", 1);
    auto b = Bought("B", 1);
    auto order = Order();
    order->PostOrderItem(*a, 10, true, 2.0, true);
    ASSERT_TRUE(order->Save());
    Run("update tblPurchaseOrderItem set BaseUnitQuantityDelivered = 4 where PurchaseOrderID = ?", {order->ID});

    auto d = DeliveryOf(*order);
    EXPECT_EQ(d->OverrideSupplierID, supplier.ID);
    EXPECT_EQ(d->LocationID, kLocation);
    ASSERT_EQ(d->GetItems().GetCount(), 1);
    EXPECT_DOUBLE_EQ(d->GetItems().GetItem(0)->Quantity.Amount, 6);
    // A line that had already posted 3 of the 4 takes them back in: 9 with replaceAmount.
    d->GetItems().GetItem(0)->PostedQuantity = 3;
    d->CopyDataFromOrder(true, true);
    EXPECT_DOUBLE_EQ(d->GetItems().GetItem(0)->Quantity.Amount, 9);
    d->GetItems().GetItem(0)->Quantity.Amount = 1;
    d->CopyDataFromOrder(false, false);
    EXPECT_DOUBLE_EQ(d->GetItems().GetItem(0)->Quantity.Amount, 1) << "without replaceAmount the line keeps its amount";

    // A hand-added line linked to no order line goes with syncWithOrder.
    d->PostDeliveryItem(*b, 2, true, 1, true, 0, 0, supplier.ID, false);
    d->CopyDataFromOrder(true, true);
    EXPECT_TRUE(d->GetItems().ObjectByOrderItemID(0)->IsRemoved());

    // The linked line's order figures, in the unit asked for.
    TPurchaseDeliveryItem* linked = d->GetItems().ObjectByOrderItemID(order->GetItems().GetItem(0)->ID);
    ASSERT_NE(linked, nullptr);
    EXPECT_DOUBLE_EQ(linked->CalcOQOFromDisplay(suBase), 10);
    EXPECT_DOUBLE_EQ(linked->CalcOQEFromDisplay(suBase), 6);

    // An unscheduled delivery takes its tax level from its organisation's option 93.
    struct Option {
        const char* text;
        double level;
    } options[] = {{"12.5", 12.5}, {"ten", 0}};
    for (const auto& o : options) {
        Run("delete from tblOrganizationOption");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (3, 93, ?)", {QString(o.text)});
        TPurchaseDelivery unscheduled;
        unscheduled.OrganizationID = 3;
        unscheduled.TaxLevel = 99;
        unscheduled.CopyDataFromOrder_Main();
        EXPECT_TRUE(unscheduled.IsUnscheduled());
        EXPECT_DOUBLE_EQ(unscheduled.TaxLevel, o.level) << o.text;
    }
}

TEST_P(PurchasingTest, ADepartmentsOwnSupplierAndCostReachItsOrderLines)
{
    // The item comes from the brewer by 12 at 24 a unit; department 3 buys it from the
    // wholesaler by 6, at its own cost of 1.25 a base unit; department 4 has no terms of its own.
    TSupplier wholesaler;
    wholesaler.Code = "S2";
    wholesaler.Description = "Wholesaler";
    wholesaler.Save();
    auto keg = Bought("Keg", 12);
    Run("update tblStockSupplier set SupplyUnitCost = 24 where StockID = ?", {keg->ID});
    Run("update tblStock set DefaultSupplierID = ?, DS_SupplierID = ?, DS_SupplyUnitBaseQty = 12, DS_SupplyUnitCost = 24 where ID = ?",
        {supplier.ID, supplier.ID, keg->ID});
    Run("insert into tblStockSupplier (StockID, SupplierID, SupplierCode, SupplyUnitCost, SupplyUnitBaseQty) values (?, ?, 'W6', 9, 6)",
        {keg->ID, wholesaler.ID});
    const int wholesalerEntry = Scalar("select ID from tblStockSupplier where SupplierID = ?", {wholesaler.ID}).toInt();
    Run("insert into tblStockDepartmentOverride (StockID, DepartmentID, StockSupplierID, BaseUnitCurrentCost) values (?, 3, ?, 1.25)",
        {keg->ID, wholesalerEntry});
    Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (51, 51, 'Bar 3', 3), (52, 52, 'Bar 4', 4)");
    keg->Reload();

    struct Case {
        const char* name;
        int location;
        int supplier; // 0: the brewer
        double supplyUnit, supplyCost;
    };
    const Case cases[] = {
        {"department 3 from its own supplier: its unit and its cost", 51, wholesaler.ID, 6, 7.5},
        {"department 3 from the brewer: the department's terms are another supplier's", 51, 0, 12, 24},
        {"department 4 from the brewer: the default terms", 52, 0, 12, 24},
        {"department 4 from the wholesaler: the wholesaler's own cost", 52, wholesaler.ID, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto order = Order();
        order->LocationID = c.location;
        if (c.supplier != 0)
            order->SupplierID = c.supplier;
        TPurchaseOrderItem* line = order->PostOrderItem(*keg, 24, true, 0, false);
        const TStockSupplyTerms& terms = line->Quantity.SupplyTerms();
        EXPECT_DOUBLE_EQ(terms.SupplyUnitBaseQty, c.supplyUnit);
        EXPECT_DOUBLE_EQ(terms.SupplyUnitCost, c.supplyCost);
        EXPECT_DOUBLE_EQ(line->Quantity.GetAmountAsSupplyUnit(), 24 / c.supplyUnit);
        // Priced at one supply unit of the terms: the base-unit price and the line total follow.
        SetPurchaseLinePrice(line->Quantity, suPurchase, c.supplyCost, false, 0, true);
        EXPECT_DOUBLE_EQ(line->Quantity.AltPrice, c.supplyCost / c.supplyUnit);
        EXPECT_DOUBLE_EQ(line->CalculatedLinePrice(), 24 / c.supplyUnit * c.supplyCost);
        // Saved and loaded again, the line takes the same terms.
        ASSERT_TRUE(order->Save());
        TPurchaseOrder loaded;
        loaded.ID = order->ID;
        loaded.Load();
        TPurchaseOrderItem* again = loaded.GetItems().ObjectByStock(keg->ID);
        ASSERT_NE(again, nullptr);
        EXPECT_DOUBLE_EQ(again->Quantity.GetAmountAsSupplyUnit(), 24 / c.supplyUnit);
        EXPECT_DOUBLE_EQ(again->Quantity.SupplyTerms().SupplyUnitCost, c.supplyCost);
    }
}

TEST_P(PurchasingTest, AnItemsOrdersSuppliersStockAndChargeableMembers)
{
    auto keg = Bought("Keg", 12);
    Run("update tblStock set DS_SupplierID = ?, DS_SupplyUnitBaseQty = 12, DS_SupplyUnitID = 9 where ID = ?", {supplier.ID, keg->ID});
    Run("insert into tblUnit (ID, Description, PluralDescription, Symbol) values (9, 'Keg', 'Kegs', 'kg')");
    keg->Reload();
    // Open orders due on the 10th (24) and the 20th (12); a cancelled one (36) does not count.
    const struct {
        double amount;
        int day;
        State state;
    } orders[] = {{24, 10, State::osNew}, {12, 20, State::osSubmitted}, {36, 15, State::osCancelled}};
    for (const auto& o : orders) {
        auto order = Order();
        order->PostOrderItem(*keg, o.amount, true, 1, true)->DateDue = QDateTime(QDate(2026, 5, o.day), QTime(12, 0));
        order->OrderState.Value = o.state;
        ASSERT_TRUE(order->Save());
    }
    EXPECT_DOUBLE_EQ(keg->CalculatedQuantityDeliveredAfterDate(QDateTime(QDate(2026, 5, 15), QTime())), 12);
    EXPECT_DOUBLE_EQ(keg->CalculatedQuantityDeliveredBeforeDate(QDateTime(QDate(2026, 5, 15), QTime())), 24);
    EXPECT_DOUBLE_EQ(keg->CalculatedQuantityOnOrder(), 36);
    EXPECT_DOUBLE_EQ(keg->CalculatedQuantityOnOrderAsSupplyUnit(), 3);
    EXPECT_DOUBLE_EQ(keg->CalculatedGivenSupplierCost(supplier.ID), 1);
    EXPECT_DOUBLE_EQ(keg->CalculatedGivenSupplierCost(supplier.ID + 1), 0);
    const TUniit* unit = TStockUnitType(suPurchase).AsStockUnit(keg.get());
    ASSERT_NE(unit, nullptr) << "the purchase unit is the default supplier's supply unit";
    EXPECT_EQ(unit->Description, "Keg");

    OnHand(*keg, 5, 1);
    Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (41, ?, 7)", {keg->ID});
    keg->ResetQOH();
    EXPECT_DOUBLE_EQ(QuantityOnHand(*keg), 0) << "at every location";
    EXPECT_EQ(Count("tblLocationStock", "StockID = ?", {keg->ID}), 2) << "the rows stay";

    // A quantity shows its price and amount in any unit.
    TStockQuantity q;
    q.Stock->Assign(keg.get());
    q.Amount = 30;
    q.AltPrice = 0.5;
    EXPECT_DOUBLE_EQ(q.AltPriceFromDisplay(suPurchase), 6);
    q.AltPriceSetFromDisplay(suPurchase, 18);
    EXPECT_DOUBLE_EQ(q.AltPrice, 1.5);
    EXPECT_DOUBLE_EQ(q.AmountFromDisplay(suPurchase), 2.5);
    q.AmountSetFromDisplay(suPurchase, 2);
    EXPECT_DOUBLE_EQ(q.Amount, 24);

    // Chargeable: the items charged through another, and whether a parent is still there.
    auto fee = Item("Keg fee", stOther);
    Run("update tblStock set ChargeableItemID = ?, ChargeableParentID = ? where ID = ?", {fee->ID, fee->ID, keg->ID});
    keg->Reload();
    TmgrStock parents;
    EXPECT_TRUE(fee->ChargeableParents(parents));
    ASSERT_EQ(parents.GetCount(), 1);
    EXPECT_EQ(parents.GetItem(0)->ID, keg->ID);
    EXPECT_TRUE(keg->IsChargeable());
    Run("delete from tblStock where ID = ?", {fee->ID});
    EXPECT_TRUE(keg->IsChargeableQuick());
    EXPECT_FALSE(keg->IsChargeable()) << "its parent is gone";
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchasingTest, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
