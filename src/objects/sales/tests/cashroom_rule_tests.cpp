// Cash-room drops, their counts and cash media, and pricing rules on both engines: rows, filter
// twins, drop numbers that two writers never share, and the drop's own rules.

#include "money_fixture.h"

#include "objects/sales/cashroom.h"
#include "objects/sales/rule.h"
#include "objects/tests/declared_checks.h"

#include <set>
#include <thread>

namespace bv::test {
namespace {

class CashroomRules : public MoneyTest {
protected:
    int AddCashMedia(const char* description, bool denomination, int ordering)
    {
        TCashMedia m;
        m.Description = description;
        m.Denomination = denomination;
        m.Ordering = ordering;
        EXPECT_TRUE(m.GenerateLogicalID());
        m.Save();
        return m.ID;
    }
};

TEST_P(CashroomRules, EveryObjectSurvivesItsTableUnchanged)
{
    TCashroom drop;
    drop.Save();
    TRule rule;
    rule.Save();
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TCashMedia>("cash media"),
        RoundTrip<TCashroom>("drop"),
        RoundTrip<TCashroomMedia>("drop denomination", [&](auto& e) { e.Owner = &drop; }),
        RoundTrip<TCashroomTillMedia>("drop media", [&](auto& e) { e.Owner = &drop; }),
        RoundTrip<TRule>("rule"),
        RoundTrip<TRuleItem>("rule item", [&](auto& e) { e.Owner = &rule; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(CashroomRules, ClearEmptiesTheAmountsAndCountsGoWithTheDrop)
{
    const int fifty = AddCashMedia("$50", true, 2);
    const int twenty = AddCashMedia("$20", true, 1);
    const int voucher = AddCashMedia("Voucher", false, 3);
    TCashroom drop;
    drop.EventID = 4;
    drop.LocationID = 5;
    drop.CashDrop = 250;
    drop.CashFloat = 100;
    drop.Committed = true;
    drop.GetMedia().CompleteCashMedia();
    ASSERT_EQ(drop.GetMedia().GetCount(), 2) << "only the denominations";
    drop.GetMedia().ObjectByCashMedia(fifty)->LooseQuantity = 5;
    drop.GetMedia().CompleteCashMedia();
    EXPECT_EQ(drop.GetMedia().GetCount(), 2) << "a second completion adds nothing";
    TmgrCashroomTillMedia counted;
    TCashroomTillMedia* v = counted.Add();
    v->CashMedia->ID = voucher;
    v->Quantity = 3;
    drop.GetTillMedia().AssignOverriding(counted);
    v->Quantity = 4;
    drop.GetTillMedia().AssignOverriding(counted);
    ASSERT_EQ(drop.GetTillMedia().GetCount(), 1);
    drop.Save();

    TCashroom back;
    back.ID = drop.ID;
    back.Load();
    ASSERT_EQ(back.GetMedia().GetCount(), 2);
    back.GetMedia().SortBySortOrder();
    EXPECT_EQ(back.GetMedia().GetItem(0)->CashMedia->ID, twenty);
    EXPECT_EQ(back.GetMedia().ObjectByCashMedia(fifty)->LooseQuantity, 5);
    EXPECT_EQ(back.GetTillMedia().GetItem(0)->Quantity, 4);

    back.Clear();
    EXPECT_EQ(back.CashDrop, 0);
    EXPECT_EQ(back.CashFloat, 0);
    EXPECT_FALSE(back.Committed);
    EXPECT_EQ(back.DropNumber, 0);

    drop.SetRemoved();
    drop.Save();
    EXPECT_EQ(Count("tblCashroomMedia"), 0);
    EXPECT_EQ(Count("tblCashroomTillMedia"), 0);
}

TEST_P(CashroomRules, DropFilterSelectsInSqlAsInMemory)
{
    struct Row {
        int event, location, till, cashier;
        QDateTime start, end;
        bool committed;
    };
    const QDate day(2026, 6, 5);
    const std::vector<Row> rows = {
        {1, 10, 0, 7, QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(12, 0)), true},
        {1, 10, 3, 8, QDateTime(day, QTime(13, 0)), QDateTime(), false},
        {2, 11, 3, 7, QDateTime(day.addDays(-1), QTime(22, 0)), QDateTime(day, QTime(1, 0)), false},
    };
    QList<int> ids;
    for (const Row& r : rows) {
        TCashroom d;
        d.EventID = r.event;
        d.LocationID = r.location;
        d.TillID = r.till;
        d.CashierID = r.cashier;
        d.DropStart = r.start;
        d.DropEnd = r.end;
        d.Committed = r.committed;
        d.Save();
        ids << d.ID;
    }
    Run("insert into tblLocation (ID, DepartmentID) values (11, 900)");
    Run("insert into tblDepartment (ID, OrganizationID) values (900, 6)");
    using M = TmgrCashroom;
    const std::vector<FilterCase<M>> cases = {
        {"IDs", [&](M& m) { m.Flt()->IDList = QString::number(ids[1]) + ",x"; }, {ids[1]}},
        {"till", [](M& m) { m.Flt()->TillID = 3; }, {ids[1], ids[2]}},
        {"event", [](M& m) { m.Flt()->EventID = 1; }, {ids[0], ids[1]}},
        {"location", [](M& m) { m.Flt()->LocationID = 11; }, {ids[2]}},
        {"cashier", [](M& m) { m.Flt()->CashierID = 7; }, {ids[0], ids[2]}},
        {"organisation", [](M& m) { m.Flt()->OrganizationID = 6; }, {ids[2]}, false},
        {"from", [&](M& m) { m.Flt()->DateFrom = QDateTime(day, QTime(10, 0)); }, {ids[1]}},
        {"to", [&](M& m) { m.Flt()->DateTo = QDateTime(day, QTime(10, 0)); }, {ids[0], ids[2]}},
        {"both, ending within counts", [&](M& m) {
             m.Flt()->DateFrom = QDateTime(day, QTime(0, 0));
             m.Flt()->DateTo = QDateTime(day, QTime(8, 0));
         }, {ids[2]}},
        {"committed", [](M& m) { m.Flt()->Committed = bfFilterYes; }, {ids[0]}},
        {"not committed", [](M& m) { m.Flt()->Committed = bfFilterNo; }, {ids[1], ids[2]}},
    };
    CheckFilter<M>(cases, [](const TCashroom& d) { return d.ID; });

    TmgrCashroom list;
    EXPECT_EQ(list.ObjectByEventLocationTill(1, 10, 0, 0) ? list.ObjectByEventLocationTill(1, 10, 0, 0)->ID : 0, ids[0])
        << "till 0 finds only the location's own drop";
    TmgrCashroom open;
    ASSERT_NE(open.ObjectByOpenDrop(1, 10, 3), nullptr);
    EXPECT_EQ(open.ObjectByOpenDrop(1, 10, 3)->ID, ids[1]);
}

TEST_P(CashroomRules, CompleteCashroomAddsTheMissingDropsOnly)
{
    TmgrCashroom list;
    list.CompleteCashroom(3, {10, 11}, 2, nullptr);
    EXPECT_EQ(list.GetCount(), 12);
    list.Save();
    TmgrCashroom again;
    again.CompleteCashroom(3, {10, 11}, 2, nullptr);
    EXPECT_EQ(again.GetCount(), 12);
    TmgrCashroom tills;
    tills.CompleteCashroom(4, {10}, 1, [](int) { return QList<int>{1, 2}; });
    EXPECT_EQ(tills.GetCount(), 12);
}

TEST_P(CashroomRules, TwoThreadsNumberingDropsAtOnceGetDistinctNumbers)
{
    TCashroom noEvent;
    noEvent.LocationID = 5;
    noEvent.DropNumber = 9;
    EXPECT_EQ(noEvent.GenerateDropNumber(), 0);
    EXPECT_EQ(noEvent.DropNumber, 9) << "without an event the number stays";

    Run("insert into tblCashroom (EventID, LocationID, TillID, DropNumber) values (2, 5, 1, 3)");
    constexpr int perThread = 20;
    std::vector<int> numbers[2];
    auto work = [&](int t) {
        for (int i = 0; i < perThread; ++i) {
            TCashroom d;
            d.EventID = 2;
            d.LocationID = 5;
            d.TillID = 1;
            numbers[t].push_back(d.GenerateDropNumber());
        }
        director_->CloseThreadConnection();
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    std::set<int> all;
    for (const auto& list : numbers)
        for (int n : list) {
            EXPECT_GT(n, 3);
            all.insert(n);
        }
    EXPECT_EQ(all.size(), size_t(2 * perThread));

    TCashroom other; // another till starts at 1
    other.EventID = 2;
    other.LocationID = 5;
    other.TillID = 2;
    EXPECT_EQ(other.GenerateDropNumber(), 1);
    other.Save();
    EXPECT_TRUE(other.CheckDropNumberExists(3, 0, 1));
    EXPECT_FALSE(other.CheckDropNumberExists(1, 0, 0)) << "its own row does not count";
}

TEST_P(CashroomRules, RulesNumberPerOrganisationAndTheirItemsFollowThem)
{
    for (int n = 1; n <= 3; ++n) {
        TRule r;
        r.OrganizationID = 1;
        r.LogicalID = n;
        r.Description = QStringLiteral("Rule %1").arg(n);
        r.Save();
    }
    TRule rule;
    rule.OrganizationID = 1;
    EXPECT_EQ(rule.GenerateLogicalID(), 4);
    rule.OrganizationID = 2;
    EXPECT_EQ(rule.GenerateLogicalID(), 1) << "other organisations' rules do not count";
    rule.Description = "Happy 50%";
    rule.RuleTypeID = 2;
    TRuleItem* item = rule.GetItems().Add();
    item->Quantity = 1.5;
    item->CategoryID = 8;
    rule.Save();
    EXPECT_EQ(Scalar("select RuleID from tblRuleItem where ID = ?", {item->ID}).toInt(), rule.ID);
    EXPECT_EQ(Scalar("select Quantity from tblRuleItem where ID = ?", {item->ID}).toDouble(), 1.5);
    EXPECT_EQ(rule.RuleTypeAsString(), "Category Discount (Percentage)");
    EXPECT_EQ(RuleTypeAsString(5), "");
    EXPECT_TRUE(RuleDescriptionExists(0, "Rule 2", 1));
    EXPECT_FALSE(RuleDescriptionExists(0, "Rule 2", 2));
    EXPECT_TRUE(RuleLogicalIDExists(0, 1, 2));

    using M = TmgrRule;
    CheckFilter<M>({{"organisation", [](M& m) { m.Flt()->OrganizationID = 2; }, {rule.ID}},
                    {"description with its own percent", [](M& m) { m.Flt()->Description = "50%"; }, {rule.ID}}},
                   [](const TRule& r) { return r.ID; });
}

INSTANTIATE_TEST_SUITE_P(Engines, CashroomRules, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
