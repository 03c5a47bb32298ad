// Stock categories and their modifiers on both engines: the rows, the filter's SQL against its
// twin, the link checks, the modifier list's editing and text form, and the till updates a
// category change posts (once).

#include "stock_fixture.h"

#include "objects/sales/product_group.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_stub.h"
#include "objects/tests/declared_checks.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

class StockCategories : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblGroup (ID, OrganizationID) values (1, 1), (2, 1), (3, 2)");
    }
    std::unique_ptr<TStockCategory> Category(int logicalID, const QString& name, int groupID)
    {
        auto c = std::make_unique<TStockCategory>();
        c->LogicalID = logicalID;
        c->Description = name;
        c->Group->ID = groupID;
        c->Save();
        return c;
    }
    QList<int> ModifierRows(int categoryID, const QString& column)
    {
        QList<int> out;
        auto q = RunQuery(Db(), "test", {"select " + column + " from tblCategoryModifier where CategoryID = ? order by Position"},
                          {categoryID});
        for (q->First(); !q->Eof(); q->Next())
            out << q->Field(0).AsInteger();
        return out;
    }
};

TEST_P(StockCategories, RowsSurviveTheirTables)
{
    TStockCategory owner;
    owner.Save();
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TStockCategory>("category", [](TStockCategory& c) {
            c.IsDeleted = false; // the key load takes categories not deleted
            c.Link1->LinkType = ltCategory;
            c.Link1->SetLinkID(c.LogicalID + 1);
            c.Link2->LinkType = ltStock;
            c.Link2->SetLinkID(c.LogicalID + 2);
        }),
        RoundTrip<TStockCategoryModifier>("modifier", [&](TStockCategoryModifier& m) { m.Owner = &owner; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblCategory", "IsDeleted = 'Y'"), 1) << "a removed category is only marked deleted";
    TStockCategory loaded;
    loaded.ID = Scalar("select ID from tblCategory where IsDeleted = 'Y'").toInt();
    loaded.Load();
    EXPECT_EQ(loaded.Link1->GetLinkTypeAsString(), "C");
    EXPECT_EQ(loaded.Link2->GetLinkTypeAsString(), "S");
    EXPECT_EQ(loaded.LoadedGroupID, loaded.Group->ID);
}

TEST_P(StockCategories, FilterSqlAndMemoryAgree)
{
    Category(11, "Spirits", 1);         // 1
    Category(12, "Mixers", 2);          // 2
    Category(254, "Open item", 1);      // 3, till constant
    Category(13, "Other org", 3);       // 4
    auto gone = Category(14, "Gone", 1); // 5
    gone->SetRemoved();
    gone->Save();
    using M = TmgrStockCategory;
    const std::vector<FilterCase<M>> cases = {
        {"defaults: neither till constant nor deleted", [](M&) {}, {1, 2, 4}},
        {"till constant", [](M& m) { m.Flt()->TillConstant = bfFilterYes; }, {3}},
        {"listed logical IDs", [](M& m) { m.Flt()->LogicalIDs = "12,13,x"; }, {2, 4}},
        {"all but listed", [](M& m) {
             m.Flt()->LogicalIDs = "12";
             m.Flt()->LogicalIDFilter = bfFilterNo;
         }, {1, 4}},
        {"a list without a number", [](M& m) { m.Flt()->LogicalIDs = "1) or (1=1"; }, {}},
        {"description", [](M& m) { m.Flt()->Description = "IX"; }, {2}},
        {"group", [](M& m) { m.Flt()->GroupID = 2; }, {2}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 2; }, {4}},
        {"deleted", [](M& m) { m.Flt()->Deleted = bfFilterYes; }, {5}},
    };
    CheckFilter<M>(cases, [](const TStockCategory& c) { return c.ID; });

    EXPECT_TRUE(CategoryNameExists(0, "Spirits", 1));
    EXPECT_FALSE(CategoryNameExists(1, "Spirits", 1)) << "its own name";
    EXPECT_FALSE(CategoryNameExists(0, "Spirits", 2)) << "another organisation";
    EXPECT_FALSE(CategoryNameExists(0, "Gone", 1)) << "a deleted category";
    EXPECT_TRUE(CategoryLogicalIDExists(0, 13)) << "numbers are unique across organisations";
    EXPECT_FALSE(CategoryLogicalIDExists(0, 14));

    M list;
    EXPECT_EQ(list.ObjectByLogicalID(12)->ID, 2);
    EXPECT_EQ(list.ObjectByCode("mixers"), nullptr) << "case-sensitive";
    list.SortByDescription();
    EXPECT_EQ(list.GetItem(0)->Description, "Mixers");

    TStockCategory byKey;
    byKey.LogicalID = 12;
    byKey.LoadByKey = true;
    byKey.Load();
    EXPECT_EQ(byKey.ID, 2);
}

TEST_P(StockCategories, SmallRules)
{
    TStockCategory c;
    EXPECT_EQ(c.DisplayString(), " <None>");
    EXPECT_TRUE(c.AutoAdd);
    c.LogicalID = 7;
    EXPECT_TRUE(c.LogicalIDExistsInIDList("x,7"));
    EXPECT_FALSE(c.LogicalIDExistsInIDList("x,-1"));
    c.LogicalID = -1;
    EXPECT_FALSE(c.LogicalIDExistsInIDList("-1")) << "a negative item never matches";
    for (int id : {0, 253, 254, 255}) {
        c.LogicalID = id;
        EXPECT_TRUE(c.IsTillConstant()) << id;
    }
    EXPECT_EQ(CategoryLinkTypeFromLetter("c"), ltCategory);
    EXPECT_EQ(CategoryLinkTypeFromLetter("x"), ltUnknown);
}

TEST_P(StockCategories, LinksNeverLeadBackToAProductOfTheirOwn)
{
    auto a = Category(21, "A", 1);
    auto b = Category(22, "B", 1);
    Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, IsDeleted) values (1, 'A', 'Gin', ?, 'S', 'N'),"
        " (2, 'B', 'Tonic', ?, 'S', 'N')",
        {a->ID, b->ID});

    // A product of its own on the first link fails at the first step.
    TStockCategory own;
    own.Assign(a.get());
    own.ID = a->ID;
    own.Link1->LinkType = ltStock;
    own.Link1->SetLinkID(1);
    own.Link1->Activate();
    EXPECT_FALSE(own.ValidateCategoryLinks());
    TStockCategory copy;
    try {
        copy.Assign(&own);
        ADD_FAILURE() << "the copy is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error in assigning category links");
    }

    // A links B links back to A: both walks end after nine steps and pass.
    a->Link1->LinkType = ltCategory;
    a->Link1->SetLinkID(b->ID);
    a->Link1->Activate();
    a->Link1->Category->Link1->LinkType = ltCategory;
    a->Link1->Category->Link1->SetLinkID(a->ID);
    EXPECT_TRUE(a->ValidateCategoryLinks());
    EXPECT_EQ(a->Link1->DisplayString(), "B (cat.)");

    // A product of B whose category's link leads to a product of A.
    b->Link2->LinkType = ltStock;
    b->Link2->SetLinkID(1);
    b->SetChanged();
    b->Save();
    TStockCategory c;
    c.ID = 99;
    c.Link2->LinkType = ltStock;
    c.Link2->SetLinkID(2);
    c.Link2->Activate();
    EXPECT_TRUE(c.ValidateStockLinks()) << "a product of another category";
    TStockCategory viaB;
    viaB.ID = a->ID;
    viaB.Link2->LinkType = ltStock;
    viaB.Link2->SetLinkID(2);
    viaB.Link2->Activate();
    EXPECT_FALSE(viaB.ValidateStockLinks()) << "Tonic's category B links to Gin, a product of A";
    try {
        TStockCategory target;
        target.Assign(&viaB);
        ADD_FAILURE() << "the copy is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error in assigning stock links");
    }
}

