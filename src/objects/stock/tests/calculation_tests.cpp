// Unit conversions, costs, margins, reorder amounts, prices with tax and recipes, each expected
// value worked out by hand.

#include "stock_fixture.h"

#include "core/activity_log.h"
#include "framework/bo_manager.h"
#include "framework/common_math.h"
#include "objects/stock/stock_calc.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_tax_levels.h"

namespace bv::test {
namespace {

// An item of 6 base units per transfer unit and 12 per stock unit, bought at 24 per supply
// unit of 12 base units, reordered in parcels of 12.
void Terms(TStock& s, TStockType type, TEnumStockUnitType selling)
{
    s.StockType = type;
    s.TransferUnitBaseQty = 6;
    s.StockUnitBaseQty = 12;
    s.SellingUnitType = selling;
    s.DS_SupplierID = 1;
    s.DS_SupplyUnitCost = 24;
    s.DS_SupplyUnitBaseQty = 12;
    s.DS_OrderUnitQty = 12;
}

TEST(StockCalculation, CostsByTypeAndSellingUnit)
{
    struct Row {
        TStockType type;
        TEnumStockUnitType selling;
        double base, transfer, stock, sellingCost;
    };
    const Row rows[] = {
        {stSupplied, suBase, 2, 12, 24, 2},   {stSupplied, suTransfer, 2, 12, 24, 12}, {stRetail, suStock, 2, 12, 24, 24},
        {stOther, suTransfer, 2, 2, 2, 2},    {stGeneric, suBase, 0, 0, 0, 0},         {stSupplied, suPurchase, 2, 12, 24, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.type) * 10 + int(r.selling));
        TStock s;
        Terms(s, r.type, r.selling);
        EXPECT_DOUBLE_EQ(s.CalculatedBaseUnitCost(), r.base);
        EXPECT_DOUBLE_EQ(s.CalculatedTransferUnitCost(), r.transfer);
        EXPECT_DOUBLE_EQ(s.CalculatedStockUnitCost(), r.stock);
        EXPECT_DOUBLE_EQ(s.CalculatedCost(), r.sellingCost);
    }
}

TEST(StockCalculation, UnitConversionsBothWays)
{
    TStock s;
    Terms(s, stSupplied, suStock);
    TStockQuantity q;
    q.Stock->Assign(&s);
    q.Amount = 30; // base units
    struct Row {
        TEnumStockUnitType type;
        double amount, pricePerUnit;
    };
    q.AltPrice = 0.5; // per base unit
    const Row rows[] = {{suBase, 30, 0.5},    {suTransfer, 5, 3},   {suStock, 2.5, 6},
                        {suPurchase, 2.5, 6}, {suSelling, 2.5, 6},  {suDefault, 30, 0.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.type));
        EXPECT_DOUBLE_EQ(q.AmountIn(r.type), r.amount);
        EXPECT_DOUBLE_EQ(q.GetAltPriceAs(r.type), r.pricePerUnit);
        TStockQuantity back;
        back.Stock->Assign(&s);
        back.SetAmountIn(r.type, r.amount);
        EXPECT_DOUBLE_EQ(back.Amount, 30);
        back.SetAltPriceAs(r.type, r.pricePerUnit);
        EXPECT_DOUBLE_EQ(back.AltPrice, 0.5);
    }
    // A stored 0 reads as 1 for conversions, but gives 0 transfer units per stock unit.
    s.TransferUnitBaseQty = 0;
    q.Stock->Assign(&s);
    q.Amount = 10;
    EXPECT_DOUBLE_EQ(q.GetAmountAsTransferUnit(), 10);
    EXPECT_DOUBLE_EQ(q.Stock->GetStockUnitTransferQty(), 0);
    // 30 base units sold by the stock unit (cost 24 each) are 2.5 stock units: 60, not 24 * 30.
    q.Stock->TransferUnitBaseQty = 6;
    q.Amount = 30;
    EXPECT_DOUBLE_EQ(q.CalculatedSellingUnitCost(), 60);
    EXPECT_DOUBLE_EQ(q.CalculatedBaseUnitCost(), 60);
}

