// Suite orders on both engines: the stored order's rows, the totals of a table of orders against
// sums worked out by hand (discount kinds, service charge, contained and added tax, a tax-exempt
// customer, a zero-price item, a refund line), a card copied from the customer (masked, no
// expiry or name in any row), the customer summary receipt, the pantry tickets and the suite
// exception report.

#include "money_fixture.h"

#include "objects/sales/service_charge.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

// A suite of a family served from the bar, whose department charges two taxes: level 1, 10 %
// added on top; level 2, 5 % contained in the price, which category 2 is exempt from. Items:
// A (category 1, 20.00), B (category 2, 10.00), Z (category 1, free).
class SuiteOrders : public MoneyTest {
protected:
    void SetUp() override
    {
        MoneyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblOrganization (ID, Description) values (1, 'Stadium')");
        Run("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'Added', 'N'), (2, 'Contained', 'Y')");
        Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (1, 1, 'GST', 1, 10), (2, 2, 'Levy', 2, 5)");
        Run("insert into tblTaxLevelCategoryEx (ID, TaxLevelID, CategoryID) values (1, 2, 2)");
        Run("insert into tblDepartment (ID, Description, OrganizationID, TaxLevel01, TaxLevel02) values (1, 'Suites', 1, 1, 2)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (11, 11, 'Suite bar', 1)");
        Run("insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 11, 1)");
        Run("insert into tblSuite (ID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 'S12', 'Suite 12', 1, 1),"
            " (2, 'S14', 'Suite 14', 1, 1)");
        Run("insert into tblCategory (ID, LogicalID, Description) values (1, 1, 'Food'), (2, 2, 'Drinks')");
        Run("insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values"
            " (1, 'A1', 'Platter A', 'Platter', 100, 1), (2, 'B1', 'Beer B', 'Beer', 101, 2), (3, 'Z1', 'Water', 'Water', 102, 1),"
            " (4, 'CC', 'Card', 'Card', 19500, 0)");
        Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 1, 7, 22.5)");
        Run("insert into tblServiceCharge (ID, Description, ChargeType, PercentValue, FixedValue, ApplyTaxLevel1) values"
            " (1, 'Fifteen', 'P', 15, 0, 'Y'), (2, 'Flat', 'F', 0, 5, 'Y')");
        Run("insert into tblSuiteDiscount (ID, Description, ChargeType, PercentValue, FixedValue) values"
            " (1, 'Tenth', 'P', 10, 0), (2, 'Hundred', 'F', 0, 100)");
        Run("insert into tblSuiteDiscountCategoryEx (ID, SuiteDiscountID, CategoryID) values (1, 2, 2)");
        Run("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y'), (4, 1, 'Cash', 'N')");
        Run("insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)");
        Run("insert into tblClerk (ID, LogicalID, Code, FullName) values (1, 1, 'AM', 'Ann Moss')");
    }

    // A customer of suite 1 with a default card.
    int AddCustomer(const QString& name, TCustomerTaxStatus tax = ctTaxed, bool omitTip = false)
    {
        TCustomer c;
        c.Name = name;
        c.TaxStatus = tax;
        c.ReportOmitTip = omitTip;
        c.OrderComments = "Gate B";
        c.ActivateSubjects(true, false);
        TCustomerCreditCard* card = c.CreditCards->Add();
        card->CardName = "A N Other";
        card->CardNumber = "4111111111111111";
        card->SetExpiry("07/29");
        c.Save();
        Run("insert into tblCustomerSuite (CustomerID, SuiteID) values (?, 1)", {c.ID});
        return c.ID;
    }

    void Bind(TSuiteOrderDynamic& order, int customer)
    {
        order.Event.ID = 1;
        order.Suite.ID = 1;
        order.Customer.ID = customer;
        order.ServerClerk.ID = 1;
        order.Initialize();
    }
};

