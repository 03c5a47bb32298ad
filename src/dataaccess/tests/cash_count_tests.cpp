// Cash counts on both engines: the conversation's codes, the till's temporary counts removed
// only by a count that opens, and a count stored with its receipt or not at all.

#include "data_access_fixture.h"

#include "core/dates.h"

#include <barrier>
#include <thread>

namespace bv::test {
namespace {

class CashCounts : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddSite(true);
        Run("insert into tblCashMedia (LogicalID, Description, Denomination, DenominationAmount) values (50, 'Five', 'Y', 5)");
        Run("insert into tblCashMedia (LogicalID, Description, Denomination, DenominationAmount) values (60, 'Voucher', 'N', 10)");
        Run("insert into tblClerk (LogicalID, FullName) values (7, 'Sam')");
        Run("insert into tblSystemOption (ID, Value) values (106, '060000a')");
        till3_ = Scalar("select ID from tblTill where LogicalID = 3").toInt();
        lines_.clear();
        Sarnveld().OutputProcedure = [](const char* const* lines, int32_t count) {
            for (int i = 0; i < count; ++i)
                lines_ << QString::fromLatin1(lines[i]);
        };
    }
    void AddEvent()
    {
        const QDateTime now = QDateTime::currentDateTime();
        Run("insert into tblEvent (LogicalID, Description, TimeStart, TimeEnd) values (1, 'Today', ?, ?)",
            {now.addSecs(-3600), now.addSecs(3600)});
        Run("insert into tblEventLocation (EventID, LocationID) values (?, 10)", {Scalar("select ID from tblEvent").toInt()});
    }
    void AddTemporaryCount(int till)
    {
        Run("insert into tblCashroom (TillID, LocationID, Temporary) values (?, 10, 'Y')", {till});
        Run("insert into tblCashroomMedia (CashroomID, LooseQuantity) values (?, 1)", {Scalar("select max(ID) from tblCashroom").toInt()});
    }

    int till3_ = 0;
    static inline QStringList lines_;
};

