// Members and loyalty on both engines: the points history with the change's own sign, names,
// the member filter both ways, member changes reaching the tills, interest groups, member
// types' conditions, loyalty windows and the condition links' look-ups.

#include "sales_fixture.h"

#include "objects/sales/member.h"
#include "objects/venue/till.h"

#include <QSet>
#include <thread>

namespace bv::test {
namespace {

class SalesMembers : public SalesTest {
protected:
    TMember& AddMember(int number, const QString& first, const QString& last, int typeID = 0)
    {
        auto m = std::make_unique<TMember>();
        m->LogicalID = number;
        m->NameFirst = first;
        m->NameLast = last;
        m->MemberType->ID = typeID;
        m->Save();
        members_.push_back(std::move(m));
        return *members_.back();
    }

private:
    std::vector<std::unique_ptr<TMember>> members_;
};

TEST_P(SalesMembers, EveryPointsChangeLeavesOneHistoryRowWithItsOwnSign)
{
    TMember& ann = AddMember(10, "Ann", "Lee");
    EXPECT_EQ(Count("tblLoyaltyHistory"), 0) << "a new member has no history";
    struct Step {
        const char* name;
        double points;
        bool skip;
        int clerk;
        bool row;
        double before, amount;
    };
    const Step steps[] = {
        {"earned 50", 50, false, 4, true, 0, 50},
        {"unchanged", 50, false, 4, false, 0, 0},
        {"redeemed 20.5", 29.5, false, 0, true, 50, -20.5},
        {"history skipped", 100, true, 0, false, 0, 0},
        {"after a skip the stored balance counts", 90, false, 7, true, 100, -10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const int before = Count("tblLoyaltyHistory");
        ann.PointsObtained = s.points;
        ann.SkipHistory = s.skip;
        ann.HistoryClerkID = s.clerk;
        ann.SetChanged();
        ann.Save();
        ASSERT_EQ(Count("tblLoyaltyHistory"), before + (s.row ? 1 : 0));
        if (!s.row)
            continue;
        const int last = Scalar("select max(ID) from tblLoyaltyHistory").toInt();
        auto q = RunQuery(Db(), "history",
                          {"select MemberID, SaleID, PointsBefore, Amount, MemberLogicalID, ClerkID, MachineName, SaleDate "
                           "from tblLoyaltyHistory where ID = ?"},
                          {last});
        ASSERT_TRUE(q->IsSuccessful() && !q->IsEmpty());
        EXPECT_EQ(q->Field(0).AsInteger(), ann.ID);
        EXPECT_EQ(q->Field(1).AsInteger(), 0);
        EXPECT_DOUBLE_EQ(q->Field(2).AsFloat(), s.before);
        EXPECT_DOUBLE_EQ(q->Field(3).AsFloat(), s.amount);
        EXPECT_EQ(q->Field(4).AsInteger(), 10);
        EXPECT_EQ(q->Field(5).AsInteger(), s.clerk);
        EXPECT_FALSE(q->Field(6).AsString().isEmpty());
        EXPECT_TRUE(q->Field(7).AsDateTime().isValid());
    }
    TMember loaded;
    loaded.ID = ann.ID;
    loaded.Load();
    EXPECT_DOUBLE_EQ(loaded.PointsObtained, 90);
    EXPECT_DOUBLE_EQ(loaded.StoredPoints, 90);
}

TEST_P(SalesMembers, TwoAwardsAtOnceBothCount)
{
    const int id = AddMember(11, "Bo", "Ng").ID;
    constexpr int kAwards = 15;
    auto award = [&] {
        for (int i = 0; i < kAwards; ++i) {
            TMember m; // read before the other writer's award is stored
            m.ID = id;
            m.Load();
            m.PointsObtained += 5;
            m.SetChanged();
            m.Save();
        }
        Db().CloseThreadConnection();
    };
    std::thread a(award), b(award);
    a.join();
    b.join();
    EXPECT_DOUBLE_EQ(Scalar("select PointsObtained from tblMember where ID = ?", {id}).toDouble(), 2 * kAwards * 5);
    EXPECT_DOUBLE_EQ(Scalar("select sum(Amount) from tblLoyaltyHistory where MemberID = ?", {id}).toDouble(), 2 * kAwards * 5);
}

TEST_P(SalesMembers, NamesPasswordsAndLookUps)
{
    TMember& ann = AddMember(10, "Ann", "Lee");
    TMember& firm = AddMember(11, "", "Acme Pty");
    firm.NotAPerson = true;
    firm.NameFirst = "ignored";
    EXPECT_EQ(firm.DisplayString(), "Acme Pty");
    EXPECT_EQ(ann.DisplayString(), "Ann Lee");
    ann.NameInitials = "B";
    EXPECT_EQ(ann.DisplayString(), "Ann B Lee");
    EXPECT_EQ(ann.NameFull(), "Ann B Lee");
    EXPECT_EQ(ann.TillName(), "Lee Ann");
    ann.Username = "ann";
    ann.SetPassword("pw-Ann!");
    ann.SetChanged();
    ann.Save();
    EXPECT_FALSE(Scalar("select Password from tblMember where ID = ?", {ann.ID}).toString().contains("pw-Ann"));

    // The full name is made from the parts; deleted members and the member itself do not count.
    EXPECT_TRUE(MemberNameExists(0, "Ann B Lee"));
    EXPECT_FALSE(MemberNameExists(ann.ID, "Ann B Lee"));
    EXPECT_FALSE(MemberNameExists(0, "Ann Lee"));
    EXPECT_TRUE(MemberUsernameExists(0, "ann"));
    EXPECT_TRUE(MemberLogicalIDExists(0, 10));

    TMember byNumber;
    byNumber.LogicalID = 10;
    byNumber.LoadByKey = true;
    byNumber.Load();
    EXPECT_EQ(byNumber.ID, ann.ID);
    EXPECT_TRUE(byNumber.CheckPassword("pw-Ann!"));
    EXPECT_FALSE(byNumber.CheckPassword("pw-ann!"));
    TmgrMember list;
    EXPECT_EQ(list.ObjectByCode(""), nullptr);
    EXPECT_EQ(list.ObjectByLogicalID(11)->ID, firm.ID);

    ann.SetRemoved();
    ann.Save();
    EXPECT_FALSE(MemberNameExists(0, "Ann B Lee"));
    EXPECT_FALSE(MemberLogicalIDExists(0, 10));
    EXPECT_FALSE(MemberUsernameExists(0, "ann"));
    TMember again;
    again.LogicalID = 10;
    again.LoadByKey = true;
    again.Load();
    EXPECT_FALSE(again.DB()->IsLoaded()) << "a deleted member does not load by number";
}

TEST_P(SalesMembers, MemberCriteriaAgreeAndNeverListDeletedMembers)
{
    TMemberType gold, silver;
    gold.OrganizationID = 1;
    silver.OrganizationID = 2;
    gold.Save();
    silver.Save();
    const int a = AddMember(1, "A", "A", gold.ID).ID;
    const int b = AddMember(2, "B", "B", silver.ID).ID;
    const int c = AddMember(3, "C", "C", gold.ID).ID;
    TMember& d = AddMember(4, "D", "D", gold.ID);
    d.SetRemoved();
    d.Save();
    TmgrMember all; // the in-memory twin is offered every member, deleted ones too
    for (int id : {a, b, c, d.ID}) {
        TMember* m = all.Add();
        m->ID = id;
        m->Load();
    }
    struct Case {
        const char* name;
        std::function<void(TfltMember&)> set;
        QSet<int> expected;
    };
    const std::vector<Case> cases = {
        {"nothing set", [](TfltMember&) {}, {a, b, c}},
        {"numbers, deleted still out", [](TfltMember& f) { f.LogicalIDList = "1,4,z"; }, {a}},
        {"member type", [&](TfltMember& f) { f.MemberTypeID = gold.ID; }, {a, c}},
        {"organisation of the type", [](TfltMember& f) { f.OrganizationID = 2; }, {b}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        TmgrMember m;
        cs.set(*m.Flt());
        m.Load();
        QSet<int> sql, memory;
        for (int i = 0; i < m.GetCount(); ++i)
            sql << m.GetItem(i)->ID;
        for (int i = 0; i < all.GetCount(); ++i)
            if (m.FilterMatches(all.GetItem(i)))
                memory << all.GetItem(i)->ID;
        EXPECT_EQ(sql, cs.expected);
        EXPECT_EQ(memory, cs.expected);
    }
}

TEST_P(SalesMembers, AChangedMemberAsksTheTillsForTheirMemberLists)
{
    TTill till;
    till.LogicalID = 31;
    till.Description = "Bar";
    till.Save();
    Run("delete from tblTillUpdate");
    TMember& ann = AddMember(10, "Ann", "Lee");
    EXPECT_EQ(Count("tblTillUpdate", "TillID = ? and UpdateTypeID = 11", {till.ID}), 1);
    ann.PointsObtained = 5;
    ann.SetChanged();
    ann.Save();
    EXPECT_GE(Count("tblTillUpdate", "TillID = ? and UpdateTypeID = 11", {till.ID}), 1);
}

TEST_P(SalesMembers, InterestGroupsAndMemberTypeConditionsFollowTheirOwner)
{
    TInterestGroup golf, wine;
    golf.LogicalID = 1;
    golf.Description = "Golf";
    wine.LogicalID = 2;
    wine.Description = "Wine";
    golf.Save();
    wine.Save();
    TmgrInterestGroup groups;
    groups.Load();
    ASSERT_EQ(groups.GetCount(), 2);
    EXPECT_EQ(groups.ObjectByCode(""), groups.GetItem(0)) << "codes are not stored: every group's is empty";
    EXPECT_EQ(groups.ObjectByCode("G"), nullptr);
    EXPECT_TRUE(InterestGroupNameExists(0, "Wine"));
    EXPECT_TRUE(InterestGroupLogicalIDExists(0, 2));

    TMember member;
    member.LogicalID = 5;
    member.ActivateSubjects(true, false);
    member.InterestGroups->Add()->InterestGroup->Assign(&golf);
    TMemberInterestGroup* unselected = member.InterestGroups->Add();
    unselected->InterestGroup->Assign(&wine);
    unselected->Selected = false;
    member.Save();
    EXPECT_EQ(Count("tblMemberInterestGroup", "MemberID = ?", {member.ID}), 1) << "an unselected topic is not stored";
    TMember loaded;
    loaded.ID = member.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    TMemberInterestGroup* link = loaded.InterestGroups->ObjectByInterestGroup(golf.ID);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->InterestGroup->Description, "Golf");
    link->SetSelected(false);
    loaded.Save();
    EXPECT_EQ(Count("tblMemberInterestGroup"), 0) << "unselecting a stored topic deletes it";

    TLoyaltyCondition weekend;
    weekend.Description = "Weekend";
    weekend.Save();
    TMemberType type;
    type.Description = "Gold";
    type.ActivateSubjects(true, false);
    type.LoyaltyConditions->Add()->LoyaltyCondition->Assign(&weekend);
    type.Save();
    TMemberType read;
    read.ID = type.ID;
    read.Load();
    read.ActivateSubjects(true, false);
    ASSERT_NE(read.LoyaltyConditions->ObjectByLoyaltyCondition(weekend.ID), nullptr);
    EXPECT_EQ(read.LoyaltyConditions->GetItem(0)->DisplayString(), "Weekend");
    read.SetRemoved();
    read.Save();
    EXPECT_EQ(Count("tblMemberTypeLoyaltyCondition"), 0);
    EXPECT_EQ(Count("tblLoyaltyCondition"), 1) << "the condition itself stays";
    EXPECT_EQ(Count("tblMemberType", "IsDeleted = 'Y'"), 1);
}

TEST(LoyaltyWindows, DaysAndTimesInForce)
{
    auto at = [](int day, int h, int m, int s = 0) { // 2026-03-02 is a Monday (day 0)
        return QDateTime(QDate(2026, 3, 2).addDays(day), QTime(h, m, s));
    };
    auto timeOf = [](int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); };
    TLoyaltyCondition midweek;
    midweek.StartPeriod = 2;
    midweek.StartTime = timeOf(17, 0);
    midweek.EndPeriod = 4;
    midweek.EndTime = timeOf(2, 0);
    TLoyaltyCondition daily;
    daily.StartTime = timeOf(9, 0);
    daily.EndTime = timeOf(17, 0);
    struct Case {
        const char* name;
        const TLoyaltyCondition* c;
        QDateTime at;
        bool inForce;
    };
    const Case cases[] = {
        {"Wednesday 16:59", &midweek, at(2, 16, 59), false}, {"Wednesday 17:01", &midweek, at(2, 17, 1), true},
        {"Thursday 00:00", &midweek, at(3, 0, 0), true},     {"Thursday 23:59", &midweek, at(3, 23, 59), true},
        {"Friday 01:59", &midweek, at(4, 1, 59), true},      {"Friday 02:00", &midweek, at(4, 2, 0), false},
        {"Saturday noon", &midweek, at(5, 12, 0), false},     {"Tuesday noon", &midweek, at(1, 12, 0), false},
        {"09:00 exactly", &daily, at(0, 9, 0), false},       {"09:00:01", &daily, at(6, 9, 0, 1), true},
        {"17:00 exactly", &daily, at(3, 17, 0), false},      {"16:59", &daily, at(3, 16, 59), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.c->InForceAt(c.at), c.inForce);
    }
    const struct {
        int start, end;
        const char* days;
    } days[] = {{-1, 3, "0,1,2,3,4,5,6"}, {1, 3, "1,2,3"}, {5, 1, "5,6,0,1"}, {4, -1, "4,5,6"},
                {6, 6, "6"},           {9, 2, "0,1,2,3,4,5,6"}, {2, 12, "0,1,2,3,4,5,6"}};
    for (const auto& d : days) {
        TLoyaltyCondition c;
        c.StartPeriod = d.start;
        c.EndPeriod = d.end;
        EXPECT_EQ(c.GetActiveDays(), d.days) << d.start << " to " << d.end;
    }
}

TEST_P(SalesMembers, ConditionLinksTakeTheConditionAndAnswerTheirLookUps)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblMedia (ID integer PRIMARY KEY, LogicalID integer)",
          "CREATE TABLE IF NOT EXISTS tblStock (ID integer PRIMARY KEY, PLU integer, CategoryID integer, IsDeleted char(1))",
          "CREATE TABLE IF NOT EXISTS tblCategory (ID integer PRIMARY KEY, GroupID integer)",
          "CREATE TABLE IF NOT EXISTS tblGroup (ID integer PRIMARY KEY, OrganizationID integer)",
          "insert into tblMedia (ID, LogicalID) values (70, 3)",
          "insert into tblGroup (ID, OrganizationID) values (80, 1)",
          "insert into tblCategory (ID, GroupID) values (90, 80)",
          "insert into tblCategory (ID, GroupID) values (91, 0)",
          "insert into tblStock (ID, PLU, CategoryID, IsDeleted) values (100, 1234, 90, 'N')",
          "insert into tblStock (ID, PLU, CategoryID, IsDeleted) values (101, 19500, 91, 'N')",
          "insert into tblStock (ID, PLU, CategoryID, IsDeleted) values (102, 555, 91, 'N')"});
    TLoyaltyCondition c;
    c.Description = "Bar points";
    c.ConditionType = ctMedia;
    c.ActivateSubjects(true, false);
    c.Locations->Add()->LinkedID = 5;
    c.Media->Add()->LinkedID = 70;
    c.Categories->Add()->LinkedID = 90;
    c.Categories->Add()->LinkedID = 91;
    c.Departments->Add()->LinkedID = 6;
    c.Save(); // links added before the condition was first stored
    for (const char* table : {"tblLoyaltyConditionLocation", "tblLoyaltyConditionMedia", "tblLoyaltyConditionCategory",
                              "tblLoyaltyConditionDepartment"})
        EXPECT_EQ(Count(table, "LoyaltyConditionID = ?", {c.ID}), Count(table)) << table;
    EXPECT_EQ(Scalar("select ActiveDays from tblLoyaltyCondition where ID = ?", {c.ID}).toString(), "0,1,2,3,4,5,6");
    EXPECT_EQ(Scalar("select ConditionType from tblLoyaltyCondition where ID = ?", {c.ID}).toString(), "M");
    Run("update tblLoyaltyCondition set ConditionType = 'm' where ID = ?", {c.ID});

    TLoyaltyCondition r;
    r.ID = c.ID;
    r.Load();
    r.ActivateSubjects(true, false);
    EXPECT_EQ(r.ConditionType, ctMedia) << "'m' reads as media";
    EXPECT_NE(r.Locations->ObjectByLinkedID(5), nullptr);
    EXPECT_NE(r.Departments->ObjectByLinkedID(6), nullptr);
    EXPECT_NE(r.Media->ObjectByLinkedLogicalID(3), nullptr) << "by the media's number";
    EXPECT_EQ(r.Media->ObjectByLinkedLogicalID(70), nullptr) << "not by its row ID";
    EXPECT_NE(r.Media->ObjectByLoyaltyCondition(c.ID), nullptr);
    EXPECT_EQ(r.Media->ObjectByCode("x"), nullptr);
    struct Plu {
        int plu, organization, category;
    };
    for (const Plu p : {Plu{1234, 1, 90}, Plu{1234, 2, 0}, Plu{19500, 2, 91}, Plu{555, 1, 0}, Plu{4444, 1, 0}}) {
        auto* link = r.Categories->ObjectByStockPLU(p.plu, p.organization);
        EXPECT_EQ(link ? link->LinkedID : 0, p.category) << p.plu << " in " << p.organization;
    }
    EXPECT_TRUE(LoyaltyConditionNameExists(0, "Bar points"));

    // A condition without locations is dropped from the list; one with them stays.
    TLoyaltyCondition empty;
    empty.Description = "Nowhere";
    empty.Save();
    TmgrLoyaltyCondition list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    list.StripEmptyTypes();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0)->ID, c.ID);
    EXPECT_EQ(list.ObjectByDescription("Bar points"), list.GetItem(0));
    EXPECT_EQ(list.ObjectByDescription("bar points"), nullptr);

    TmgrLoyaltyCondition all;
    all.Load();
    struct Case {
        const char* name;
        std::function<void(TfltLoyaltyCondition&)> set;
        QSet<int> expected;
    };
    Run("update tblLoyaltyCondition set Enabled = 'N', OrganizationID = 4 where ID = ?", {empty.ID});
    all.Reload();
    const std::vector<Case> cases = {
        {"description", [](TfltLoyaltyCondition& f) { f.Description = "POINTS"; }, {c.ID}},
        {"enabled", [](TfltLoyaltyCondition& f) { f.Enabled = bfFilterYes; }, {c.ID}},
        {"disabled", [](TfltLoyaltyCondition& f) { f.Enabled = bfFilterNo; }, {empty.ID}},
        {"organisation", [](TfltLoyaltyCondition& f) { f.OrganizationID = 4; }, {empty.ID}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        TmgrLoyaltyCondition m;
        cs.set(*m.Flt());
        m.Load();
        QSet<int> sql, memory;
        for (int i = 0; i < m.GetCount(); ++i)
            sql << m.GetItem(i)->ID;
        for (int i = 0; i < all.GetCount(); ++i)
            if (m.FilterMatches(all.GetItem(i)))
                memory << all.GetItem(i)->ID;
        EXPECT_EQ(sql, cs.expected);
        EXPECT_EQ(memory, cs.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesMembers, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
