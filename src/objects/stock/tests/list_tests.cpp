// The stock lists over one set of rows on both engines: the item list, its stubs and its mini
// rows, each filter's SQL against its in-memory twin; new codes and PLUs under two writers.

#include "stock_fixture.h"

#include "objects/stock/stock_category.h"
#include "objects/stock/stock_mini.h"
#include "objects/stock/stock_stub.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class StockLists : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblGroup (ID, OrganizationID) values (1, 1), (2, 2)");
        Run("insert into tblCategory (ID, GroupID, Description, LogicalID) values (1, 1, 'Spirits', 11), (2, 2, 'Mixers', 12)");
        // ID, Code, Description, PLU, category, type, saleable, chargeable item, chargeable parent,
        // deleted, string PLU, barcodes, retail, default supplier, department.
        const QVariantList rows[] = {
            {1, "A1", "Gin", 5, 1, "S", "Y", 0, 0, "N", "N", "111;222", 0, 7, 0},
            {2, "B2", "Tonic", 0, 2, "R", "N", 3, 0, "N", "Y", "", 4, 0, 3},
            {3, "C3", "50% mix", 19001, 0, "O", "Y", 0, 2, "N", "N", "", 0, 0, 0},
            {4, "D4", "Coupon_x", 6, 1, "C", "N", 0, 0, "N", "N", "333", 0, 7, 0},
            {5, "E5", "Open", 7, 2, "G", "Y", 0, 0, "N", "N", "", 0, 0, 0},
            {6, "F6", "Shirt", 8, 1, "T", "Y", 0, 0, "N", "N", "", 0, 0, 0},
            {7, "G7", "Old gin", 9, 1, "S", "Y", 0, 0, "Y", "N", "", 0, 0, 0},
        };
        for (const auto& r : rows)
            Run("insert into tblStock (ID, Code, Description, PLU, CategoryID, StockType, Saleable, ChargeableItemID,"
                " ChargeableParentID, IsDeleted, StringPLU, Barcode, RetailID, DS_SupplierID, DepartmentID,"
                " SellingUnitType, DataInputUnitType) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'B', 'D')",
                r);
        // Prices: every level of item 1 but 7, level 2 of item 3.
        int id = 1;
        for (int level = 1; level <= 50; ++level)
            if (level != 7)
                Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (?, 1, ?, ?)", {id++, level, level + 0.5});
        Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (?, 3, 2, 4.25)", {id});
        Run("insert into tblStockFamilyItem (ID, FamilyID, StockID) values (1, 70, 1), (2, 71, 2), (3, 70, 4), (4, 71, 1)");
        // Two suppliers (7, 8); departments 3 and 4 buy the tonic and the mix from supplier 8.
        Run("insert into tblStockSupplier (ID, StockID, SupplierID, SupplierCode) values"
            " (1, 1, 7, 'GIN-77'), (2, 2, 8, 'TON-1'), (3, 4, 7, 'CPN'), (4, 3, 8, 'MIX-77'), (5, 2, 7, 'TON-7')");
        Run("insert into tblStockDepartmentOverride (ID, StockID, DepartmentID, StockSupplierID) values (1, 2, 3, 2), (2, 3, 4, 4),"
            " (3, 4, 3, 0)");
        Run("insert into tblStockQuantityFamilyItem (ID, FamilyID, StockID, Amount) values (1, 90, 2, 1), (2, 90, 3, 2), (3, 91, 1, 1)");
    }
};

template <class M>
int KeyOf(const typename M::Item& o)
{
    return o.ID;
}