TEST_P(SuiteOrders, EveryPartOfAnOrderSurvivesItsTable)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<QSuiteOrderItem>("item"),
        RoundTrip<QSuiteOrder>("order"),
        RoundTrip<QSuiteOrderSummaryTransaction>("payment", [](auto& t) { t.CardNumber = "4111********1111"; }),
        RoundTrip<QSuiteOrderSummaryQuestion>("answer"),
        RoundTrip<QSuiteOrderSummary>("summary"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(SuiteOrders, TotalsOfATableOfOrdersMatchSumsWorkedByHand)
{
    struct Line {
        int stock;
        double quantity, price;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int discount, service;
        TCustomerTaxStatus tax;
        double items, discountAmount, serviceCharge, taxExc, taxInc, total;
    };
    // Added tax on A is 10 % of its price net of the contained 5 %: 20 / 1.05 x 0.1 per unit.
    const Case cases[] = {
        // 40 + 10; contained 40 - 40/1.05 = 1.90; added 3.8095 + 1.00 = 4.81.
        {"no discount or charge", {{1, 2, 20}, {2, 1, 10}}, 0, 0, ctTaxed, 50, 0, 0, 4.81, 1.90, 54.81},
        // discount 10 % of 54.81 (with added tax) = 5.48; charge 15 % of 44.52 = 6.68, taxed
        // 0.668: added 4.8095 + 0.668 = 5.48.
        {"percent discount, taxed percent charge", {{1, 2, 20}, {2, 1, 10}}, 1, 1, ctTaxed, 50, 5.48, 6.68, 5.48, 1.90, 56.68},
        // a refund line of one A; the fixed 100 is capped at the food with its tax, 43.81 (drinks excluded).
        {"fixed discount capped, refund line", {{1, 3, 20}, {1, -1, 20}, {2, 1, 10}}, 2, 0, ctTaxed, 50, 43.81, 0, 4.81, 1.90, 11.00},
        // no added tax for an exempt customer, on the items or the flat charge; a free item adds nothing.
        {"tax-exempt customer, free item, flat charge", {{1, 1, 20}, {3, 2, 0}}, 0, 2, ctNotTaxed, 20, 0, 5, 0, 0.95, 25.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSuiteOrderDynamic order;
        Bind(order, AddCustomer(c.name, c.tax));
        order.Summary.TaxStatus = c.tax;
        QSuiteOrder& edo = *order.Summary.EventDayOrder;
        edo.SuiteDiscountID = c.discount;
        edo.ServiceChargeID = c.service;
        double amount = 0;
        for (const Line& l : c.lines)
            order.AddStock(l.stock, soEventDayOrder, l.quantity, l.price, QString(), false, amount);
        EXPECT_DOUBLE_EQ(order.CalculatedItems_Total_ExcludingTax(soBoth), c.items);
        EXPECT_DOUBLE_EQ(order.CalculatedSuiteDiscount(soBoth), c.discountAmount);
        EXPECT_DOUBLE_EQ(order.CalculatedServiceCharge_ExcludingTax(soBoth), c.serviceCharge);
        EXPECT_DOUBLE_EQ(order.CalculatedOrders_TaxExc(soBoth), c.taxExc);
        EXPECT_DOUBLE_EQ(order.CalculatedOrders_TaxInc(soBoth), c.taxInc);
        EXPECT_DOUBLE_EQ(order.CalculatedOrders_IncludingTax(soBoth), c.total);
        EXPECT_DOUBLE_EQ(order.CalculatedOrders_IncludingTax(soADO), 0) << "nothing ordered in advance";
        EXPECT_NEAR(order.CalculatedItems_TaxExc(soBoth) + order.CalculatedServiceCharge_TaxExc(soBoth), c.taxExc, 0.0051);

        // Stored and read back, the order gives the same figures.
        ASSERT_TRUE(order.Finalize(false));
        TSuiteOrderDynamic back;
        back.ID = order.ID;
        back.Initialize();
        EXPECT_DOUBLE_EQ(back.CalculatedOrders_IncludingTax(soBoth), c.total);
        // Lines of one item at one price are one line.
        QSet<QPair<int, double>> distinct;
        for (const Line& l : c.lines)
            distinct.insert({l.stock, l.price});
        EXPECT_EQ(back.Summary.EventDayOrder->ItemCount(), int(distinct.size()));
    }
}

TEST_P(SuiteOrders, AnOrderMergesItsLinesChargesNoMarkerPriceAndIsCommittedAtItsLevels)
{
    RegisterSuiteOrderProcedures();
    // Advance-day orders sell at level 7, event-day ones at level 8, where the platter is
    // disabled (1000000) and the beer open (1000001); new orders take the flat charge in
    // advance and fifteen percent on the day.
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 77, '7'), (1, 78, '8'), (1, 86, '2'),"
        " (1, 87, '1')");
    Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (2, 1, 8, 1000000), (3, 2, 8, 1000001),"
        " (4, 3, 8, 4.5)");
    TSuiteOrderDynamic order;
    Bind(order, AddCustomer("Box 14"));
    QSuiteOrder& ado = *order.Summary.AdvanceDayOrder;
    QSuiteOrder& edo = *order.Summary.EventDayOrder;
    EXPECT_EQ(ado.PriceLevelID, 7);
    EXPECT_EQ(edo.PriceLevelID, 8);
    EXPECT_EQ(ado.ServiceChargeID, 2) << "option 86";
    EXPECT_EQ(edo.ServiceChargeID, 1) << "option 87";

    double amount = 0;
    order.AddStock(1, soAdvanceDayOrder, 1, 0, QString(), true, amount);
    EXPECT_DOUBLE_EQ(amount, 22.5);
    order.AddStock(1, soEventDayOrder, 2, 0, QString(), true, amount);
    EXPECT_DOUBLE_EQ(amount, 0) << "a disabled level price is no price";
    order.AddStock(2, soEventDayOrder, 1, 0, QString(), true, amount);
    EXPECT_DOUBLE_EQ(amount, 0) << "nor is an open one";
    order.AddStock(2, soEventDayOrder, 1, 1000001, QString(), false, amount);
    EXPECT_DOUBLE_EQ(amount, 0) << "whoever passes it";
    order.AddStock(3, soEventDayOrder, 2, 0, QString(), true, amount);
    order.AddStock(3, soEventDayOrder, 2, 0, QString(), true, amount);
    EXPECT_DOUBLE_EQ(amount, 18) << "the second add is merged into the line: 4 at 4.50";
    order.AddStock(3, soEventDayOrder, 1, 0, "no ice", true, amount);
    EXPECT_DOUBLE_EQ(amount, 4.5) << "a line with a text of its own";
    EXPECT_EQ(ado.ItemCount(), 1);
    EXPECT_EQ(edo.ItemCount(), 4) << "platter, beer (twice at 0), water, water with a text";
    for (int i = 0; i < edo.Items->GetCount(); ++i)
        EXPECT_LT(edo.Items->GetItem(i)->SellUnitPrice, 1000) << edo.Items->GetItem(i)->StockDescription.toStdString();

    // By hand. Advance day: platter 22.50, contained 22.50 - 22.50/1.05 = 1.07, added
    // 22.50/1.05 x 10% = 2.14; flat charge 5.00 with 0.50 added. Event day: water 22.50 (5 at
    // 4.50), contained 1.07, added 2.14; charge 15% of 22.50 = 3.38 with 0.34 added.
    EXPECT_DOUBLE_EQ(order.CalculatedItems_Total_ExcludingTax(soADO), 22.5);
    EXPECT_DOUBLE_EQ(order.CalculatedItems_Total_ExcludingTax(soEDO), 22.5);
    EXPECT_DOUBLE_EQ(order.CalculatedServiceCharge_ExcludingTax(soADO), 5);
    EXPECT_DOUBLE_EQ(order.CalculatedServiceCharge_ExcludingTax(soEDO), 3.38);
    EXPECT_NEAR(order.CalculatedOrders_TaxInc(soBoth), 2.14, 1e-9);
    EXPECT_NEAR(order.CalculatedOrders_TaxExc(soADO), 2.64, 1e-9);
    EXPECT_NEAR(order.CalculatedOrders_TaxExc(soEDO), 2.48, 1e-9);
    EXPECT_NEAR(order.CalculatedOrders_IncludingTax(soBoth), 22.5 + 5 + 2.64 + 22.5 + 3.38 + 2.48, 1e-9);

    ASSERT_TRUE(order.Finalize(false));
    EXPECT_EQ(Count("tblSuiteOrderItem"), 5);
    order.Summary.CommitOrder();
    // Sold at the suite family's location, advance day at level 7 and event day at level 8.
    const struct {
        int stock, level;
        double quantity, value;
    } sold[] = {{1, 7, 1, 22.5}, {1, 8, 2, 0}, {2, 8, 2, 0}, {3, 8, 5, 22.5}};
    for (const auto& row : sold) {
        SCOPED_TRACE(row.stock * 100 + row.level);
        EXPECT_DOUBLE_EQ(Scalar("select Qty from tblEventLocationTillStock where EventID = 1 and LocationID = 11 and TillID = 0"
                                " and StockID = ? and PriceLevelID = ?",
                                {row.stock, row.level})
                             .toDouble(),
                         row.quantity);
        EXPECT_DOUBLE_EQ(Scalar("select SoldValue from tblEventLocationTillStock where StockID = ? and PriceLevelID = ?",
                                {row.stock, row.level})
                             .toDouble(),
                         row.value);
    }
    EXPECT_EQ(Count("tblEventLocationTillStock"), 4);
    EXPECT_DOUBLE_EQ(Scalar("select sum(SoldValue) from tblEventLocationTillStock").toDouble(),
                     order.CalculatedItems_Total_ExcludingTax(soBoth));
    // Once only: a second commit is refused and sells nothing again.
    EXPECT_THROW(order.Summary.CommitOrder(), std::exception);
    EXPECT_DOUBLE_EQ(Scalar("select sum(Qty) from tblEventLocationTillStock").toDouble(), 10);

    // Read back, the order keeps its service charges and merges into the stored line.
    TSuiteOrderDynamic back;
    back.ID = order.ID;
    back.Initialize();
    EXPECT_EQ(back.Summary.AdvanceDayOrder->ServiceChargeID, 2);
    back.AddStock(3, soEventDayOrder, 1, 0, QString(), true, amount);
    EXPECT_DOUBLE_EQ(amount, 22.5) << "one more joins the stored line: 5 at 4.50";
}

