// Location records made from the business objects, on each engine.

#include "core/record_defaults.h"
#include "downloads/location_records.h"
#include "objects/venue/location.h"
#include "objects/venue/tests/venue_fixture.h"

namespace bv::test {
namespace {

class LocationRecords : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"CREATE TABLE IF NOT EXISTS tblMemberType (ID integer PRIMARY KEY, LogicalID integer, Description varchar(40))"});
        Run("insert into tblMemberType (ID, LogicalID, Description) values (20, 2, 'Gold'), (70, 7, 'Staff')");
        Run("insert into tblLocation (ID, LogicalID, Description, IdleText, HeaderText, DataInputMask, DataInputMode, "
            "MemberLookupMode, MasterTillLogicalID, ForcedPLUs, DefaultPriceLevelID, OverrideRounding, RoundingMode, "
            "RoundingAmount) values (31, 3, 'Main Bar', 'Hi', 'Head', '-XX-', 'M', 'H', 4, '19499,1234', 5, 'Y', 2, 5)");
        Run("insert into tblLocation (ID, LogicalID, Description, HeaderText, MasterTillLogicalID, IsZarodAvividod) "
            "values (32, 4, 'Suite 4', 'Other head', 6, 'Y')");
        for (int level = 1; level <= 12; ++level)
            Run("insert into tblLocationPriceLevel (LocationID, PriceLevelID) values (31, ?)", {level == 3 ? 1 : level});
        Run("insert into tblLocationMemberType (LocationID, MemberTypeID) values (31, 20), (31, 70)");
        Run("insert into tblLocationMemberTypePriceLevel (LocationID, MemberTypeID, PriceLevelType, PriceLevelID) "
            "values (31, 20, 'D', 0), (31, 70, 'P', 9)");
    }
};

TEST_P(LocationRecords, FilledFromTheObjectsWithOverrideAndSuiteCatering)
{
    AreaStruct r{};
    InitLocationRecord(r);
    ASSERT_TRUE(LoadLocationRecord(3, r));
    EXPECT_EQ(r.ID, 3);
    EXPECT_STREQ(r.Name, "Main Bar");
    EXPECT_STREQ(r.IdleText, "Hi");
    EXPECT_STREQ(r.ReceiptHeader, "Head");
    EXPECT_STREQ(r.InputMask, "-XX-");
    EXPECT_EQ(r.DataInputMode, 2);
    EXPECT_EQ(r.MemberLookup, 3);
    EXPECT_EQ(r.MasterTerminal, 4);
    EXPECT_EQ(r.DefaultPriceLevel, 5);
    const quint8 levels[10] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.PriceLevels), 10),
              QByteArray(reinterpret_cast<const char*>(levels), 10))
        << "the first ten distinct levels";
    EXPECT_EQ(r.MemberTypes[0], 0xFF & ~(128 >> 2) & ~(128 >> 7)) << "member types 2 and 7";
    EXPECT_EQ(r.MemberTypes[1], 0xFF);
    EXPECT_EQ(r.MemberPriceLevels[2], 498);
    EXPECT_EQ(r.MemberPriceLevels[7], 9);
    EXPECT_EQ(r.MemberPriceLevels[3], -1) << "untouched slots keep their value";
    EXPECT_EQ(r.Words2736[0], 19499);
    EXPECT_EQ(r.Words2736[1], 1234);
    EXPECT_EQ(r.Words2736[2], 0);
    EXPECT_EQ(r.Byte2732, 1);
    EXPECT_EQ(r.Byte2733, 2);
    EXPECT_EQ(r.Word2734, 5);
    EXPECT_FALSE(LoadLocationRecord(99, r));

    TLocation own;
    own.LogicalID = 3;
    own.LoadByKey = true;
    own.Reload();
    AreaStruct o{};
    InitLocationRecord(o);
    FillLocationRecord(own, o, 32);
    EXPECT_EQ(o.ID, 3) << "the id of the location asked for";
    EXPECT_STREQ(o.Name, "Suite 4");
    EXPECT_STREQ(o.ReceiptHeader, "Other head");
    EXPECT_EQ(o.StockFamily, -1);
    EXPECT_EQ(o.MasterTerminal, 2) << "suite catering, whatever the master terminal";
    AreaStruct same{};
    InitLocationRecord(same);
    FillLocationRecord(own, same, 31);
    EXPECT_STREQ(same.Name, "Main Bar");
}

INSTANTIATE_TEST_SUITE_P(Engines, LocationRecords, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
