// The database-mode category and group tables: one pair per organisation, built again only
// when their table changed, and tried again after a build that did not load.

#include "core/bits.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/barcode_lookup.h"
#include "downloads/product_download.h"
#include "downloads/send_path.h"
#include "downloads/suite_entries.h"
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

// A scanned code: the product of the location whose barcode holds it, its prices at the
// location's levels and its codes; "not found" for anything else, the tables untouched.
TEST_P(StockLists, BarcodeLookUpReplies)
{
    Run("update tblStock set Barcode = '12-34;AB99-1234567;;77', ShortDescription = 'Lager with a long name' "
        "where ID = 1");
    auto ask = [](const QByteArray& code, const PriceLevelList& levels) {
        TRecordingPath path;
        TRecordSender out(path, 7, KDMStruct{});
        LoadSQLPLUBarcode(out, 40, 7, code, levels);
        EXPECT_EQ(path.Records().size(), 1);
        EXPECT_EQ(path.Records().first().Priority, 2);
        EXPECT_EQ(path.Records().first().Type, 19);
        return path.Bytes().first();
    };
    QByteArray want = B({0, 0xFF, 0xFF, '0'}) + U16(101) + QByteArray("Lager with a lon") + B({7});
    for (int level : {3, 1, 1, 1, 1, 1, 1, 1, 1, 1})
        want += U32(level == 3 ? 526 : 450);
    want += QByteArray("1234").leftJustified(14) + QByteArray("AB99123456").leftJustified(14);
    EXPECT_EQ(ask("12-34", {2, 3, 1}), want);
    EXPECT_EQ(ask("12-34", {2, 3, 1}).size(), 63 + 14 * 2);
    const QByteArray notFound = B({0, 0xFF, 0xFF, '0'});
    for (const char* code : {"12-34 56", "1234'", "1%3", "1_3", "\x01\x02"})
        EXPECT_EQ(ask(code, {1, 1}), notFound) << code;
    // Thirteen codes at most.
    QStringList many;
    for (int i = 0; i < 15; ++i)
        many << QStringLiteral("C%1").arg(i);
    Run("update tblStock set Barcode = ? where ID = 2", {many.join(';')});
    EXPECT_EQ(ask("C14", {1, 1}).size(), 245);
    EXPECT_EQ(PLUs(StockLoad(41, 8)), (QList<int>{101, 102, 103}));
}

TEST_P(StockLists, StockFamilyEnablesSixtyThreeAMessage)
{
    TStockFamilySlots families{};
    EXPECT_FALSE(HasStockFamilies(families));
    EXPECT_EQ(GroupSlotNumber(5, families), 16);
    EXPECT_EQ(GroupSlotNumber(9, families), 15);
    EXPECT_EQ(GroupSlotNumber(5, families), 16);
    EXPECT_TRUE(HasStockFamilies(families));
    const auto enables = StockFamilyEnables(41, families);
    ASSERT_EQ(enables.size(), 3u);
    EXPECT_EQ(enables[0], (std::pair<quint16, quint16>{101, 0x8000}));
    EXPECT_EQ(enables[2], (std::pair<quint16, quint16>{103, 0}));

    std::vector<std::pair<quint16, quint16>> many;
    for (int i = 1; i <= 64; ++i)
        many.emplace_back(quint16(i), quint16(i % 3));
    TRecordingPath path;
    TRecordSender out(path, 7, KDMStruct{});
    EXPECT_TRUE(SendStockFamilyEnables(out, many));
    ASSERT_EQ(path.Bytes().size(), 2);
    EXPECT_EQ(path.Bytes()[0].size(), 254);
    EXPECT_EQ(path.Bytes()[1], QByteArray("pq") + U16(64) + U16(1));
    EXPECT_EQ(path.Records()[0].Count, 64) << "the entry count, advanced by the send";
}

INSTANTIATE_TEST_SUITE_P(Engines, StockLists, BV_DATABASE_ENGINES, EngineName);

class SpecialEntries : public VenueTest {};

