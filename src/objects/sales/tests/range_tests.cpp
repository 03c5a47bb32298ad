// The range tables of pay rates and commission groups: reconcile, lookups, validation, and
// the rate an amount gets at and around each bound.

#include "objects/sales/pay_rate.h"

#include <gtest/gtest.h>

namespace bv::test {
namespace {

struct R {
    double start, end, rate;
};

void Fill(TmgrPayRateRange& list, std::initializer_list<R> ranges)
{
    for (const R& r : ranges) {
        TPayRateRange* x = list.Add();
        x->RangeStart = r.start;
        x->RangeEnd = r.end;
        x->RangeRate = r.rate;
    }
}

std::vector<std::pair<double, double>> Bounds(const TmgrPayRateRange& list)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.emplace_back(list.GetItem(i)->RangeStart, list.GetItem(i)->RangeEnd);
    return out;
}

using B = std::vector<std::pair<double, double>>;

TEST(RangeTables, ReconcileClosesGapsInEndOrderAndAddsTheOpenRange)
{
    TmgrPayRateRange three;
    Fill(three, {{5, 20, 0}, {99, -1, 0}, {0, 10, 0}});
    three.ReconcileRanges();
    EXPECT_EQ(Bounds(three), (B{{11, 20}, {21, -1}, {1, 10}}));
    EXPECT_EQ(three.GetItem(1)->RangeEndDisplayString(), "21+");
    EXPECT_TRUE(three.ValidateRanges()) << "a reconciled table is valid";

    TmgrPayRateRange two;
    Fill(two, {{3, 10, 0}, {40, 20, 0}});
    two.ReconcileRanges_Infinity();
    ASSERT_EQ(two.GetCount(), 3);
    EXPECT_EQ(two.GetItem(2)->RangeStart, 40) << "starts at the highest start before reconciling";
    two.ReconcileRanges();
    EXPECT_EQ(Bounds(two), (B{{1, 10}, {11, 20}, {21, -1}}));
    EXPECT_TRUE(two.GetItem(2)->IsNew());

    TmgrPayRateRange same;
    Fill(same, {{0, 10, 0}, {0, 10, 0}, {0, -1, 0}});
    same.ReconcileRanges();
    EXPECT_EQ(Bounds(same), (B{{1, 10}, {11, 10}, {11, -1}}));
    EXPECT_FALSE(same.ValidateRanges()) << "a range ending before it starts";

    TmgrPayRateRange removed;
    Fill(removed, {{0, 10, 0}, {7, 15, 0}, {0, 20, 0}, {0, -1, 0}});
    removed.GetItem(1)->SetRemoved();
    removed.ReconcileRanges();
    EXPECT_EQ(Bounds(removed), (B{{1, 10}, {7, 15}, {11, 20}, {21, -1}}));
}

TEST(RangeTables, LookupsAndTexts)
{
    TmgrPayRateRange list;
    Fill(list, {{1, 10, 0}, {11, 20, 0}, {21, -1, 0}});
    EXPECT_EQ(list.ObjectByNextHighestRangeEnd(-1, false), nullptr);
    EXPECT_EQ(list.ObjectByNextHighestRangeEnd(50, false), list.GetItem(2));
    EXPECT_EQ(list.ObjectByNextHighestRangeEnd(10, false), list.GetItem(1));
    EXPECT_EQ(list.ObjectByNextHighestRangeEnd(10, true), list.GetItem(0));
    EXPECT_EQ(list.GetHighestRangeStart(), 21);
    EXPECT_EQ(list.GetHighestFiniteRangeEnd(), 20);

    TPayRateRange r;
    r.RangeEnd = 10;
    EXPECT_EQ(r.RangeEndDisplayString(), "10");
    r.RangeEnd = 10.6;
    EXPECT_EQ(r.RangeEndDisplayString(), "11");

    TmgrPayRateRange sorted;
    Fill(sorted, {{0, -1, 0}, {0, 1000000, 0}, {0, 5, 0}});
    sorted.SortByRangeEnd();
    EXPECT_EQ(Bounds(sorted), (B{{0, 5}, {0, 1000000}, {0, -1}}));

    // The commission table looks for its open range among ranges not removed only.
    TmgrCommissionGroupRange commission;
    for (double end : {-1.0, 30.0}) {
        TCommissionGroupRange* c = commission.Add();
        c->RangeEndQty = end;
    }
    commission.GetItem(0)->SetRemoved();
    EXPECT_EQ(commission.ObjectByInfiniteRangeEndQty(), nullptr);
    commission.ReconcileRanges();
    ASSERT_EQ(commission.GetCount(), 2) << "a removed open range still counts as present";
    EXPECT_EQ(commission.GetItem(1)->RangeStartQty, 1);
}

TEST(RangeTables, ValidationRejectsOverlapsGapsAndAMisplacedOpenEnd)
{
    const struct {
        const char* name;
        std::initializer_list<R> ranges;
        bool valid;
    } cases[] = {
        {"empty", {}, true},
        {"one open range", {{1, -1, 0}}, true},
        {"reconciled", {{1, 10, 0}, {11, 20, 0}, {21, -1, 0}}, true},
        {"in any order", {{21, -1, 0}, {1, 10, 0}, {11, 20, 0}}, true},
        {"decimal ends", {{1, 10.5, 0}, {11.5, -1, 0}}, true},
        {"overlap", {{1, 10, 0}, {10, 20, 0}}, false},
        {"gap", {{1, 10, 0}, {15, 20, 0}}, false},
        {"two open ranges", {{1, -1, 0}, {5, -1, 0}}, false},
        {"end before start", {{5, 3, 0}}, false},
    };
    for (const auto& c : cases) {
        TmgrPayRateRange list;
        Fill(list, c.ranges);
        EXPECT_EQ(list.ValidateRanges(), c.valid) << c.name;
    }
}

TEST(RangeTables, EachAmountGetsTheRateOfItsRangeBoundsIncluded)
{
    TmgrPayRateRange pay;
    Fill(pay, {{21, -1, 30}, {1, 10, 10}, {11, 20, 20}});
    TmgrCommissionGroupRange commission;
    for (const R& r : {R{1, 100, 0.05}, R{101, 500, 0.075}, R{501, -1, 0.1}}) {
        TCommissionGroupRange* c = commission.Add();
        c->RangeStartQty = r.start;
        c->RangeEndQty = r.end;
        c->CommissionRate = r.rate;
        c->DollarRate = r.rate * 100;
    }
    const struct {
        double amount, payRate, commissionRate;
    } cases[] = {
        {0, 10, 0.05},       {1, 10, 0.05},        {10, 10, 0.05},       {10.5, 20, 0.05},
        {11, 20, 0.05},      {20, 20, 0.05},       {20.01, 30, 0.05},    {100, 30, 0.05},
        {100.01, 30, 0.075}, {500, 30, 0.075},     {501, 30, 0.1},       {1e9, 30, 0.1},
    };
    for (const auto& c : cases) {
        const TPayRateRange* p = pay.RangeFor(c.amount);
        const TCommissionGroupRange* m = commission.RangeFor(c.amount);
        ASSERT_TRUE(p && m) << c.amount;
        EXPECT_EQ(p->RangeRate, c.payRate) << c.amount;
        EXPECT_EQ(m->CommissionRate, c.commissionRate) << c.amount;
        EXPECT_EQ(m->DollarRate, c.commissionRate * 100) << c.amount;
    }
    EXPECT_EQ(pay.RangeFor(-1), nullptr);
    TmgrPayRateRange empty;
    EXPECT_EQ(empty.RangeFor(5), nullptr);
}

} // namespace
} // namespace bv::test
