// A vendor's order through its life: stock issued, some returned, money handed in, the order
// closed; the sale the close posts and the receipts are compared with golden files, and the
// tax is checked to the cent.

#include "framework/application_manager.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "platform/exception.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_list.h"
#include "objects/venue/suite.h"
#include "support_fixture.h"

#include <QFile>
#include <QRegularExpression>

using namespace bv;
using namespace bv::test;

namespace {

class VendorOrders : public SupportTest {
protected:
    QStringList Rows(const QString& sql)
    {
        QStringList rows;
        auto q = RunQuery(Db(), "rows", {sql});
        EXPECT_TRUE(q->IsSuccessful()) << sql.toStdString();
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList fields;
            for (int i = 0; i < q->FieldNames().size(); ++i) {
                const QVariant v = q->Field(i).AsVariant();
                fields << (v.typeId() == QMetaType::Double ? DecimalText(v.toDouble(), 4) : v.toString());
            }
            rows << fields.join(" | ");
        }
        return rows;
    }
    std::unique_ptr<TVendorEventOrder> Stored(int id)
    {
        auto o = std::make_unique<TVendorEventOrder>();
        o->ID = id;
        o->Load();
        return o;
    }
};

TEST_P(VendorOrders, IssueReturnPayCloseWithTheSaleAndTheReceipts)
{
    Stadium();
    TaxLevel(1, 10, false);       // added on top
    TaxLevel(2, 5, true);         // contained in the price
    const int pie = Item("Pie", 5, 12);
    const int cola = Item("Cola", 6, 24);
    const int program = Item("Program", 7, 0); // no tray: every copy is a load

    // The trailer is this PC's vending record's, as the program knows the PC.
    TApplicationManager& app = CreateAppMgr();
    app.SetDataServicesDirector(std::make_shared<TdsdDozurIdoager>());
    TWorkstation& pc = app.DataServicesDirector()->WorkstationDirector().Workstation();
    pc.ComputerName = "VENDPC";
    pc.Save();
    ASSERT_TRUE(SetVendingWorkstationTrailer(&pc, "Thank you\\21"));

    // Issue.
    auto order = NewOrder();
    order->GenerateUniqueOrderNumber();
    EXPECT_EQ(order->OrderNumber, "1");
    order->ReconcileActiveTaxLevels();
    EXPECT_TRUE(order->ActiveTaxLevel1 && order->ActiveTaxLevel2);
    EXPECT_FALSE(order->ActiveTaxLevel3 || order->ActiveTaxLevel4);
    Line(*order, pie, 30, 0, 4.50);
    Line(*order, cola, 48, 0, 3.25);
    Line(*order, program, 5, 0, 10.00);
    ASSERT_TRUE(order->Save());
    EXPECT_EQ(order->DisplayString(), "1 - Sam Hawker");
    EXPECT_EQ(Count("tblSale"), 0) << "a pending order posts nothing";

    // Return: the stand sends back a tray and a half of pies, six colas and every program.
    auto back = Stored(order->ID);
    ASSERT_EQ(back->GetItems().GetCount(), 3);
    back->Items->ObjectByStock(pie)->Returned.Amount = 12;
    back->Items->ObjectByStock(cola)->Returned.Amount = 6;
    back->Items->ObjectByStock(program)->Returned.Amount = 5;
    back->Items->SetChanged();
    back->CalculateOriginalTotal();
    ASSERT_TRUE(back->Save());

    // Pay, in two lots.
    auto paying = Stored(order->ID);
    for (double amount : {150.0, 89.25}) {
        TVendorEventOrderTransaction* t = paying->GetTransactions().Add();
        t->Amount = amount;
        t->DateCreated = QDateTime(QDate(2026, 12, 14), QTime(21, 0));
    }
    paying->ReconcileTax();
    EXPECT_DOUBLE_EQ(paying->CalculatedItemsSubTotalPrice(), 30 * 4.50 + 48 * 3.25 + 50);
    EXPECT_DOUBLE_EQ(paying->CalculatedItemsReturnedPrice(), -(12 * 4.50 + 6 * 3.25 + 50));
    EXPECT_DOUBLE_EQ(paying->CalculatedTaxExclusive(), 21.75);  // 8.10 + 13.65
    EXPECT_DOUBLE_EQ(paying->CalculatedTaxInclusive(), 10.36);  // 3.86 + 6.50
    EXPECT_DOUBLE_EQ(paying->CalculatedItemsTotalPrice(), 239.25);
    EXPECT_DOUBLE_EQ(paying->CalculatedBalance(), 0);
    ASSERT_TRUE(paying->Save());

    // Close: the net is posted once as a sale of the vending till.
    auto closing = Stored(order->ID);
    closing->OrderState.Value = ssClosed;
    ASSERT_TRUE(closing->Save());
    EXPECT_TRUE(closing->Adjusted);
    ASSERT_NE(closing->Sale->ID, 0);
    EXPECT_EQ(Scalar("select SaleID from tblVendorEventOrder where ID = ?", {order->ID}).toInt(), closing->Sale->ID);
    EXPECT_EQ(Scalar("select TillID from tblSale").toInt(), tillID);
    EXPECT_EQ(Scalar("select ClerkID from tblSale").toInt(), clerkID);
    EXPECT_DOUBLE_EQ(Scalar("select sum(Amount) from tblSaleTransaction where MediaLogicalID = 1").toDouble(), 239.25);
    EXPECT_DOUBLE_EQ(Scalar("select sum(Amount) from tblSaleTransaction where MediaLogicalID = 65488").toDouble(), -21.75);
    EXPECT_DOUBLE_EQ(Scalar("select sum(Amount) from tblSaleTransaction where MediaLogicalID = 65496").toDouble(), -10.36);
    closing->SetChanged();
    ASSERT_TRUE(closing->Save());
    EXPECT_EQ(Count("tblSale"), 1) << "a second save of a closed order posts nothing more";

    QStringList text;
    text << "== order" << Rows("select OrderNumber, OrderState, Adjusted, ActiveTaxLevel1, ActiveTaxLevel2, ActiveTaxLevel3, "
                               "LoadPrintIndex from tblVendorEventOrder")
         << Rows("select StockID, OrderBaseUnitQty, OrderBaseUnitPrice, OrderSellUnitQty, ReturnBaseUnitQty, TotalPrice, "
                 "TaxInclusive, TaxExclusive from tblVendorEventOrderItem order by ID")
         << Rows("select Amount from tblVendorEventOrderTransaction order by ID");
    text << "== sale" << Rows("select SaleNumber, EventID, LocationID from tblSale")
         << Rows("select StockID, ClerkID, PriceLevelID, UnitPrice, UnitQuantity, TotalPrice, Adjusted from tblSaleItem order by ID")
         << Rows("select MediaID, MediaLogicalID, Amount, Adjusted from tblSaleTransaction order by ID");
    QStringList summary, loads;
    closing->CreateOrderReceiptStrings(summary);
    closing->PrintLoads = true;
    closing->CreateOrderReceiptStrings(loads);
    EXPECT_EQ(closing->LoadPrintIndex, 4) << "pies 1 + 0.5 loads, colas 1 + 0.75, programs none";
    text << "== summary receipt" << summary << "== load tickets" << loads;
    Golden("vendor_order_life.txt", text.join('\n') + '\n');
    FreeAppMgr();
}

