// The member form's rules over tables of their own: the redemption value, the wizard's range
// and creation, and how a working record is merged into the live table.

#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "forms/frm_member.h"
#include "platform/text8.h"

#include <cstring>
#include <gtest/gtest.h>

namespace bv::test {
namespace {

CustomerStruct Member(quint16 id, quint32 number, bool loyalty, double points = 0)
{
    CustomerStruct c;
    ResetCustomerRecord(c);
    c.ID = id;
    c.Changed = 0;
    c.MemberID = number;
    c.MemberActive = loyalty;
    c.Points = points;
    return c;
}

TEST(MemberRules, RedemptionValueIsPointsTimesRateOverAThousand)
{
    const struct {
        double points;
        quint16 rate;
        double worth;
    } cases[] = {
        {1000, 0, 1.0},      // no rate: a thousandth a point
        {1000, 500, 500.0},  // 500 per thousand
        {1000, 2000, 2000.0}, // above 1000 no integer division by zero
        {1500, 3, 4.5},
        {0, 0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RedemptionValue(c.points, c.rate), c.worth) << c.points << " at " << c.rate;
}

TEST(MemberRules, WizardRangesAndTheNumbersTheyMake)
{
    const struct {
        quint32 first, last;
        std::vector<quint32> made; // member numbers, in id order
    } cases[] = {
        {100, 50, {100}},          // first above last: last becomes first
        {0, 5, {5}},               // no first: first becomes last
        {7, 0, {7}},
        {0, 0, {}},
        {40, 44, {40, 41, 43, 44}}, // 42 is held by an inactive member: skipped all the same
        {1, 20002, {}},            // more than 20,001 numbers: none
    };
    for (const auto& c : cases) {
        ListStruct customers(20000, sizeof(CustomerStruct), 0, true);
        CustomerStruct held = Member(1, 42, false);
        customers.PutRecord(1, &held);
        quint32 first = c.first, last = c.last;
        std::vector<quint32> numbers;
        if (NormaliseMemberRange(first, last)) {
            CustomerStruct model;
            ResetCustomerRecord(model);
            for (quint16 id : CreateMemberRange(customers, first, last, QStringLiteral("Member"), model))
                numbers.push_back(reinterpret_cast<const CustomerStruct*>(customers.FindRecord(id))->MemberID);
        }
        EXPECT_EQ(numbers, c.made) << c.first << " to " << c.last;
    }
}

TEST(MemberRules, WizardNamesIdsAndAFullTable)
{
    ListStruct customers(20000, sizeof(CustomerStruct), 0, true);
    for (quint16 id = 1; id <= 11; ++id) {
        CustomerStruct c = Member(id, 1000 + id, true);
        customers.PutRecord(id, &c);
    }
    CustomerStruct model;
    ResetCustomerRecord(model);
    const std::vector<quint16> made =
        CreateMemberRange(customers, 5000, 5001, QStringLiteral("A very long member stem"), model);
    ASSERT_EQ(made, (std::vector<quint16>{12, 13}));
    const auto* twelve = reinterpret_cast<const CustomerStruct*>(customers.FindRecord(12));
    EXPECT_EQ(ReadField(twelve->Name), QStringLiteral("A very long memb"));
    EXPECT_EQ(twelve->Changed, 1);
    const std::vector<quint16> next = CreateMemberRange(customers, 6000, 6000, QStringLiteral("Member"), model);
    ASSERT_EQ(next, std::vector<quint16>{14});
    EXPECT_EQ(ReadField(reinterpret_cast<const CustomerStruct*>(customers.FindRecord(14))->Name),
              QStringLiteral("Member 14"));

    // 20,001 numbers in a table with 19,985 free ids: as many as fit, then it stops.
    quint32 first = 1, last = 20001;
    ASSERT_TRUE(NormaliseMemberRange(first, last));
    EXPECT_EQ(CreateMemberRange(customers, first, last, QStringLiteral("M"), model).size(), 19999u - 14u);
    EXPECT_EQ(FirstFreeId(&customers), 0u);
}

TEST(MemberRules, MergeTakesPointsAndBalanceOfTheLiveRecordItStandsFor)
{
    const struct {
        const char* name;
        qint16 link;
        bool liveThere;
        qint16 liveLink;
        double points; // as stored
    } cases[] = {
        {"own slot", 0, true, 0, 900},
        {"linked to 7", 7, true, 0, 700},
        {"no link", -1, true, 0, 10},
        {"nothing live", 0, false, 0, 10},
        {"live record linked elsewhere", 0, true, 9, 10},
    };
    for (const auto& c : cases) {
        ListStruct live(20000, sizeof(CustomerStruct), 0, true);
        if (c.liveThere) {
            CustomerStruct own = Member(5, 50, true, 900);
            own.LinkID = c.liveLink;
            live.PutRecord(5, &own);
        }
        CustomerStruct other = Member(7, 70, true, 700);
        live.PutRecord(7, &other);
        CustomerStruct working = Member(5, 55, true, 10);
        working.LinkID = c.link;
        working.Changed = 1;
        working.RemovalMark = 50;
        std::memset(working.After, 0xAB, sizeof working.After);
        const CustomerStruct stored = MergeMemberRecord(live, 5, working);
        EXPECT_EQ(stored.Points, c.points) << c.name;
        EXPECT_EQ(stored.LinkID, 0) << c.name;
        EXPECT_EQ(stored.MemberID, 55u) << c.name;
        EXPECT_EQ(stored.After[0], 0) << c.name;
        EXPECT_EQ(reinterpret_cast<const CustomerStruct*>(live.FindRecord(5))->Points, c.points) << c.name;
    }
    // A deleted record keeps id 0 at its slot.
    ListStruct live(20000, sizeof(CustomerStruct), 0, true);
    CustomerStruct gone = Member(0, 50, true);
    gone.Changed = 1;
    EXPECT_EQ(MergeMemberRecord(live, 8, gone).ID, 0);
    ASSERT_NE(live.FindRecord(8), nullptr);
    EXPECT_EQ(reinterpret_cast<const CustomerStruct*>(live.FindRecord(8))->ID, 0);
}

} // namespace
} // namespace bv::test