TEST_P(SuiteOrders, OptionOneFourteenChargesServiceOnTheItemsBeforeTheDiscount)
{
    Run("update tblServiceCharge set OrganizationID = 1");
    // Items 50 (two A at 20, one B at 10), discount 10 % of 54.81 = 5.48, fifteen percent charge
    // taxed 10 % on top: after the discount on 44.52 = 6.68 (0.67 tax), before it on 50 = 7.50
    // (0.75 tax). Added tax on the items 4.8095.
    const struct {
        const char* option;
        double charge, taxExc, total;
    } cases[] = {{"N", 6.68, 5.48, 50 - 5.48 + 6.68 + 5.48}, {"Y", 7.50, 5.56, 50 - 5.48 + 7.50 + 5.56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Run("delete from tblOrganizationOption where OptionTypeID = 114");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 114, ?)", {QString(c.option)});
        TSuiteOrderDynamic order;
        Bind(order, AddCustomer(QStringLiteral("Box ") + c.option));
        QSuiteOrder& edo = *order.Summary.EventDayOrder;
        edo.SuiteDiscountID = 1;
        edo.ServiceChargeID = 1;
        double amount = 0;
        order.AddStock(1, soEventDayOrder, 2, 20, QString(), false, amount);
        order.AddStock(2, soEventDayOrder, 1, 10, QString(), false, amount);
        EXPECT_DOUBLE_EQ(order.CalculatedSuiteDiscount(soBoth), 5.48);
        EXPECT_DOUBLE_EQ(order.CalculatedServiceCharge_ExcludingTax(soBoth), c.charge);
        EXPECT_DOUBLE_EQ(order.CalculatedOrders_TaxExc(soBoth), c.taxExc);
        EXPECT_NEAR(order.CalculatedOrders_IncludingTax(soBoth), c.total, 1e-9);

        // The charge's own reckoning sets the order's amount; a charge that is not there leaves it.
        edo.ServiceChargeAmount = 0;
        TServiceCharge service;
        EXPECT_DOUBLE_EQ(service.CalculateSuiteOrder(order.Summary, soEventDayOrder), c.charge);
        EXPECT_DOUBLE_EQ(edo.ServiceChargeAmount, c.charge);
        edo.ServiceChargeID = 99;
        EXPECT_DOUBLE_EQ(service.CalculateSuiteOrder(order.Summary, soEventDayOrder), 0);
        EXPECT_DOUBLE_EQ(edo.ServiceChargeAmount, c.charge);
    }
}