TEST_P(StockLists, ItemFilterSqlAndMemoryAgree)
{
    using M = TmgrStock;
    auto everything = [](M& m) { m.Flt()->TypeGeneric = m.Flt()->TypeRetail = m.Flt()->IsDeleted = bfUnfiltered; };
    const std::vector<FilterCase<M>> cases = {
        {"defaults leave out generic, retail and deleted items", [](M&) {}, {1, 2, 3, 4}},
        {"IDs, bad entries ignored", [&](M& m) { everything(m); m.Flt()->IDs = "1, x, 6"; }, {1, 6}},
        {"a list without numbers selects nothing", [](M& m) { m.Flt()->IDs = "x"; }, {}},
        {"not these IDs", [](M& m) { m.Flt()->NotIDs = "1,2"; }, {3, 4}},
        {"PLU list", [](M& m) { m.Flt()->PLUs = "5,19001"; }, {1, 3}},
        {"one PLU exactly", [](M& m) { m.Flt()->PLU = 6; }, {4}},
        {"default supplier", [](M& m) { m.Flt()->DefSupplierID = 7; }, {1, 4}},
        {"category", [](M& m) { m.Flt()->CategoryID = 2; }, {2}},
        {"category list", [](M& m) { m.Flt()->CategoryIDs = "1,0"; }, {1, 3, 4}},
        {"group", [](M& m) { m.Flt()->GroupID = 1; }, {1, 4}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 2; }, {2}},
        {"any supplier", [](M& m) { m.Flt()->AnySupplierID = 8; }, {2, 3}},
        {"default supplier alone", [](M& m) { m.Flt()->DefSupplierID = 8; }, {}},
        {"default supplier or the department's own", [](M& m) {
             m.Flt()->DefSupplierID = 8;
             m.Flt()->DepartmentID = 3;
         }, {2}},
        {"another department's supplier does not count", [](M& m) {
             m.Flt()->DefSupplierID = 8;
             m.Flt()->DepartmentID = 4;
         }, {3}},
        {"the default supplier with a department", [](M& m) {
             m.Flt()->DefSupplierID = 7;
             m.Flt()->DepartmentID = 3;
         }, {1, 4}},
        {"family", [](M& m) { m.Flt()->FamilyID = 70; }, {1, 4}},
        {"second family alone", [](M& m) { m.Flt()->Family2ID = 71; }, {1, 2}},
        {"both families", [](M& m) {
             m.Flt()->FamilyID = 70;
             m.Flt()->Family2ID = 71;
         }, {1}},
        {"either family", [](M& m) {
             m.Flt()->FamilyID = 70;
             m.Flt()->Family2ID = 71;
             m.Flt()->EitherFamily = true;
         }, {1, 2, 4}},
        {"either family with one given", [](M& m) {
             m.Flt()->Family2ID = 70;
             m.Flt()->EitherFamily = true;
         }, {1, 4}},
        {"quantity family", [](M& m) { m.Flt()->QuantityFamilyID = 90; }, {2, 3}},
        {"supplier code, part of it", [](M& m) { m.Flt()->SupplierCode = "-77"; }, {1, 3}},
        {"supplier code with a literal _", [](M& m) { m.Flt()->SupplierCode = "_"; }, {}},
        {"top 3 by description", [](M& m) {
             m.Flt()->TopCount = 3;
             m.Flt()->SetOrderDescription();
         }, {1, 3, 4}, false},
        {"top 2 without an order: by ID", [](M& m) { m.Flt()->TopCount = 2; }, {1, 2}, false},
        {"code, its % taken as a letter", [](M& m) { m.Flt()->Code = "a"; }, {1}},
        {"code or description with a literal %", [](M& m) { m.Flt()->CodeOrDescription = "50%"; }, {3}},
        {"an underscore is a letter too", [](M& m) { m.Flt()->CodeOrDescription = "n_x"; }, {4}},
        {"has a PLU", [](M& m) { m.Flt()->PLUExists = bfFilterYes; }, {1, 3, 4}},
        {"has no PLU", [](M& m) { m.Flt()->PLUExists = bfFilterNo; }, {2}},
        {"saleable", [](M& m) { m.Flt()->Saleable = bfFilterYes; }, {1, 3}},
        {"not saleable", [](M& m) { m.Flt()->Saleable = bfFilterNo; }, {2, 4}},
        {"chargeable", [](M& m) { m.Flt()->Chargeable = bfFilterYes; }, {3}},
        {"chargeable item", [](M& m) { m.Flt()->ChargeableItemID = 3; }, {2}},
        {"supplied", [](M& m) { m.Flt()->TypeSupplied = bfFilterYes; }, {1}},
        {"not supplied", [](M& m) { m.Flt()->TypeSupplied = bfFilterNo; }, {2, 3, 4}},
        {"supplied and recipe without EitherType: none", [](M& m) {
             m.Flt()->TypeSupplied = m.Flt()->TypeRecipe = bfFilterYes;
         }, {}},
        {"supplied or recipe with EitherType", [](M& m) {
             m.Flt()->TypeSupplied = m.Flt()->TypeRecipe = bfFilterYes;
             m.Flt()->EitherType = true;
         }, {1, 2}},
        {"EitherType with another condition", [](M& m) {
             m.Flt()->TypeSupplied = m.Flt()->TypeRecipe = bfFilterYes;
             m.Flt()->EitherType = true;
             m.Flt()->Saleable = bfFilterYes;
         }, {1}},
        {"EitherType alone filters nothing", [](M& m) { m.Flt()->EitherType = true; }, {1, 2, 3, 4}},
        {"generic only", [](M& m) { m.Flt()->TypeGeneric = bfFilterYes; m.Flt()->TypeRetail = bfUnfiltered; }, {5}},
        {"retail only", [](M& m) { m.Flt()->TypeRetail = bfFilterYes; m.Flt()->TypeGeneric = bfUnfiltered; }, {6}},
        {"deleted only", [&](M& m) { everything(m); m.Flt()->IsDeleted = bfFilterYes; }, {7}},
        {"string PLU", [](M& m) { m.Flt()->StringPLU = bfFilterYes; }, {2}},
        {"system PLUs", [](M& m) { m.Flt()->SystemPLU = bfFilterYes; }, {3}},
        {"not system PLUs", [](M& m) { m.Flt()->SystemPLU = bfFilterNo; }, {1, 2, 4}},
        {"one whole barcode", [](M& m) { m.Flt()->Barcode = "222"; }, {1}},
        {"part of a barcode is no barcode", [](M& m) { m.Flt()->Barcode = "22"; }, {}},
        {"retail", [](M& m) { m.Flt()->RetailID = 4; }, {2}},
    };
    CheckFilter<M>(cases, KeyOf<M>);
}