TEST_P(StockCategories, ModifierListEditing)
{
    auto c = Category(31, "Steaks", 1);
    TmgrStockCategoryModifier& mods = c->GetModifiers();
    EXPECT_EQ(mods.GetDescriptionList(), "");
    mods.SetDescriptionList("_Rare,Well done,rare");
    EXPECT_EQ(mods.GetItem(0)->Description, "Rare") << "the marker is not kept in the text";
    EXPECT_TRUE(mods.GetItem(0)->DefaultMod);
    EXPECT_EQ(mods.GetItem(0)->Position, 1) << "positions count from 1, as renumbering does";
    EXPECT_EQ(mods.GetMaximumPosition(), 3);
    EXPECT_EQ(mods.GetDescriptionList(), "_Rare,Well done,rare");

    mods.SetDefaultModifier(mods.GetItem(2));
    EXPECT_TRUE(mods.GetItem(0)->DefaultMod) << "the same text in other case is a default too";
    EXPECT_FALSE(mods.GetItem(1)->DefaultMod);
    EXPECT_FALSE(mods.SwapItems(0, 5));
    EXPECT_EQ(mods.GetItem(0)->Description, "Rare");
    ASSERT_TRUE(mods.SwapItems(0, 1));
    mods.GetItem(1)->SetRemoved();
    mods.ResetPositions();
    EXPECT_EQ(mods.GetItem(0)->Position, 1);
    EXPECT_EQ(mods.GetItem(1)->Position, 2) << "a removed entry keeps its old place";
    EXPECT_EQ(mods.GetItem(2)->Position, 2);
    EXPECT_EQ(mods.GetDescriptionList(), "Well done,_rare") << "removed entries are left out";
    EXPECT_EQ(mods.IndexByObject(mods.GetItem(2)), 2);

    c->ModifiersChanged = true;
    c->SetChanged();
    c->Save();
    EXPECT_FALSE(c->ModifiersChanged);
    EXPECT_EQ(ModifierRows(c->ID, "Position"), QList<int>({1, 2}));
    EXPECT_TRUE(CategoryModifierNameExists(0, c->ID, "Well done"));
    EXPECT_FALSE(CategoryModifierNameExists(0, c->ID, "Rare")) << "the removed row is gone";

    TStockCategory loaded;
    loaded.ID = c->ID;
    loaded.Load();
    EXPECT_EQ(loaded.GetModifiers().GetDescriptionList(), "Well done,_rare");
    EXPECT_EQ(loaded.GetModifiers().ObjectByCode("rare")->Position, 2);

    // Replacing the list in a copy and saving it leaves only the new rows.
    loaded.GetModifiers().SetDescriptionList("Blue");
    loaded.SetChanged();
    loaded.Save();
    EXPECT_EQ(Count("tblCategoryModifier", "CategoryID = ?", {c->ID}), 1);

    // Removing the category removes its modifiers.
    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Count("tblCategoryModifier", "CategoryID = ?", {c->ID}), 0);
}

