// The database-mode category and group tables: one pair per organisation, built again only
// when their table changed, and tried again after a build that did not load.

#include "core/bits.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/product_download.h"
#include "downloads/send_path.h"
#include "downloads/work_tables.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_procedures.h"
#include "recording_path.h"
#include "objects/stock/stock_category.h"
#include "objects/venue/tests/venue_fixture.h"

namespace bv::test {
namespace {

class WorkTables : public VenueTest {};

QStringList Names(const std::vector<CategoryStruct>& records)
{
    QStringList out;
    for (const CategoryStruct& c : records)
        out << QStringLiteral("%1 %2").arg(c.ID).arg(QString::fromLatin1(c.Name));
    return out;
}

TEST_P(WorkTables, EachOrganisationItsOwnAndRebuiltOnlyWhenChanged)
{
    // Organisations with LogicalIDs 1 and 12 (the same slot of eleven).
    Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'One'), (2, 12, 'Twelve')");
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values "
        "(10, 1, 'Food', 1), (11, 3, 'Drink', 1), (12, 3, 'Bar', 2), (13, 16, 'Too high', 2)");
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values "
        "(20, 4, 'Mains', 10), (21, 5, 'Wine', 11), (22, 4, 'Spirits', 12), (23, 254, 'Too high', 12)");
    TDatabaseWorkTables tables;
    for (int organisation : {1, 2}) {
        ASSERT_TRUE(tables.LoadSQLCategories(organisation));
        ASSERT_TRUE(tables.LoadSQLGroups(organisation));
    }
    EXPECT_EQ(tables.Builds, 4);
    EXPECT_EQ(Names(*tables.Categories(1)), (QStringList{"4 Mains", "5 Wine"}));
    EXPECT_EQ(Names(*tables.Categories(2)), (QStringList{"4 Spirits"}));
    ASSERT_EQ(tables.Groups(1)->size(), 2u);
    EXPECT_EQ((*tables.Groups(1))[1].ID, 3);
    EXPECT_STREQ((*tables.Groups(1))[1].Name, "Drink");
    ASSERT_EQ(tables.Groups(2)->size(), 1u);
    EXPECT_STREQ((*tables.Groups(2))[0].Name, "Bar");

    // Nothing changed: no build.
    for (int organisation : {1, 2}) {
        ASSERT_TRUE(tables.LoadSQLCategories(organisation));
        ASSERT_TRUE(tables.LoadSQLGroups(organisation));
    }
    EXPECT_EQ(tables.Builds, 4);

    // A category saved through its object: the next build has it.
    TStockCategory wine;
    wine.ID = 21;
    wine.Load();
    ASSERT_TRUE(wine.DB()->IsLoaded());
    wine.Description = "Red wine";
    wine.SetChanged();
    ASSERT_TRUE(wine.Save());
    ASSERT_TRUE(tables.LoadSQLCategories(1));
    EXPECT_EQ(tables.Builds, 5);
    EXPECT_EQ(Names(*tables.Categories(1)), (QStringList{"4 Mains", "5 Red wine"}));
}

// A build whose objects do not load leaves the table empty and is tried again at the next
// download, even though the table has not changed since.
TEST_P(WorkTables, FailedBuildIsTriedAgain)
{
    Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (10, 1, 'Food', 1)");
    Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (20, 4, 'Mains', 10)");
    Run("alter table tblGroup rename to tblGroupAway");
    TDatabaseWorkTables tables;
    EXPECT_FALSE(tables.LoadSQLCategories(1));
    EXPECT_TRUE(tables.Categories(1)->empty());
    Run("alter table tblGroupAway rename to tblGroup");
    ASSERT_TRUE(tables.LoadSQLCategories(1));
    EXPECT_EQ(Names(*tables.Categories(1)), QStringList{"4 Mains"});
}

// Rules: this organisation's and those of none, when the location takes their number.
TEST_P(WorkTables, RulesOfTheOrganisationInTheLocationsSet)
{
    Run("insert into tblRule (ID, LogicalID, Description, RuleTypeID, OrganizationID) values "
        "(1, 3, 'Ours', 0, 1), (2, 4, 'Theirs', 0, 2), (3, 5, 'Everyone', 0, 0), (4, 6, 'Not here', 0, 0)");
    quint8 selection[32] = {};
    for (int n : {3, 4, 5})
        SetFlagBit(n, selection);
    TDatabaseWorkTables tables;
    ASSERT_TRUE(tables.LoadSQLRules(1, selection, PriceLevelList{1, 1}));
    QList<int> numbers;
    for (const RuleStruct& r : *tables.Rules())
        numbers << r.ID;
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{3, 5}));
}