TEST_P(StockLists, StubFilterSqlAndMemoryAgree)
{
    using M = TmgrStockStub;
    const std::vector<FilterCase<M>> cases = {
        {"defaults leave out generic, retail and deleted items", [](M&) {}, {1, 2, 3, 4}},
        {"IDs", [](M& m) { m.Flt()->IDs = "2,3"; }, {2, 3}},
        {"PLU list", [](M& m) { m.Flt()->PLUs = "6"; }, {4}},
        {"not these IDs", [](M& m) { m.Flt()->NotIDs = "3"; }, {1, 2, 4}},
        {"category equal", [](M& m) { m.Flt()->CategoryID = 1; }, {1, 4}},
        {"category not equal", [](M& m) { m.Flt()->CategoryID = 1; m.Flt()->CategoryMatch = 2; }, {2, 3}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 1; }, {1, 4}},
        {"organisation or system PLU", [](M& m) { m.Flt()->OrganizationIDOrSystemPLU = 2; }, {2, 3}},
        {"code only, not the description", [](M& m) { m.Flt()->Code = "gin"; }, {}},
        {"code", [](M& m) { m.Flt()->Code = "b2"; }, {2}},
        {"the whole PLU, not a part of it", [](M& m) { m.Flt()->PLU = "1900"; }, {}},
        {"a PLU", [](M& m) { m.Flt()->PLU = " 19001 "; }, {3}},
        {"a PLU that is no number", [](M& m) { m.Flt()->PLU = "5 or 1=1"; }, {}},
        {"has a PLU", [](M& m) { m.Flt()->PLUExists = bfFilterYes; }, {1, 3, 4}},
        {"saleable", [](M& m) { m.Flt()->Saleable = bfFilterNo; }, {2, 4}},
        {"chargeable is a chargeable item", [](M& m) { m.Flt()->Chargeable = bfFilterYes; }, {2}},
        {"not chargeable", [](M& m) { m.Flt()->Chargeable = bfFilterNo; }, {1, 3, 4}},
        {"EitherType, two types and another condition", [](M& m) {
             m.Flt()->TypeSupplied = m.Flt()->TypeRecipe = bfFilterYes;
             m.Flt()->EitherType = true;
             m.Flt()->PLUExists = bfFilterYes;
         }, {1}},
        {"coupons", [](M& m) { m.Flt()->TypeCoupon = bfFilterYes; }, {4}},
        {"retail no stays a condition", [](M& m) { m.Flt()->TypeGeneric = bfUnfiltered; }, {1, 2, 3, 4, 5}},
        {"deleted", [](M& m) { m.Flt()->IsDeleted = bfFilterYes; }, {7}},
        {"code or description", [](M& m) { m.Flt()->CodeOrDescription = "GIN"; }, {1}},
        {"system PLUs", [](M& m) { m.Flt()->SystemPLU = bfFilterNo; }, {1, 2, 4}},
        {"department's groups", [](M& m) { m.Flt()->DepartmentID = 3; }, {}, false},
    };
    Exec({"CREATE TABLE IF NOT EXISTS tblGroupDepartment (ID integer PRIMARY KEY, GroupID integer, DepartmentID integer)",
          "CREATE TABLE IF NOT EXISTS tblGroupDepartmentGroup (ID integer PRIMARY KEY, GroupID integer, DepartmentGroupID integer)",
          "CREATE TABLE IF NOT EXISTS tblDepartmentGroupDepartment (ID integer PRIMARY KEY, DepartmentGroupID integer, DepartmentID integer)"});
    CheckFilter<M>(cases, KeyOf<M>);
    // Departments reach groups directly or through a department group.
    Run("insert into tblGroupDepartment (ID, GroupID, DepartmentID) values (1, 2, 3)");
    Run("insert into tblDepartmentGroupDepartment (ID, DepartmentGroupID, DepartmentID) values (1, 40, 3)");
    Run("insert into tblGroupDepartmentGroup (ID, GroupID, DepartmentGroupID) values (1, 1, 40)");
    CheckFilter<M>({{"department directly or through its group", [](M& m) { m.Flt()->DepartmentID = 3; }, {1, 2, 4}, false},
                    {"department group", [](M& m) { m.Flt()->DepartmentGroupID = 40; }, {1, 4}, false}},
                   KeyOf<M>);
}

