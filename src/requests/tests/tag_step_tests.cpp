// The database-mode member step on each engine: tag top-ups (new tickets by the ride threshold,
// token top-ups, renewals), tickets bound to the event at the till, the history rows of balance
// changes, and look-ups by code.

#include "global_database_test.h"
#include "objects/venue/object_caches.h"
#include "requests/tag_step.h"
#include "requests/ticket_step.h"

namespace bv::test {
namespace {

const QDateTime kNow(QDate(2026, 3, 4), QTime(12, 0));

class TagStep : public GlobalDatabaseTest {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("INSERT INTO tblOrganization (ID, Description) VALUES (1, 'Park')");
        Run("INSERT INTO tblOrganizationOption (OrganizationID, OptionTypeID, Value) VALUES (1, 220, '3')");
        Run("INSERT INTO tblDepartment (ID, Description, OrganizationID) VALUES (1, 'Rides', 1)");
        Run("INSERT INTO tblLocation (ID, LogicalID, Description, DepartmentID, Tokens) VALUES (10, 3, 'Rides', 1, 5)");
        Run("INSERT INTO tblTill (ID, LogicalID, Description, LocationID, Version) VALUES (1, 7, 'Gate', 10, 650)");
        Run("INSERT INTO tblClerk (ID, LogicalID, FullName, ClerkTypeID) VALUES (4, 21, 'Ann', 1)");
        Run("INSERT INTO tblStock (ID, PLU, ShortDescription, Description) VALUES (9, 19790, 'Ride', 'Ride')");
        Run("INSERT INTO tblTagStatus (ID, Description, IsActive) VALUES (1, 'Active', 'Y'), (7, 'Event', 'Y'), "
            "(8, 'Dated', 'Y'), (9, 'Event type', 'Y')");
        Run("INSERT INTO tblSystemOption (ID, Value) VALUES (106, '060000a'), (257, '10000')");
    }
    // The till the step loads stays out of the caches the next tests read.
    void TearDown() override
    {
        ClearObjectCaches();
        GlobalDatabaseTest::TearDown();
    }
    void Tag(int number, int type, double balance, int status = 1, const QString& code = {}, int event = 0,
             int eventType = 0)
    {
        Run("INSERT INTO tblTag (LogicalID, TagTypeID, TagStatusID, Balance, Code, EventID, EventTypeID, StartDate, "
            "EndDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {number, type, status, balance, code, event, eventType, kNow.addDays(-5), kNow.addDays(-1)});
    }
    TTagStepResult Step(int operation, quint32 number, quint32 topUp = 0, const QByteArray& code = {})
    {
        TTagStepRequest r;
        r.Operation = operation;
        r.Member = number;
        r.Code = code;
        r.TopUp = topUp;
        r.Till = 7;
        r.Clerk = 21;
        r.Now = kNow;
        AreaStruct location{};
        return RunTagStep(Db(), r, location, {});
    }
    QVariant Field(const char* column, int number)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM tblTag WHERE LogicalID = ?").arg(QLatin1String(column)), {number});
    }
};
INSTANTIATE_TEST_SUITE_P(Engines, TagStep, BV_DATABASE_ENGINES, EngineName);

TEST_P(TagStep, TopUpsMakeRenewAndFillTokenTickets)
{
    // Option 257 "10000" is above 5000 as a number: a new token ticket holding the amount, for
    // the organisation's three days; above it, 12000 is an unlimited-ride ticket until the end of
    // the day (06:00 next morning, the request being after today's).
    Step(19792, 5000, 20);
    EXPECT_EQ(Field("TagTypeID", 5000).toInt(), 65534);
    EXPECT_EQ(Field("TagStatusID", 5000).toInt(), 8);
    EXPECT_DOUBLE_EQ(Field("Balance", 5000).toDouble(), 20);
    EXPECT_EQ(Field("Name", 5000).toString(), QStringLiteral("Token 5000"));
    EXPECT_EQ(Field("EndDate", 5000).toDateTime(), kNow.addDays(3));
    Step(19792, 12000, 20);
    EXPECT_EQ(Field("TagTypeID", 12000).toInt(), 65532);
    EXPECT_DOUBLE_EQ(Field("Balance", 12000).toDouble(), 0);
    EXPECT_EQ(Field("EndDate", 12000).toDateTime().time(), QTime(5, 59, 59, 999));

    // A token ticket takes the amount; an expired dated one is renewed to exactly the amount;
    // ride tickets are left alone, expired or not.
    Tag(600, 65534, 4);
    Tag(601, 65534, 9, 8);
    Tag(602, 65533, 2, 8);
    Step(19792, 600, 6);
    Step(19792, 601, 6);
    Step(19792, 602, 6);
    EXPECT_DOUBLE_EQ(Field("Balance", 600).toDouble(), 10);
    EXPECT_DOUBLE_EQ(Field("Balance", 601).toDouble(), 6);
    EXPECT_EQ(Field("EndDate", 601).toDateTime(), kNow.addDays(3));
    EXPECT_DOUBLE_EQ(Field("Balance", 602).toDouble(), 2);
    EXPECT_EQ(Field("EndDate", 602).toDateTime(), kNow.addDays(-1));

    // Each balance change has its history row with the clerk and the till.
    EXPECT_EQ(Count("tblTagHistory", "ClerkID = 4 AND TillLogicalID = 7"), 3);
    EXPECT_EQ(Count("tblTagHistory", "PointsBefore = 4 AND Amount = 6 AND PointsAfter = 10"), 1);
    EXPECT_EQ(Count("tblTagHistory", "PointsBefore = 0 AND Amount = 6 AND PointsAfter = 6"), 1);
    // A top-up sends nothing to the till.
    EXPECT_TRUE(Step(19792, 600, 1).TicketText.isEmpty());
}

TEST_P(TagStep, EventBoundTicketsCountOnlyAtTheirEvent)
{
    Run("INSERT INTO tblEventType (ID, Description) VALUES (30, 'Concert'), (31, 'Game')");
    Run("INSERT INTO tblEvent (ID, Description, EventTypeID, ProgressStateID) VALUES (50, 'Tonight', 30, 1)");
    Run("INSERT INTO tblEventLocation (EventID, LocationID) VALUES (50, 10)");
    Tag(700, 65533, 3, 7, {}, 50);
    Tag(701, 65533, 3, 7, {}, 51);
    Tag(702, 65533, 3, 9, {}, 0, 30);
    Tag(703, 65533, 3, 9, {}, 0, 31);
    const struct {
        quint32 number;
        const char* text;
    } cases[] = {
        {700, "Ticket#700      Rides 3"},
        {701, "Ticket#701      Expired         !"},
        {702, "Ticket#702      Rides 3"},
        {703, "Ticket#703      Expired         !"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Step(14, c.number).TicketText.toStdString(), c.text) << c.number;
    // A redemption records its sale and the history row of the change.
    EXPECT_EQ(Step(64511, 700).TicketText.toStdString(), "Approved        Balance  2 Rides*  ");
    EXPECT_EQ(Count("tblTagHistory", "PointsBefore = 3 AND Amount = -1 AND PointsAfter = 2 AND ClerkID = 4 AND SaleID = "
                                     "(SELECT MIN(ID) FROM tblSale WHERE SaleNumber = 14392)"),
              1);
}

TEST_P(TagStep, LookUpsByNumberAndByCode)
{
    Run("INSERT INTO tblMemberType (ID, LogicalID, Description, RedemptionRate) VALUES (20, 2, 'Gold', 12.7)");
    Run("INSERT INTO tblDepartmentmemberType (DepartmentID, MemberTypeID) VALUES (1, 20)");
    Run("INSERT INTO tblMember (ID, LogicalID, NameLast, MemberTypeID, PointsObtained) VALUES (1, 11, 'Gold', 20, 40)");
    Run("INSERT INTO tblTag (LogicalID, Name, Code, TagTypeID, TagStatusID, MemberID, Balance) VALUES "
        "(800, 'BAND', 'AB12', 5, 1, 1, 2.5), (801, 'RIDE', NULL, 65533, 1, 0, 4)");
    const TTagStepResult byCode = Step(16, 0, 0, "AB12");
    ASSERT_EQ(byCode.Entries.size(), 1u);
    EXPECT_EQ(byCode.Entries[0].Record.MemberID, 800u);
    EXPECT_STREQ(byCode.Entries[0].Record.Name, "BAND");
    EXPECT_EQ(byCode.Entries[0].Record.MemberType, 2);
    EXPECT_EQ(byCode.Entries[0].Record.Balance, 250);
    EXPECT_DOUBLE_EQ(byCode.Entries[0].Record.Points, 40);
    EXPECT_EQ(byCode.Ratio, 12);
    // A ride ticket looked up: its rides as points, no balance.
    const TTagStepResult ride = Step(0, 801);
    ASSERT_EQ(ride.Entries.size(), 1u);
    EXPECT_DOUBLE_EQ(ride.Entries[0].Record.Points, 4);
    EXPECT_EQ(ride.Entries[0].Record.Balance, 0);
    // An unknown code: an entry of number 0, which the tills never get.
    const TTagStepResult none = Step(16, 0, 0, "ZZ");
    ASSERT_EQ(none.Entries.size(), 1u);
    EXPECT_EQ(none.Entries[0].Record.MemberID, 0u);
    EXPECT_EQ(none.Entries[0].Record.ID, 0);
}

} // namespace
} // namespace bv::test
