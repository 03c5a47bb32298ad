// Every people object through its table on both engines, and what is particular to some:
// the clerk's till password never in clear, loads by number skipping deleted clerks, options.

#include "sales_fixture.h"

#include "objects/sales/clerk_clock.h"
#include "objects/tests/declared_checks.h"

namespace bv::test {
namespace {

class SalesRoundTrip : public SalesTest {};

TEST_P(SalesRoundTrip, EveryObjectSurvivesItsTableUnchanged)
{
    TClerkType owner;
    owner.LogicalID = 90;
    owner.Save();
    TClerk clerk;
    clerk.LogicalID = 91;
    clerk.Save();
    TClerkClock clock;
    clock.Clerk->Assign(&clerk);
    clock.ClockOn = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    clock.Save();
    auto ownedBy = [](auto* o) { return [o](auto& link) { link.Owner = o; }; };
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TJobCode>("job code"),
        RoundTrip<TClerkType>("clerk type"),
        RoundTrip<TClerkTypeAccessLevel>("access level link", ownedBy(&owner)),
        RoundTrip<TClerkTypeAccessArea>("access area link", ownedBy(&owner)),
        RoundTrip<TClerkTypeTagType>("tag type link", ownedBy(&owner)),
        RoundTrip<TClerkTypeTab>("tab link", ownedBy(&owner)),
        RoundTrip<TClerkTypeEventType>("event type link", ownedBy(&owner)),
        RoundTrip<TClerkTypeDepartment>("department link", ownedBy(&owner)),
        RoundTrip<TClerkTypeReportAccess>("report access link", ownedBy(&owner)),
        RoundTrip<TClerkTypePay>("clerk type pay"),
        RoundTrip<TClerk>("clerk"),
        RoundTrip<TClerkOption>("clerk option", ownedBy(&clerk)),
        RoundTrip<TClerkClock>("clock record"),
        RoundTrip<TClerkClockBreak>("clock break", ownedBy(&clock)),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblClerk", "IsDeleted = 'Y'"), 1) << "a removed clerk is only marked deleted";
    EXPECT_EQ(Count("tblClerkType", "IsDeleted = 'Y'"), 1);
}

TEST_P(SalesRoundTrip, TheTillPasswordIsReadableOnlyThroughTheKey)
{
    TClerk& clerk = AddClerk(12, "Ann", "4711'x");
    const QString raw = Scalar("select Password from tblClerk where ID = ?", {clerk.ID}).toString();
    EXPECT_FALSE(raw.isEmpty());
    EXPECT_FALSE(raw.contains("4711"));
    TClerk loaded;
    loaded.ID = clerk.ID;
    loaded.Load();
    EXPECT_EQ(loaded.Password, "4711'x");
    // Moved to another clerk's row or altered, it does not open.
    TClerk& other = AddClerk(13, "Bob", "x");
    Run("update tblClerk set Password = ? where ID = ?", {raw + "A", other.ID});
    loaded.ID = other.ID;
    loaded.Reload();
    EXPECT_TRUE(loaded.Password.isEmpty());
}

TEST_P(SalesRoundTrip, ClerksLoadByNumberOnlyWhileNotDeleted)
{
    TClerk& ann = AddClerk(12, "Ann");
    TClerk byNumber;
    byNumber.LogicalID = 12;
    byNumber.LoadByKey = true;
    byNumber.Load();
    EXPECT_EQ(byNumber.ID, ann.ID);
    EXPECT_EQ(ClerkDescriptionByLogicalID(12), "Ann");
    EXPECT_TRUE(ClerkLogicalIDExists(0, 12));
    EXPECT_TRUE(ClerkNameExists(0, "Ann"));
    EXPECT_FALSE(ClerkNameExists(ann.ID, "Ann"));

    ann.SetRemoved();
    ann.Save();
    TClerk again;
    again.LogicalID = 12;
    again.LoadByKey = true;
    again.Load();
    EXPECT_FALSE(again.DB()->IsLoaded());
    EXPECT_FALSE(ClerkLogicalIDExists(0, 12)) << "deleted clerks are ignored";
    EXPECT_EQ(ClerkCountRows(), 1) << "but still counted";
    EXPECT_TRUE(ClerkDescriptionByLogicalID(12).isEmpty());
}

TEST_P(SalesRoundTrip, OptionsKeepOneRowPerNumberAndReadAsTheirKind)
{
    TClerk& ann = AddClerk(12, "Ann");
    ann.SetOptionByID(206, "Y");
    ann.SetOptionByID(206, "N");
    ann.SetOptionByID(205, "2");
    ann.SetOptionByID(200, "yes");
    EXPECT_EQ(Count("tblClerkOption", "ClerkID = ? and OptionTypeID = 206", {ann.ID}), 1);
    TClerk loaded;
    loaded.ID = ann.ID;
    loaded.Load();
    EXPECT_FALSE(loaded.GetOptionByIDAsBoolean(206));
    EXPECT_TRUE(loaded.GetOptionByIDAsBoolean(200));
    EXPECT_EQ(loaded.GetOptionByIDAsInteger(205), 2);
    EXPECT_EQ(loaded.GetOptionByIDAsInteger(204), 0) << "a missing option reads 0";
    EXPECT_FALSE(loaded.GetOptionByIDAsBoolean(204));
}

TEST_P(SalesRoundTrip, JobCodeNumbersFillTheFirstGapUpTo155)
{
    for (int n : {1, 2, 4}) {
        TJobCode j;
        j.LogicalID = n;
        j.Save();
    }
    TJobCode next;
    EXPECT_EQ(next.GenerateLogicalID(), 3);
    EXPECT_TRUE(JobCodeLogicalIDExists(0, 4));
    Run("delete from tblJobCode");
    for (int n = 1; n <= 155; ++n)
        Run("insert into tblJobCode (LogicalID) values (?)", {n});
    TJobCode none;
    EXPECT_EQ(none.GenerateLogicalID(), 0);
    EXPECT_EQ(none.LogicalID, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesRoundTrip, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