TEST_P(SuiteOrders, ANewOrderTakesTheCustomersDefaultsAndItsCardOnlyMasked)
{
    const int customer = AddCustomer("Box 12 Ltd");
    Run("update tblCustomer set SuiteDiscountID = 1, EDOServiceChargeID = 1, EDOPriceLevelID = 7 where ID = ?", {customer});
    Run("insert into tblCustomerQuestion (CustomerID, QuestionID) values (?, 5), (?, 6)", {customer, customer});
    TSuiteOrderDynamic order;
    Bind(order, customer);
    EXPECT_FALSE(order.Summary.OrderNumber.isEmpty()) << "a new order is numbered";
    order.AssignSuiteCustomerDefaultSettings(soBoth, true);
    EXPECT_EQ(order.Summary.Notes, "Gate B");
    EXPECT_EQ(order.Summary.EventDayOrder->SuiteDiscountID, 1);
    double amount = 0;
    order.AddStock(1, soEventDayOrder, 2, 0, QString(), true, amount);
    EXPECT_DOUBLE_EQ(amount, 45) << "the price at the customer's event-day price level";
    order.AddStock(4, soEventDayOrder, 1, 0, "4111111111111111", false, amount); // a card line
    order.AddStock(99, soEventDayOrder, 1, 5, QString(), false, amount);
    EXPECT_EQ(amount, 0) << "an item that is not there adds nothing";
    EXPECT_DOUBLE_EQ(order.CalculatedSuiteDiscount(soBoth), 4.93) << "10 % of 45 with its added tax, 49.29";
    ASSERT_TRUE(order.Finalize(true));

    EXPECT_EQ(Count("tblSuiteOrderSummaryQuestion", "SuiteOrderSummaryID = ?", {order.ID}), 2);
    EXPECT_EQ(Scalar("select CardNumber from tblSuiteOrderSummaryTransaction").toString(), "4111********1111");
    EXPECT_EQ(Scalar("select GenericStockDescription from tblSuiteOrderItem where StockID = 4").toString(), "4111********1111");
    // No column of a payment or an item row holds a run of the number, the expiry or the name.
    for (const char* table : {"tblSuiteOrderSummaryTransaction", "tblSuiteOrderItem", "tblSuiteOrderSummary"}) {
        auto q = RunQuery(Db(), "raw", {QStringLiteral("select * from ") + table}, {});
        ASSERT_TRUE(q->IsSuccessful());
        QString raw;
        for (q->First(); !q->Eof(); q->Next())
            for (int i = 0; i < q->FieldNames().size(); ++i)
                raw += q->Field(i).AsString() + QLatin1Char('|');
        for (const char* secret : {"411111", "111111", "0729", "07/29", "A N Other"})
            EXPECT_FALSE(raw.contains(QLatin1String(secret))) << table << " holds " << secret;
    }

    // The open order (not yet a sale) of the customer at the event in the suite.
    const auto openOrder = [&](TSuiteOrderDynamic& o) {
        o.Event.ID = 1;
        o.Suite.ID = 1;
        o.Customer.ID = customer;
        o.SaleStateFilter = 1;
        o.Initialize();
    };
    TSuiteOrderDynamic back;
    openOrder(back);
    ASSERT_EQ(back.ID, order.ID) << "found by event, suite and customer";
    EXPECT_EQ(back.Summary.Transactions->GetItem(0)->CardNumberDecryted(), "4111111111111111");
    EXPECT_TRUE(back.Summary.Transactions->GetItem(0)->CardExpiry.isEmpty());
    Run("update tblSuiteOrderSummary set SaleID = 9");
    TSuiteOrderDynamic open;
    openOrder(open);
    EXPECT_NE(open.Summary.OrderNumber, order.Summary.OrderNumber) << "a settled order is not the open one";
}

