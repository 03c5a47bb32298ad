// Upsizes, styles, colours and retail items with their styles, style prices and colours on both
// engines: tables, the lists' criteria in SQL and in memory, numbering and name checks, and a
// retail item saved and read back with its lists.

#include "stock_fixture.h"

#include "objects/stock/retail.h"
#include "objects/stock/upsize.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class RetailItems : public StockTest {};

TEST_P(RetailItems, EveryObjectSurvivesItsTableUnchanged)
{
    TRetail retail;
    retail.Save();
    TRetailStyle style;
    style.Owner = &retail;
    style.Save();
    auto units = [](TRetail& r) {
        r.SellingUnitType = suTransfer;
        r.DataInputUnitType = suStock;
    };
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TUpsize>("upsize"),
        RoundTrip<TStyle>("style"),
        RoundTrip<TColour>("colour"),
        RoundTrip<TRetail>("retail item", units),
        RoundTrip<TRetailStyle>("retail style", [&](TRetailStyle& s) { s.Owner = &retail; }),
        RoundTrip<TRetailStylePrice>("style price", [&](TRetailStylePrice& p) { p.Owner = &style; }),
        RoundTrip<TRetailColour>("retail colour", [&](TRetailColour& c) { c.Owner = &retail; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(RetailItems, NumberedListsAgreeInSqlAndMemory)
{
    Run("insert into tblStyle (LogicalID, Description, IsDeleted, OrganizationID) values"
        " (1, 'Slim fit', 'N', 1), (2, 'Regular', 'N', 1), (3, 'Slim 100%', 'N', 2), (4, 'Old cut', 'Y', 1)");
    using M = TmgrStyle;
    auto id = [&](int logical) { return Scalar("select ID from tblStyle where LogicalID = ?", {logical}).toInt(); };
    const std::vector<FilterCase<M>> cases = {
        {"fresh list: not deleted", [](M&) {}, {id(1), id(2), id(3)}},
        {"listed numbers", [](M& m) { m.Flt()->LogicalIDs = "1, 3,x"; }, {id(1), id(3)}},
        {"all but the listed",
         [](M& m) {
             m.Flt()->LogicalIDs = "1";
             m.Flt()->LogicalIDMode = 2;
         },
         {id(2), id(3)}},
        {"description with a percent sign", [](M& m) { m.Flt()->Description = "100%"; }, {id(3)}},
        {"deleted", [](M& m) { m.Flt()->IsDeleted = bfFilterYes; }, {id(4)}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 1; }, {id(1), id(2)}},
    };
    CheckFilter<M>(cases, [](const TStyle& s) { return s.ID; });

    Run("insert into tblGroup (ID, OrganizationID) values (71, 1), (72, 2)");
    Run("insert into tblCategory (ID, GroupID, Description) values (81, 71, 'Beer'), (82, 72, 'Wine')");
    Run("insert into tblUpsize (LogicalID, Description, CategoryID) values (1, 'Pint', 81), (2, 'Large glass', 82),"
        " (3, 'Half', 81)");
    using U = TmgrUpsize;
    auto up = [&](int logical) { return Scalar("select ID from tblUpsize where LogicalID = ?", {logical}).toInt(); };
    CheckFilter<U>({{"all", [](U&) {}, {up(1), up(2), up(3)}},
                    {"listed numbers", [](U& m) { m.Flt()->LogicalIDs = "2,3"; }, {up(2), up(3)}},
                    {"description", [](U& m) { m.Flt()->Description = "GLASS"; }, {up(2)}},
                    {"organisation of the category's group", [](U& m) { m.Flt()->OrganizationID = 1; }, {up(1), up(3)}}},
                   [](const TUpsize& u) { return u.ID; });
}

TEST_P(RetailItems, NumbersAndNamesAreCheckedWhereTheyMustBeUnique)
{
    Run("insert into tblStyle (LogicalID, Description, OrganizationID) values (1, 'Slim', 1)");
    Run("insert into tblColour (LogicalID, Description, OrganizationID) values (1, 'Red', 1)");
    Run("insert into tblRetail (LogicalID, Description, OrganizationID, IsDeleted) values (1, 'Shirt', 1, 'N'), (2, 'Cap', 1, 'Y')");
    struct Case {
        const char* name;
        bool exists;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{
             {"style number in its organisation", StyleLogicalIDExists(0, 1, 1), true},
             {"style number in another organisation", StyleLogicalIDExists(0, 1, 2), false},
             {"the style itself", StyleLogicalIDExists(Scalar("select ID from tblStyle").toInt(), 1, 1), false},
             {"style name", StyleNameExists(0, "Slim", 1), true},
             {"colour number in any organisation", ColourLogicalIDExists(0, 1), true},
             {"colour name in another organisation", ColourNameExists(0, "Red", 2), false},
             {"retail number in any organisation", RetailLogicalIDExists(0, 1), true},
             {"a deleted retail item's number is free", RetailLogicalIDExists(0, 2), false},
             {"retail name", RetailNameExists(0, "Shirt", 1), true},
         }) {
        EXPECT_EQ(c.exists, c.expected) << c.name;
    }

    Run("insert into tblUpsize (LogicalID, Description) values (1, 'A'), (2, 'B'), (3, 'C')");
    TUpsize next;
    EXPECT_TRUE(next.GenerateLogicalID());
    EXPECT_EQ(next.LogicalID, 4);
    EXPECT_TRUE(UpsizeLogicalIDExists(0, 3));
    EXPECT_TRUE(UpsizeNameExists(0, "B"));
    next.SetLogicalIDAsString("four");
    EXPECT_EQ(next.LogicalID, 0);
    TUpsize other;
    other.ID = 99;
    EXPECT_TRUE(next.ObjectMatch(&other, {})) << "equal numbers, different rows";
    other.LogicalID = 2;
    EXPECT_TRUE(other.LogicalIDExistsInIDList("x,-2, 2"));
    EXPECT_FALSE(other.LogicalIDExistsInIDList("-2,12"));

    TmgrStyle styles;
    EXPECT_EQ(styles.ObjectByDescription("slim"), nullptr) << "letter case counts";
    EXPECT_NE(styles.ObjectByDescription("Slim"), nullptr);
}

TEST_P(RetailItems, ARetailItemKeepsItsStylesPricesAndColours)
{
    Run("insert into tblStyle (ID, LogicalID, Description) values (4, 4, 'Slim'), (9, 9, 'Loose')");
    Run("insert into tblColour (ID, LogicalID, Description) values (5, 5, 'Red')");
    TRetail r;
    r.Description = "Shirt";
    r.TransferUnitBaseQty = 6;
    r.SetStockUnitTransferQty(4);
    r.SupplyUnitCost = 12.5;
    r.SetTaxTypeAsChar("i");
    EXPECT_TRUE(r.GetStyles().ListAsString().isEmpty());
    for (int style : {4, 9}) {
        TRetailStyle* s = r.GetStyles().Add();
        s->Style->ID = style;
        s->Cost = style * 1.5;
        TRetailStylePrice* p = s->GetPrices().Add();
        p->PriceLevel->ID = 2;
        p->Price = style * 10;
        s->GetPrices().SetChanged();
    }
    r.GetColours().Add()->Colour->ID = 5;
    r.GetStyles().SetChanged();
    r.GetColours().SetChanged();
    r.Save();

    TRetail back;
    back.ID = r.ID;
    back.Load();
    EXPECT_DOUBLE_EQ(back.StockUnitBaseQty, 24);
    EXPECT_DOUBLE_EQ(back.SupplyUnitCost, 12.5);
    EXPECT_EQ(back.GetTaxTypeAsChar(), "I");
    EXPECT_EQ(back.GetStyles().ListAsString(), "4, 9");
    EXPECT_EQ(back.GetColours().ListAsString(), "5");
    EXPECT_EQ(back.GetStyles().ObjectByStyleID(9)->Style->Description, "Loose");
    EXPECT_EQ(back.GetStyles().ObjectByStyleID(-1), nullptr);
    TmgrRetailStylePrice& prices = back.GetStyles().ObjectByStyleID(4)->GetPrices();
    EXPECT_DOUBLE_EQ(prices.Price(2), 40);
    EXPECT_DOUBLE_EQ(prices.Price(3), kRetailPriceDisabled) << "no price for the level";

    TRetail zero;
    zero.TransferUnitBaseQty = 0;
    zero.StockUnitBaseQty = 12;
    EXPECT_DOUBLE_EQ(zero.GetTransferUnitBaseQty(), 1);
    EXPECT_DOUBLE_EQ(zero.GetStockUnitTransferQty(), 0);

    back.SetRemoved();
    back.Save();
    TmgrRetail candidates;
    RetailSelectionCandidates(0, 0, candidates);
    EXPECT_EQ(candidates.GetCount(), 0) << "a deleted retail item is not offered";
}

INSTANTIATE_TEST_SUITE_P(Engines, RetailItems, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