TEST_P(StockLists, AStubReadsItsRowAndWritesNothing)
{
    TmgrStockStub list;
    list.Flt()->IDs = "1";
    list.Load();
    ASSERT_EQ(list.GetCount(), 1);
    TStockStub* gin = list.GetItem(0);
    EXPECT_EQ(gin->Code, "A1");
    EXPECT_EQ(gin->CategoryLogicalID, 11);
    EXPECT_EQ(gin->CatDescription, "Spirits");
    EXPECT_EQ(gin->DataInputUnitType, suBase) << "a stored D reads as base";
    EXPECT_EQ(gin->GetSellingUnitBaseQty(), 1);
    EXPECT_EQ(list.ObjectByCode("A1"), gin);

    gin->Description = "Changed";
    gin->SetChanged();
    EXPECT_FALSE(gin->Save());
    EXPECT_EQ(Scalar("select Description from tblStock where ID = 1").toString(), "Gin");

    // The full item is loaded afresh on each call.
    EXPECT_EQ(gin->GetStockObject()->Description, "Gin");
    Run("update tblStock set Description = 'Gin 2' where ID = 1");
    EXPECT_EQ(gin->GetStockObject()->Description, "Gin 2");

    // By PLU in its organisation, or a system PLU in any.
    TStockStub byPLU;
    byPLU.PLU = 5;
    byPLU.OrganizationID = 2;
    byPLU.LoadByKey = true;
    byPLU.Load();
    EXPECT_FALSE(byPLU.DB()->IsLoaded());
    byPLU.OrganizationID = 1;
    byPLU.Load();
    EXPECT_EQ(byPLU.ID, 1);

    TStock item;
    item.ID = 4;
    item.Load();
    TStockStub copy;
    copy.AssignStock(item);
    EXPECT_EQ(copy.Code, "D4");
    EXPECT_EQ(copy.CategoryLogicalID, 11);
    EXPECT_EQ(copy.TransferUnitBaseQty, 1);

    Run("insert into tblLocationStock (ID, LocationID, StockID, Quantity) values (1, 5, 4, 3.5)");
    EXPECT_DOUBLE_EQ(copy.CalculatedQuantityOnHandAtLocationQuick(5), 3.5);
    EXPECT_DOUBLE_EQ(copy.CalculatedQuantityOnHandAtLocationQuick(6), 0);
    EXPECT_THROW(copy.CalculatedQuantityOnHandAtLocationQuick(0), std::exception);
}

