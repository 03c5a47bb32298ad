// Count-downs, the location-wide till updates that follow them, and the last drop of a till, on
// both database engines.

#include "db_test_engine.h"

#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "intake/stock_countdown.h"

namespace bv::test {
namespace {

class CountDowns : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterFrameworkProcedures();
        RegisterGatewayProcedures();
        SetBoDirector(director_.get());
        // Tills 7 and 8 at location 10, till 9 at location 20.
        Exec({"insert into tblTill (ID, LogicalID, LocationID) values (1, 7, 10)",
              "insert into tblTill (ID, LogicalID, LocationID) values (2, 8, 10)",
              "insert into tblTill (ID, LogicalID, LocationID) values (3, 9, 20)",
              "insert into tblStock (ID, PLU, ShortDescription) values (1, 412, 'Pie')"});
    }
    void TearDown() override
    {
        SetBoDirector(nullptr);
        DatabaseTest::TearDown();
    }
    // "till/type/text" of every till update, in the order added.
    QStringList Updates()
    {
        QStringList rows;
        auto q = RunQuery(Db(), "updates", {"select TillID, UpdateTypeID, IDList from tblTillUpdate order by ID"}, {});
        for (; !q->Eof(); q->Next())
            rows << QString("%1/%2/%3").arg(q->Field(0).AsInteger()).arg(q->Field(1).AsInteger()).arg(q->Field(2).AsString());
        return rows;
    }
    QVariant Quantity(int plu, int location)
    {
        return Scalar("select Quantity from tblstockcountdown where PLU = ? and LocationID = ?", {plu, location});
    }
};

TEST_P(CountDowns, EnablingStoresOneRowPerProductAndLocationAndTellsTheLocationsTills)
{
    ASSERT_TRUE(EnableStockCountDown(412, 10, 12));
    EXPECT_EQ(Quantity(412, 10).toInt(), 12);
    EXPECT_EQ(Updates(), QStringList({"1/9/412", "2/9/412"}));

    ASSERT_TRUE(EnableStockCountDown(412, 10, 5));
    EXPECT_EQ(Quantity(412, 10).toInt(), 5);
    EXPECT_EQ(Scalar("select count(*) from tblstockcountdown").toInt(), 1);
    EXPECT_EQ(Updates().size(), 4);

    ASSERT_TRUE(EnableStockCountDown(412, 20, 3));
    EXPECT_EQ(Quantity(412, 10).toInt(), 5) << "another location keeps its own count";
    EXPECT_EQ(Updates().last(), "3/9/412");
}

TEST_P(CountDowns, TheRemainingQuantityReadsAsTheTillShowsIt)
{
    EXPECT_EQ(StockCountDownText(412, 10), "Not enabled");
    ASSERT_TRUE(EnableStockCountDown(412, 10, 5));
    EXPECT_EQ(StockCountDownText(412, 10), "5 remaining(Pie)");
    EXPECT_EQ(StockCountDownText(412, 20), "Not enabled");
}

TEST_P(CountDowns, CancellingRemovesTheRowAndPostsTheStockAndDisplayUpdates)
{
    ASSERT_TRUE(EnableStockCountDown(412, 10, 5));
    ASSERT_TRUE(EnableStockCountDown(412, 20, 5));
    Exec({"delete from tblTillUpdate"});
    ASSERT_TRUE(CancelStockCountDown(412, 8));
    EXPECT_TRUE(Quantity(412, 10).isNull());
    EXPECT_EQ(Quantity(412, 20).toInt(), 5);
    EXPECT_EQ(Updates(), QStringList({"1/9/412", "2/9/412", "1/37/Countdown cancelled", "2/37/Countdown cancelled"}));

    EXPECT_FALSE(CancelStockCountDown(412, 44)) << "a till not set up";
    EXPECT_EQ(Updates().size(), 4);
}

TEST_P(CountDowns, TheLastDropOfATillOrTheDayStartWhenThereIsNone)
{
    const QDate today(2024, 3, 10);
    Exec({"insert into tblCashroom (TillID, LocationID, DropEnd) values (1, 10, '2024-03-09 22:15:00.000')",
          "insert into tblCashroom (TillID, LocationID, DropEnd) values (1, 10, '2024-03-08 23:00:00.000')",
          "insert into tblCashroom (TillID, LocationID, DropEnd) values (2, 10, '2024-03-10 01:00:00.000')"});
    const struct {
        int location, till;
        QString dayStart;
        QDateTime expected;
    } cases[] = {
        {10, 1, "083000a", QDateTime(QDate(2024, 3, 9), QTime(22, 15))},
        {10, 2, "083000a", QDateTime(QDate(2024, 3, 10), QTime(1, 0))},
        {10, 3, "083000a", QDateTime(today, QTime(8, 30))},
        {20, 1, "063000p", QDateTime(today, QTime(18, 30))},
        {20, 1, "0630p", QDateTime(today, QTime(0, 0))},
        {0, 0, "", QDateTime(today, QTime(0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLastDropByLocationTill(c.location, c.till, c.dayStart, today), c.expected)
            << c.location << "/" << c.till << " " << c.dayStart.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CountDowns, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
