// Every stock object through its table on both engines, an item of every unit type among them,
// and what the item's save does besides its row.

#include "stock_fixture.h"

#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class StockRoundTrip : public StockTest {};

TEST_P(StockRoundTrip, EveryObjectSurvivesItsTableUnchanged)
{
    TStock owner;
    owner.Save();
    TUniit bottle;
    bottle.Description = "Bottle";
    bottle.Save();
    // Unit types are stored as letters: each one read back as it was written.
    auto itemOf = [&](TEnumStockUnitType selling, TEnumStockUnitType input) {
        return [&bottle, selling, input](TStock& s) {
            s.BaseUnit->ID = s.TransferUnit->ID = s.StockUnit->ID = bottle.ID;
            s.StockType = stRecipe;
            s.SellingUnitType = selling;
            s.DataInputUnitType = input;
            s.Barcodes->SetAsStrings({"111", "2'22"});
            s.Code.clear(); // codes are unique among items not deleted
        };
    };
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TUniit>("unit"),
        RoundTrip<TStock>("item sold in base units", itemOf(suBase, suBase)),
        RoundTrip<TStock>("item sold in transfer units", itemOf(suTransfer, suStock)),
        RoundTrip<TStock>("item sold in stock units", itemOf(suStock, suTransfer)),
        RoundTrip<TStock>("item entered in purchase units", itemOf(suBase, suPurchase)),
        RoundTrip<TStock>("item entered in selling units", itemOf(suSelling, suSelling)),
        RoundTrip<TStockIngredient>("recipe line", [&](TStockIngredient& l) {
            l.ParentStock = &owner;
            l.IngredientQuantity.Stock->ID = owner.ID;
        }),
        RoundTrip<TStockPriceLevel>("price level", [&](TStockPriceLevel& p) { p.Stock = &owner; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblStock", "IsDeleted = 'Y'"), 5) << "a removed item is only marked deleted";
}

TEST_P(StockRoundTrip, StoredLettersAndQuantitiesReadAsTheirDefaults)
{
    Run("insert into tblStock (Code, StockType, DataInputUnitType, SellingUnitType, TransferUnitBaseQty, StockUnitBaseQty)"
        " values ('A', 'x', 'D', 'T', 0, 0), ('B', '', '', 'S', 6, 12)");
    TmgrStock list;
    list.Flt()->OrderBy = 1;
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    TStock* a = list.GetItem(0);
    EXPECT_EQ(a->StockType, stOther);
    EXPECT_EQ(a->DataInputUnitType, suBase);
    EXPECT_EQ(a->SellingUnitType, suTransfer);
    EXPECT_EQ(list.GetItem(1)->StockType, stOther);
    EXPECT_EQ(list.GetItem(1)->DataInputUnitType, suBase);
    // A stored 0 is written back as 1.
    a->SetChanged();
    a->Save();
    EXPECT_EQ(Scalar("select TransferUnitBaseQty from tblStock where Code = 'A'").toDouble(), 1.0);
    EXPECT_EQ(Scalar("select StockUnitBaseQty from tblStock where Code = 'A'").toDouble(), 1.0);
}

TEST_P(StockRoundTrip, ASecondSaveWithoutReloadLeavesTheCostColumns)
{
    auto s = Item("Ale", stSupplied, 24, 12);
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitAverageCost from tblStock where ID = ?", {s->ID}).toDouble(), 2.0)
        << "an item without an average cost takes the calculated one";
    Run("update tblStock set BaseUnitAverageCost = 7 where ID = ?", {s->ID});
    s->BaseUnitAverageCost = 3;
    s->Description = "Pale ale";
    s->SetChanged();
    s->Save();
    EXPECT_EQ(Scalar("select Description from tblStock where ID = ?", {s->ID}).toString(), "Pale ale");
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitAverageCost from tblStock where ID = ?", {s->ID}).toDouble(), 7.0);
    s->ResetAverageCost();
    s->SetChanged();
    s->Save();
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitAverageCost from tblStock where ID = ?", {s->ID}).toDouble(), 2.0);
}

TEST_P(StockRoundTrip, SavingPostsItsProceduresAndTillUpdates)
{
    Run("insert into tblTill (LogicalID, IsDeleted) values (1, 'N'), (2, 'N')");
    auto flour = Item("Flour", stSupplied, 10, 10);
    auto bread = Item("Bread", stRecipe);
    AddLine(*bread, *flour, 3);
    ASSERT_EQ(Count("tblStockRecipe", "ParentStockID = ?", {bread->ID}), 1);
    // The ingredient's save recomputes the stored cost of the recipes that use it.
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitCurrentCost from tblStock where ID = ?", {bread->ID}).toDouble(), 0.0);
    Run("update tblStock set BaseUnitCurrentCost = 1 where ID = ?", {flour->ID});
    flour->SetChanged();
    flour->Save();
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitCurrentCost from tblStock where ID = ?", {bread->ID}).toDouble(), 3.0);

    bread->ChargeableLinkPending = true;
    bread->ChargeableLinkTargetID = flour->ID;
    bread->Save();
    EXPECT_EQ(Scalar("select ChargeableParentID from tblStock where ID = ?", {flour->ID}).toInt(), bread->ID);
    bread->ChargeableLinkPending = true;
    bread->ChargeableLinkTargetID = -5; // 0 or less removes the link
    bread->Save();
    EXPECT_EQ(Scalar("select ChargeableParentID from tblStock where ID = ?", {flour->ID}).toInt(), 0);

    // A recipe made a supplied item keeps no lines.
    bread->StockType = stSupplied;
    bread->SetChanged();
    bread->Save();
    EXPECT_EQ(Count("tblStockRecipe", "ParentStockID = ?", {bread->ID}), 0);

    bread->CategoryID = 33;
    bread->CategoryUpdatePending = true;
    bread->Save();
    EXPECT_FALSE(bread->CategoryUpdatePending);
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 10 and IDList = '33'"), 2);

    Run("insert into tblStockFamilyStock (ID, StockID) values (1, ?)", {bread->ID});
    bread->SetRemoved();
    bread->Save();
    EXPECT_EQ(Scalar("select IsDeleted from tblStock where ID = ?", {bread->ID}).toString(), "Y");
    EXPECT_EQ(Count("tblStockFamilyStock"), 0);
}

TEST_P(StockRoundTrip, PricesAreKeptPerLevelAndAZeroPriceRemovesItsRow)
{
    auto s = Item("Wine", stSupplied);
    s->SetPriceListAsString("3.50,abc,1000000,1000001");
    s->SetChanged();
    s->Save();
    EXPECT_EQ(Count("tblStockPriceLevel", "StockID = ?", {s->ID}), 3) << "level 2 read as 0 and is not stored";
    TStock loaded;
    loaded.ID = s->ID;
    loaded.Load();
    EXPECT_EQ(loaded.GetPriceListAsString().left(31), "3.50,0.00,1000000.00,1000001.00");
    EXPECT_EQ(loaded.PriceDescription(1), "3.50");
    EXPECT_EQ(loaded.PriceDescription(3), "Disabled");
    EXPECT_EQ(loaded.PriceDescription(4), "Open");
    EXPECT_EQ(loaded.PriceConverted(3), 0);
    loaded.SetPriceListAsString("4");
    loaded.SetChanged();
    loaded.Save();
    EXPECT_EQ(Count("tblStockPriceLevel", "StockID = ?", {s->ID}), 1) << "levels past the list are removed";
}

INSTANTIATE_TEST_SUITE_P(Engines, StockRoundTrip, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