// The close, the sale and the order's rows go together: a sale that cannot be stored, or an
// order row that cannot be updated, leaves the order as it was stored, and the next save posts
// it in full.
TEST_P(VendorOrders, AFailedPostLeavesNothingAndTheNextSavePostsOnce)
{
    Stadium();
    const int pie = Item("Pie", 5, 12);
    const std::pair<const char*, const char*> breaks[] = {
        {"ALTER TABLE tblSaleTransaction RENAME TO tblSaleTransactionAway", "ALTER TABLE tblSaleTransactionAway RENAME TO tblSaleTransaction"},
        {"ALTER TABLE tblVendorEventOrder RENAME COLUMN LoadPrintIndex TO LoadPrintIndexAway",
         "ALTER TABLE tblVendorEventOrder RENAME COLUMN LoadPrintIndexAway TO LoadPrintIndex"},
    };
    for (const auto& [breakIt, mendIt] : breaks) {
        SCOPED_TRACE(breakIt);
        Exec({"delete from tblSale", "delete from tblSaleItem", "delete from tblSaleTransaction", "delete from tblVendorEventOrderItem",
              "delete from tblVendorEventOrder"});
        auto order = NewOrder();
        order->OrderNumber = "12";
        Line(*order, pie, 24, 0, 4.50);
        ASSERT_TRUE(order->Save());
        order->OrderState.Value = ssClosed;
        Line(*order, pie, 2, 0, 4.50); // a line added with the close
        Exec({breakIt});
        EXPECT_FALSE(order->Save());
        Exec({mendIt});
        EXPECT_EQ(Count("tblSale"), 0);
        EXPECT_EQ(Count("tblSaleItem"), 0);
        EXPECT_EQ(Count("tblVendorEventOrderItem"), 1);
        EXPECT_EQ(Scalar("select OrderState from tblVendorEventOrder").toString(), "P");
        EXPECT_FALSE(order->Adjusted);

        ASSERT_TRUE(order->Save());
        EXPECT_EQ(Count("tblSale"), 1);
        EXPECT_EQ(Count("tblSaleItem"), 2);
        EXPECT_EQ(Count("tblVendorEventOrderItem"), 2);
        EXPECT_EQ(Scalar("select Adjusted from tblVendorEventOrder").toString(), "Y");
        EXPECT_EQ(Scalar("select SaleNumber from tblSale").toInt(), 12);
        EXPECT_DOUBLE_EQ(Scalar("select sum(Amount) from tblSaleTransaction").toDouble(), 26 * 4.50);
    }
}