TEST(StockCalculation, SupplyTermsAreTheDefaultSuppliersUntilCleared)
{
    TStock s;
    Terms(s, stSupplied, suBase); // 24 per supply unit of 12
    TStockQuantity q;
    q.Stock->Assign(&s);
    q.AssignDepartment(4, true);
    EXPECT_EQ(q.DepartmentID, 4);
    EXPECT_DOUBLE_EQ(q.Amount, 12) << "one supply unit";
    EXPECT_DOUBLE_EQ(q.AltPrice, 2) << "the base-unit cost, 24 / 12";
    EXPECT_DOUBLE_EQ(q.GetAmountAsSupplyUnit(), 1);
    EXPECT_DOUBLE_EQ(q.GetAltPriceAs(suPurchase), 24);
    // Another supplier's terms are not kept with the item: the default's stay.
    q.AssignDepartment(4, false, 99);
    EXPECT_EQ(q.SupplyTerms().SupplierID, 1);
    // Read once: a later change of the item counts only after Clear.
    q.Stock->DS_SupplyUnitBaseQty = 0;
    EXPECT_DOUBLE_EQ(q.GetAmountAsSupplyUnit(), 1);
    q.Clear();
    q.Amount = 5;
    EXPECT_DOUBLE_EQ(q.SupplyTerms().SupplyUnitBaseQty, 1) << "a supply unit of 0 base units holds 1";
    EXPECT_DOUBLE_EQ(q.GetAmountAsSupplyUnit(), 5);
    EXPECT_DOUBLE_EQ(q.SupplyTerms().GetBaseUnitCost(), 24);
}

TEST(StockCalculation, ReorderAmountsInWholeParcels)
{
    TStock s;
    Terms(s, stSupplied, suBase);
    const std::pair<double, double> rows[] = {{24, 24}, {25, 36}, {1, 12}, {0, 0}, {-3, 0}, {0.3 * 3 * 40, 36}};
    for (auto [amount, expected] : rows)
        EXPECT_DOUBLE_EQ(s.CalculatedReorderAmount(amount), expected) << amount;
    s.DS_OrderUnitQty = 0;
    EXPECT_DOUBLE_EQ(s.CalculatedReorderAmount(25), 0);
}

TEST(StockCalculation, MarginsMarkupAndTaxToTheCent)
{
    TStock s;
    Terms(s, stSupplied, suTransfer); // cost of a selling unit: 12
    struct Row {
        double price, margin, markup;
    };
    const Row rows[] = {{16, 25, 33.33}, {12, 0, 0}, {0, 0, 0}, {1000000, 100, 0}, {1000001, 100, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.price);
        EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(s.GrossMarginFromPrice(r.price), 2), r.margin);
        EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(s.MarkupFromPrice(r.price), 2), r.markup);
    }
    struct TaxRow {
        std::vector<TPriceTaxRate> rates;
        double amount;
        bool inclusive;
        double expected;
    };
    const TaxRow taxes[] = {
        {{{10, true}}, 110, true, 100},
        {{{10, true}}, 100, false, 110},
        // Two inclusive taxes come off the gross together: 115 / 1.15.
        {{{10, true}, {5, true}}, 115, true, 100},
        {{{10, true}, {5, true}}, 100, false, 115},
        {{{10, true}, {5, false}}, 110, true, 100}, // a tax not included in the item price is left out
        {{}, 12.34, true, 12.34},
    };
    for (const auto& t : taxes)
        EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(ApplyPriceTax(t.amount, t.rates, t.inclusive), 2), t.expected);
}

class StockDatabaseCalculation : public StockTest {};

struct TwoTaxes : IStockTaxLevels {
    std::vector<TPriceTaxRate> RatesFor(int, int priceLevelID) override
    {
        if (priceLevelID == 2)
            return {}; // the level is exempt
        return {{10, true}, {5, true}};
    }
};

