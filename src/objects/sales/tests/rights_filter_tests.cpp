// Rights and lists on both engines: access checks denied by default, access-level bits as a
// set, link selection, and each filter criterion in SQL and in memory giving the same rows.

#include "sales_fixture.h"

#include "objects/sales/clerk_clock.h"

#include <QSet>

namespace bv::test {
namespace {

class SalesRights : public SalesTest {
protected:
    // The numbers the manager's SQL lists, and those its in-memory twin keeps of `all`.
    template <class M, class T>
    std::pair<QSet<int>, QSet<int>> BothWays(M& sql, const M& all, std::function<int(const T&)> number)
    {
        sql.Load();
        QSet<int> a, b;
        for (int i = 0; i < sql.GetCount(); ++i)
            a << number(*sql.GetItem(i));
        for (int i = 0; i < all.GetCount(); ++i)
            if (sql.FilterMatches(all.GetItem(i)))
                b << number(*all.GetItem(i));
        return {a, b};
    }
};

TEST_P(SalesRights, AccessIsDeniedByDefault)
{
    TClerk& ann = AddClerk(21, "Ann", {}, {18, 14});
    TClerk unsaved;
    unsaved.LogicalID = 0;
    struct Case {
        const char* name;
        std::function<bool()> check;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"stored clerk with the area", [&] { return CheckAccess(ann, 18); }, true},
        {"stored clerk without the area", [&] { return CheckAccess(ann, 1); }, false},
        {"unsaved clerk", [&] { return CheckAccess(unsaved, 18); }, false},
        {"clerk number 0", [&] { return CheckAccess_ByLogicalID(0, 18); }, false},
        {"unknown clerk number", [&] { return CheckAccess_ByLogicalID(77, 18); }, false},
        {"by number", [&] { return CheckAccess_ByLogicalID(21, 14); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check(), c.expected);
    }
    SetClerkAccessSetupMode(true);
    EXPECT_TRUE(CheckAccess(unsaved, 18)) << "set-up mode lets the first clerk be made";
    EXPECT_TRUE(CheckAccess_ByLogicalID(0, 1));
    EXPECT_FALSE(CheckAccess(ann, 1)) << "a stored clerk is still checked";
    SetClerkAccessSetupMode(false);

    // The stored clerk type counts, not one changed in the object; a deleted clerk has no rights.
    TClerk changed;
    changed.Assign(&ann);
    TClerkType other;
    other.LogicalID = 99;
    other.Save();
    changed.SetClerkType(&other);
    EXPECT_TRUE(CheckAccess(changed, 18));
    ann.SetRemoved();
    ann.Save();
    EXPECT_FALSE(CheckAccess_ByLogicalID(21, 18));

    // A second chance: the message, then the clerk who logs on instead.
    TClerk& bob = AddClerk(22, "Bob", {}, {1});
    EXPECT_FALSE(ClerkHasRights("the cash-up", 1, changed, [] { return std::optional<int>(21); }));
    EXPECT_EQ(TakeMessages(), QStringList({"You do not have access rights to the cash-up", "You have not been provided access to the cash-up"}));
    EXPECT_TRUE(ClerkHasRights("the cash-up", 1, changed, [&] { return std::optional<int>(bob.LogicalID); }));
    EXPECT_FALSE(ClerkHasRights({}, 1, changed));
}

TEST_P(SalesRights, AccessLevelBitsAreASet)
{
    for (int n : {1, 3, 32, 0, 40})
        Run("insert into tblAccessLevel (ID, LogicalID) values (?, ?)", {100 + n, n});
    TClerkType type;
    type.LogicalID = 1;
    type.ActivateSubjects(true, false);
    for (int n : {1, 3, 32, 3, 0, 40})
        type.AccessLevels->Add()->AccessLevelID = 100 + n;
    TClerkTypeAccessLevel* unselected = type.AccessLevels->Add();
    unselected->AccessLevelID = 100 + 1;
    unselected->Selected = false;
    type.AccessLevels->SetChanged();
    type.Save();
    EXPECT_EQ(Count("tblClerkTypeAccessLevel"), 6) << "an unselected new link is never written";
    EXPECT_EQ(type.AccessLevelsAsInteger(), 2147483653u) << "level 3 linked twice sets its bit once";
    EXPECT_EQ(type.AccessLevelsAsString(), "0, 1, 3, 32, 40");

    TClerkType fresh;
    fresh.ID = type.ID;
    fresh.Load();
    EXPECT_EQ(fresh.AccessLevelsAsInteger(), 2147483653u);
    EXPECT_EQ(fresh.AccessLevelsAsInteger(), 2147483653u);
    EXPECT_FALSE(fresh.AccessLevels) << "no list is left behind";

    // Unselecting a stored link deletes its row.
    type.AccessLevels->GetItem(0)->SetSelected(false);
    type.Save();
    EXPECT_EQ(Count("tblClerkTypeAccessLevel"), 5);
    TClerkType none;
    EXPECT_EQ(none.AccessLevelsAsInteger(), 0u);
}

TEST_P(SalesRights, ClerkFilterInSqlAndInMemory)
{
    AddClerk(21, "Ann Smith", {}, {18});
    AddClerk(22, "Bob 100%", {}, {14, 1});
    TClerk& cy = AddClerk(23, "cy_annex", {}, {});
    TClerk& gone = AddClerk(24, "Ann Gone", {}, {18});
    gone.SetRemoved();
    gone.Save();
    Run("update tblClerkType set OrganizationID = 5 where LogicalID = 22");
    Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (?, 8)", {cy.ClerkType->ID});

    TmgrClerk all;
    {
        // Every row, deleted ones too, for the in-memory side.
        auto q = RunQuery(Db(), "ids", {"select ID from tblClerk order by ID"}, {});
        for (q->First(); !q->Eof(); q->Next()) {
            TClerk* c = all.Add();
            c->ID = q->Field(0).AsInteger();
            c->Load();
        }
    }
    struct Case {
        const char* name;
        std::function<void(TfltClerk&)> set;
        QSet<int> expected;
    };
    const std::vector<Case> cases = {
        {"no criteria", [](TfltClerk&) {}, {21, 22, 23}},
        {"clerk numbers", [](TfltClerk& f) { f.LogicalIDList = "21,x,-1,24,23"; }, {21, 23}},
        {"IDs excluded", [&](TfltClerk& f) { f.IDList = QString::number(cy.ID); f.ExcludeIDs = true; }, {21, 22}},
        {"name part, any case", [](TfltClerk& f) { f.NameLike = "ANN"; }, {21, 23}},
        {"name part with a percent sign", [](TfltClerk& f) { f.NameLike = "100%"; }, {22}},
        {"name part with an underscore", [](TfltClerk& f) { f.NameLike = "y_a"; }, {23}},
        {"full name", [](TfltClerk& f) { f.FullName = "Ann Smith"; }, {21}},
        {"area 18 yes", [](TfltClerk& f) { f.AccessAreas[caArea18] = bfFilterYes; }, {21}},
        {"area 18 no", [](TfltClerk& f) { f.AccessAreas[caArea18] = bfFilterNo; }, {22, 23}},
        {"area list", [](TfltClerk& f) { f.AccessAreaList = "3,14"; }, {22}},
        {"organisation or none", [](TfltClerk& f) { f.OrganizationOrNoneID = 5; }, {21, 22, 23}},
        {"organisation strict", [](TfltClerk& f) { f.OrganizationID = 5; }, {22}},
        {"clerk type", [&](TfltClerk& f) { f.ClerkTypeID = cy.ClerkType->ID; }, {23}},
        {"department", [](TfltClerk& f) { f.DepartmentID = 8; }, {23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmgrClerk m;
        c.set(*m.Flt());
        auto [sql, memory] = BothWays<TmgrClerk, TClerk>(m, all, [](const TClerk& k) { return k.LogicalID; });
        EXPECT_EQ(sql, c.expected);
        EXPECT_EQ(memory, c.expected);
    }
}

TEST_P(SalesRights, ClerkTypeJobCodeAndClockFilters)
{
    for (auto [n, org, deleted] : {std::tuple{1, 0, false}, std::tuple{2, 5, false}, std::tuple{3, 6, false}, std::tuple{4, 5, true}}) {
        TClerkType t;
        t.LogicalID = n;
        t.Description = "Type";
        t.OrganizationID = org;
        t.IsDeleted = deleted;
        t.Save();
    }
    TmgrClerkType types;
    types.Flt()->Clear();
    {
        auto q = RunQuery(Db(), "ids", {"select ID from tblClerkType"}, {});
        for (q->First(); !q->Eof(); q->Next()) {
            TClerkType* t = types.Add();
            t->ID = q->Field(0).AsInteger();
            t->Load();
        }
    }
    struct Case {
        const char* name;
        std::function<void(TfltClerkType&)> set;
        QSet<int> sql, memory;
    };
    const std::vector<Case> cases = {
        {"none", [](TfltClerkType&) {}, {1, 2, 3}, {1, 2, 3}},
        {"numbers keep a deleted one in memory only", [](TfltClerkType& f) { f.LogicalIDList = "2,4"; }, {2}, {2, 4}},
        {"organisation strict", [](TfltClerkType& f) { f.OrganizationID = 5; }, {2}, {2}},
        {"organisation or none", [](TfltClerkType& f) { f.OrganizationOrNoneID = 6; }, {1, 3}, {1, 3}},
        {"lowest number", [](TfltClerkType& f) { f.LogicalIDMin = 2; }, {2, 3}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmgrClerkType m;
        c.set(*m.Flt());
        auto [sql, memory] = BothWays<TmgrClerkType, TClerkType>(m, types, [](const TClerkType& t) { return t.LogicalID; });
        EXPECT_EQ(sql, c.sql);
        EXPECT_EQ(memory, c.memory);
    }
    EXPECT_TRUE(ClerkTypeNameExists(0, "Type", 5));
    Run("update tblClerkType set IsDeleted = 'Y' where LogicalID = 2");
    EXPECT_FALSE(ClerkTypeNameExists(0, "Type", 5)) << "only deleted ones left in organisation 5";
    EXPECT_FALSE(ClerkTypeNameExists(0, "Type", 7));

    // Job codes of an organisation; clock records active, since a day.
    for (auto [n, org] : {std::pair{1, 0}, std::pair{2, 5}}) {
        TJobCode j;
        j.LogicalID = n;
        j.OrganizationID = org;
        j.Save();
    }
    TmgrJobCode jobs;
    jobs.Flt()->OrganizationID = 5;
    jobs.Load();
    ASSERT_EQ(jobs.GetCount(), 1);
    EXPECT_EQ(jobs.GetItem(0)->LogicalID, 2);

    TClerk& ann = AddClerk(21, "Ann");
    TmgrClerkClock clocks;
    for (auto [on, off] : {std::pair{QDateTime(QDate(2026, 5, 3), QTime(9, 0)), QDateTime(QDate(2026, 5, 3), QTime(17, 0))},
                           std::pair{QDateTime(QDate(2026, 5, 4), QTime(9, 0)), QDateTime()}}) {
        TClerkClock* c = clocks.Add();
        c->Clerk->Assign(&ann);
        c->LocationID = 30;
        c->ClockOn = on;
        c->ClockOff = off;
        c->State = off.isValid() ? ccsClosed : ccsActive;
        c->Save();
    }
    struct ClockCase {
        const char* name;
        std::function<void(TfltClerkClock&)> set;
        int count;
    };
    for (const auto& c : std::vector<ClockCase>{{"active only", [](TfltClerkClock& f) { f.ActiveOnly = true; }, 1},
                                                {"since the day, whatever the hour", [](TfltClerkClock& f) { f.Since = QDateTime(QDate(2026, 5, 4), QTime(12, 0)); }, 1},
                                                {"clerk and location", [&](TfltClerkClock& f) { f.ClerkID = ann.ID; f.LocationID = 30; }, 2},
                                                {"another location", [](TfltClerkClock& f) { f.LocationID = 40; }, 0}}) {
        SCOPED_TRACE(c.name);
        TmgrClerkClock m;
        c.set(*m.Flt());
        auto [sql, memory] = BothWays<TmgrClerkClock, TClerkClock>(m, clocks, [](const TClerkClock& k) { return k.ClockOn.date().day(); });
        EXPECT_EQ(sql.size(), c.count);
        EXPECT_EQ(memory, sql);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesRights, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
