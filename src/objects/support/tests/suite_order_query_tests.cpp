// Lists of suite orders over a small site: which orders each criterion selects, the list's
// sums against sums worked by hand (discount, service charge, contained and added tax, a
// tax-exempt customer, a refund line), the report's media and product texts as golden files
// (removed payments and lines left out), the sort, and table numbers.

#include "objects/sales/suite_order_dynamic.h"
#include "objects/support/suite_order_query.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

// Two suites of organisation 1 and one of organisation 2, served from a bar whose department
// charges GST 10 % on top and a levy of 5 % in the price (drinks, category 2, exempt from the
// levy). Items: A platter (20.00), B beer (10.00), Z water (free), S service charge, CC card.
class SuiteOrderLists : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"insert into tblOrganization (ID, Description) values (1, 'Stadium'), (2, 'Arena')",
              "insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'Added', 'N'), (2, 'Contained', 'Y')",
              "insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate) values (1, 1, 'GST', 1, 10), (2, 2, 'Levy', 2, 5)",
              "insert into tblTaxLevelCategoryEx (ID, TaxLevelID, CategoryID) values (1, 2, 2)",
              "insert into tblDepartment (ID, Description, OrganizationID, TaxLevel01, TaxLevel02) values (1, 'Suites', 1, 1, 2)",
              "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (11, 11, 'Suite bar', 1)",
              "insert into tblSuiteFamily (ID, Description, LocationID, OrganizationID) values (1, 'North', 11, 1)",
              "insert into tblSuite (ID, Code, Description, SuiteFamilyID, OrganizationID) values (1, 'S12', 'Suite 12', 1, 1),"
              " (2, 'S14', 'suite 14', 1, 1), (3, 'A1', 'Arena box', 1, 2)",
              "insert into tblCategory (ID, LogicalID, Description) values (1, 1, 'Food'), (2, 2, 'Drinks')",
              "insert into tblStock (ID, Code, Description, ShortDescription, PLU, CategoryID) values"
              " (1, 'A1', 'Platter A', 'Platter', 100, 1), (2, 'B1', 'Beer B', 'Beer', 101, 2), (3, 'Z1', 'Water', 'Water', 102, 1),"
              " (4, 'CC', 'Card', 'Card', 19500, 0)",
              "insert into tblServiceCharge (ID, Description, ChargeType, PercentValue, FixedValue, ApplyTaxLevel1) values"
              " (1, 'Fifteen', 'P', 15, 0, 'Y'), (2, 'Flat', 'F', 0, 5, 'Y')",
              "insert into tblSuiteDiscount (ID, Description, ChargeType, PercentValue, FixedValue) values (1, 'Tenth', 'P', 10, 0)",
              "insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (3, 3, 'Visa', 'Y'), (4, 1, 'Cash', 'N')",
              "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1), (2, 2, 'cup final', 1)",
              "insert into tblClerk (ID, LogicalID, Code, FullName) values (1, 1, 'AM', 'Ann Moss'), (2, 2, 'BO', 'Bo Olsen')"});
    }

    struct Line {
        int stock;
        double quantity, price;
        QSuiteOrderType type = soEventDayOrder;
    };
    struct Payment {
        int media;
        double amount, tip;
        QSuiteOrderTransactionPaymentState state;
    };
    // A stored order of a new customer; its summary's ID.
    int Order(const QString& customer, int event, int suite, int clerk, const std::vector<Line>& lines, int discount, int service,
              TCustomerTaxStatus tax = ctTaxed, const std::vector<Payment>& payments = {})
    {
        TCustomer c;
        c.Name = customer;
        c.TaxStatus = tax;
        c.Save();
        TSuiteOrderDynamic order;
        order.Event.ID = event;
        order.Suite.ID = suite;
        order.Customer.ID = c.ID;
        order.ServerClerk.ID = clerk;
        order.Initialize();
        order.Summary.TaxStatus = tax;
        for (QSuiteOrder* o : {order.Summary.AdvanceDayOrder.get(), order.Summary.EventDayOrder.get()}) {
            o->SuiteDiscountID = discount;
            o->ServiceChargeID = service;
        }
        double amount = 0;
        for (const Line& l : lines)
            order.AddStock(l.stock, l.type, l.quantity, l.price, QString(), false, amount);
        for (const Payment& p : payments) {
            QSuiteOrderSummaryTransaction* t = order.Summary.Transactions->Add();
            t->MediaID = p.media;
            t->Amount = p.amount;
            t->TipAmount = p.tip;
            t->PaymentState = p.state;
            t->LoadMedia();
            order.Summary.Transactions->SetChanged();
        }
        EXPECT_TRUE(order.Finalize(false));
        return order.Summary.ID;
    }

    // Five orders: Acme and Baker at the derby in suite 12, Cole (tax exempt, settled) in suite
    // 14, Dunn in the arena box at the cup final, and a deleted one.
    void Site()
    {
        acme = Order("Acme", 1, 1, 1, {{1, 2, 20, soAdvanceDayOrder}, {2, 1, 10, soAdvanceDayOrder}}, 0, 0, ctTaxed,
                     {{4, 50, 0, sotNone}, {3, 4.81, 1.5, sotPaid}});
        baker = Order("baker", 1, 1, 2, {{1, 2, 20}, {2, 1, 10}}, 1, 1, ctTaxed, {{3, 56.68, 0, sotPreAuth}});
        cole = Order("Cole", 1, 2, 1, {{1, 1, 20}, {3, 2, 0}}, 0, 2, ctNotTaxed, {{4, 25, 2, sotNone}});
        dunn = Order("Dunn", 2, 3, 2, {{1, 3, 20}, {1, -1, 20}, {2, 2, 10}}, 0, 0);
        gone = Order("Gone", 1, 1, 1, {{1, 1, 20}}, 0, 0);
        Exec({QStringLiteral("update tblSuiteOrderSummary set SaleID = 900, TableNumber = 7 where ID = %1").arg(cole),
              QStringLiteral("update tblSuiteOrderSummary set CustomerInvoiceID = 31 where ID = %1").arg(dunn),
              QStringLiteral("update tblSuiteOrderSummary set TableNumber = 40, DateCreated = '2026-12-10 09:00:00.000' where ID = %1").arg(baker),
              QStringLiteral("update tblSuiteOrderSummary set DateCreated = '2026-12-09 23:59:59.000' where ID <> %1").arg(baker),
              QStringLiteral("update tblSuiteOrderSummary set IsDeleted = 'Y' where ID = %1").arg(gone)});
    }

    QList<int> Select(const std::function<void(QSuiteOrderSummaryFilter&)>& criteria)
    {
        QmgrSuiteOrderSummary list;
        criteria(list.Filter);
        EXPECT_TRUE(list.Load());
        QList<int> ids;
        for (int i = 0; i < list.GetCount(); ++i)
            ids << list.GetItem(i)->ID;
        return ids;
    }

    int acme = 0, baker = 0, cole = 0, dunn = 0, gone = 0;
};

