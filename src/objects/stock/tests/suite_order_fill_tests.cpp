// A new suite order filled from the customer's quantity families, on both engines: the items in
// selling units at each order's price level, the tip line, the service description on every
// line, and the orders left alone (already holding lines, a family that is not there).

#include "platform/service_registry.h"
#include "stock_fixture.h"

#include "objects/sales/customer.h"
#include "objects/sales/suite_order_dynamic.h"
#include "objects/stock/stock_quantity_family.h"

#include <set>

namespace bv::test {
namespace {

// Ale sells by the case of 12 bottles (priced 30 at level 7, 33 at level 8); crisps by the bag
// (2.5 at level 7, 3 at level 8). Suite 1 belongs to organisation 1, whose default service
// description is "At kick-off"; "At half time" is another of its descriptions.
class SuiteOrderFill : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallSuiteOrderFamilies();
        Run("insert into tblOrganization (ID, Description) values (1, 'Stadium')");
        Run("insert into tblSuite (ID, Code, Description, OrganizationID) values (1, 'S12', 'Suite 12', 1)");
        Run("insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (1, 1, 'Derby', 1)");
        Run("insert into tblServiceDescription (ID, Description, IsDefault, OrganizationID) values"
            " (1, 'At kick-off', 'Y', 1), (2, 'At half time', 'N', 1), (3, 'Elsewhere', 'Y', 2)");
        ale_ = SellingItem("Ale", 12, suStock, 30, 33);
        crisps_ = SellingItem("Crisps", 1, suBase, 2.5, 3);
        Run("insert into tblStock (ID, Code, Description, ShortDescription, PLU) values (900, 'TIP', 'Tip', 'Tip', ?)", {PluTip});
    }
    void TearDown() override
    {
        Services().Provide<ISuiteOrderFamilies>(nullptr);
        StockTest::TearDown();
    }

    int SellingItem(const QString& name, double stockUnitBaseQty, TEnumStockUnitType selling, double price7, double price8)
    {
        auto s = Item(name, stSupplied);
        s->StockUnitBaseQty = stockUnitBaseQty;
        s->SellingUnitType = selling;
        s->SetChanged();
        s->Save();
        Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (?, ?, 7, ?), (?, ?, 8, ?)",
            {s->ID * 10 + 7, s->ID, price7, s->ID * 10 + 8, s->ID, price8});
        return s->ID;
    }
    // A family of (item, base units) with a tip.
    int Family(const std::vector<std::pair<int, double>>& items, double tip)
    {
        TStockQuantityFamily f;
        f.Description = QStringLiteral("Family %1").arg(++families_);
        f.OrganizationID = 1;
        f.TipAmount = tip;
        f.ActivateSubjects(true, false);
        for (const auto& [stock, amount] : items) {
            TStockQuantityFamilyItem* i = f.Items->Add();
            i->Quantity.Stock->ID = stock;
            i->Quantity.Stock->Load();
            i->Quantity.Amount = amount;
        }
        f.Save();
        return f.ID;
    }
    int Customer(int adoFamily, int edoFamily, int serviceDescription)
    {
        TCustomer c;
        c.Name = QStringLiteral("Box %1").arg(++families_);
        c.ADOStockFamilyID = adoFamily;
        c.EDOStockFamilyID = edoFamily;
        c.ADOPriceLevelID = 7;
        c.EDOPriceLevelID = 8;
        c.ServiceDescriptionID = serviceDescription;
        c.Save();
        return c.ID;
    }

    int ale_ = 0, crisps_ = 0, families_ = 0;
};

struct Line {
    int stock; // 0: the tip line
    double quantity, price;
    bool operator==(const Line&) const = default;
};

// The order's lines and the service descriptions they carry.
std::vector<Line> Lines(const QSuiteOrder& order, int tipStock, std::set<int>& services)
{
    std::vector<Line> lines;
    for (int i = 0; order.Items && i < order.Items->GetCount(); ++i) {
        const QSuiteOrderItem* item = order.Items->GetItem(i);
        if (item->IsRemoved())
            continue;
        lines.push_back({item->StockID == tipStock ? 0 : item->StockID, item->Quantity(), item->SellUnitPrice});
        services.insert(item->ServiceDescriptionID);
    }
    return lines;
}

void PrintTo(const Line& l, std::ostream* os) { *os << "{" << l.stock << ", " << l.quantity << " @ " << l.price << "}"; }

TEST_P(SuiteOrderFill, ANewOrderTakesTheCustomersQuantityFamilies)
{
    const int allDay = Family({{ale_, 24}, {crisps_, 3}}, 15); // two cases of ale, three bags
    const int light = Family({{crisps_, 1}}, 0);
    struct Case {
        const char* name;
        int adoFamily, edoFamily, service;
        int linesBefore; // lines of crisps already on each order
        std::vector<Line> ado, edo;
        std::set<int> adoServices, edoServices;
    };
    const Case cases[] = {
        {"both orders, each at its level; the tip goes on the event-day order", allDay, light, 2, 0,
         {{ale_, 2, 30}, {crisps_, 3, 2.5}}, {{0, 1, 15}, {crisps_, 1, 3}}, {2}, {2}},
        {"the organisation's default service description", 0, allDay, 0, 0, {}, {{ale_, 2, 33}, {crisps_, 3, 3}, {0, 1, 15}}, {}, {1}},
        {"one line already there is filled around", light, 0, 2, 1, {{crisps_, 1, 9}, {crisps_, 1, 2.5}}, {{crisps_, 1, 9}}, {2}, {0}},
        {"two lines already there are left alone", allDay, 0, 2, 2, {{crisps_, 1, 9}, {crisps_, 1, 10}},
         {{crisps_, 1, 9}, {crisps_, 1, 10}}, {0}, {0}},
        {"a family that is not there adds nothing", 999, 0, 2, 0, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSuiteOrderDynamic order;
        order.Event.ID = 1;
        order.Suite.ID = 1;
        order.Customer.ID = Customer(c.adoFamily, c.edoFamily, c.service);
        order.Initialize();
        for (int i = 0; i < c.linesBefore; ++i)
            for (QSuiteOrder* o : {order.Summary.AdvanceDayOrder.get(), order.Summary.EventDayOrder.get()})
                o->AddStock(crisps_, 1, 0, 9 + i, QString(), false); // two prices, two lines
        order.AssignSuiteCustomerDefaultSettings(soBoth, false);
        ASSERT_TRUE(order.Finalize(false));

        TSuiteOrderDynamic back;
        back.ID = order.ID;
        back.Initialize();
        std::set<int> adoServices, edoServices;
        EXPECT_EQ(Lines(*back.Summary.AdvanceDayOrder, 900, adoServices), c.ado);
        EXPECT_EQ(Lines(*back.Summary.EventDayOrder, 900, edoServices), c.edo);
        EXPECT_EQ(adoServices, c.adoServices) << "the advance-day lines' service descriptions";
        EXPECT_EQ(edoServices, c.edoServices) << "the event-day lines' service descriptions";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiteOrderFill, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