TEST_P(StockDatabaseCalculation, PriceWithTaxLooksTheLevelUpByItsNumber)
{
    auto s = Item("Gin", stSupplied);
    s->SetPriceByPriceLevelID(3, 20);
    s->SetPriceByPriceLevelID(2, 8);
    s->SetChanged();
    s->Save();
    TStock loaded;
    loaded.ID = s->ID;
    loaded.Load();
    double price = 0;
    EXPECT_FALSE(loaded.PriceIncTax(3, price)) << "without the tax levels nothing is claimed";
    TwoTaxes taxes;
    SetStockTaxLevels(&taxes);
    ASSERT_TRUE(loaded.PriceIncTax(3, price));
    EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(price, 2), 23.00);
    ASSERT_TRUE(loaded.PriceIncTax(2, price));
    EXPECT_DOUBLE_EQ(price, 8);
    ASSERT_TRUE(loaded.PriceIncTax(1, price));
    EXPECT_DOUBLE_EQ(price, 0);
    TStockQuantity two;
    two.Stock->Assign(&loaded);
    two.Amount = 2;
    EXPECT_DOUBLE_EQ(two.CalculatedPrice(3), 40);
}

TEST_P(StockDatabaseCalculation, QuantitiesOnHandPerLocationAndSuiteAndOnOpenOrders)
{
    auto s = Item("Cola", stSupplied);
    Run("insert into tblLocationStock (ID, LocationID, StockID, Quantity) values (1, 5, ?, 10), (2, 6, ?, 2.5), (3, 5, 999, 7)",
        {s->ID, s->ID});
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtLocationQuick(5), 10);
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHand(), 12.5);
    Run("insert into tblPurchaseOrder (ID, OrderState, DepartmentID) values (1, 'N', 4), (2, 'S', 4), (3, 'C', 4), (4, 'A', 4), (5, 'N', 9)");
    Run("insert into tblPurchaseOrderItem (ID, PurchaseOrderID, StockID, BaseUnitQuantity, BaseUnitQuantityDelivered) values"
        " (1, 1, ?, 10, 4), (2, 2, ?, 5, 0), (3, 3, ?, 100, 0), (4, 4, ?, 100, 0), (5, 5, ?, 1, 0)",
        {s->ID, s->ID, s->ID, s->ID, s->ID});
    EXPECT_DOUBLE_EQ(s->CalculatedPendingOrders(4), 11) << "new and submitted orders are open";
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnOrder(), 12);
    EXPECT_THROW(s->CalculatedPendingOrders(0), std::exception);

    // Per location, read again on each question.
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtLocation(6), 2.5);
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtLocation(8), 0);
    Run("update tblLocationStock set Quantity = 4 where ID = 2");
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtLocation(6), 4);
    EXPECT_THROW(s->CalculatedQuantityOnHandAtLocation(0), std::exception);

    // Per suite: nothing claimed while the suites' table is missing, then its rows.
    Run("DROP TABLE IF EXISTS tblSuiteStock");
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtSuite(3), 0);
    QStringList logged;
    for (const ZAD_Struct& line : ActivityWindowQueue().TakeAll())
        logged << line.Text;
    EXPECT_EQ(logged.filter("TStockSuiteCalc: tblSuiteStock does not exist, not handled").size(), 1) << logged.join('\n').toStdString();
    Run("CREATE TABLE tblSuiteStock (ID integer PRIMARY KEY, SuiteID integer, StockID integer, Quantity double precision,"
        " MinimumLevel double precision, Active char(1))");
    Run("insert into tblSuiteStock (ID, SuiteID, StockID, Quantity, MinimumLevel, Active) values"
        " (1, 3, ?, 9, 12, 'Y'), (2, 4, ?, 1, 2, 'N'), (3, 3, 999, 50, 50, 'Y')",
        {s->ID, s->ID});
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtSuite(3), 9);
    EXPECT_DOUBLE_EQ(s->SuiteCalc().GetParLevel(3), 12);
    EXPECT_TRUE(s->SuiteCalc().GetActive(3));
    EXPECT_FALSE(s->SuiteCalc().GetActive(4));
    EXPECT_DOUBLE_EQ(s->CalculatedQuantityOnHandAtSuite(5), 0);
    EXPECT_FALSE(s->SuiteCalc().GetActive(5));
    EXPECT_THROW(s->CalculatedQuantityOnHandAtSuite(0), std::exception);
}