TEST_P(StockCategories, AGroupChangePostsTheFamiliesOfBothGroupsOnce)
{
    // Family 1 linked to group 1, family 2 to group 2 and to group 1; tills 1, 2 sell 1, till 3 sells 2.
    Run("insert into tblStockFamily (ID, Description, OrganizationID, LogicalID, IsDeleted) values (1, 'F1', 1, 1, 'N'),"
        " (2, 'F2', 1, 2, 'N'), (3, 'F3', 1, 3, 'N')");
    Run("insert into tblStockFamilyGroup (StockFamilyID, GroupID) values (1, 1), (2, 2), (2, 1), (3, 3)");
    Run("insert into tblLocation (ID, DepartmentID, StockFamilyID) values (7, 1, 1), (8, 1, 2), (9, 1, 3)");
    Run("insert into tblTill (ID, LogicalID, LocationID, IsDeleted) values (1, 1, 7, 'N'), (2, 2, 7, 'N'), (3, 3, 8, 'N'),"
        " (4, 4, 9, 'N')");
    auto updates = [&] { return Count("tblTillUpdate", "UpdateTypeID = 5"); };

    auto c = Category(41, "Beer", 1);
    EXPECT_EQ(updates(), 0) << "a new category posts nothing";
    c->Description = "Beers";
    c->SetChanged();
    c->Save();
    EXPECT_EQ(updates(), 0) << "a change without a group change posts nothing";

    // The group, the text and the modifiers change in one save.
    c->Group->ID = 2;
    c->Description = "Ales";
    c->GetModifiers().SetDescriptionList("_Pint,Half");
    c->ModifiersChanged = true;
    c->SetChanged();
    c->Save();
    EXPECT_EQ(updates(), 3) << "families 1 and 2 once each, for each till selling them";
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 5 and TillID = 4"), 0) << "family 3 is of neither group";
    EXPECT_EQ(c->LoadedGroupID, 2);
    EXPECT_EQ(Count("tblCategoryModifier", "CategoryID = ?", {c->ID}), 2);
    c->SetChanged();
    c->Save();
    EXPECT_EQ(updates(), 3) << "saved again without a change of group";
}

INSTANTIATE_TEST_SUITE_P(Engines, StockCategories, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