TEST_P(StockLists, MiniFilterSqlAndMemoryAgree)
{
    using M = TmgrStockMini;
    const std::vector<FilterCase<M>> cases = {
        {"generic and deleted items are left out", [](M&) {}, {1, 2, 3, 4, 6}},
        {"deleted ones with IncludeDeleted", [](M& m) { m.Flt()->IncludeDeleted = true; }, {1, 2, 3, 4, 6, 7}},
        {"IDs", [](M& m) { m.Flt()->IDs = "1,5"; }, {1}},
        {"PLUs", [](M& m) { m.Flt()->PLUs = "19001,8"; }, {3, 6}},
        {"saleable", [](M& m) { m.Flt()->Saleable = bfFilterYes; }, {1, 3, 6}},
        {"saleable no filters nothing", [](M& m) { m.Flt()->Saleable = bfFilterNo; }, {1, 2, 3, 4, 6}},
        {"has a PLU", [](M& m) { m.Flt()->PLUExists = bfFilterYes; }, {1, 3, 4, 6}},
        {"MaxPLU leaves out the system PLUs", [](M& m) { m.Flt()->MaxPLU = 18999; }, {1, 2, 4, 6}},
        {"not these IDs", [](M& m) { m.Flt()->NotIDs = "1"; }, {2, 3, 4, 6}},
        {"category", [](M& m) { m.Flt()->CategoryID = 2; }, {2}},
        {"supplied and recipe together", [](M& m) { m.Flt()->TypeSupplied = m.Flt()->TypeRecipe = bfFilterYes; }, {1, 2}},
        {"recipe only", [](M& m) { m.Flt()->TypeRecipe = bfFilterYes; }, {2}},
        {"generic too", [](M& m) { m.Flt()->TypeGeneric = bfUnfiltered; }, {1, 2, 3, 4, 5, 6}},
        {"organisation and items without a category", [](M& m) { m.Flt()->OrganizationID = 2; }, {2, 3}},
        {"a family", [](M& m) { m.Flt()->FamilyID = 70; }, {1, 4}},
        {"both families", [](M& m) { m.Flt()->FamilyID = 70; m.Flt()->Family2ID = 71; }, {1}},
        {"either family", [](M& m) {
             m.Flt()->FamilyID = 70;
             m.Flt()->Family2ID = 71;
             m.Flt()->EitherFamily = true;
         }, {1, 2, 4}},
    };
    CheckFilter<M>(cases, KeyOf<M>);
}