INSTANTIATE_TEST_SUITE_P(Engines, WorkTables, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test

namespace bv::test {
namespace {

class StockLists : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        RegisterStockProcedures();
        Run("insert into tblCategory (ID, LogicalID, Description) values (30, 7, 'Beer')");
        Run("insert into tblStock (ID, PLU, ShortDescription, CategoryID, Saleable, Barcode) values "
            "(1, 101, 'Lager', 30, 'Y', '9300001;AB-7'), (2, 102, 'Stout', 30, 'Y', '50%OFF'), "
            "(3, 103, 'Cider', 30, 'N', ''), (4, 104, 'Gone', 30, 'Y', '9300004')");
        Run("update tblStock set IsDeleted = 'Y' where ID = 4");
        Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values "
            "(1, 1, 1, 4.5), (2, 1, 3, 5.255), (3, 2, 1, 6), (4, 3, 1, 2)");
        Run("insert into tblStockFamily (ID, Description) values (5, 'Bar stock')");
        Run("insert into tblStockFamilyItem (FamilyID, StockID) values (5, 1), (5, 2)");
        Run("insert into tblLocation (ID, LogicalID, Description, StockFamilyID) values (40, 3, 'Bar', 5), (41, 4, 'All', 0)");
        Run("insert into tblLocationStockPriceLevel (LocationID, StockID, PriceLevelID, Price) values (41, 2, 1, 6.5)");
    }
};

QList<int> PLUs(const std::vector<TStockRow>& rows)
{
    QList<int> out;
    for (const TStockRow& r : rows)
        out << r.PLU;
    return out;
}

TEST_P(StockLists, StockLoadByFamilyLocationPricesAndCodes)
{
    std::vector<TStockRow> rows = StockLoad(40, 7);
    EXPECT_EQ(PLUs(rows), (QList<int>{101, 102}));
    rows = StockLoad(41, 8);
    ASSERT_EQ(PLUs(rows), (QList<int>{101, 102, 103}));
    EXPECT_EQ(rows[1].Prices[0], 6.5) << "the location's own price";
    EXPECT_EQ(rows[0].BarcodeStr, "9300001;AB-7");
    EXPECT_EQ(rows[0].CategoryLogicalID, 7);
    const ProdStruct lager = StockRowRecord(rows[0], false);
    EXPECT_STREQ(lager.Name, "Lager");
    EXPECT_EQ(lager.Category, 7);
    EXPECT_EQ(lager.Prices[0], 450);
    EXPECT_EQ(lager.Prices[2], 526);
    EXPECT_EQ(StockRowRecord(rows[2], false).Prices[0], 0) << "not saleable";
    // Codes: a part of a barcode; LIKE marks and quotes are plain text.
    EXPECT_EQ(PLUs(StockLoad(41, 8, "AB-7")), QList<int>{101});
    EXPECT_EQ(PLUs(StockLoad(41, 8, "%")), QList<int>{102});
    EXPECT_TRUE(StockLoad(41, 8, "_").empty());
    EXPECT_TRUE(StockLoad(41, 8, "'; delete from tblStock; --").empty());
    EXPECT_EQ(PLUs(StockLoad(41, 8)), (QList<int>{101, 102, 103})) << "the table intact";
}

// A price saved through the stock object reaches the location's next list and the till's
// price record; with nothing changed the list is not read again.
TEST_P(StockLists, SavedPriceReachesTheNextDownload)
{
    TDatabaseWorkTables tables;
    std::shared_ptr<const TPLUList> list = tables.LoadLatestSQLPLU(40, 7, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(tables.Builds, 1);
    EXPECT_EQ(tables.LoadLatestSQLPLU(40, 7, false), list);
    EXPECT_EQ(tables.Builds, 1);

    TStock stout;
    stout.ID = 2;
    stout.Load();
    ASSERT_TRUE(stout.DB()->IsLoaded());
    stout.SetPriceByPriceLevelID(1, 7.25);
    stout.SetChanged();
    ASSERT_TRUE(stout.Save());
    list = tables.LoadLatestSQLPLU(40, 7, false);
    ASSERT_TRUE(list);
    EXPECT_EQ(tables.Builds, 2);

    TProductInput in;
    in.Record.Type = 1;
    in.Record.Version = 600;
    in.Record.DoorDelay = 1;
    in.Record.Flags[kWordAllProducts] = 1;
    InitLocationRecord(in.Location);
    in.Location.ID = 3;
    in.Location.StockFamily = 5;
    in.Database = true;
    in.Levels = {1, 1};
    in.Tables = std::make_shared<const TProductTables>(std::make_shared<const std::vector<ProdStruct>>(),
                                                       std::make_shared<const std::vector<CategoryStruct>>());
    in.Given = list;
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    ASSERT_TRUE(SendProductUpdate(out, in));
    const QList<QByteArray> got = path.Bytes();
    ASSERT_GE(got.size(), 3);
    EXPECT_EQ(got[got.size() - 2], B({'P', 1}) + U16(101) + U32(450) + U16(102) + U32(725));
}

INSTANTIATE_TEST_SUITE_P(Engines, StockLists, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
