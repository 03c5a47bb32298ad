// The link tables of departments and department groups on both engines: round trips, a list
// by owner (every row without one), look-ups, price levels filled once, and a removed link
// deleted with the save; a department's and a group's lists as their subjects, saved and
// loaded with their owner.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/department.h"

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

TEST_P(DepartmentLinks, ADepartmentAndAGroupKeepTheirLinksAsSubjects)
{
    TDepartment d;
    d.Description = "Bars";
    d.ActivateSubjects(true, false);
    d.Keypads->Add()->LinkedID = 3;
    d.Rules->Add()->LinkedID = 4;
    d.ClerkTypes->Add()->LinkedID = 5;
    d.Expenses->Add()->LinkedID = 6;
    TDepartmentFranchiseFee* fee = d.FranchiseFees->Add();
    fee->LinkedID = 7;
    fee->TaxRate = 12.5;
    for (TBASEObjectManager* m : std::initializer_list<TBASEObjectManager*>{d.Keypads.get(), d.Rules.get(), d.ClerkTypes.get(),
                                                                           d.Expenses.get(), d.FranchiseFees.get()})
        m->SetChanged();
    ASSERT_TRUE(d.Save());

    TDepartmentGroup g;
    g.Description = "North";
    g.ActivateSubjects(true, false);
    g.Departments->Add()->DepartmentID = d.ID;
    g.DepartmentGroups->Add()->LinkedID = 9;
    g.AccessAreasOnline->Add()->LinkedID = 10;
    g.Departments->SetChanged();
    g.DepartmentGroups->SetChanged();
    g.AccessAreasOnline->SetChanged();
    ASSERT_TRUE(g.Save());

    struct Table {
        const char* table;
        const char* owner;
        int ownerID;
    };
    const Table tables[] = {{"tblDepartmentKeypad", "DepartmentID", d.ID},       {"tblDepartmentRule", "DepartmentID", d.ID},
                            {"tblDepartmentClerkType", "DepartmentID", d.ID},    {"tblDepartmentExpense", "DepartmentID", d.ID},
                            {"tblDepartmentFranchiseFee", "DepartmentID", d.ID}, {"tblDepartmentGroupDepartment", "DepartmentGroupID", g.ID},
                            {"tblDepartmentGroupDepartmentGroup", "DepartmentGroupID", g.ID},
                            {"tblDepartmentGroupAccessAreaOnline", "DepartmentGroupID", g.ID}};
    for (const Table& t : tables)
        EXPECT_EQ(Count(t.table, QString(t.owner) + " = ?", {t.ownerID}), 1) << t.table << " saved under its owner";

    TDepartment loaded;
    loaded.ID = d.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, true);
    ASSERT_EQ(loaded.FranchiseFees->GetCount(), 1);
    EXPECT_EQ(loaded.FranchiseFees->GetItem(0)->TaxRate, 12.5);
    ASSERT_NE(loaded.ClerkTypes->ObjectByLinkedID(5), nullptr);
    loaded.ClerkTypes->ObjectByLinkedID(5)->SetRemoved();
    loaded.Keypads->Add()->LinkedID = 8;
    loaded.Keypads->SetChanged();
    loaded.ClerkTypes->SetChanged();
    loaded.SetChanged();
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(Count("tblDepartmentClerkType"), 0) << "a removed link goes with its owner's save";
    EXPECT_EQ(Count("tblDepartmentKeypad", "DepartmentID = ?", {d.ID}), 2);

    TDepartmentGroup group;
    group.ID = g.ID;
    group.Load();
    EXPECT_TRUE(group.ValidDepartment(d.ID));
    EXPECT_EQ(group.DepartmentGroups->GetCount(), 1);
    EXPECT_EQ(group.AccessAreasOnline->GetItem(0)->LinkedID, 10);
}

// A parent's save that reports failure part way keeps none of its rows; a caller's open
// transaction is left to the caller.
TEST_P(DepartmentLinks, ASaveThatFailsPartWayKeepsNothing)
{
    for (const bool result : {false, true}) {
        SCOPED_TRACE(result ? "saved" : "failed");
        TDepartment d;
        d.Description = result ? "kept" : "half";
        EXPECT_EQ(SaveTogether([&] {
                      d.Save();
                      TmgrDepartmentFranchiseFee fees;
                      fees.Owner = &d;
                      fees.Add()->LinkedID = 3;
                      fees.SetChanged();
                      fees.SaveOwned();
                      return result;
                  }),
                  result);
        TmgrDepartment all;
        all.Load();
        TmgrDepartmentFranchiseFee fees;
        fees.Load();
        EXPECT_EQ(all.GetCount(), result ? 1 : 0);
        EXPECT_EQ(fees.GetCount(), result ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DepartmentLinks, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