TEST_P(SuiteOrders, TheCustomerSummaryReceiptAtBothWidths)
{
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3010, ?), (1, 200, 'Y')",
        {QStringLiteral("Thank you\nTips are welcome\nGratuity not included")});
    const int customer = AddCustomer("Box 12 Ltd", ctTaxed, true);
    TSuiteOrderDynamic order;
    Bind(order, customer);
    QSuiteOrder& edo = *order.Summary.EventDayOrder;
    edo.SuiteDiscountID = 1;
    edo.ServiceChargeID = 1;
    double amount = 0;
    order.AddStock(1, soEventDayOrder, 2, 20, QString(), false, amount);
    order.AddStock(2, soEventDayOrder, 1, 10, QString(), false, amount);

    // The receipt's lines without the blanks that pad them on the right.
    const auto receipt = [&](int width) {
        QStringList lines;
        order.GetCustomerSummary(lines, width, false);
        for (QString& l : lines)
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
        return lines;
    };
    const QStringList wide = receipt(40);
    for (const char* line : {"------------CUSTOMER SUMMARY------------", "EVENT     :   DERBY", "SUITE     : SUITE 12",
                             "SERVER    : ANN MOSS", "EDO TOTAL : $56.68", "   Platter", "       2 @ $20.00                 $40.00",
                             "   Beer                           $10.00", "ITEMS TOT :  $50.00 DISCOUNT  :   $-5.48", "SERV CHRG :   $6.68",
                             "TAX EXC   :   $5.48", "                    TOTAL     :   $56.68", "TAX INC   :   $1.90", "THANK YOU"})
        EXPECT_TRUE(wide.contains(QLatin1String(line))) << line << "\n" << wide.join('\n').toStdString();
    EXPECT_FALSE(wide.join('\n').contains("TIPS ARE")) << "a customer who omits tips sees no tip line";
    EXPECT_EQ(wide.count(QStringLiteral("THANK YOU")), 1) << "no payment: one copy";

    const QStringList narrow = receipt(32);
    for (const char* line : {"DISCOUNT  :   $5.48", "TOTAL     :  $56.68"})
        EXPECT_TRUE(narrow.contains(QLatin1String(line))) << line << "\n" << narrow.join('\n').toStdString();

    // Two card payments print two whole copies; cash payments one more with the total paid.
    for (auto [media, paid, state] : {std::tuple{3, 30.0, sotPaid}, {3, 20.0, sotPreAuth}, {4, 6.68, sotPaid}}) {
        QSuiteOrderSummaryTransaction* t = order.Summary.Transactions->Add();
        t->MediaID = media;
        t->Amount = paid;
        t->PaymentState = state;
        t->CardNumber = media == 3 ? "5500000000000004" : "";
        t->LoadMedia();
    }
    const QStringList paid = receipt(40);
    EXPECT_EQ(paid.count(QStringLiteral("THANK YOU")), 3);
    EXPECT_TRUE(paid.contains("  CARD NUMBER : 5500********0004")) << paid.join('\n').toStdString();
    EXPECT_TRUE(paid.contains("Visa                  (PRE AUTH)  $20.00")) << paid.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(order.CalculatedOrders_Balance(true), 0);
}