TEST_P(StockDatabaseCalculation, ARecipeThreeLevelsDeepCostsItsIngredients)
{
    auto syrup = Item("Syrup", stSupplied, 6, 12); // 0.50 a base unit
    auto lime = Item("Lime", stSupplied, 3, 10);   // 0.30
    auto rum = Item("Rum", stSupplied, 28, 700);   // 0.04
    auto mix = Item("Mix", stRecipe);
    AddLine(*mix, *syrup, 2);  // 1.00
    AddLine(*mix, *lime, 1);   // 0.30
    auto base = Item("Base", stRecipe);
    AddLine(*base, *mix, 2);   // 2.60
    AddLine(*base, *rum, 50);  // 2.00
    auto cocktail = Item("Cocktail", stRecipe);
    AddLine(*cocktail, *base, 1);  // 4.60
    AddLine(*cocktail, *lime, 0.5); // 0.15

    TStock loaded;
    loaded.ID = cocktail->ID;
    loaded.Load();
    EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(loaded.CalculatedBaseUnitCost(), 2), 4.75);
    EXPECT_TRUE(loaded.CheckRecipeTreeDepth());
    EXPECT_EQ(loaded.RecipeTreeDepth(1, 10, loaded.ID), 4) << "three recipe levels above their plain items";
    // Lime is used by the mix and the cocktail, the mix by the base: each recipe once.
    TStock limeLoaded;
    limeLoaded.ID = lime->ID;
    limeLoaded.Load();
    QStringList parents = limeLoaded.GetParentsIDsAsString().split(',');
    parents.sort();
    QStringList expected{QString::number(mix->ID), QString::number(base->ID), QString::number(cocktail->ID)};
    expected.sort();
    EXPECT_EQ(parents, expected);
    EXPECT_TRUE(limeLoaded.IsRecipeIngredient());
    EXPECT_TRUE(limeLoaded.IsOtherRecipeIngredient(mix.get()));

    // Two lines of 1.004 each: 2.008, and 2.00 with each line rounded first.
    auto cheap = Item("Cheap", stSupplied, 10.04, 10); // 1.004 a base unit
    auto pair = Item("Pair", stRecipe);
    AddLine(*pair, *cheap, 1);
    AddLine(*pair, *cheap, 1);
    TStock pairLoaded;
    pairLoaded.ID = pair->ID;
    pairLoaded.Load();
    pairLoaded.ActivateSubjects(true, false);
    EXPECT_NEAR(pairLoaded.Ingredients->CalculatedCost(), 2.008, 1e-9);
    EXPECT_DOUBLE_EQ(pairLoaded.Ingredients->CalculatedCostRounded(), 2.00);
}

TEST_P(StockDatabaseCalculation, ItemsReadOnALoaderThreadAreCostedOnlyByHand)
{
    auto syrup = Item("Syrup", stSupplied, 6, 12); // 0.50 a base unit
    auto mix = Item("Mix", stRecipe);
    AddLine(*mix, *syrup, 3); // 1.50

    TmgrStock list;
    list.Flt()->IDs = QString::number(mix->ID);
    int handed = 0;
    double costOnHanding = -1;
    TBaseBatchCalc::Mode mode = TBaseBatchCalc::Always;
    auto* loader = new TManagerThread(&list, [&](TBASEObject* o) {
        auto* s = static_cast<TStock*>(o);
        ++handed;
        mode = s->Calc().GetMode();
        costOnHanding = s->Calc().GetBaseUnitCost();
    });
    loader->Start();
    loader->WaitFor();
    delete loader;
    ASSERT_EQ(handed, 1);
    EXPECT_EQ(mode, TBaseBatchCalc::Manual);
    EXPECT_DOUBLE_EQ(costOnHanding, 0) << "nothing is computed until the owner asks";
    list.GetItem(0)->Calc().Recalculate();
    EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(list.GetItem(0)->Calc().GetBaseUnitCost(), 2), 1.50);

    // Read on the caller's own thread the figures follow every read.
    TmgrStock plain;
    plain.Flt()->IDs = QString::number(mix->ID);
    plain.Load();
    ASSERT_EQ(plain.GetCount(), 1);
    EXPECT_EQ(plain.GetItem(0)->Calc().GetMode(), TBaseBatchCalc::Always);
    EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(plain.GetItem(0)->Calc().GetBaseUnitCost(), 2), 1.50);
}