TEST_P(VendorOrders, OrderNumbersAreNeverShared)
{
    Stadium();
    auto first = NewOrder();
    ASSERT_TRUE(first->Save());
    EXPECT_EQ(first->OrderNumber, "1") << "a new order without a number takes the next";

    auto typed = NewOrder();
    typed->OrderNumber = "A9";
    typed->DateCreated = first->DateCreated.addSecs(60);
    ASSERT_TRUE(typed->Save());
    auto next = NewOrder();
    next->GenerateUniqueOrderNumber();
    EXPECT_EQ(next->OrderNumber, "B0");

    // The last order made may sit below numbers already taken: those are stepped over.
    auto low = NewOrder();
    low->OrderNumber = "B1";
    ASSERT_TRUE(low->Save());
    auto older = NewOrder();
    older->OrderNumber = "A8";
    older->DateCreated = first->DateCreated.addSecs(120);
    ASSERT_TRUE(older->Save());
    next->GenerateUniqueOrderNumber();
    EXPECT_EQ(next->OrderNumber, "B0") << "A9 follows A8 and is taken";
    ASSERT_TRUE(next->Save());
    next->OrderNumber.clear();
    older->GenerateUniqueOrderNumber();
    EXPECT_EQ(older->OrderNumber, "B2");

    // A number given to one order and taken by another before the first is saved.
    auto slow = NewOrder();
    slow->GenerateUniqueOrderNumber();
    auto quick = NewOrder();
    quick->OrderNumber = slow->OrderNumber;
    ASSERT_TRUE(quick->Save());
    ASSERT_TRUE(slow->Save());
    EXPECT_NE(slow->OrderNumber, quick->OrderNumber) << "a given number is given anew";

    auto twin = NewOrder();
    twin->OrderNumber = "A9";
    EXPECT_FALSE(twin->Save());
    EXPECT_EQ(twin->ID, 0);
    EXPECT_EQ(Count("tblVendorEventOrder", "OrderNumber = 'A9'"), 1);
    EXPECT_TRUE(VendorEventOrderNumberExists(0, "A9"));
    EXPECT_FALSE(VendorEventOrderNumberExists(typed->ID, "A9"));
    auto q = RunQuery(Db(), "twin", {"insert into tblVendorEventOrder (OrderNumber) values ('A9')"});
    EXPECT_FALSE(q->IsSuccessful()) << "the table holds each number once";
}

