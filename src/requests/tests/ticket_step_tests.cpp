// Database-mode tickets on each engine: enquiries, redemptions and returns of ride and token
// tickets, the redemption sale, and two tills redeeming the last ride at once.

#include "global_database_test.h"
#include "requests/ticket_step.h"

#include <thread>

namespace bv::test {
namespace {

class Tickets : public GlobalDatabaseTest {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("INSERT INTO tblTagStatus (ID, Description, IsActive) VALUES (1, 'Active', 'Y'), (2, 'Lost', 'N'), "
            "(8, 'Dated', 'Y')");
        Run("INSERT INTO tblLocation (ID, LogicalID, Description, Tokens) VALUES (10, 3, 'Rides', 5)");
        Run("INSERT INTO tblTill (ID, LogicalID, Description, LocationID) VALUES (1, 7, 'Gate', 10)");
        Run("INSERT INTO tblClerk (ID, LogicalID, FullName, ClerkTypeID) VALUES (4, 21, 'Ann', 1)");
        Run("INSERT INTO tblStock (ID, PLU, ShortDescription, Description) VALUES (9, 19790, 'Ride', 'Ride')");
    }
    void Tag(int number, int type, double balance, int status = 1)
    {
        Run("INSERT INTO tblTag (LogicalID, TagTypeID, TagStatusID, Balance) VALUES (?, ?, ?, ?)",
            {number, type, status, balance});
    }
    TTicketResult Ask(int operation, quint32 number)
    {
        TTicketRequest r;
        r.Operation = operation;
        r.Number = number;
        r.Till = 7;
        r.Clerk = 21;
        r.Now = QDateTime(QDate(2026, 3, 4), QTime(12, 0));
        return RunTicketStep(Db(), r);
    }
    double Balance(int number) { return Scalar("SELECT Balance FROM tblTag WHERE LogicalID = ?", {number}).toDouble(); }
};
INSTANTIATE_TEST_SUITE_P(Engines, Tickets, BV_DATABASE_ENGINES, EngineName);

TEST_P(Tickets, EnquiriesRedemptionsAndReturns)
{
    Tag(100, 65533, 3);
    Tag(101, 65533, 0.5);
    Tag(102, 65532, 7);
    Tag(103, 65534, 4);
    Tag(104, 65534, 5);
    Tag(105, 65533, 2, 2);
    struct Case {
        int operation;
        quint32 number;
        const char* text;
        double balance; // afterwards
    } cases[] = {
        {14, 1234, "Ticket#1234     Unknown         !", 0},
        {14, 105, "Ticket#105      Expired         !", 2},
        {14, 100, "Ticket#100      Rides 3", 3},
        {64511, 100, "Approved        Balance  2 Rides*  ", 2},
        {64511, 101, "NotApproved     Balance  0 Rides!! ", 0.5},
        // Unlimited rides: approved, the sale recorded, the balance left alone.
        {64511, 102, "Approved        Rides  Unlimited* ", 7},
        {64511, 103, "NotApproved     Balance  4Tokens!! ", 4},
        {64511, 104, "Approved        Balance  0Tokens*  ", 0},
        {64510, 100, "Ticket#100       Rides         3", 3},
    };
    int sales = 0;
    for (const Case& c : cases) {
        const TTicketResult r = Ask(c.operation, c.number);
        EXPECT_EQ(r.Text.toStdString(), c.text) << c.operation << " " << c.number;
        if (c.number != 1234) {
            EXPECT_DOUBLE_EQ(Balance(int(c.number)), c.balance) << c.operation << " " << c.number;
        }
        if (QByteArray(c.text).startsWith("Approved") || c.operation == 64510)
            ++sales;
    }
    EXPECT_EQ(QByteArray(cases[3].text).size(), 35);
    EXPECT_EQ(Count("tblSale", "SaleNumber = 14392"), sales);
    EXPECT_EQ(Count("tblSaleItem", "StockPLU = 19790 AND StockID = 9 AND ClerkID = 4"), sales);
    EXPECT_EQ(Count("tblSale", "SaleNumber = 14392 AND TillID = 1 AND LocationID = 10 AND ClerkID = 4"), sales);
}

TEST_P(Tickets, TwoTillsRedeemingTheLastRideGetOneApproval)
{
    for (int round = 0; round < 5; ++round) {
        const int number = 200 + round;
        Tag(number, 65533, 1);
        QString first, second;
        std::thread a([&] { first = Ask(64511, quint32(number)).Text; Db().CloseThreadConnection(); });
        std::thread b([&] { second = Ask(64511, quint32(number)).Text; Db().CloseThreadConnection(); });
        a.join();
        b.join();
        EXPECT_NE(first.startsWith(QLatin1String("Approved")), second.startsWith(QLatin1String("Approved")))
            << first.toStdString() << " / " << second.toStdString();
        EXPECT_DOUBLE_EQ(Balance(number), 0);
    }
    EXPECT_EQ(Count("tblSale", "SaleNumber = 14392"), 5);
}

} // namespace
} // namespace bv::test