TEST_P(StockDatabaseCalculation, ACycleIsRefusedAndEnds)
{
    auto a = Item("A", stRecipe);
    auto b = Item("B", stRecipe);
    auto c = Item("C", stRecipe);
    AddLine(*a, *b, 1);
    AddLine(*b, *c, 1);
    AddLine(*c, *b, 1); // B -> C -> B does not pass through A
    TStock loaded;
    loaded.ID = a->ID;
    loaded.Load();
    QString message;
    EXPECT_FALSE(loaded.CheckRecipeTreeDepth(&message));
    EXPECT_TRUE(message.contains("contains itself")) << message.toStdString();
    EXPECT_DOUBLE_EQ(loaded.CalculatedBaseUnitCost(), 0) << "costing a cycle ends";
    TStock cLoaded;
    cLoaded.ID = c->ID;
    cLoaded.Load();
    QStringList parents = cLoaded.GetParentsIDsAsString().split(',');
    parents.sort();
    QStringList expected{QString::number(a->ID), QString::number(b->ID)};
    expected.sort();
    EXPECT_EQ(parents, expected) << "the walk up a cycle ends with each recipe once, the item not its own parent";
    // A line back to the item itself.
    AddLine(*a, *a, 1);
    loaded.Reload();
    loaded.DestroySubjects();
    EXPECT_FALSE(loaded.CheckRecipeTreeDepth());
}

TEST_P(StockDatabaseCalculation, NineNestedLevelsPassTenFail)
{
    std::vector<std::unique_ptr<TStock>> chain;
    chain.push_back(Item("plain", stSupplied));
    for (int i = 1; i <= 9; ++i) {
        chain.push_back(Item(QString("level %1").arg(i), stRecipe));
        AddLine(*chain.back(), *chain[chain.size() - 2], 1);
    }
    TStock top;
    top.ID = chain[8]->ID; // eight recipes above the plain item: nine levels
    top.Load();
    EXPECT_TRUE(top.CheckRecipeTreeDepth());
    TStock deeper;
    deeper.ID = chain[9]->ID;
    deeper.Load();
    EXPECT_FALSE(deeper.CheckRecipeTreeDepth());
}

// The money objects' tax levels as the program installs them: only active levels not deleted
// whose style is included in the price, each one's exemptions left out.
TEST_P(StockDatabaseCalculation, PricesWithTheMoneyObjectsTaxLevels)
{
    Run("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'In the price', 'Y'), (2, 'On top', 'N')");
    Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate, Active, IsDeleted) values"
        " (1, 1, 'GST', 1, 10, 'Y', 'N'), (2, 2, 'Levy', 1, 5, 'Y', 'N'), (3, 3, 'Sales', 2, 8, 'Y', 'N'),"
        " (4, 4, 'Off', 1, 50, 'N', 'N'), (5, 5, 'Gone', 1, 30, 'Y', 'Y')");
    Run("insert into tblTaxLevelCategoryEx (ID, TaxLevelID, CategoryID) values (1, 2, 9)");
    Run("insert into tblTaxLevelPriceLevelEx (ID, TaxLevelID, PriceLevelID) values (1, 1, 4)");
    InstallStockTaxLevels();
    struct Row {
        int category, level;
        double amount;
        bool inclusive;
        double expected;
    };
    const Row rows[] = {
        {1, 3, 20, false, 23.00},  // 10% and 5% added on the net price
        {1, 3, 23, true, 20.00},   // and taken off the gross together: 23 / 1.15
        {9, 3, 20, false, 22.00},  // the levy exempts category 9
        {1, 4, 20, false, 21.00},  // GST exempts price level 4
        {9, 4, 19.99, true, 19.99}, // nothing applies
        {1, 1, 9.99, false, 11.49}, // 9.99 * 1.15 = 11.4885
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.category << "/" << r.level << " " << r.amount);
        TStock s;
        s.CategoryID = r.category;
        double result = 0;
        ASSERT_TRUE(s.CalculatePriceTax(r.amount, r.level, r.inclusive, result));
        EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(result, 2), r.expected);
    }
    auto gin = Item("Gin", stSupplied);
    gin->CategoryID = 1;
    gin->SetPriceByPriceLevelID(3, 20);
    gin->SetChanged();
    gin->Save();
    double price = 0;
    ASSERT_TRUE(gin->PriceIncTax(3, price));
    EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(price, 2), 23.00);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockDatabaseCalculation, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
