// What hangs off a stock item, on both engines: prices per level and at single locations, the
// item's family links, its department overrides and notes; and the till updates an item's
// category change or a product group's removal posts (once each).

#include "platform/service_registry.h"
#include "stock_fixture.h"

#include "framework/common_math.h"
#include "objects/sales/price_level.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock_department.h"
#include "objects/stock/stock_stock_family.h"
#include "objects/stock/stock_tax_levels.h"
#include "objects/tests/declared_checks.h"
#include "objects/venue/location.h"

namespace bv::test {
namespace {

class StockItemLists : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stock suppliers are another folder's; what the overrides read of them.
        Exec({"CREATE TABLE IF NOT EXISTS tblStockSupplier (ID integer PRIMARY KEY, StockID integer, SupplierID integer)"});
        // Groups 1 and 2 of organisation 1, group 3 of organisation 2; a category in each.
        Run("insert into tblGroup (ID, OrganizationID) values (1, 1), (2, 1), (3, 2)");
        Run("insert into tblCategory (ID, GroupID, Description, LogicalID) values (10, 1, 'Spirits', 11), (20, 2, 'Mixers', 12),"
            " (30, 3, 'Food', 13)");
        // Departments 1 to 4 of organisation 1, 5 of organisation 2.
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bar', 1), (2, 'Kitchen', 1), (3, 'Cellar', 1),"
            " (4, 'Kiosk', 1), (5, 'Bar', 2)");
        // Till 1 stands where family 1 is sold (organisation 1), till 2 where family 2 is (organisation 2).
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID, StockFamilyID) values (3, 3, 'Front', 1, 1),"
            " (7, 7, 'Back', 5, 2)");
        Run("insert into tblTill (ID, LogicalID, LocationID, IsDeleted) values (1, 1, 3, 'N'), (2, 2, 7, 'N')");
    }
    void TearDown() override
    {
        Services().Provide<IGroupFamilyUpdates>(nullptr);
        StockTest::TearDown();
    }
    std::unique_ptr<TStock> ItemIn(const QString& name, int categoryID, TStockType type = stSupplied)
    {
        auto s = std::make_unique<TStock>();
        s->Description = name;
        s->CategoryID = categoryID;
        s->StockType = type;
        s->Save();
        return s;
    }
    std::unique_ptr<TStockFamily> Family(const QString& name, const QString& groups, const QString& categories, const QString& stock)
    {
        auto f = std::make_unique<TStockFamily>();
        f->Description = name;
        f->OrganizationID = 1;
        f->GroupIDs = groups;
        f->CategoryIDs = categories;
        f->StockIDs = stock;
        f->LinksChanged = true;
        f->Save();
        return f;
    }
    std::unique_ptr<TStock> Reloaded(int id)
    {
        auto s = std::make_unique<TStock>();
        s->ID = id;
        s->Load();
        return s;
    }
    int Updates(int kind, const QString& where = "1 = 1")
    {
        return Count("tblTillUpdate", "UpdateTypeID = ? and " + where, {kind});
    }
};