TEST_P(StockLists, MiniRowsCarryAllFiftyPricesFromOneQuery)
{
    TmgrStockMini list;
    list.Flt()->IncludeDeleted = true;
    list.Load();
    TStockMini* gin = list.ObjectByPLU(5);
    ASSERT_NE(gin, nullptr);
    EXPECT_EQ(gin->CategoryLogicalID, 11);
    EXPECT_EQ(gin->Barcode, "111;222");
    EXPECT_DOUBLE_EQ(gin->PriceByPriceLevelID(1), 1.5);
    EXPECT_DOUBLE_EQ(gin->PriceByPriceLevelID(7), TStockMini::NoPrice) << "no row at level 7";
    EXPECT_DOUBLE_EQ(gin->PriceByPriceLevelID(50), 50.5);
    EXPECT_DOUBLE_EQ(gin->PriceByPriceLevelID(51), 0);
    const QStringList prices = gin->GetPriceListAsString().split(',');
    ASSERT_EQ(prices.size(), 50);
    EXPECT_EQ(prices[6], "1000000.00");
    EXPECT_EQ(prices[9], "10.50");
    TStockMini* mix = list.ObjectByPLU(19001);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->CategoryLogicalID, 0) << "an item without a category";
    EXPECT_DOUBLE_EQ(mix->PriceByPriceLevelID(2), 4.25);
    EXPECT_EQ(list.ObjectByPLU(404), nullptr);

    TStockMini copy;
    copy.Assign(gin);
    copy.SetPriceListAsString("1.5,x,3");
    EXPECT_DOUBLE_EQ(copy.PriceByPriceLevelID(2), 0);
    EXPECT_DOUBLE_EQ(copy.PriceByPriceLevelID(3), 3);
    EXPECT_DOUBLE_EQ(copy.PriceByPriceLevelID(4), 0) << "later levels are dropped";
    EXPECT_DOUBLE_EQ(gin->PriceByPriceLevelID(4), 4.5) << "the copy's prices are its own";
    EXPECT_FALSE(copy.Save());
}

TEST_P(StockLists, NewCodesAndPLUsAreUniqueUnderTwoWriters)
{
    // The second writer is another connection to the same database.
    auto other = NewDirector();
    QString error;
    ASSERT_TRUE(other->Open(&error)) << error.toStdString();
    auto asWriter = [&](TDatabaseDirector& d, auto f) {
        SetBoDirector(&d);
        auto r = f();
        SetBoDirector(director_.get());
        return r;
    };
    // Both ask before either saves: the claim, not the item table, decides.
    TStock first, second;
    const QString code1 = asWriter(Db(), [&] { return first.GenerateNewCode(); });
    const QString code2 = asWriter(*other, [&] { return second.GenerateNewCode(); });
    EXPECT_EQ(code1, "G8") << "after the newest item's code";
    EXPECT_EQ(code2, "G9");
    const int plu1 = asWriter(Db(), [&] { return first.GenerateNewPLU(1); });
    const int plu2 = asWriter(*other, [&] { return second.GenerateNewPLU(1); });
    EXPECT_EQ(plu1, 10) << "after the organisation's highest PLU, deleted items included";
    EXPECT_EQ(plu2, 11);
    EXPECT_EQ(asWriter(*other, [&] { TStock s; return s.GenerateNewPLU(2); }), 8) << "PLUs count per organisation";

    first.CategoryID = second.CategoryID = 1;
    first.Save();
    second.Save();
    EXPECT_TRUE(StockCodeExists(0, code1));
    EXPECT_FALSE(StockCodeExists(first.ID, code1)) << "an item's own code is no clash";
    EXPECT_FALSE(StockCodeExists(0, "G7")) << "deleted items do not count";
    EXPECT_TRUE(StockPLUExists_ByOrganization(0, 11, 1));
    EXPECT_FALSE(StockPLUExists_ByOrganization(0, 11, 2));
    EXPECT_TRUE(StockPLUExists_ByDepartment(0, 0, 3));
    EXPECT_FALSE(StockPLUExists_ByDepartment(2, 0, 3));
}

TEST_P(StockLists, TheHighestPLUTakenGivesTheLowestFree)
{
    Run("update tblStock set PLU = 18999 where ID = 6");
    TStock s;
    EXPECT_EQ(s.GenerateNewPLU(1), 1);
    TStock t;
    EXPECT_EQ(t.GenerateNewPLU(1), 2) << "the first one's claim counts";
}