TEST_P(SuiteOrders, TheReceiptsTaxLinesFollowTheCustomerAndTheOptions)
{
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 200, 'Y')");
    struct Case {
        const char* name;
        TCustomerTaxStatus tax;
        const char* breakOut; // option 239
        int width;
        QStringList present, absent;
    };
    const QString blank(20, QLatin1Char(' '));
    const Case cases[] = {
        {"exempt, wide", ctNotTaxed, "", 40, {blank + "TOTAL     :   $40.00"}, {"TAX EXC", "TAX INC"}},
        {"exempt, narrow", ctNotTaxed, "", 32, {"TAX EXC   :   $0.00", "TOTAL     :  $40.00"}, {"TAX INC"}},
        {"taxed, broken out", ctTaxed, "B", 40, {blank + "GST       :    $3.81", blank + "LEVY      :    $1.90", blank + "TOTAL     :   $43.81"},
         {"TAX EXC", "TAX INC"}},
        {"taxed, in one", ctTaxed, "", 40, {"TAX EXC   :   $3.81", "TAX INC   :   $1.90"}, {"GST"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("delete from tblOrganizationOption where OptionTypeID = 239");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 239, ?)", {QString(c.breakOut)});
        TSuiteOrderDynamic order;
        Bind(order, AddCustomer(c.name, c.tax));
        order.Summary.TaxStatus = c.tax;
        double amount = 0;
        order.AddStock(1, soEventDayOrder, 2, 20, QString(), false, amount);
        QStringList lines;
        order.GetCustomerSummary(lines, c.width, false);
        const QString text = lines.join('\n');
        for (const QString& line : c.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains("EDO TOTAL")) << "an order of one line prints no section of its own";
    }
}

