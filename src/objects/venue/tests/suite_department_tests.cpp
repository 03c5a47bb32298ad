// Departments, department groups, suites and suite discounts on both engines: round trips,
// filter twins, the tax update a department posts when its tax levels change, group log-on by
// hashed password, and suite order totals against sums worked by hand.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/department.h"
#include "objects/venue/suite.h"
#include "objects/venue/suite_order.h"

namespace bv::test {
namespace {

class SuiteDepartment : public VenueTest {};

TEST_P(SuiteDepartment, EveryObjectSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TDepartment>("department", [](TDepartment& d) { d.IsDeleted = false; }),
        RoundTrip<TDepartmentGroupType>("department group type"),
        RoundTrip<TDepartmentGroup>("department group"),
        RoundTrip<TDepartmentGroupDepartment>("department group department"),
        RoundTrip<TSuite>("suite"),
        RoundTrip<TSuiteCustomer>("suite customer"),
        RoundTrip<TSuiteFamily>("suite family"),
        RoundTrip<TSuiteStock>("suite stock"),
        RoundTrip<TSuiteDiscount>("suite discount"),
        RoundTrip<TSuiteDiscountCategoryEx>("suite discount category"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(SuiteDepartment, DepartmentAndSuiteFiltersMatchTheirSqlTwins)
{
    Run("delete from tblDepartment");
    struct Dept {
        const char* name;
        int organization;
        bool deleted;
    };
    QList<int> ids;
    for (const Dept& row : {Dept{"Bar North", 5, false}, Dept{"Bar South", 6, false}, Dept{"Kiosk", 5, false}, Dept{"Old bar", 5, true}}) {
        TDepartment d;
        d.Description = row.name;
        d.OrganizationID = row.organization;
        d.IsDeleted = row.deleted;
        d.Save();
        ids << d.ID;
    }
    const QString list = QString::number(ids[0]) + ",x," + QString::number(ids[2]);
    CheckFilter<TmgrDepartment>(
        {
            {"default hides deleted", [](TmgrDepartment&) {}, {ids[0], ids[1], ids[2]}},
            {"in list", [&](TmgrDepartment& m) { m.Flt()->IDList = list; }, {ids[0], ids[2]}},
            {"not in list", [&](TmgrDepartment& m) { m.Flt()->IDList = list; m.Flt()->IDListMode = bfFilterNo; }, {ids[1]}},
            {"description", [](TmgrDepartment& m) { m.Flt()->Description = "bar"; }, {ids[0], ids[1]}},
            {"organisation", [](TmgrDepartment& m) { m.Flt()->OrganizationID = 5; }, {ids[0], ids[2]}},
            {"deleted only", [](TmgrDepartment& m) { m.Flt()->IsDeleted = bfFilterYes; }, {ids[3]}},
            {"wildcards are text", [](TmgrDepartment& m) { m.Flt()->Description = "%"; }, {}},
        },
        [](const TDepartment& d) { return d.ID; });

    struct SuiteRow {
        int logical, family, organization;
        const char* description;
    };
    for (const SuiteRow& row : {SuiteRow{4, 1, 5, "Box North"}, SuiteRow{12, 2, 5, "Box South"}, SuiteRow{30, 1, 6, "Lounge"}}) {
        TSuite s;
        s.LogicalID = row.logical;
        s.SuiteFamilyID = row.family;
        s.OrganizationID = row.organization;
        s.Description = row.description;
        s.Save();
    }
    Run("insert into tblCustomerSuite (CustomerID, SuiteID) select 77, ID from tblSuite where LogicalID = 12");
    CheckFilter<TmgrSuite>(
        {
            {"logical IDs", [](TmgrSuite& m) { m.Flt()->LogicalIDs = "4,x,30"; }, {4, 30}},
            {"description", [](TmgrSuite& m) { m.Flt()->Description = "box"; }, {4, 12}},
            {"family", [](TmgrSuite& m) { m.Flt()->SuiteFamilyID = 1; }, {4, 30}},
            {"organisation", [](TmgrSuite& m) { m.Flt()->OrganizationID = 6; }, {30}},
            {"customer", [](TmgrSuite& m) { m.Flt()->CustomerID = 77; }, {12}, false},
        },
        [](const TSuite& s) { return s.LogicalID; });
}

TEST_P(SuiteDepartment, ChangedTaxLevelsPostOneTaxUpdateToTheDepartmentsTills)
{
    TDepartment d;
    d.Description = "Stand 3";
    d.Save();
    Run("insert into tblLocation (ID, LogicalID, DepartmentID) values (910, 910, ?)", {d.ID});
    Run("insert into tblTill (LogicalID, LocationID) values (41, 910)");
    const int till = Scalar("select ID from tblTill where LogicalID = 41").toInt();
    TakeUpdates();

    d.SetChanged();
    d.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "unchanged tax levels post nothing";

    d.TaxLevel01 = 3;
    d.TaxLevelsChanged = true;
    d.SetChanged();
    d.Save();
    d.SetChanged();
    d.Save();
    const auto updates = TakeUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(std::get<0>(updates[0]), till);
    EXPECT_EQ(std::get<1>(updates[0]), 2);
    EXPECT_EQ(DepartmentSaleTaxLevels(d.ID), (std::array<int, 4>{3, 0, 0, 0}));
    EXPECT_EQ(d.DisplayString(), "Stand 3") << "a changed department keeps its name as its display";

    d.SetRemoved();
    d.Save();
    EXPECT_EQ(Scalar("select IsDeleted from tblDepartment where ID = ?", {d.ID}).toString(), "Y");
    EXPECT_FALSE(DepartmentDescriptionExists(0, "Stand 3")) << "a deleted department's name is free again";
}

TEST_P(SuiteDepartment, GroupLogsOnByHashedPasswordAndKnowsItsOwnDepartments)
{
    TDepartmentGroup g;
    g.Description = "Stands";
    g.Username = "stands";
    g.SetPassword("s3cret' or '1'='1");
    g.ActivateSubjects(true, false);
    g.Departments->Add()->DepartmentID = 8;
    g.Departments->SetChanged();
    g.Save();
    EXPECT_EQ(Count("tblDepartmentGroupDepartment", "DepartmentGroupID = ?", {g.ID}), 1);

    const QString stored = Scalar("select Password from tblDepartmentGroup where ID = ?", {g.ID}).toString();
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(stored.contains("s3cret"));

    struct Case {
        const char* user;
        const char* password;
        bool ok;
    };
    for (const Case& c : {Case{"stands", "s3cret' or '1'='1", true}, Case{"stands", "wrong", false}, Case{"stands", "", false},
                          Case{"nobody", "s3cret' or '1'='1", false}}) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        TDepartmentGroup logon;
        EXPECT_EQ(logon.LoadByLogon(c.user, c.password), c.ok);
        EXPECT_EQ(logon.ID, c.ok ? g.ID : 0);
    }

    TDepartmentGroup loaded;
    loaded.ID = g.ID;
    loaded.Load();
    EXPECT_TRUE(loaded.ValidDepartment(8));
    EXPECT_FALSE(loaded.ValidDepartment(9));
    EXPECT_TRUE(DepartmentGroupUsernameExists(0, "stands"));
    EXPECT_FALSE(DepartmentGroupUsernameExists(g.ID, "stands")) << "the group itself does not count";
}

TEST_P(SuiteDepartment, SuiteHelpersAndDiscountExclusions)
{
    TSuite s;
    s.Code = "Box 12-A";
    EXPECT_EQ(s.SuiteColumnName(), "Suite_Box_12A");
    s.LogicalID = 12;
    EXPECT_TRUE(s.LogicalIDExistsInIDList("4,x,12"));
    s.LogicalID = 5;
    EXPECT_FALSE(s.LogicalIDExistsInIDList("4,x,12"));

    TSuiteDiscount d;
    d.Description = "Members";
    d.SetChargeTypeAsChar("X");
    EXPECT_EQ(d.GetChargeTypeAsChar(), "P");
    d.PercentValue = 10;
    d.ActivateSubjects(true, false);
    d.Categories->Add()->CategoryID = 3;
    d.Categories->SetChanged();
    d.Save();

    TSuiteDiscount loaded;
    loaded.ID = d.ID;
    loaded.Load();
    TSuiteOrderCharges charges;
    ApplySuiteDiscount(loaded, charges);
    EXPECT_EQ(charges.ExcludedCategories, std::vector<int>{3});
    EXPECT_FALSE(charges.DiscountFixed);
    EXPECT_DOUBLE_EQ(charges.DiscountValue, 10);
}

// Sums worked by hand: tax level 1 is 10 % added on top, level 2 is 5 % contained in prices.
TEST(SuiteOrderTotals, MatchSumsWorkedByHandToTheCent)
{
    const std::array<TSuiteOrderTaxLevel, 4> levels{{{10, false}, {5, true}, {0, false}, {0, false}}};
    auto line = [](double qty, double price, std::array<bool, 4> taxed, int category = 1, int plu = 100, double returned = 0) {
        TSuiteOrderLine l;
        l.Quantity = qty;
        l.Price = price;
        l.Taxed = taxed;
        l.CategoryID = category;
        l.PLU = plu;
        l.Returned = returned;
        return l;
    };
    const std::array<bool, 4> added{true, false, false, false}, contained{false, true, false, false}, none{};
    struct Case {
        const char* name;
        std::vector<TSuiteOrderLine> lines;
        TSuiteOrderCharges charges;
        double items, discount, service, taxExc, taxInc, total;
    };
    TSuiteOrderCharges percent10;
    percent10.DiscountValue = 10;
    TSuiteOrderCharges fixed100;
    fixed100.DiscountFixed = true;
    fixed100.DiscountValue = 100;
    TSuiteOrderCharges excluded = percent10;
    excluded.ExcludedCategories = {2};
    TSuiteOrderCharges service15;
    service15.ServiceValue = 15;
    service15.ServiceTaxed = {true, false, false, false};
    TSuiteOrderCharges exempt;
    exempt.NotTaxed = true;

    const std::vector<Case> cases = {
        // 3 x 12.50 = 37.50, 10 % added = 3.75
        {"added tax", {line(3, 12.50, added)}, {}, 37.50, 0, 0, 3.75, 0, 41.25},
        // 21.00 contains 5 %: 21 / 1.05 = 20, tax 1.00; nothing added
        {"contained tax", {line(1, 21.00, contained)}, {}, 21.00, 0, 0, 0, 1.00, 21.00},
        // base 50 + 5 added = 55; 10 % = 5.50
        {"percent discount", {line(2, 25, added)}, percent10, 50, 5.50, 0, 5.00, 0, 49.50},
        // base 60 < 100: discount 60; base 150 > 100: discount 100
        {"fixed capped at the items", {line(1, 60, none)}, fixed100, 60, 60, 0, 0, 0, 0},
        {"fixed amount", {line(3, 50, none)}, fixed100, 150, 100, 0, 0, 0, 50},
        // category 2 and PLU 19503 left out of the base: 10 % of 30
        {"excluded category and high PLU",
         {line(1, 30, none), line(1, 20, none, 2), line(1, 15, none, 1, 19503)},
         excluded, 65, 3.00, 0, 0, 0, 62.00},
        // 40 items, charge 15 % = 6.00, taxed 10 % = 0.60, items tax 4.00
        {"service charge taxed", {line(4, 10, added)}, service15, 40, 0, 6.00, 4.60, 0, 50.60},
        {"zero-price item", {line(2, 0, added), line(1, 9.99, added)}, {}, 9.99, 0, 0, 1.00, 0, 10.99},
        // 2 ordered, 1 returned at 7.35 each: 7.35, 10 % = 0.735 -> 0.74
        {"refund line", {line(2, 7.35, added, 1, 100, 1), line(0, 4.20, added, 1, 100, 1)}, {}, 3.15, 0, 0, 0.32, 0, 3.47},
        {"tax-exempt customer", {line(1, 10, added), line(1, 10.50, contained)}, exempt, 20.50, 0, 0, 0, 0.50, 20.50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = CalculateSuiteOrder(c.lines, levels, c.charges);
        EXPECT_DOUBLE_EQ(t.Items, c.items);
        EXPECT_DOUBLE_EQ(t.Discount, c.discount);
        EXPECT_DOUBLE_EQ(t.ServiceCharge, c.service);
        EXPECT_DOUBLE_EQ(t.TaxExc, c.taxExc);
        EXPECT_DOUBLE_EQ(t.TaxInc, c.taxInc);
        EXPECT_DOUBLE_EQ(t.Total, c.total);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiteDepartment, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