TEST_P(StockLists, AClaimTakenByAnotherWriterInsideATransactionMovesOnAndKeepsTheTransaction)
{
    // Another writer claimed the next code and PLU; this one numbers and saves an item in one
    // transaction, which a failed insert would have aborted on PostgreSQL.
    Run("insert into tblStockNumberClaim (Kind, Scope, Value) values ('C', 0, 'G8'), ('P', 1, '10')");
    ASSERT_TRUE(Db().BeginTransaction());
    TStock item;
    EXPECT_EQ(item.GenerateNewCode(), "G9");
    EXPECT_EQ(item.GenerateNewPLU(1), 11);
    item.CategoryID = 1;
    item.Description = "Claimed";
    item.Save();
    EXPECT_NE(item.ID, 0);
    ASSERT_TRUE(Db().Commit());
    EXPECT_EQ(Scalar("select Code from tblStock where Description = 'Claimed'").toString(), "G9");
    EXPECT_EQ(Scalar("select PLU from tblStock where Description = 'Claimed'").toInt(), 11);
}

TEST_P(StockLists, ListOperations)
{
    TmgrStock list;
    list.Flt()->SetOrderCode();
    list.Load();
    ASSERT_EQ(list.GetCount(), 4);
    // Of the supplied items (the only ones with suppliers), the gin has one.
    EXPECT_EQ(list.OnlyOneSupplierIDs(), "1");
    list.GetItem(0)->SetRemoved();
    EXPECT_EQ(list.OnlyOneSupplierIDs(), "") << "a removed item is left out";
    list.GetItem(0)->SetUnRemoved();
    Run("insert into tblStockSupplier (ID, StockID, SupplierID, SupplierCode) values (6, 1, 8, 'GIN-8')");
    TmgrStock again;
    again.Load();
    EXPECT_EQ(again.OnlyOneSupplierIDs(), "") << "with a second supplier";

    TStock* top = list.AddToTop();
    EXPECT_EQ(list.GetItem(0), top);
    EXPECT_EQ(list.GetCount(), 5);
    top->SetRemoved();

    // Exports: a missing item (category) is copied in, a removed one comes back.
    TmgrStock target;
    target.Flt()->IDs = "2";
    target.Load();
    target.GetItem(0)->SetRemoved();
    EXPECT_FALSE(list.ExportStock(nullptr));
    list.StripRemoved();
    EXPECT_TRUE(list.ExportStock(&target));
    EXPECT_EQ(target.GetCount(), 4);
    EXPECT_TRUE(target.Find([](const TStock& s) { return s.ID == 2; })->IsNotRemoved()) << "the tonic is back, not copied twice";
    TmgrStockCategory categories;
    EXPECT_TRUE(list.ExportCategories(categories));
    ASSERT_EQ(categories.GetCount(), 2);
    categories.GetItem(0)->SetRemoved();
    list.ExportCategories(categories);
    EXPECT_EQ(categories.GetCount(), 2);
    EXPECT_TRUE(categories.GetItem(0)->IsNotRemoved());

    TmgrStock copy;
    copy.AssignBasic(list);
    ASSERT_EQ(copy.GetCount(), list.GetCount());
    EXPECT_EQ(copy.GetItem(1)->Code, list.GetItem(1)->Code);
    EXPECT_NE(copy.GetItem(1), list.GetItem(1));

    // Style and colour look-ups.
    list.GetItem(0)->StyleID = 3;
    list.GetItem(0)->ColourID = 4;
    list.GetItem(1)->StyleID = 3;
    list.GetItem(1)->PLU = list.GetItem(0)->PLU;
    EXPECT_EQ(list.ObjectByStyleColour(3, 4), list.GetItem(0));
    EXPECT_EQ(list.ObjectByStyleColour(3, 5), nullptr);
    EXPECT_EQ(list.ObjectByPLU_NotStyleColour(list.GetItem(0)->PLU, 3, 4), list.GetItem(1));
    EXPECT_EQ(list.ObjectByCode_NotStyleColour(list.GetItem(0)->Code, 3, 4), nullptr);

    // The mini list's categories are those of its items.
    TmgrStockMini minis;
    minis.Flt()->IDs = "1,2";
    minis.Load();
    TmgrStockCategory miniCategories;
    EXPECT_TRUE(minis.ExportCategories(miniCategories));
    QList<int> ids;
    for (int i = 0; i < miniCategories.GetCount(); ++i)
        ids << miniCategories.GetItem(i)->ID;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Engines, StockLists, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