TEST_P(StockItemLists, RowsSurviveTheirTables)
{
    auto owner = ItemIn("Owner", 10);
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TStockLocationPriceLevel>("location price", [&](TStockLocationPriceLevel& p) { p.Location->ID = 3; }),
        RoundTrip<TStockDepartmentOverride>("department override", [&](TStockDepartmentOverride& o) { o.Stock = owner.get(); }),
        RoundTrip<TStockDepartmentNotes>("department notes"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(StockItemLists, PriceLevelsCompleteTheSetAndKnowTheTaxTheyHold)
{
    Run("insert into tblPriceLevel (ID, Description) values (1, 'One'), (2, 'Two'), (3, 'Three'), (4, 'Four'), (5, 'Five')");
    auto wine = ItemIn("Wine", 10);
    wine->SetPriceByPriceLevelID(2, 5);
    wine->SetPriceByPriceLevelID(4, 7);
    wine->SetChanged();
    wine->Save();

    auto loaded = Reloaded(wine->ID);
    TmgrStockPriceLevel& prices = loaded->GetPriceLevels();
    ASSERT_EQ(prices.GetCount(), 2);
    prices.GetItem(1)->SetRemoved();
    EXPECT_EQ(prices.ObjectByPriceLevelID(-1), nullptr);
    EXPECT_EQ(prices.GetItem(0)->GetPriceLevel()->Description, "Two");
    prices.CompletePriceLevelSet();
    ASSERT_EQ(prices.GetCount(), 5);
    EXPECT_DOUBLE_EQ(prices.ObjectByPriceLevelID(4)->Price, 7) << "a removed entry comes back";
    for (int level : {1, 3, 5})
        EXPECT_DOUBLE_EQ(prices.ObjectByPriceLevelID(level)->Price, 1000000) << "disabled at a level it had no price for";
    loaded->SetChanged();
    loaded->Save();
    EXPECT_EQ(Count("tblStockPriceLevel", "StockID = ?", {wine->ID}), 5);

    EXPECT_FALSE(prices.CalculateTaxPrice()) << "the tax levels are not available yet";
    Run("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (1, 'In the price', 'Y'), (2, 'On top', 'N')");
    Run("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate, Active, IsDeleted) values"
        " (1, 1, 'GST', 1, 10, 'Y', 'N'), (2, 2, 'Levy', 1, 5, 'Y', 'N'), (3, 3, 'Sales', 2, 8, 'Y', 'N')");
    Run("insert into tblTaxLevelCategoryEx (ID, TaxLevelID, CategoryID) values (1, 2, 30)");
    Run("insert into tblTaxLevelPriceLevelEx (ID, TaxLevelID, PriceLevelID) values (1, 1, 4)");
    InstallStockTaxLevels();
    struct Case {
        int category, level;
        double price, taxPrice;
    };
    const Case cases[] = {
        {30, 1, 110, -10},  // GST alone: the levy exempts the category
        {10, 1, 230, -30},  // GST and levy come off together: 230 / 1.15 = 200 (one by one would give -31.86)
        {10, 4, 210, -10},  // the level exempts GST; the levy alone
        {30, 4, 99.99, 0},  // nothing included applies
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.level);
        TStock item;
        item.CategoryID = c.category;
        TmgrStockPriceLevel& list = *item.PriceLevels;
        TStockPriceLevel* p = list.Add();
        p->PriceLevelID = c.level;
        p->Price = c.price;
        ASSERT_TRUE(list.CalculateTaxPrice());
        EXPECT_DOUBLE_EQ(TCommonMath::RoundDecimal(p->TaxPrice, 2), c.taxPrice);
    }
}

TEST_P(StockItemLists, LocationPricesKeepTheirPrecisionAndLeaveSpecialsOut)
{
    auto gin = ItemIn("Gin", 10);
    auto rum = ItemIn("Rum", 10);
    Run("insert into tblLocationStockPriceLevel (ID, LocationID, StockID, PriceLevelID, Price, SpecialID) values"
        " (1, 3, ?, 1, 2.5, NULL), (2, 7, ?, 1, 3, 0), (3, 3, ?, 2, 4, 0), (4, 3, ?, 1, 9, 12)",
        {gin->ID, gin->ID, rum->ID, gin->ID});
    using M = TmgrStockLocationPriceLevel;
    const std::vector<FilterCase<M>> cases = {
        {"defaults leave specials out", [](M&) {}, {1, 2, 3}, false},
        {"by location", [](M& m) { m.Flt()->LocationID = 3; }, {1, 3}, false},
        {"by item", [&](M& m) { m.Flt()->StockID = gin->ID; }, {1, 2}, false},
        {"both", [&](M& m) {
             m.Flt()->LocationID = 7;
             m.Flt()->StockID = rum->ID;
         }, {}, false},
    };
    CheckFilter<M>(cases, [](const TStockLocationPriceLevel& p) { return p.ID; });
    // The in-memory twins over the rows a load may hold.
    M all;
    all.Load();
    M byItem;
    byItem.Flt()->StockID = gin->ID;
    byItem.Flt()->LocationID = 3;
    int matched = 0;
    for (int i = 0; i < all.GetCount(); ++i)
        matched += byItem.FilterMatches(all.GetItem(i)) ? 1 : 0;
    EXPECT_EQ(matched, 1);

    TmgrStockLocationPriceLevel& mine = gin->CreateLocationPrices();
    ASSERT_EQ(mine.GetCount(), 2);
    EXPECT_EQ(mine.GetLocationLogicalIDs().size(), 3);
    TStockLocationPriceLevel* back = mine.ObjectByLocationPriceLevel(7, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DisplayString(), "Back");
    back->SetRemoved();
    EXPECT_EQ(mine.GetLocationLogicalIDs(), "3");
    TStockLocationPriceLevel* added = mine.Add();
    added->Location->ID = 7;
    added->PriceLevelID = 2;
    added->Price = 2.125;
    gin->SetPriceByPriceLevelID(1, 2.125);
    gin->SetChanged();
    gin->Save();
    EXPECT_DOUBLE_EQ(Scalar("select Price from tblLocationStockPriceLevel where PriceLevelID = 2 and StockID = ?", {gin->ID}).toDouble(),
                     2.125)
        << "a location price as entered";
    EXPECT_DOUBLE_EQ(Scalar("select Price from tblStockPriceLevel where StockID = ?", {gin->ID}).toDouble(), 2.13)
        << "a level price to the cent";
    EXPECT_EQ(Count("tblLocationStockPriceLevel", "StockID = ? and LocationID = 7", {gin->ID}), 1) << "the removed one went";
}

TEST_P(StockItemLists, FamilyLinksKeepOnlyTheItemsOwnLinks)
{
    auto gin = ItemIn("Gin", 10);
    auto tonic = ItemIn("Tonic", 20);
    auto bySpirits = Family("Spirits", "", "10", "");              // gin through its category
    auto own = Family("House", "", "", QString::number(gin->ID));  // gin by a link of its own
    auto byGroup = Family("Mixers", "2", "", "");                   // tonic through its group
    auto storedLinks = [&](int stockID) { return Count("tblStockFamilyStock", "StockID = ?", {stockID}); };

    ASSERT_EQ(gin->ID, 1);
    ASSERT_EQ(tonic->ID, 2);
    using M = TmgrStockStockFamily;
    const std::vector<FilterCase<M>> filters = {
        {"every membership", [](M&) {}, {1001, 2001, 3002}},
        {"an item's families", [](M& m) { m.Flt()->StockID = 1; }, {1001, 2001}},
        {"a family's items", [](M& m) { m.Flt()->FamilyID = 3; }, {3002}},
        {"both", [](M& m) {
             m.Flt()->FamilyID = 2;
             m.Flt()->StockID = 2;
         }, {}},
    };
    CheckFilter<M>(filters, [](const TStockStockFamily& e) { return e.Family->ID * 1000 + e.GetStockID(); });

    TmgrStockStockFamily& ginFamilies = gin->CreateFamilies();
    ASSERT_EQ(ginFamilies.GetCount(), 2);
    EXPECT_EQ(ginFamilies.ObjectByFamilyID(bySpirits->ID)->DisplayString(), "Spirits");

    struct Case {
        const char* name;
        std::function<TStockStockFamily*()> entry;
        int links;      // the item's own link rows afterwards
        bool member;    // still a member of the entry's family
        int familyUpdates;
    };
    const Case cases[] = {
        {"removing a family the category gives deletes nothing",
         [&] {
             auto* e = ginFamilies.ObjectByFamilyID(bySpirits->ID);
             e->SetRemoved();
             return e;
         },
         1, true, 0},
        {"removing the item's own link deletes it",
         [&] {
             auto* e = ginFamilies.ObjectByFamilyID(own->ID);
             e->SetRemoved();
             return e;
         },
         0, false, 1},
        {"a new link to a family that has the item through its group writes nothing",
         [&] {
             TmgrStockStockFamily& t = tonic->CreateFamilies();
             auto* e = t.Add();
             e->Family->ID = byGroup->ID;
             return e;
         },
         0, true, 0},
        {"a new link removed before the save writes nothing",
         [&] {
             auto* e = ginFamilies.Add();
             e->Family->ID = own->ID;
             e->SetRemoved();
             return e;
         },
         0, false, 0},
        {"a new link is stored and the family has the item at once",
         [&] {
             auto* e = ginFamilies.Add();
             e->Family->ID = own->ID;
             return e;
         },
         1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run("delete from tblTillUpdate");
        TStockStockFamily* e = c.entry();
        e->Save();
        EXPECT_EQ(storedLinks(e->GetStockID()), c.links);
        EXPECT_EQ(e->Family->StockExistsInItems(e->GetStockID()), c.member);
        EXPECT_EQ(Updates(5), c.familyUpdates) << "the till that sells the family";
        e->Save();
        EXPECT_EQ(storedLinks(e->GetStockID()), c.links) << "a second save finds what the first wrote";
        EXPECT_EQ(Updates(5), c.familyUpdates);
    }

    // An item that moved into a category keeps no link of its own to the category's families,
    // though the members were not resolved again yet.
    auto ice = ItemIn("Ice", 0);
    ice->CategoryID = 10;
    ice->CreateFamilies().Add()->Family->ID = bySpirits->ID;
    ice->Families->SetChanged();
    ice->SetChanged();
    ice->Save();
    EXPECT_EQ(storedLinks(ice->ID), 0);

    // A deleted item's links go with it, also one added in the same edit.
    auto later = Family("Later", "", "", "");
    ginFamilies.Add()->Family->ID = later->ID;
    gin->SetRemoved();
    gin->Save();
    EXPECT_EQ(storedLinks(gin->ID), 0);
}

TEST_P(StockItemLists, ARecipesFamiliesAreItsIngredientsToo)
{
    auto lime = ItemIn("Lime", 0);
    auto syrup = ItemIn("Syrup", 0, stRecipe);
    auto punch = ItemIn("Punch", 0, stRecipe);
    AddLine(*syrup, *lime, 1);
    AddLine(*punch, *syrup, 1);
    Run("insert into tblStockRecipe (ParentStockID, StockID, Amount) values (?, ?, 1)", {syrup->ID, punch->ID}); // a cycle
    auto bar = Family("Bar", "", "", "");

    auto fresh = Reloaded(punch->ID);
    fresh->CreateFamilies().Add()->Family->ID = bar->ID;
    fresh->SetChanged();
    fresh->Save();
    for (int id : {punch->ID, syrup->ID, lime->ID})
        EXPECT_EQ(Count("tblStockFamilyStock", "StockID = ? and StockFamilyID = ?", {id, bar->ID}), 1) << id;

    Run("insert into tblSystemOption (ID, Value, Description) values (256, 'Y', 'Recipe families')");
    ResetVenueReferenceLists();
    auto other = Family("Other", "", "", "");
    auto again = Reloaded(punch->ID);
    again->CreateFamilies().Add()->Family->ID = other->ID;
    again->SetChanged();
    again->Save();
    EXPECT_EQ(Count("tblStockFamilyStock", "StockFamilyID = ?", {other->ID}), 1) << "with the option set, the recipe alone";
}

TEST_P(StockItemLists, ACategoryChangeAndAGroupRemovalPostTheFamiliesOnce)
{
    auto byCategory = Family("Spirits", "", "10", "");  // ID 1: sold at till 1
    auto byGroup = Family("Mixers", "2", "20", "");     // ID 2: sold at till 2
    ASSERT_EQ(byCategory->ID, 1);
    ASSERT_EQ(byGroup->ID, 2);
    auto gin = ItemIn("Gin", 10);
    Run("delete from tblTillUpdate");

    gin->CategoryID = 20;
    gin->CategoryUpdatePending = true;
    gin->SetChanged();
    gin->Save();
    EXPECT_EQ(Updates(5, "TillID = 1"), 1) << "the old category's family";
    EXPECT_EQ(Updates(5, "TillID = 2"), 1) << "the new category's and group's family, once";
    EXPECT_EQ(Updates(10), 1) << "the category update reaches the tills of the category's organisation";
    EXPECT_EQ(Updates(10, "TillID = 1 and IDList = '20'"), 1);
    gin->Description = "Dry gin";
    gin->SetChanged();
    gin->Save();
    EXPECT_EQ(Updates(5), 2) << "a change that keeps the category posts nothing";

    Run("delete from tblTillUpdate");
    TGroup group;
    group.ID = 2;
    group.Load();
    group.SetRemoved();
    group.Save();
    EXPECT_EQ(Updates(5), 0) << "without the stock objects the removal only logs";
    InstallGroupFamilyUpdates();
    TGroup other;
    other.ID = 1;
    other.Load();
    Run("insert into tblStockFamilyGroup (StockFamilyID, GroupID) values (1, 1)");
    other.SetRemoved();
    other.Save();
    EXPECT_EQ(Updates(5), 1);
    EXPECT_EQ(Updates(5, "TillID = 1"), 1);
}

TEST_P(StockItemLists, DepartmentEntriesOnePerDepartment)
{
    auto gin = ItemIn("Gin", 10);
    auto rum = ItemIn("Rum", 10);
    Run("insert into tblStockSupplier (ID, StockID, SupplierID) values (11, ?, 100), (12, ?, 100), (13, ?, 200)",
        {gin->ID, rum->ID, gin->ID});
    gin->ActivateSubjects(true, false);
    TmgrStockDepartmentOverride& overrides = *gin->DepartmentOverrides;
    const int departments[] = {1, 2, 3};
    const int suppliers[] = {11, 12, 13};
    for (int i = 0; i < 3; ++i) {
        TStockDepartmentOverride* o = overrides.Add();
        o->Department->ID = departments[i];
        o->StockSupplierID = suppliers[i];
        o->BaseUnitAverageCost = 1.23456;
    }
    TStockDepartmentNotes* notes = gin->DepartmentNotes->Add();
    notes->Department->ID = 2;
    notes->PLUNotesOverride = true;
    notes->PLUNotes = "Serve with 'ice'";
    gin->SetChanged();
    gin->Save();
    EXPECT_TRUE(gin->DepartmentOverrideExists(3));
    EXPECT_FALSE(gin->DepartmentOverrideExists(4));
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitAverageCost from tblStockDepartmentOverride where DepartmentID = 1").toDouble(), 1.23456)
        << "costs as they are, not to the cent";

    auto loaded = Reloaded(gin->ID);
    loaded->ActivateSubjects(true, false);
    TmgrStockDepartmentOverride& mine = *loaded->DepartmentOverrides;
    ASSERT_EQ(mine.GetCount(), 3);
    EXPECT_EQ(mine.GetItem(1)->DisplayString(), "Kitchen");
    TStockDepartmentOverride same;
    same.Department->ID = 1;
    same.StockSupplierID = 12; // another entry, the same supplier
    EXPECT_TRUE(mine.GetItem(0)->ObjectMatch(&same, {}));
    EXPECT_FALSE(mine.GetItem(0)->ObjectMatch(mine.GetItem(1), {})) << "another department";
    ASSERT_EQ(loaded->DepartmentNotes->GetCount(), 1);
    EXPECT_EQ(loaded->DepartmentNotes->GetItem(0)->PLUNotes, "Serve with 'ice'");

    // Supplier 100 is taken off: every override buying from it gives it up, costs kept.
    mine.ClearStockSupplier(11);
    EXPECT_EQ(mine.GetItem(0)->StockSupplierID, 0);
    EXPECT_EQ(mine.GetItem(1)->StockSupplierID, 0) << "another stock supplier entry of the same supplier";
    EXPECT_EQ(mine.GetItem(2)->StockSupplierID, 13);

    // Four departments in the item's organisation: one more entry, the removed ones back.
    mine.GetItem(0)->SetRemoved();
    mine.GetItem(2)->SetRemoved();
    mine.CompleteDepartmentSet();
    ASSERT_EQ(mine.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(mine.GetItem(i)->IsNotRemoved()) << i;
    EXPECT_EQ(mine.GetItem(3)->GetDepartment()->Description, "Kiosk");
    loaded->SetChanged();
    loaded->Save();
    EXPECT_EQ(Count("tblStockDepartmentOverride", "StockID = ?", {gin->ID}), 4);
    EXPECT_EQ(Count("tblStockDepartmentOverride", "StockSupplierID = 0 and BaseUnitAverageCost > 1.2"), 2);

    TDepartment unsaved;
    unsaved.Description = "Kitchen";
    EXPECT_EQ(mine.ObjectByDepartment(&unsaved), mine.GetItem(1)) << "a department not stored yet by its name";
    TDepartment other;
    other.ID = 5;
    other.Description = "Kitchen";
    EXPECT_EQ(mine.ObjectByDepartment(&other), nullptr) << "a stored one by its ID only";

    // Overrides belong to supplied, other and retail items; notes to every item.
    loaded->StockType = stRecipe;
    loaded->SetChanged();
    loaded->Save();
    auto recipe = Reloaded(gin->ID);
    recipe->ActivateSubjects(true, false);
    EXPECT_EQ(recipe->DepartmentOverrides->GetCount(), 0);
    EXPECT_EQ(recipe->DepartmentNotes->GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockItemLists, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