// A suite-catering location's entries: suites with their guest lists (seven guests by name,
// then the next guest and more customers), customers by name or code, the two fixed entries;
// wastage codes; the promotions read again only when they changed.
TEST_P(SpecialEntries, SuitesCustomersWastageAndPromotions)
{
    Run("insert into tblSuite (ID, LogicalID, Description) values (1, 4, 'Box Four'), (2, 17000, 'None'), "
        "(3, 5, 'Empty')");
    QStringList customers;
    for (int i = 1; i <= 9; ++i)
        customers << QStringLiteral("(%1, %2, 'Guest %3', 'G%2')").arg(i).arg(100 + i).arg(QChar('J' - i));
    Run("insert into tblCustomer (ID, LogicalID, Name, Code) values " + customers.join(',') + ", (10, 7, 'Temp', 'T7')");
    Run("update tblCustomer set Temporary = 'Y' where ID = 10");
    QStringList links;
    for (int i = 1; i <= 9; ++i)
        links << QStringLiteral("(%1, 1)").arg(i);
    Run("insert into tblCustomerSuite (CustomerID, SuiteID) values " + links.join(','));
    TPLUList list;
    AddSpecialPLUEntries(list, nullptr, {});
    auto find = [&](int plu) -> const TSendPLUData* {
        for (const TSendPLUData& e : list)
            if (e.PLU == plu)
                return &e;
        return nullptr;
    };
    const TSendPLUData* suite = find(19000 - 4);
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->Name, QByteArray("*Box Four").leftJustified(17, ' '));
    EXPECT_EQ(suite->Category, 252);
    EXPECT_EQ(suite->Prices[0], 17000 - 4);
    ASSERT_TRUE(find(19000 - 5));
    EXPECT_EQ(find(19000 - 5)->Prices[0], 65787) << "no guests";
    EXPECT_FALSE(find(19000 - 17000) || find(17000 - 17000)) << "suite 17000";
    const TSendPLUData* guests = find(17000 - 4);
    ASSERT_TRUE(guests);
    // Guests by name: 'Guest A' is customer 109, 'Guest B' 108 ... the first seven.
    EXPECT_EQ(guests->Prices[0], 18000 - 109);
    QByteArray numbers;
    for (int n : {108, 107, 106, 105, 104, 103})
        numbers += U16(18000 - n);
    numbers += U16(17000) + U16(18000);
    EXPECT_EQ(guests->Name, numbers);
    EXPECT_EQ(guests->Codes, QByteArray(14, '9'));
    EXPECT_EQ(guests->Category, 82);
    const TSendPLUData* temp = find(18000 - 7);
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->Name, QByteArray(" Temp").leftJustified(16, ' '));
    EXPECT_EQ(temp->Prices[0], -100000100);
    ASSERT_TRUE(find(18000) && find(17000));
    EXPECT_EQ(find(18000)->Name, "]<More Customers");
    EXPECT_EQ(find(17000)->Prices[0], -100000100);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(ComparePLUNames(list[i - 1], list[i]), 0);
    TPLUList byCode;
    AddSpecialPLUEntries(byCode, nullptr, {{3035, QStringLiteral("Y")}});
    bool coded = false;
    for (const TSendPLUData& e : byCode)
        coded = coded || (e.PLU == 18000 - 7 && e.Name == QByteArray(" T7").leftJustified(16, ' '));
    EXPECT_TRUE(coded);

    Run("insert into tblWastageCode (LogicalID, Description) values (3, 'Spilt'), (4, 'Dropped')");
    TPLUList wastage;
    ASSERT_TRUE(AddWastageCodeEntries(wastage));
    ASSERT_EQ(wastage.size(), 2u);
    EXPECT_EQ(wastage[0].PLU, 19777);
    EXPECT_EQ(wastage[0].Name, QByteArray(" Spilt").leftJustified(16, ' '));
    EXPECT_EQ(wastage[0].Category, 254);
    EXPECT_EQ(wastage[0].Prices[49], 100000000);

    // Promotions: numbers 1 to 100, categories as bits, amounts in cents.
    Run("insert into tblCategory (ID, LogicalID, Description) values (30, 3, 'Beer'), (31, 9, 'Wine')");
    Run("insert into tblStock (ID, PLU, ShortDescription, CategoryID) values (1, 12, 'Lager', 30)");
    Run("insert into tblPromoItem (ID, LogicalID, Description, StockID, Amount) values (8, 2, 'Happy', 1, 2.5), "
        "(9, 101, 'Too high', 1, 1)");
    Run("insert into tblPromoItemCategory (PromoItemID, CategoryID) values (8, 30), (8, 31)");
    TDatabaseWorkTables tables;
    ASSERT_TRUE(tables.RefreshPromoItems());
    ASSERT_EQ(tables.Promotions().size(), 1u);
    const PLUPromoRecord& p = tables.Promotions()[0];
    EXPECT_EQ(p.ID, 2);
    EXPECT_EQ(p.PromoPLU, 12);
    EXPECT_EQ(p.Amount, 250);
    EXPECT_TRUE(TestFlagBit(3, p.Categories) && TestFlagBit(9, p.Categories));
    EXPECT_FALSE(TestFlagBit(4, p.Categories));
}

INSTANTIATE_TEST_SUITE_P(Engines, SpecialEntries, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