TEST_P(SuiteOrderLists, EachCriterionSelectsItsOrders)
{
    Site();
    struct Case {
        const char* name;
        std::function<void(QSuiteOrderSummaryFilter&)> criteria;
        QList<int> expected;
    };
    const Case cases[] = {
        {"every order not deleted", [](auto&) {}, {acme, baker, cole, dunn}},
        {"an event", [](auto& f) { f.EventID = 1; }, {acme, baker, cole}},
        {"a suite", [](auto& f) { f.SuiteID = 2; }, {cole}},
        {"a customer", [&](auto& f) { f.CustomerID = Scalar("select CustomerID from tblSuiteOrderSummary where ID = " + QString::number(dunn)).toInt(); }, {dunn}},
        {"the suite's organisation", [](auto& f) { f.OrganizationID = 2; }, {dunn}},
        {"the serving clerk", [](auto& f) { f.ServerClerkID = 2; }, {baker, dunn}},
        {"not settled", [](auto& f) { f.SaleState = 1; }, {acme, baker, dunn}},
        {"settled", [](auto& f) { f.SaleState = 2; }, {cole}},
        {"invoiced", [](auto& f) { f.InvoiceState = 1; }, {dunn}},
        {"not invoiced", [](auto& f) { f.InvoiceState = 2; }, {acme, baker, cole}},
        {"an invoice", [](auto& f) { f.CustomerInvoiceID = 31; }, {dunn}},
        {"an ID list", [&](auto& f) { f.IDList = QStringLiteral("%1,%2,%3").arg(cole).arg(gone).arg(acme); }, {acme, cole}},
        {"an ID list carrying SQL selects nothing", [](auto& f) { f.IDList = "1) or (1=1"; }, {}},
        {"paid in cash", [](auto& f) { f.MediaLogicalIDs = "1"; }, {acme, cole}},
        {"paid by card or in cash", [](auto& f) { f.MediaLogicalIDs = "3, 1"; }, {acme, baker, cole}},
        {"a media list carrying SQL selects nothing", [](auto& f) { f.MediaLogicalIDs = "1) ) or (1=1"; }, {}},
        {"a table number", [](auto& f) { f.TableNumber = 40; }, {baker}},
        {"with a table", [](auto& f) { f.TableState = 1; }, {baker, cole}},
        {"without a table", [](auto& f) { f.TableState = 2; }, {acme, dunn}},
        {"created on a day, from any time of it", [](auto& f) { f.DateCreatedFrom = QDateTime(QDate(2026, 12, 10), QTime(14, 30)); }, {baker}},
        {"criteria together", [](auto& f) { f.EventID = 1; f.SaleState = 1; f.ServerClerkID = 1; }, {acme}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Select(c.criteria), c.expected);
    }
}

