// The link tables of departments and department groups on both engines: round trips, a list
// by owner (every row without one), look-ups, price levels filled once, and a removed link
// deleted with the save.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/department_links.h"

namespace bv::test {
namespace {

class DepartmentLinks : public VenueTest {};

TEST_P(DepartmentLinks, EveryLinkSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TDepartmentRule>("department rule"),
        RoundTrip<TDepartmentKeypad>("department keypad"),
        RoundTrip<TDepartmentExpense>("department expense"),
        RoundTrip<TDepartmentClerkType>("department clerk type"),
        RoundTrip<TDepartmentPriceLevel>("department price level"),
        RoundTrip<TDepartmentFranchiseFee>("department franchise fee"),
        RoundTrip<TDepartmentGroupDepartmentGroup>("member group"),
        RoundTrip<TDepartmentGroupAccessAreaOnline>("group access area"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(DepartmentLinks, ListsByOwnerLookUpsAndPriceLevels)
{
    TDepartment a, b;
    a.Description = "a";
    b.Description = "b";
    a.Save();
    b.Save();
    for (auto [owner, fee] : {std::pair{&a, 0}, {&a, 7}, {&b, 8}}) {
        TmgrDepartmentFranchiseFee m;
        m.Owner = owner;
        TDepartmentFranchiseFee* l = m.Add();
        l->LinkedID = fee;
        l->FeeRate = 2.5;
        m.SetChanged();
        m.SaveOwned();
    }
    TmgrDepartmentFranchiseFee all;
    all.Load();
    EXPECT_EQ(all.GetCount(), 3) << "without an owner every row";
    TmgrDepartmentFranchiseFee fees;
    fees.Owner = &a;
    fees.Load();
    ASSERT_EQ(fees.GetCount(), 2);
    EXPECT_NE(fees.ObjectByLinkedID(0), nullptr) << "0 is compared as it is";
    EXPECT_EQ(fees.ObjectByLinkedID(-1), nullptr);
    EXPECT_EQ(fees.ObjectByLinkedID(8), nullptr);
    fees.ObjectByLinkedID(7)->SetRemoved();
    fees.SetChanged();
    fees.SaveOwned();
    EXPECT_EQ(Count("tblDepartmentFranchiseFee"), 2) << "a removed link is deleted";

    Run("insert into tblPriceLevel (Description) values ('Happy hour'), ('Members')");
    TmgrDepartmentPriceLevel levels;
    levels.Owner = &a;
    levels.Load();
    levels.LoadPriceLevels();
    levels.LoadPriceLevels();
    ASSERT_EQ(levels.GetCount(), 2) << "twice adds no duplicates";
    EXPECT_EQ(levels.GetItem(0)->DisplayString(), "Happy hour");
    EXPECT_EQ(Count("tblDepartmentPriceLevel"), 0) << "not saved";

    TDepartmentGroup group, member;
    group.Save();
    member.Save();
    Run("insert into tblDepartmentGroupDepartment (DepartmentGroupID, DepartmentID) values (?, ?)", {member.ID, b.ID});
    TmgrDepartmentGroupDepartmentGroup members;
    members.Owner = &group;
    members.Add()->LinkedID = member.ID;
    EXPECT_EQ(members.ObjectByDepartmentID(b.ID), members.GetItem(0));
    EXPECT_EQ(members.ObjectByDepartmentID(a.ID), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, DepartmentLinks, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