// A line issued 10 and returned 4 at 2.50 (15.00) on each kind of tax level.
TEST_P(VendorOrders, LineTaxOnTheSitesTaxLevels)
{
    Stadium();
    const int pie = Item("Pie", 5, 0);
    Insert("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (3, 'alternative', 'Y')");
    struct Case {
        const char* name;
        double rate;
        bool included, alternative, active;
        const char* exemption; // a statement exempting level 1, or none
        double inclusive, exclusive;
    };
    const Case cases[] = {
        {"added on top", 10, false, false, true, nullptr, 0, 1.50},
        {"contained in the price", 10, true, false, true, nullptr, 15.0 * 10 / 110, 0},
        {"contained, the alternative style", 10, true, true, true, nullptr, 1.50, 0},
        {"level not active", 10, false, false, false, nullptr, 0, 0},
        {"category exempt", 10, false, false, true, "insert into tblTaxLevelCategoryEx (TaxLevelID, CategoryID) values (1, 5)", 0, 0},
        {"location's price level exempt", 10, false, false, true,
         "insert into tblTaxLevelPriceLevelEx (TaxLevelID, PriceLevelID) values (1, 2)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec({"delete from tblTaxLevel", "delete from tblTaxLevelCategoryEx", "delete from tblTaxLevelPriceLevelEx"});
        TaxLevel(1, c.rate, c.included, c.alternative, c.active);
        if (c.exemption)
            Exec({c.exemption});
        auto order = NewOrder();
        order->ActiveTaxLevel1 = true;
        TVendorEventOrderItem* line = Line(*order, pie, 10, 4, 2.50);
        order->ReconcileTax();
        EXPECT_DOUBLE_EQ(line->CalculatedTotalPrice(), 15.00);
        EXPECT_NEAR(line->TaxInclusive, c.inclusive, 1e-9);
        EXPECT_NEAR(line->TaxExclusive, c.exclusive, 1e-9);
        order->ActiveTaxLevel1 = false;
        order->ReconcileTax();
        EXPECT_EQ(line->TaxInclusive + line->TaxExclusive, 0) << "a level the order does not use charges nothing";
    }
}

// A started event taxes by its own tax table; until that table exists the tax cannot be
// worked out, and an order is not closed on a guess.
TEST_P(VendorOrders, AStartedEventsOrderIsNotClosedWithoutTheEventsTaxTable)
{
    Stadium();
    TaxLevel(1, 10, false);
    const int pie = Item("Pie", 5, 0);
    Exec({QStringLiteral("update tblEvent set ProgressStateID = 1 where ID = %1").arg(eventID)});
    auto order = NewOrder();
    order->Event->Reload();
    order->ActiveTaxLevel1 = true;
    Line(*order, pie, 10, 0, 2.50);
    EXPECT_THROW(order->ReconcileTax(), Exception);
    order->OrderState.Value = ssClosed;
    EXPECT_FALSE(order->Save());
    EXPECT_EQ(Count("tblSale"), 0);
    EXPECT_EQ(Count("tblVendorEventOrder"), 0);
}

TEST_P(VendorOrders, PaymentsAndTheVendorsBalance)
{
    Stadium();
    const int pie = Item("Pie", 5, 0);
    auto order = NewOrder();
    Line(*order, pie, 10, 0, 5.00);
    for (double amount : {20.0, 15.50, 4.0})
        order->GetTransactions().Add()->Amount = amount;
    order->Transactions->GetItem(1)->SetRemoved();
    EXPECT_DOUBLE_EQ(order->CalculatedTotalTransactions(), 24.0);
    EXPECT_DOUBLE_EQ(order->CalculatedBalance(), 26.0);
    ASSERT_TRUE(order->Save());
    EXPECT_EQ(Count("tblVendorEventOrderTransaction"), 2) << "a removed payment never stored is not written";

    auto stored = Stored(order->ID);
    stored->CalculateOriginalTotal();
    stored->GetTransactions().Add()->Amount = 5;
    stored->SetSingleTransactionAmount(50);
    EXPECT_DOUBLE_EQ(stored->GetSingleTransactionAmount(), 50);
    EXPECT_DOUBLE_EQ(stored->CalculatedBalance(), 0);
    stored->AdjustClerkBalance();
    ASSERT_TRUE(stored->Save());
    EXPECT_EQ(Rows("select Amount from tblVendorEventOrderTransaction"), QStringList{"50.0000"});
    EXPECT_DOUBLE_EQ(Scalar("select TotalBalance from tblVendorClerk where ID = ?", {vendorID}).toDouble(), 26.0)
        << "the balance falls by what the payments took off it";
}

TEST_P(VendorOrders, ProductLinesFromFamiliesAndTheNextOrder)
{
    Stadium();
    const int pie = Item("Pie", 5, 0), cola = Item("Cola", 6, 0), spare = Item("Spare", 6, 0);
    Exec({QStringLiteral("update tblStock set Saleable = 'N' where ID = %1").arg(spare)});
    for (int stock : {pie, cola, spare})
        Insert("insert into tblStockFamilyItem (FamilyID, StockID) values (40, ?)", {stock});
    TStockFamily family;
    family.ID = 40;
    auto order = NewOrder();
    EXPECT_FALSE(order->GetItems().RemoveEmptyItems());
    EXPECT_FALSE(order->Items->ImportStockFamilyItems(nullptr, true));
    ASSERT_TRUE(order->Items->ImportStockFamilyItems(&family, true));
    EXPECT_EQ(order->Items->GetCount(), 2) << "an item not for sale is left out";
    order->Items->ObjectByStock(cola)->SetRemoved();
    ASSERT_TRUE(order->Items->ImportStockFamilyItems(&family, true));
    EXPECT_EQ(order->Items->GetCount(), 2);
    EXPECT_EQ(order->Items->CountActual(), 2) << "a removed line of the family comes back";
    EXPECT_FALSE(order->Items->ContainsDuplicates());
    order->Items->ObjectByStock(pie)->Issued.Amount = 12;
    order->Items->ObjectByStock(cola)->Issued.Amount = 0;

    // Prices from the stock's price levels: none given is level 1.
    TStock priced;
    priced.ID = pie;
    priced.Load();
    priced.SetPriceByPriceLevelID(1, 4.00);
    priced.SetPriceByPriceLevelID(2, 5.00);
    priced.SetChanged();
    priced.Save();
    TVendorEventOrderItem* pies = order->Items->ObjectByStock(pie);
    pies->Issued.Stock->Reload();
    for (const auto& [level, price] : {std::pair{0, 4.00}, {2, 5.00}}) {
        pies->ReconcileUnitPriceByPriceLevel(level);
        EXPECT_DOUBLE_EQ(pies->CalculatedUnitPrice(), price) << level;
        EXPECT_DOUBLE_EQ(pies->Returned.AltPrice, price) << level;
    }
    ASSERT_TRUE(order->Save());

    TmgrVendorEventOrderItem byStock;
    byStock.Flt()->StockID = pie;
    byStock.Load();
    EXPECT_EQ(byStock.GetCount(), 1);

    auto next = NewOrder();
    next->AssignBlankOrderItems(order.get());
    ASSERT_EQ(next->GetItems().GetCount(), 2);
    EXPECT_TRUE(next->Items->ObjectByStock(cola)->IsRemoved()) << "a product not taken last time is not offered";
    EXPECT_EQ(next->Items->ObjectByStock(pie)->Issued.Amount, 0);
    EXPECT_EQ(next->Items->ObjectByStock(pie)->Issued.AltPrice, 5.00) << "the price carries over";
    ASSERT_TRUE(next->Save());
    EXPECT_EQ(Count("tblVendorEventOrderItem"), 3);

    // The lines of every order of the vendor at this event and location.
    TmgrVendorEventOrderItem whole;
    whole.Flt()->Order = next.get();
    whole.Flt()->WholeVendor = true;
    whole.Load();
    EXPECT_EQ(whole.GetCount(), 3);
    TmgrStock stocks;
    order->Items->ExportNonEmptyStocks(stocks);
    order->Items->ExportNonEmptyStocks(stocks);
    ASSERT_EQ(stocks.GetCount(), 1) << "only what was issued, once";
    EXPECT_EQ(stocks.GetItem(0)->ID, pie);

    // Two families: the items in both; and an order kept to one family.
    Insert("insert into tblStockFamilyItem (FamilyID, StockID) values (41, ?), (41, ?)", {cola, spare});
    TStockFamily drinks;
    drinks.ID = 41;
    auto both = NewOrder();
    both->GetItems().ImportTwoStockFamilyItems(&family, nullptr, false);
    EXPECT_EQ(both->Items->GetCount(), 0);
    both->Items->ImportTwoStockFamilyItems(&family, &drinks, true);
    ASSERT_EQ(both->Items->GetCount(), 1) << "cola is in both; the spare is not for sale";
    EXPECT_NE(both->Items->ObjectByStock(cola), nullptr);
    ASSERT_TRUE(order->Items->ImportStockFamilyItemsInclusive(&drinks));
    EXPECT_EQ(order->Items->CountActual(), 1);
    EXPECT_TRUE(order->Items->ObjectByStock(pie)->IsRemoved());
    EXPECT_FALSE(order->Items->ImportStockFamilyItemsInclusive(nullptr));
    EXPECT_EQ(order->Items->CountActual(), 0);
}

// Net loads of each size: how many tickets, what each shows and costs, and the ticket tax
// adding up to the line's.
TEST_P(VendorOrders, LoadTicketsForEveryFraction)
{
    Stadium();
    TaxLevel(1, 7, false);
    const int cup = Item("Cup", 9, 200); // 200 cups a tray at 0.10: 20.00 a load
    struct Case {
        const char* name;
        double issued, returned;
        QStringList parts, prices;
    };
    const Case cases[] = {
        {"three loads", 700, 100, {"1", "1", "1"}, {"$20.00", "$20.00", "$20.00"}},
        {"two and a half", 500, 0, {"1", "1", "0.5"}, {"$20.00", "$20.00", "$10.00"}},
        {"one and a half", 300, 0, {"1", "0.5"}, {"$20.00", "$10.00"}},
        {"just under three", 599, 0, {"1", "1", "0.995"}, {"$20.00", "$20.00", "$19.90"}},
        {"half a load", 100, 0, {"0.5"}, {"$10.00"}},
        {"a quarter", 50, 0, {"0.25"}, {"$5.00"}},
        {"nothing net", 200, 200, {}, {}},
        {"more back than out", 100, 150, {}, {}},
    };
    const QRegularExpression ticketLine("^Cup +200 +(\\S+) +0 +(\\S+)$");
    const QRegularExpression taxLine("^ +SALES TAX +\\$(\\S+)$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto order = NewOrder();
        order->ActiveTaxLevel1 = true;
        order->PrintLoads = true;
        TVendorEventOrderItem* line = Line(*order, cup, c.issued, c.returned, 0.10);
        QStringList lines;
        order->CreateOrderReceiptStrings(lines);
        QStringList parts, prices;
        double tax = 0;
        for (const QString& l : lines) {
            if (auto m = ticketLine.match(l); m.hasMatch()) {
                parts << m.captured(1);
                prices << m.captured(2);
            } else if (auto t = taxLine.match(l); t.hasMatch()) {
                tax += t.captured(1).toDouble();
            }
        }
        // Each ticket is printed twice, office copy and vendor copy alike.
        EXPECT_EQ(parts.size(), 2 * c.parts.size());
        QStringList once, pricesOnce;
        for (qsizetype i = 0; i < parts.size(); i += 2) {
            once << parts[i];
            pricesOnce << prices[i];
            EXPECT_EQ(parts[i], parts[i + 1]);
        }
        EXPECT_EQ(once, c.parts);
        EXPECT_EQ(pricesOnce, c.prices);
        EXPECT_EQ(order->LoadPrintIndex, c.parts.size());
        if (!c.parts.isEmpty()) {
            EXPECT_NEAR(tax / 2, TCommonMath::RoundDecimal(line->TaxExclusive, 2), 1e-9) << "ticket tax sums to the line's";
        }
    }
    // A category without a vending quantity: every unit is a load.
    const int cap = Item("Cap", 8, 0);
    auto caps = NewOrder();
    caps->PrintLoads = true;
    Line(*caps, cap, 2, 0, 15.00);
    QStringList lines;
    caps->CreateOrderReceiptStrings(lines);
    EXPECT_EQ(caps->LoadPrintIndex, 2);
    EXPECT_EQ(lines.count("Cap                1      1     0  $15.00"), 4);
}

TEST_P(VendorOrders, ASummaryOfAnOrderWithoutLines)
{
    Stadium();
    auto order = NewOrder();
    QStringList lines;
    order->CreateOrderReceiptStrings(lines);
    const QStringList expected = {"--------------Vendor Copy--------------",
                                  "",
                                  "                  SUB TOTAL         $0.00",
                                  "                   RETURNED         $0.00",
                                  "                  SALES TAX         $0.00",
                                  "                      TOTAL         $0.00",
                                  "", "", "", "", "", "",
                                  "SIGNATURE : ___________________________",
                                  "--------------End Vendor---------------",
                                  "", "", "", "", "", ""};
    EXPECT_EQ(lines, expected);
}

TEST_P(VendorOrders, LinesByPluAndTheDiscountableTotal)
{
    Stadium();
    int category[2];
    for (int org : {5, 6}) {
        const int group = Insert("insert into tblGroup (LogicalID, Description, OrganizationID) values (?, 'G', ?)", {org, org});
        category[org - 5] = Insert("insert into tblCategory (LogicalID, Description, GroupID) values (?, 'C', ?)", {org, group});
    }
    const int pie = Item("Pie", category[0], 0), cola = Item("Cola", category[1], 0);
    Exec({"update tblStock set PLU = 101"});
    auto order = NewOrder();
    Line(*order, pie, 2, 0, 4.00);
    Line(*order, cola, 3, 0, 2.00);
    ASSERT_NE(order->Items->ObjectByPLU(101, 6), nullptr);
    EXPECT_EQ(order->Items->ObjectByPLU(101, 6)->Issued.Stock->ID, cola) << "the same PLU in another organisation";
    EXPECT_EQ(order->Items->ObjectByPLU(101, 5)->Issued.Stock->ID, pie);
    EXPECT_EQ(order->Items->ObjectByPLU(102, 5), nullptr);

    const int discount = Insert("insert into tblSuiteDiscount (Description, PercentValue) values ('Staff', 10)");
    Insert("insert into tblSuiteDiscountCategoryEx (SuiteDiscountID, CategoryID) values (?, ?)", {discount, category[0]});
    TSuiteDiscount staff;
    staff.ID = discount;
    staff.Load();
    EXPECT_DOUBLE_EQ(order->Items->CalculatedDiscountableItemsPrice(nullptr), 0);
    EXPECT_DOUBLE_EQ(order->Items->CalculatedDiscountableItemsPrice(&staff), 6.00) << "pies are not discounted";
}

TEST_P(VendorOrders, CompactCopiesAndRemovalTakeTheLinesAlong)
{
    Stadium();
    const int pie = Item("Pie", 5, 0), cola = Item("Cola", 6, 0);
    for (int day : {3, 1, 2}) {
        auto order = NewOrder();
        order->DateCreated = QDateTime(QDate(2026, 12, day), QTime(9, 0));
        Line(*order, pie, day, 0, 1);
        Line(*order, cola, day, 0, 1);
        order->GetTransactions().Add()->Amount = day;
        ASSERT_TRUE(order->Save());
    }
    TmgrVendorEventOrder all;
    all.Load();
    ASSERT_EQ(all.GetCount(), 3);
    all.SortByDateCreated();
    QStringList days;
    for (int i = 0; i < all.GetCount(); ++i)
        days << QString::number(all.GetItem(i)->DateCreated.date().day());
    EXPECT_EQ(days, QStringList({"1", "2", "3"}));

    all.GetItem(0)->SetRemoved();
    all.GetItem(1)->GetItems().ObjectByStock(cola)->SetRemoved();
    TmgrVendorEventOrder compact;
    compact.AssignCompact(all);
    ASSERT_EQ(compact.GetCount(), 2) << "a removed order is left out";
    EXPECT_EQ(compact.GetItem(0)->GetItems().GetCount(), 1) << "so is a removed line";
    EXPECT_EQ(compact.GetItem(1)->GetItems().GetCount(), 2);

    // A removed order takes its lines and payments with it.
    all.SetChanged();
    all.Save();
    EXPECT_EQ(Count("tblVendorEventOrder"), 2);
    EXPECT_EQ(Count("tblVendorEventOrderItem"), 3) << "the removed line goes too";
    EXPECT_EQ(Count("tblVendorEventOrderTransaction"), 2);
}

// An event is not stopped while a vendor still has stock out on a pending order.
TEST_P(VendorOrders, APendingOrderKeepsItsEventFromStopping)
{
    Stadium();
    auto order = NewOrder();
    ASSERT_TRUE(order->Save());
    TEvent event;
    event.ID = eventID;
    event.Load();
    QString message;
    EXPECT_FALSE(event.ValidateEventStop(message));
    EXPECT_EQ(message, "Open vending orders must be finalized before closing event.");
    order->OrderState.Value = ssClosed;
    ASSERT_TRUE(order->Save());
    EXPECT_TRUE(event.ValidateEventStop(message)) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, VendorOrders, BV_DATABASE_ENGINES, EngineName);

} // namespace