TEST_P(CashCounts, CallsOutOfOrderOrForUnknownThingsHaveTheirOwnCodes)
{
    TSarnveldInterface& s = Sarnveld();
    AddTemporaryCount(till3_);
    struct Case {
        const char* name;
        std::function<void()> call;
        int code;
        const char* text;
    };
    const std::vector<Case> cases{
        {"media before an open", [&] { s.CashCountAddMedia(50, 1); }, 1008, "CashCountAddMedia Failed - No cash count open."},
        {"clerk before an open", [&] { s.CashCountAddClerk(7); }, 1009, "CashCountAddClerk Failed - no cash count open."},
        {"close before an open", [&] { s.CashCountClose(); }, 1013, "CashCountClose Failed - no cashcount open."},
        {"an unknown till", [&] { s.CashCountOpen(99, 0, false); }, 1005, "CashCountOpen Failed - Invalid Till ID (99)"},
        {"no event at the till's location", [&] { s.CashCountOpen(3, 0, false); }, 1016,
         "CashCountOpen Failed - No Event found for Till  (3)"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(s.ResultID(), c.code) << c.name;
        EXPECT_EQ(s.Message(), c.text) << c.name;
    }
    EXPECT_EQ(Count("tblCashroom", "Temporary = 'Y'"), 1) << "a count that did not open removes no temporary count";

    AddEvent();
    s.CashCountOpen(3, 0, false);
    EXPECT_EQ(s.ResultID(), 0);
    EXPECT_EQ(Count("tblCashroom", "Temporary = 'Y'"), 1) << "kept until the count replacing it is saved";
    EXPECT_EQ(s.CashCountClose(), 1011);
    EXPECT_EQ(s.Message(), "CashCountClose Failed - no cashcount added.");
    s.CashCountAddMedia(99, 1);
    EXPECT_EQ(s.ResultID(), 1007);
    EXPECT_EQ(s.Message(), "MovementAddMedia Failed - Invalid Media ID (99)");
    s.CashCountAddMedia(50, 1);
    EXPECT_EQ(s.CashCountClose(), 0) << "the count stayed open after the refusals";
    EXPECT_EQ(Count("tblCashroom", "Temporary = 'Y'"), 0) << "the saved count replaced the till's temporary one";
    EXPECT_EQ(Count("tblCashroomMedia"), 1);
}

TEST_P(CashCounts, ACountIsStoredWithItsReceiptInOneStep)
{
    AddEvent();
    TSarnveldInterface& s = Sarnveld();
    const QDateTime dropEnd = QDateTime::currentDateTime();
    s.CashCountOpen(3, DateTimeToDouble(dropEnd), false);
    ASSERT_EQ(s.ResultID(), 0) << s.Message().toStdString();
    s.CashCountAddMedia(50, 2);
    s.CashCountAddMedia(50, 2);
    s.CashCountAddMedia(60, 3);
    s.CashCountAddClerk(7);
    EXPECT_EQ(s.Message(), "MovementAddClerk OK.");

    // The receipt cannot be queued: the count is not stored either and stays open.
    if (IsPg()) {
        Run("CREATE FUNCTION refuse_receipt() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no printer'; END; $$ LANGUAGE plpgsql");
        Run("CREATE TRIGGER refuse_receipt BEFORE INSERT ON tblTillUpdate FOR EACH ROW WHEN (NEW.UpdateTypeID = 26) EXECUTE "
            "FUNCTION refuse_receipt()");
    } else {
        Run("CREATE TRIGGER refuse_receipt BEFORE INSERT ON tblTillUpdate WHEN NEW.UpdateTypeID = 26 BEGIN SELECT "
            "RAISE(ABORT, 'no printer'); END");
    }
    EXPECT_EQ(s.CashCountClose(), 1014);
    EXPECT_EQ(Count("tblCashroom"), 0);
    EXPECT_EQ(Count("tblCashroomMedia"), 0);
    Run(IsPg() ? "DROP TRIGGER refuse_receipt ON tblTillUpdate" : "DROP TRIGGER refuse_receipt");

    ASSERT_EQ(s.CashCountClose(), 0) << s.Message().toStdString();
    EXPECT_EQ(Count("tblCashroom", "TillID = ? and LocationID = 10 and Temporary = 'N'", {till3_}), 1);
    const int clerk = Scalar("select ID from tblClerk where LogicalID = 7").toInt();
    EXPECT_EQ(Scalar("select ClerkID from tblCashroom").toInt(), clerk);
    EXPECT_EQ(Scalar("select CashierID from tblCashroom").toInt(), clerk);
    // The first drop of the till starts at today's start of day (06:00).
    EXPECT_EQ(Scalar("select DropStart from tblCashroom").toDateTime(), QDateTime(QDate::currentDate(), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(Scalar("select LooseQuantity from tblCashroomMedia").toDouble(), 4) << "a denomination counted twice sums";
    EXPECT_DOUBLE_EQ(Scalar("select RollQuantity from tblCashroomMedia").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Scalar("select Quantity from tblCashroomTillMedia").toDouble(), 3);
    const QString receipt = Scalar("select IDList from tblTillUpdate where UpdateTypeID = 26").toString();
    EXPECT_TRUE(receipt.contains("Cashup Count")) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains("CLERK   : Sam")) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains("Five                  4   $20.00")) << receipt.toStdString();
    ASSERT_FALSE(lines_.isEmpty());
    EXPECT_TRUE(lines_.last().startsWith("[ CASH COUNT] Event:Today")) << lines_.last().toStdString();

    // Closed: a second close is refused.
    EXPECT_EQ(s.CashCountClose(), 1013);
}

// Two tills' counts stored at once on two store threads, their calls interleaved: each
// count keeps its own till and media.
TEST_P(CashCounts, CountsOfTwoTillsOnTwoThreadsNeverMix)
{
    AddEvent();
    TSarnveldInterface& s = Sarnveld();
    std::barrier step(2);
    const auto count = [&](int till, int media, double quantity, bool closesFirst, int& result) {
        s.CashCountOpen(till, 0, false);
        step.arrive_and_wait(); // both open
        s.CashCountAddMedia(media, quantity);
        step.arrive_and_wait(); // both counted
        if (!closesFirst)
            step.arrive_and_wait();
        result = s.CashCountClose();
        if (closesFirst)
            step.arrive_and_wait();
    };
    int three = -1, four = -1;
    std::thread a([&] { count(3, 50, 2, true, three); });
    std::thread b([&] { count(4, 60, 5, false, four); });
    a.join();
    b.join();
    EXPECT_EQ(three, 0);
    EXPECT_EQ(four, 0);
    const int till4 = Scalar("select ID from tblTill where LogicalID = 4").toInt();
    EXPECT_EQ(Count("tblCashroom"), 2);
    EXPECT_DOUBLE_EQ(Scalar("select m.LooseQuantity from tblCashroomMedia m join tblCashroom c on c.ID = m.CashroomID "
                            "where c.TillID = ?",
                            {till3_})
                         .toDouble(),
                     2);
    EXPECT_DOUBLE_EQ(Scalar("select m.Quantity from tblCashroomTillMedia m join tblCashroom c on c.ID = m.CashroomID "
                            "where c.TillID = ?",
                            {till4})
                         .toDouble(),
                     5);
    EXPECT_EQ(Count("tblCashroomMedia"), 1);
    EXPECT_EQ(Count("tblCashroomTillMedia"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CashCounts, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
