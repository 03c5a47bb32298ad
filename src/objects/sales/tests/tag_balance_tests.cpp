// Tag balances: each change and its history row stored together, the history's amounts signed
// as the change and summing to the balance, spends refused past the credit limit even when
// two threads spend at once; issuing and retiring tags; the band black list's postings.

#include "reference_fixture.h"

#include "objects/sales/tag.h"
#include "objects/sales/tag_band.h"

#include <thread>

namespace bv::test {
namespace {

class TagBalances : public ReferenceTest {
protected:
    int StoreTag(double balance, double creditLimit, int logicalID = 1)
    {
        TTag t;
        t.LogicalID = logicalID;
        t.Balance = balance;
        t.CreditLimit = creditLimit;
        t.WriteBalance = true;
        EXPECT_TRUE(t.Save());
        return t.ID;
    }
    // The increment a till posts: loaded by number, the amount added to what is stored.
    bool Spend(int logicalID, double amount, int sale = 0)
    {
        TTag t;
        t.LogicalID = logicalID;
        t.LoadByKey = true;
        t.Load();
        t.IncrementPending = true;
        t.IncrementAmount = amount;
        t.HistorySaleID = sale;
        t.SetChanged();
        return t.Save();
    }
    double Stored(int id) { return Scalar("select Balance from tblTag where ID = ?", {id}).toDouble(); }
    double HistorySum(int id) { return Scalar("select coalesce(sum(Amount), 0) from tblTagHistory where TagID = ?", {id}).toDouble(); }
};

TEST_P(TagBalances, EachChangeHasOneSignedHistoryRowWithBeforeAndAfter)
{
    const int id = StoreTag(20, 0);
    ASSERT_TRUE(Spend(1, -7.5, 900));
    // A change made elsewhere since the load is kept: the increment adds to what is stored.
    TTag stale;
    stale.ID = id;
    stale.Load();
    Run("update tblTag set Balance = Balance + 100 where ID = ?", {id});
    stale.IncrementPending = true;
    stale.IncrementAmount = 5;
    stale.Name = "renamed";
    stale.SetChanged();
    ASSERT_TRUE(stale.Save());
    EXPECT_DOUBLE_EQ(Stored(id), 117.5);
    EXPECT_DOUBLE_EQ(stale.Balance, 117.5);
    EXPECT_FALSE(stale.IncrementPending);

    auto q = RunQuery(Db(), "history", {"select PointsBefore, Amount, PointsAfter, SaleID, Adjusted from tblTagHistory where TagID = ? order by ID"}, {id});
    std::vector<std::tuple<double, double, double, int>> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        rows.emplace_back(q->Field(0).AsFloat(), q->Field(1).AsFloat(), q->Field(2).AsFloat(), q->Field(3).AsInteger());
        EXPECT_EQ(q->Field(4).AsString(), "Y");
    }
    EXPECT_EQ(rows, (std::vector<std::tuple<double, double, double, int>>{{0, 20, 20, 0}, {20, -7.5, 12.5, 900}, {112.5, 5, 117.5, 0}}));

    // A balance written whole records the change from what was stored.
    stale.Balance = 50;
    stale.WriteBalance = true;
    stale.SetChanged();
    ASSERT_TRUE(stale.Save());
    EXPECT_DOUBLE_EQ(Scalar("select Amount from tblTagHistory where TagID = ? order by ID desc", {id}).toDouble(), -67.5);

