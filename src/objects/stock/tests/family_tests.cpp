// Stock families on both engines: the row, its links resolved into members, the till update a
// change posts (once), the family filter's SQL against its twin, and the member-list operations.

#include "stock_fixture.h"

#include "objects/stock/stock_category.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_stub.h"
#include "objects/tests/declared_checks.h"
#include "objects/venue/suite.h"
#include "objects/venue/vending.h"

namespace bv::test {
namespace {

class StockFamilies : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblGroup (ID, OrganizationID) values (1, 1), (2, 1)");
        Run("insert into tblCategory (ID, GroupID, Description, LogicalID) values (10, 1, 'Spirits', 11), (20, 2, 'Mixers', 12)");
        // Items 1, 2 in Spirits, 3 in Mixers, 4 without a category, 5 deleted in Spirits.
        Run("insert into tblStock (ID, Code, Description, CategoryID, StockType, IsDeleted) values "
            "(1, 'A', 'Gin', 10, 'S', 'N'), (2, 'B', 'Rum', 10, 'R', 'N'), (3, 'C', 'Tonic', 20, 'S', 'N'),"
            "(4, 'D', 'Ice', 0, 'S', 'N'), (5, 'E', 'Old gin', 10, 'S', 'Y')");
        // Tills 1 and 2 stand where family 1 is sold; till 3 elsewhere.
        Run("insert into tblLocation (ID, DepartmentID, StockFamilyID) values (7, 1, 1), (8, 1, 99)");
        Run("insert into tblTill (ID, LogicalID, LocationID, IsDeleted) values (1, 1, 7, 'N'), (2, 2, 7, 'N'), (3, 3, 8, 'N')");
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
    QList<int> Members(TStockFamily& f)
    {
        TStockFamily loaded;
        loaded.ID = f.ID;
        loaded.Load();
        loaded.ActivateSubjects(true, false);
        QList<int> ids;
        for (int i = 0; i < loaded.Items->GetCount(); ++i)
            ids << loaded.Items->GetItem(i)->StockID;
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    int FamilyUpdates() { return Count("tblTillUpdate", "UpdateTypeID = 5"); }
};

TEST_P(StockFamilies, AnIngredientJoinsItsRecipesFamilies)
{
    auto bar = Family("Bar", "", "", "2");
    auto other = Family("Other", "", "", "1");
    TStock rum, gin;
    rum.ID = 2;
    rum.Load();
    gin.ID = 1;
    gin.Load();
    TStockIngredient line;
    line.ParentStock = &rum;
    line.IngredientQuantity.Stock->Assign(&gin);
    line.Save_ParentFamilies();
    EXPECT_EQ(Count("tblStockFamilyStock", "StockID = 1 and StockFamilyID = ?", {bar->ID}), 1) << "gin is in the recipe's family";
    EXPECT_EQ(Count("tblStockFamilyItem", "StockID = 1 and FamilyID = ?", {bar->ID}), 1) << "and a member of it";
    EXPECT_EQ(Count("tblStockFamilyStock", "StockID = 1 and StockFamilyID = ?", {other->ID}), 1) << "its own family stays";
    line.Save_ParentFamilies();
    EXPECT_EQ(Count("tblStockFamilyStock", "StockID = 1 and StockFamilyID = ?", {bar->ID}), 1) << "once";
}

TEST_P(StockFamilies, TheRowSurvivesItsTable)
{
    RoundTrip<TStockFamily>("family").run();
}

TEST_P(StockFamilies, LinksResolveIntoMembers)
{
    struct Case {
        const char* name;
        QString groups, categories, stock;
        QList<int> members;
    };
    const Case cases[] = {
        {"a group's categories' items, not deleted ones", "1", "", "", {1, 2}},
        {"a category", "", "20", "", {3}},
        {"items of their own", "", "", "4,3", {3, 4}},
        {"all three, each item once", "2", "20", "3,1", {1, 3}},
        {"an entry that is no number selects nothing", "", "", "4 or 1=1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Family(c.name, c.groups, c.categories, c.stock);
        EXPECT_EQ(Members(*f), c.members);
    }
}

TEST_P(StockFamilies, FiveThousandItemsAreKeptWhole)
{
    QStringList ids;
    QVariantList values;
    for (int id = 1001; id <= 6000; ++id)
        ids << QString::number(id);
    // The items themselves, in batches the engines take.
    for (int from = 1001; from <= 6000; from += 500) {
        QStringList rows;
        for (int id = from; id < from + 500; ++id)
            rows << QString("(%1, 'X%1', 'Item', 'S', 'N')").arg(id);
        Run("insert into tblStock (ID, Code, Description, StockType, IsDeleted) values " + rows.join(','));
    }
    auto f = Family("Big", "", "", ids.join(','));
    EXPECT_EQ(Count("tblStockFamilyStock", "StockFamilyID = ?", {f->ID}), 5000);
    EXPECT_EQ(Members(*f).size(), 5000);
    TStockFamily loaded;
    loaded.ID = f->ID;
    loaded.Load();
    EXPECT_EQ(loaded.GetStockFamilyStockIDs(), ids.join(',')) << "every ID, in order";
}

TEST_P(StockFamilies, AChangePostsItsTillUpdateOnce)
{
    auto f = Family("Bar range", "", "10", "");
    ASSERT_EQ(f->ID, 1);
    EXPECT_EQ(FamilyUpdates(), 2) << "one row for each till selling the family";
    f->Comments = "renamed only";
    f->SetChanged();
    f->Save();
    EXPECT_EQ(FamilyUpdates(), 2) << "a change of the row alone sends nothing";

    // A family linked to both groups, or to a group and a category, is posted once.
    Run("delete from tblTillUpdate");
    f->GroupIDs = "1,2";
    f->LinksChanged = true;
    f->SetChanged();
    f->Save();
    EXPECT_EQ(FamilyUpdates(), 2);
    Run("delete from tblTillUpdate");
    StockFamilyAddTillUpdate_ByGroup(1, 2);
    EXPECT_EQ(FamilyUpdates(), 2);
    Run("delete from tblTillUpdate");
    StockFamilyAddTillUpdate_ByCategory(10, 20, 1);
    EXPECT_EQ(FamilyUpdates(), 2);
}

TEST_P(StockFamilies, RemovingAFamilyDropsItsLinksAndMembers)
{
    auto f = Family("Gone", "1", "20", "4");
    f->SetRemoved();
    f->Save();
    EXPECT_EQ(Count("tblStockFamily", "IsDeleted = 'Y'"), 1);
    for (const char* table : {"tblStockFamilyGroup", "tblStockFamilyCategory", "tblStockFamilyStock", "tblStockFamilyItem"})
        EXPECT_EQ(Count(table), 0) << table;
}

TEST_P(StockFamilies, FilterSqlAndMemoryAgree)
{
    Family("One", "", "", "1");
    Family("Two", "", "", "2");
    auto other = Family("Three", "", "", "3");
    other->OrganizationID = 2;
    other->SetChanged();
    other->Save();
    auto gone = Family("Gone", "", "", "");
    gone->SetRemoved();
    gone->Save();
    using M = TmgrStockFamily;
    const std::vector<FilterCase<M>> cases = {
        {"defaults leave out deleted ones", [](M&) {}, {1, 2, 3}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 1; }, {1, 2}},
        {"listed IDs, deleted or not", [](M& m) { m.Flt()->IDs = "2,4"; }, {2, 4}},
        {"a list without a number", [](M& m) { m.Flt()->IDs = "x"; }, {}},
    };
    CheckFilter<M>(cases, [](const TStockFamily& f) { return f.ID; });
    EXPECT_TRUE(StockFamilyNameExists(0, "One", 1));
    EXPECT_FALSE(StockFamilyNameExists(1, "One", 1)) << "its own name";
    EXPECT_FALSE(StockFamilyNameExists(0, "Gone", 1)) << "a deleted family";
}

TEST_P(StockFamilies, MemberListOperations)
{
    auto spirits = Family("Spirits", "", "10", "");
    auto mixed = Family("Mixed", "", "", "2,3,4");
    EXPECT_TRUE(spirits->StockAssignedByInheritance(1));
    EXPECT_FALSE(mixed->StockAssignedByInheritance(3)) << "a link of its own";
    EXPECT_FALSE(mixed->StockExistsInItems(1));
    EXPECT_EQ(mixed->GetStockFamilyStockIDs(), "2,3,4");
    EXPECT_EQ(spirits->GetStockFamilyCategoryIDs(), "10");

    TStockFamily both;
    both.ID = mixed->ID;
    both.Load();
    ASSERT_TRUE(both.ImportInclusiveFamily(spirits.get()));
    ASSERT_EQ(both.Items->GetCount(), 1);
    EXPECT_EQ(both.Items->GetItem(0)->StockID, 2);

    TStockFamily joined;
    const QList<TStockFamily*> families{spirits.get(), mixed.get()};
    ASSERT_TRUE(joined.ImportInclusiveFamilies(&families));
    EXPECT_EQ(joined.StockStubNames(5), "Rum");
    EXPECT_FALSE(joined.ImportInclusiveFamilies(nullptr));

    TStockFamily all;
    all.ImportFamily(mixed.get());
    EXPECT_EQ(all.StockStubNames(2), "Rum , Tonic ...");
    all.Items->GetItem(1)->SetRemoved();
    EXPECT_EQ(all.StockStubNames(1), "Rum") << "the ending looks at the next position only";
    EXPECT_EQ(all.StockStubNames(3), "Rum , Ice");
    EXPECT_EQ(all.StockStubName(3), "Ice");
    EXPECT_EQ(all.StockItem(4), nullptr);
    all.StripNonSuppliedItems();
    EXPECT_FALSE(all.HasStockStub(2)) << "a recipe is not supplied";
    EXPECT_TRUE(all.HasStockStub(4));
}

TEST_P(StockFamilies, ExportsItsMembersCategoriesAndItems)
{
    auto f = Family("Mixed", "", "", "1,2,3,4");
    TmgrStockCategory categories;
    TStockCategory* spirits = categories.Add();
    spirits->ID = 10;
    spirits->SetRemoved();
    ASSERT_TRUE(f->ExportCategories(&categories));
    ASSERT_EQ(categories.GetCount(), 2) << "each category once; an item without one adds none";
    EXPECT_TRUE(spirits->IsNotRemoved()) << "a removed category is taken back";
    EXPECT_EQ(categories.GetItem(1)->Description, "Mixers");
    EXPECT_FALSE(f->ExportCategories(nullptr));

    TmgrStock stock;
    ASSERT_TRUE(f->ExportStock(&stock));
    ASSERT_TRUE(f->ExportStock(&stock));
    ASSERT_EQ(stock.GetCount(), 4) << "each item once";
    EXPECT_EQ(stock.ObjectByID(3)->DisplayString(), "Tonic");
}

TEST_P(StockFamilies, SuiteStockAndVendingListsTakeAFamilysItemsAndCategories)
{
    auto mixed = Family("Mixed", "", "", "2,3,4");
    Run("insert into tblSuiteStock (SuiteID, StockID, Quantity, MinimumLevel) values (5, 3, 7, 9), (6, 4, 1, 1)");

    TmgrSuiteStock five;
    five.GenerateFamilyStock(mixed.get());
    EXPECT_EQ(five.GetCount(), 0) << "no suite in the filter, nothing added";
    five.Flt()->SuiteID = 5;
    five.Load();
    five.GenerateFamilyStock(mixed.get());
    five.GenerateFamilyStock(mixed.get());
    five.GenerateFamilyStock<TStockFamily>(nullptr);
    ASSERT_EQ(five.GetCount(), 3) << "each missing item once";
    five.Save();
    EXPECT_EQ(Count("tblSuiteStock", "SuiteID = 5"), 3);
    EXPECT_EQ(Count("tblSuiteStock", "SuiteID = 5 and StockID = 3 and Quantity = 7 and MinimumLevel = 9"), 1) << "a held row kept";
    EXPECT_EQ(Count("tblSuiteStock", "SuiteID = 5 and StockID in (2, 4) and Quantity = 0 and MinimumLevel = 0"), 2);

    TmgrSuiteStock six;
    six.Flt()->SuiteID = 6;
    six.Load();
    ASSERT_EQ(six.GetCount(), 1);
    six.GetItem(0)->SetRemoved();
    six.ImportSuiteStocks(&five);
    six.ImportSuiteStocks(nullptr);
    ASSERT_EQ(six.GetCount(), 3);
    EXPECT_TRUE(six.ObjectByStockID(4)->IsNotRemoved()) << "a removed row taken back";
    six.Save();
    EXPECT_EQ(Count("tblSuiteStock", "SuiteID = 6"), 3);
    EXPECT_EQ(Count("tblSuiteStock", "SuiteID = 6 and StockID = 3 and Quantity = 7"), 1) << "copied with its figures";
    EXPECT_EQ(Count("tblSuiteStock", "SuiteID = 5"), 3) << "the other suite's rows untouched";

    TmgrStockCategory categories;
    ASSERT_TRUE(mixed->ExportCategories(&categories)); // Spirits (10) and Mixers (20)
    TmgrVendingCategory vending;
    TVendingCategory* spirits = vending.Add();
    spirits->CategoryID = 10;
    spirits->MinimumLoadQty = 6;
    spirits->SetRemoved();
    vending.ImportCategories(&categories);
    vending.ImportCategories(&categories);
    vending.ImportCategories(nullptr);
    ASSERT_EQ(vending.GetCount(), 2);
    EXPECT_TRUE(spirits->IsNotRemoved());
    EXPECT_DOUBLE_EQ(spirits->MinimumLoadQty, 6);
    EXPECT_EQ(vending.GetItem(1)->CategoryID, 20);
    EXPECT_DOUBLE_EQ(vending.GetItem(1)->MinimumLoadQty, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockFamilies, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
