// Products with components added to a suite order: the lines they make, their quantities
// (fractional amounts kept), their links, the prices the link includes, and a product whose
// components lead back to it refused whole.

#include "objects/support/suite_order_components.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

// Platter 10 is made of 2 wraps (11) and 1.5 dips (12); a dip is 2 chips (13). Hamper 20 is
// the same family with the items' prices included; loop 30 holds 31, which holds 30.
class SuiteComponents : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"insert into tblStock (ID, Code, Description, PLU) values (10, 'P', 'Platter', 10), (11, 'W', 'Wrap', 11),"
              " (12, 'D', 'Dip', 12), (13, 'C', 'Chips', 13), (20, 'H', 'Hamper', 20), (30, 'L', 'Loop', 30), (31, 'M', 'Inner', 31),"
              " (40, 'G', 'Gone part', 40)",
              "insert into tblStockQuantityFamilyItem (FamilyID, StockID, Amount) values (1, 11, 2), (1, 12, 1.5), (2, 13, 2),"
              " (3, 31, 1), (4, 30, 1), (5, 99, 1), (5, 11, 1)",
              "insert into tblSuiteStockLink (StockID, StockQuantityFamilyID, IncludeItemPrices) values (10, 1, 'N'), (12, 2, 'N'),"
              " (20, 1, 'Y'), (30, 3, 'N'), (31, 4, 'N'), (40, 5, 'N')",
              "insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 11, 7, 3), (2, 12, 7, 2), (3, 13, 7, 1000000)"});
    }
};

TEST_P(SuiteComponents, AProductBringsItsComponents)
{
    struct Line {
        int stock;
        double quantity, price;
        int link;
    };
    struct Case {
        const char* name;
        int stock;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"a plain product", 11, {{11, 2, 5, 0}}},
        {"components, and a component's components, linked to the head",
         10,
         {{10, 2, 5, 10}, {11, 4, 0, 10}, {12, 3, 0, 10}, {13, 6, 0, 10}}},
        // 5 + 2 x 3.00 (wraps) + 1.5 x 2.00 (dip); the chips' price is a disabled mark.
        {"the items' prices included in the head", 20, {{20, 2, 14, 20}, {11, 4, 0, 20}, {12, 3, 0, 20}, {13, 6, 0, 20}}},
        {"a component no longer there is skipped", 40, {{40, 2, 5, 40}, {11, 2, 0, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSuiteOrder order;
        order.PriceLevelID = 7;
        QString message;
        ASSERT_TRUE(AddStockWithComponents(order, c.stock, 2, 0, 5, QString(), false, &message));
        EXPECT_TRUE(message.isEmpty());
        ASSERT_EQ(order.Items->GetCount(), int(c.lines.size()));
        for (int i = 0; i < order.Items->GetCount(); ++i) {
            const QSuiteOrderItem* item = order.Items->GetItem(i);
            const Line& l = c.lines[std::size_t(i)];
            EXPECT_EQ(item->StockID, l.stock) << i;
            EXPECT_DOUBLE_EQ(item->SellUnitQty, l.quantity) << i;
            EXPECT_DOUBLE_EQ(item->SellUnitPrice, l.price) << i;
            EXPECT_EQ(item->LinkStockID, l.link) << i;
        }
    }
}

TEST_P(SuiteComponents, AProductWhoseComponentsLeadBackToItIsRefusedWhole)
{
    for (int stock : {30, 31}) {
        SCOPED_TRACE(stock);
        QSuiteOrder order;
        QString message;
        EXPECT_EQ(AddStockWithComponents(order, stock, 1, 0, 5, QString(), false, &message), nullptr);
        EXPECT_TRUE(message.contains("lead back")) << message.toStdString();
        EXPECT_TRUE(!order.Items || order.Items->GetCount() == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiteComponents, BV_DATABASE_ENGINES, EngineName);

} // namespace