    // Without WriteBalance a save leaves the stored balance alone; SkipHistory writes no row.
    stale.WriteBalance = false;
    stale.Balance = 999;
    stale.SetChanged();
    ASSERT_TRUE(stale.Save());
    EXPECT_DOUBLE_EQ(Stored(id), 50);
    stale.WriteBalance = stale.SkipHistory = true;
    stale.Balance = 60;
    stale.SetChanged();
    ASSERT_TRUE(stale.Save());
    EXPECT_DOUBLE_EQ(Stored(id), 60);
    EXPECT_EQ(Count("tblTagHistory", "TagID = ?", {id}), 4);
}

TEST_P(TagBalances, ARefusedSpendWritesNothing)
{
    const int id = StoreTag(10, 5);
    EXPECT_TRUE(Spend(1, -15)) << "down to minus the credit limit is allowed";
    EXPECT_FALSE(Spend(1, -0.01));
    EXPECT_DOUBLE_EQ(Stored(id), -5);
    EXPECT_EQ(Count("tblTagHistory", "TagID = ?", {id}), 2);
    EXPECT_TRUE(Spend(1, 2)) << "a credit is always taken";
    EXPECT_DOUBLE_EQ(HistorySum(id), Stored(id));
}

TEST_P(TagBalances, TwoThreadsSpendingAtOnceNeverPassTheLimitAndTheHistorySumsToTheBalance)
{
    const int id = StoreTag(50, 10);
    constexpr int kSpends = 40;
    std::atomic<int> accepted{0};
    auto spender = [&] {
        for (int i = 0; i < kSpends; ++i)
            if (Spend(1, -1))
                ++accepted;
        Db().CloseThreadConnection();
    };
    std::thread a(spender), b(spender);
    a.join();
    b.join();
    EXPECT_EQ(accepted.load(), 60) << "50 of balance and 10 of credit, one at a time";
    EXPECT_DOUBLE_EQ(Stored(id), -10);
    EXPECT_DOUBLE_EQ(HistorySum(id), -10);
    EXPECT_EQ(Count("tblTagHistory", "TagID = ?", {id}), 61);
    EXPECT_EQ(Count("tblTagHistory", "PointsAfter < -10"), 0);
}

TEST_P(TagBalances, IssuingAndRetiringTagsStoresTheBalancesTheySet)
{
    Run("insert into tblTagType (ID, Description) values (3, 'Member'), (4, 'Clerk')");
    Run("insert into tblTagStatus (ID, Description) values (1, 'Issued')");
    const TTagHolder clerk{21, 77, 25, 10};
    TagClerkOn(clerk, 5);
    EXPECT_EQ(Count("tblTag", "LogicalID = 77 and ClerkID = 21 and TagTypeID = 4 and TagStatusID = 1 and EventID = 5 and Balance = 25"), 1);
    const int first = Scalar("select ID from tblTag where LogicalID = 77").toInt();
    StoreTag(3, 0, 77); // a second tag of the clerk's number
    TagClerkOn(clerk, 6);
    EXPECT_EQ(Count("tblTag", "LogicalID = 77 and IsDeleted = 'N'"), 1);
    EXPECT_EQ(Count("tblTag", "ID = ? and EventID = 6 and Balance = 25", {first}), 1) << "moved to the new event";
    EXPECT_DOUBLE_EQ(HistorySum(first), 25);

    ASSERT_TRUE(Spend(77, -30));
    TagClerkOff(clerk, 6);
    EXPECT_EQ(Count("tblTag", "ID = ? and IsDeleted = 'N'", {first}), 1) << "a debt no clerk row takes keeps the tag issued";
    Run("insert into tblClerk (ID, LogicalID, FullName, Balance) values (21, 77, 'Ann', 2)");
    TagClerkOff(clerk, 6);
    EXPECT_DOUBLE_EQ(Scalar("select Balance from tblClerk where ID = 21").toDouble(), -3) << "the debt of 5 on the clerk";
    EXPECT_EQ(Count("tblTag", "ID = ? and IsDeleted = 'Y'", {first}), 1);

    const TTagHolder member{8, 0, 0, 40};
    TagMemberOn(member, 5);
    const int memberTag = Scalar("select ID from tblTag where MemberID = 8").toInt();
    EXPECT_EQ(Count("tblTag", "ID = ? and TagTypeID = 3 and CreditLimit = 40 and Balance = 0", {memberTag}), 1);
    ASSERT_TRUE(Spend(0, 0) == false);
    Run("update tblTag set Balance = 12 where ID = ?", {memberTag});
    TagMemberOn(member, 5);
    EXPECT_DOUBLE_EQ(Stored(memberTag), 0) << "issued again with a zero balance";
    TagMemberOff(member, 5);
    EXPECT_EQ(Count("tblTag", "MemberID = 8 and IsDeleted = 'N'"), 0);
}

TEST_P(TagBalances, EventStartResetsTheBalancesOfTypesThatAskForIt)
{
    Run("insert into tblTagType (ID, Description, ResetBalance, ResetAmount, EventTypeID) values "
        "(1, 'Reset', 'Y', 15, 0), (2, 'Keep', 'N', 0, 0), (3, 'Other event', 'Y', 99, 9)");
    for (int type : {1, 2, 3}) {
        TTag t;
        t.LogicalID = type;
        t.TagType->ID = type;
        t.Balance = 4;
        t.WriteBalance = true;
        t.Save();
    }
    ResetTagBalancesForEventType(2);
    EXPECT_EQ(Count("tblTag", "Balance = 15"), 1);
    EXPECT_EQ(Count("tblTag", "Balance = 4"), 2);
}

TEST_P(TagBalances, BandBlackListPostsItsTillUpdateAndRecordsItsHistory)
{
    Run("insert into tblTill (LogicalID, Description) values (1, 'Bar'), (6, 'Patio')");
    TTagBandBlackList entry;
    entry.TagDescription = "A1-0042";
    entry.Code = "A";
    entry.Reason = "New Tag";
    entry.TillUpdate = true;
    entry.History = true;
    entry.Balance = 5;
    entry.TagBandCount = 3;
    ASSERT_TRUE(entry.Save());
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 39 and IDList = ?", {QString::number(entry.ID)}), 2);
    EXPECT_EQ(Count("tblTagBandHistory", "TagBandBlackListID = ? and Code = '1' and TagBandCount = 3 and AmountAfter = 5", {entry.ID}), 1);
    entry.Name = "again";
    entry.SetChanged();
    ASSERT_TRUE(entry.Save());
    EXPECT_EQ(Count("tblTillUpdate", "UpdateTypeID = 39"), 2) << "the flag is spent by one save";
    EXPECT_EQ(Count("tblTagBandHistory"), 1);

    EXPECT_TRUE(TagBandHistoryCountExists(entry.ID, 3));
    EXPECT_FALSE(TagBandHistoryCountExists(entry.ID, 12));
    Run("insert into tblTagBandHistory (TagBandBlackListID, AmountAfter, DateAdded) values (?, 3, '2030-01-01 11:00:00'), (?, 9, '2030-01-01 10:00:00')",
        {entry.ID, entry.ID});
    EXPECT_DOUBLE_EQ(entry.GetLastBalance(), 3);
    TTagBandBlackList none;
    EXPECT_DOUBLE_EQ(none.GetLastBalance(), 0);

    entry.History = true;
    entry.SetRemoved();
    entry.Save();
    EXPECT_EQ(Count("tblTagBandBlackList"), 0);
    EXPECT_EQ(Count("tblTagBandHistory", "Code = '3'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TagBalances, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