TEST_P(SuiteOrders, PantryTicketsPrintWhatIsNewOnceWhileTheEventRuns)
{
    Run("insert into tblTill (ID, LogicalID, LocationID) values (21, 7, 11)");
    Run("insert into tblStockFamily (ID, Description) values (1, 'Kitchen')");
    Run("insert into tblStockFamilyItem (ID, FamilyID, StockID) values (1, 1, 1), (2, 1, 2)");
    Run("insert into tblSuitePantry (ID, Description, StockFamilyID, TillID, OrganizationID) values (1, 'Main kitchen', 1, 21, 1)");
    Run("insert into tblSuiteFamilyPantry (ID, SuiteFamilyID, SuitePantryID) values (1, 1, 1)");
    TSuiteOrderDynamic order;
    Bind(order, AddCustomer("Box 12 Ltd"));
    double amount = 0;
    order.AddStock(1, soEventDayOrder, 2, 20, QString(), false, amount);
    order.AddStock(2, soEventDayOrder, 1, 10, QString(), false, amount);
    order.AddStock(3, soEventDayOrder, 1, 0, QString(), false, amount); // not the kitchen's

    std::vector<TPantryPrinter> jobs;
    order.GetPantryPrint(jobs, 40, 0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].TillID, 7);
    const QStringList& t = jobs[0].Lines;
    for (const char* line : {"Suite    :  Suite 12", "Pantry   :  Main kitchen", "CATEGORY: Food", "     2 x Platter", "CATEGORY: Drinks",
                             "     1 x Beer"})
        EXPECT_TRUE(t.contains(QLatin1String(line)) || std::any_of(t.begin(), t.end(), [&](const QString& l) {
                        return l.startsWith(QLatin1String(line)) && l.trimmed() == QLatin1String(line).trimmed();
                    })) << line << "\n" << t.join('\n').toStdString();
    EXPECT_FALSE(t.join('\n').contains("Water"));

    jobs.clear();
    order.GetPantryPrint(jobs, 40, 0);
    EXPECT_TRUE(jobs.empty()) << "printed lines are not printed again";
    order.AddStock(1, soEventDayOrder, -1, 20, QString(), false, amount);
    order.GetPantryPrint(jobs, 40, 0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].Lines.contains("**VOID**"));

    // The master pantry (option 240) prints for the asking till; this one the customer summary.
    Run("insert into tblSuitePantry (ID, Description, StockFamilyID, TillID, OrganizationID, PrintCustomerSummary) values"
        " (2, 'Master', 1, 21, 1, 'Y')");
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 240, '2')");
    order.AddStock(2, soEventDayOrder, 3, 10, QString(), false, amount);
    jobs.clear();
    order.GetPantryPrint(jobs, 40, 9);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].TillID, 9);
    EXPECT_TRUE(jobs[1].Lines.contains("------------CUSTOMER SUMMARY------------"));
    EXPECT_FALSE(jobs[1].Lines.join('\n').contains("Platter")) << "only what is still to print";

    // Before the event runs: nothing printed, and with option 3031 the lines wait.
    Run("update tblEvent set ProgressStateID = 0");
    Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 3031, 'Y')");
    order.Event.Reload();
    order.AddStock(2, soEventDayOrder, 1, 10, QString(), false, amount);
    jobs.clear();
    order.GetPantryPrint(jobs, 40, 0);
    EXPECT_TRUE(jobs.empty());
    const QSuiteOrderItem* beer = order.Summary.EventDayOrder->ObjectByStock_LinkStock(2, 0, QString(), 10);
    ASSERT_NE(beer, nullptr);
    EXPECT_EQ(beer->RequiredPrinting(), 1) << "the beer added to its line is left to print";

    // Once the event runs the waiting line goes to the pantry's till (no printer port: "99").
    Run("update tblEvent set ProgressStateID = 1");
    order.Event.Reload();
    TakeUpdates();
    order.DoPantryPrint();
    QString sent;
    for (const auto& [till, kind, data, priority] : TakeUpdates()) {
        EXPECT_EQ(till, 21);
        EXPECT_EQ(kind, 26);
        sent += data;
    }
    EXPECT_TRUE(sent.startsWith("99")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("1 x Beer")) << sent.toStdString();
}

