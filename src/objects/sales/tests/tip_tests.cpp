// Tips: recorded and updated as the card handling does, matched with the stored sale's card
// transactions to the cent, each tip to its own transaction.

#include "money_fixture.h"
#include "objects/tests/declared_checks.h"

#include "objects/sales/media.h"
#include "objects/sales/tip.h"
#include "objects/venue/till.h"

namespace bv::test {
namespace {

class Tips : public MoneyTest {
protected:
    void SetUp() override
    {
        MoneyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocation (ID, DepartmentID, LogicalID) values (10, 1, 5), (20, 1, 6)");
        Run("insert into tblClerk (ID, LogicalID) values (30, 77)");
        TTill till;
        till.LogicalID = 7;
        till.LocationID = 10;
        till.Save();
        tillID_ = till.ID;
        // Media rows: 1 card, 2 cash, 3 an inclusive tax line, 4 change.
        auto media = [](int number, bool card) {
            TMedia m;
            m.LogicalID = number;
            m.IsCreditCard = card;
            m.Save();
        };
        media(20, true);
        media(2, false);
        media(MediaInclusiveTaxFirst, false);
        media(MediaChange, false);
    }
    TTipEntry Entry(int ref, int tendered, int tip)
    {
        TTipEntry e;
        e.DateTime = QDateTime(QDate(2026, 5, 4), QTime(20, 15));
        e.State = 1;
        e.RefID = ref;
        e.TillLogicalID = 7;
        e.ClerkLogicalID = 77;
        e.CardNumber = "4111111111111111";
        e.Tendered = tendered;
        e.TipAmount = tip;
        e.StringAuth = "A1";
        return e;
    }
    void Sale(int id, const QList<std::pair<int, double>>& transactions)
    {
        Run("insert into tblSale (ID, SaleNumber, SaleDate) values (?, ?, ?)",
            {id, id + 1000, QDateTime(QDate(2026, 5, 4), QTime(21, 0))});
        for (const auto& [media, amount] : transactions)
            Run("insert into tblSaleTransaction (ID, SaleID, MediaID, Amount) values (?, ?, ?, ?)", {++lastTx_, id, media, amount});
    }
    int tillID_ = 0;
    int lastTx_ = 0;
};

TEST_P(Tips, AddedAtTheTillsLocationOrTheGivenOneAndRefusedForAnUnknownTill)
{
    EXPECT_TRUE(AddTipObject2(Entry(1, 1000, 200)));
    TTipEntry elsewhere = Entry(2, 500, 50);
    elsewhere.LocationLogicalID = 6;
    EXPECT_TRUE(AddTipObject2(elsewhere));
    TTipEntry unknown = Entry(3, 500, 50);
    unknown.TillLogicalID = 99;
    EXPECT_FALSE(AddTipObject2(unknown));
    TTipEntry nowhere = Entry(4, 500, 50);
    nowhere.LocationLogicalID = 8;
    EXPECT_FALSE(AddTipObject2(nowhere));

    TmgrTip tips;
    tips.Load();
    ASSERT_EQ(tips.GetCount(), 2) << "nothing stored for a refused tip";
    EXPECT_EQ(tips.GetItem(0)->LocationID, 10);
    EXPECT_EQ(tips.GetItem(0)->ClerkID, 30);
    EXPECT_EQ(tips.GetItem(0)->TillID, tillID_);
    EXPECT_EQ(tips.GetItem(1)->LocationID, 20);
}

TEST_P(Tips, UpdatesTheTipRowOrRecordsAFurtherTip)
{
    ASSERT_TRUE(AddTipObject2(Entry(5, 1000, 0)));
    EXPECT_EQ(UpdateTipObject2(7, 5, 2, 150, 8, "T' 1", 0, 77, thsHandled), 0) << "the row changed state";
    EXPECT_EQ(Scalar("select TipAmount from tblTips where RefID = 5").toInt(), 150);
    EXPECT_EQ(Scalar("select StringAuth_Tip from tblTips where RefID = 5").toString(), "T' 1");

    EXPECT_EQ(UpdateTipObject2(7, 5, 2, 90, 8, "T2", 0, 77, thsHandled), 1150) << "a second tip on the same sale";
    EXPECT_EQ(Count("tblTips", "RefID = 5"), 2);
    EXPECT_EQ(UpdateTipObject2(7, 6, 2, 90, 8, "T3", 0, 77, thsHandled), 0);
    EXPECT_EQ(Count("tblTips", "RefID = 6"), 0) << "no tips of that sale: nothing stored";

    EXPECT_TRUE(UpdateTipObject(7, 5, 3));
    EXPECT_EQ(Count("tblTips", "State = 3"), 2);
    EXPECT_TRUE(DeleteTipObject(0, 7, 5));
    EXPECT_EQ(Count("tblTips"), 0);
}

TEST_P(Tips, EachTipIsMatchedToItsOwnCardTransactionToTheCent)
{
    // Media rows: 1 card, 2 cash, 3 tax, 4 change.
    Sale(100, {{1, 12.50}, {1, 8.00}, {3, 1.14}, {4, -2.00}}); // two tipped card payments
    Sale(101, {{1, 10.00}});                                   // one payment, two tips of its amount
    Sale(102, {{1, 10.01}});                                   // a cent more than the tip
    Sale(103, {{2, 15.00}});                                   // paid in cash (a tender too)
    struct Case {
        const char* name;
        int sale, tendered, tip;
        bool matched;
    };
    const Case cases[] = {
        {"first payment of two", 100, 1000, 250, true},
        {"second payment of two", 100, 700, 100, true},
        {"a tip line is no tender", 100, 100, 14, false},
        {"first tip of one payment", 101, 900, 100, true},
        {"second tip of the same payment", 101, 800, 200, false},
        {"one cent off", 102, 900, 100, false},
        {"cash tender", 103, 1500, 0, true},
    };
    std::vector<int> ids;
    for (const auto& c : cases) {
        TTip tip;
        tip.TillID = tillID_;
        tip.Tendered = c.tendered;
        tip.TipAmount = c.tip;
        tip.SaleID = c.sale;
        tip.Save();
        ids.push_back(tip.ID);
    }
    // Verified in order: a tip already matched keeps its transaction.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        TTip tip;
        tip.ID = ids[i];
        tip.Load();
        ASSERT_TRUE(tip.VerifyDownloaded(false));
        tip.Reload();
        EXPECT_TRUE(tip.Downloaded);
        EXPECT_EQ(tip.MediaMatch, cases[i].matched);
    }
}

TEST_P(Tips, VerifiedByTheSalesTipLineWithChangeChecks)
{
    Run("insert into tblStock (ID, PLU) values (1, 19502), (1001, 1001)");
    Sale(200, {{1, 12.00}});
    Run("insert into tblSaleItem (ID, SaleID, StockID, StringData) values (1, 200, 1, ?)", {QStringLiteral("TIP   0000700009")});
    ASSERT_TRUE(AddTipObject2(Entry(9, 1000, 200)));
    TTip tip;
    tip.ID = Scalar("select ID from tblTips where RefID = 9").toInt();
    tip.Load();
    EXPECT_EQ(tip.TipLineKey(), "0000700009");
    ASSERT_TRUE(tip.VerifyDownloaded(true));
    EXPECT_EQ(tip.SaleID, 200);
    EXPECT_TRUE(tip.MediaMatch);
    EXPECT_EQ(tip.ErrorFlag, 2) << "a card payment without its change item";
    EXPECT_EQ(tip.GetSaleNumber(), 1200);

    TTip none;
    none.TillID = tillID_;
    none.RefID = 10;
    none.Save();
    EXPECT_FALSE(none.VerifyDownloaded(true));
    EXPECT_FALSE(none.VerifyDownloaded(false)) << "no sale: nothing changes";
    EXPECT_EQ(Count("tblTips", "Downloaded = 'Y'"), 1);
}

TEST_P(Tips, FilterCriteriaAndTheirTwins)
{
    for (int i = 1; i <= 4; ++i) {
        TTip t;
        t.DateTime = QDateTime(QDate(2026, 5, i), QTime(12, 0));
        t.RefID = i;
        t.TillID = i % 2 ? tillID_ : 0;
        t.State = i == 1 ? tsNotTipped : tsTipped;
        t.Downloaded = i >= 2;
        t.MediaMatch = i >= 3;
        t.ErrorFlag = i == 4 ? 1 : 0;
        t.Handled = i == 2 ? thsAddCC : thsHandled;
        t.StringAuth = i == 3 ? "50%_off" : "plain";
        t.Save();
    }
    using M = TmgrTip;
    CheckFilter<M>(
        {
            {"none", [](M&) {}, {1, 2, 3, 4}},
            {"from", [](M& m) { m.Flt()->From = QDateTime(QDate(2026, 5, 2), QTime(12, 0)); }, {2, 3, 4}},
            {"to", [](M& m) { m.Flt()->To = QDateTime(QDate(2026, 5, 2), QTime(12, 0)); }, {1}},
            {"untipped", [](M& m) { m.Flt()->OnlyUntipped = true; }, {1}},
            {"till", [this](M& m) { m.Flt()->TillID = tillID_; }, {1, 3}},
            {"unverified", [](M& m) { m.Flt()->OnlyUnverified = true; }, {1, 2, 4}},
            {"reference", [](M& m) { m.Flt()->RefID = 3; }, {3}},
            {"waiting for the card", [](M& m) { m.Flt()->AddCC = bfFilterYes; }, {2}},
            {"not waiting for the card", [](M& m) { m.Flt()->AddCC = bfFilterNo; }, {1, 3, 4}},
            {"auth text, % literal", [](M& m) { m.Flt()->StringAuthLike = "%_"; }, {3}},
        },
        [](const TTip& t) { return t.RefID; });
}

INSTANTIATE_TEST_SUITE_P(Engines, Tips, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