TEST_P(SuiteOrderLists, TheListSumsItsOrdersToTheCent)
{
    Site();
    QmgrSuiteOrderSummary list;
    list.Filter.EventID = 1;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 3);
    // Acme (advance day): 40 + 10 with 1.90 contained and 4.81 added = 54.81. Baker: 10 %
    // discount 5.48, 15 % charge 6.68 taxed 0.67, added 5.48 in all = 56.68. Cole: tax exempt,
    // 20 and a flat 5 = 25.00, 0.95 contained.
    struct Case {
        const char* name;
        QSuiteOrderSet orders;
        bool printOnly;
        double total, taxExc, taxInc, service, discount;
    };
    const Case cases[] = {
        {"both orders", soBoth, false, 136.49, 10.29, 4.75, 12.35, 5.48},
        {"advance day only", soADO, false, 54.81, 4.81, 1.90, 0, 0},
        {"event day only", soEDO, false, 81.68, 5.48, 2.85, 12.35, 5.48},
        {"advance day, printing only: nothing", soADO, true, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(list.CalculatedOrders_IncludingTax(c.orders, c.printOnly), c.total, 1e-9);
        EXPECT_NEAR(list.CalculatedOrders_TaxExc(c.orders, c.printOnly), c.taxExc, 1e-9);
        EXPECT_NEAR(list.CalculatedOrders_TaxInc(c.orders, c.printOnly), c.taxInc, 1e-9);
        EXPECT_NEAR(list.CalculatedServiceCharge_IncludingTax(c.orders, c.printOnly), c.service, 1e-9);
        EXPECT_NEAR(list.CalculatedSuiteDiscount(c.orders, c.printOnly), c.discount, 1e-9);
    }
    EXPECT_NEAR(list.CalculatedOrders_TipTotal(), 3.5, 1e-9);

    // Acme paid in full (cash and a charged card); Baker's card is only pre-authorised.
    for (const auto& [index, unpaid] : {std::pair{0, 0.0}, {1, 56.68}, {2, 0.0}}) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(UnpaidBalance(*list.GetItem(index)), unpaid, 1e-9);
    }
    ASSERT_TRUE(AssignInvoiceID(*list.GetItem(1), 44));
    QmgrSuiteOrderSummary invoiced;
    invoiced.Filter.CustomerInvoiceID = 44;
    ASSERT_TRUE(invoiced.Load());
    ASSERT_EQ(invoiced.GetCount(), 1);
    EXPECT_EQ(invoiced.GetItem(0)->ID, baker);
}

TEST_P(SuiteOrderLists, TheReportTextsLeaveRemovedRowsOut)
{
    Site();
    QmgrSuiteOrderSummary list;
    ASSERT_TRUE(list.Load());
    list.SortByEventSuiteCustomer();
    QList<int> sorted;
    for (int i = 0; i < list.GetCount(); ++i)
        sorted << list.GetItem(i)->ID;
    // "cup final" sorts before "Derby", "suite 14" after "Suite 12", "baker" after "Acme".
    EXPECT_EQ(sorted, (QList<int>{dunn, acme, baker, cole}));

    const QString before = list.GetMediaTotals() + "\n--\n" + list.GetStockTotals();
    // A payment and a line taken away in the dialog no longer count.
    QSuiteOrderSummary* cole = list.GetItem(3);
    cole->Transactions->GetItem(0)->SetRemoved();
    QSuiteOrderSummary* dunn = list.GetItem(0);
    dunn->EventDayOrder->Items->GetItem(1)->SetRemoved(); // the beer; the platter's sale and refund share a line
    const QString after = list.GetMediaTotals() + "\n--\n" + list.GetStockTotals();
    Golden("suite_report.txt", before + "\n==\n" + after + "\n");
}

TEST_P(SuiteOrderLists, ATableNumberIsAboveEveryOrderAndEveryTableOfTheOrderTill)
{
    QSuiteOrderSummary summary;
    EXPECT_EQ(GenerateUniqueTableNumber(summary), 1);
    Exec({"insert into tblSuiteOrderSummary (OrderNumber, TableNumber, IsDeleted) values ('1', 40, 'Y')",
          "insert into tblTable (LogicalID, TillLogicalID) values (55, 2), (70, 3)"});
    EXPECT_EQ(GenerateUniqueTableNumber(summary), 56);
    EXPECT_EQ(summary.TableNumber, 56);
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiteOrderLists, BV_DATABASE_ENGINES, EngineName);

} // namespace