TEST_P(SuiteOrders, TheExceptionReportListsCustomersWithoutAnEventDayOrder)
{
    Run("insert into tblTill (ID, LogicalID, LocationID) values (21, 7, 11)");
    Run("insert into tblEventLocation (EventID, LocationID) values (1, 11)");
    const int withOrder = AddCustomer("Alpha"), without = AddCustomer("Bravo");
    Run("update tblCustomer set Code = Name");
    Run("insert into tblCustomerSuite (CustomerID, SuiteID) values (?, 2)", {without});
    TSuiteOrderDynamic order;
    Bind(order, withOrder);
    ASSERT_TRUE(order.Finalize(false));

    QStringList lines;
    EXPECT_FALSE(PrintSuiteCustomerWithoutEDOReceipt(lines, 0));
    EXPECT_FALSE(PrintSuiteCustomerWithoutEDOReceipt(lines, 99)) << "no such till";
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_TRUE(PrintSuiteCustomerWithoutEDOReceipt(lines, 7));
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"----------------------------------------", "--------SUITE EXCEPTION REPORT----------",
                                            "----------------------------------------", "Event    : Derby"}));
    const auto row = [](const QString& customer, const QString& suite) { return customer.leftJustified(16) + ' ' + suite.leftJustified(16); };
    EXPECT_EQ(lines.mid(5, 2), (QStringList{row("Bravo", "S12"), row("Bravo", "S14")})) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.size(), 8);
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiteOrders, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
