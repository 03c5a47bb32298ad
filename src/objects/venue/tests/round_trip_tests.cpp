// Every venue object through its table on both engines: insert, load by ID and by its
// alternate key, change, and the delete its thing asks for (logical or physical). Values are
// made from each declared column's kind, texts with quotes, percent signs and non-ASCII letters.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/location_type.h"
#include "objects/venue/occasion_type.h"
#include "objects/venue/organization.h"
#include "objects/venue/report_list.h"
#include "objects/venue/session.h"
#include "objects/venue/system_option.h"
#include "objects/venue/till_messages.h"
#include "objects/venue/till_table.h"
#include "objects/venue/till_update.h"
#include "objects/venue/vending.h"

namespace bv::test {
namespace {

class VenueRoundTrip : public VenueTest {};

TEST_P(VenueRoundTrip, EveryObjectSurvivesItsTableUnchanged)
{
    TTillTable table;
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TTill>("till"),
        RoundTrip<TTillPort>("till port"),
        RoundTrip<TTillPortCategory>("till port category", [](TTillPortCategory& c) { c.Selected = true; }),
        RoundTrip<TTerminalType>("terminal type"),
        RoundTrip<TPortType>("port type"),
        RoundTrip<TTillUpdate>("till update", [](TTillUpdate& u) { u.Updating = u.Priority % 2 ? "Y" : "N"; }),
        RoundTrip<TTillTable>("open table"),
        RoundTrip<TTillTableItem>("open table item", [&](TTillTableItem& i) { i.Table = &table; }),
        RoundTrip<TTillPrompt>("till prompt"),
        RoundTrip<TTillPriorityMessage>("priority message"),
        RoundTrip<TTillPriorityMessageAction>("priority message action"),
        RoundTrip<TTillMessageQueue>("message queue"),
        RoundTrip<TTextMessage>("text message"),
        RoundTrip<TOrganization>("organisation"),
        RoundTrip<TOrganizationOption>("organisation option"),
        RoundTrip<TOrganizationPriceLevel>("organisation price level"),
        RoundTrip<TOrganizationPeriod>("organisation period"),
        RoundTrip<TOrganizationMedia>("organisation media"),
        RoundTrip<TOrganizationTillPrompt>("organisation till prompt"),
        RoundTrip<TOrganizationStockCategory>("organisation stock override"),
        RoundTrip<TSystemOption>("system option"),
        RoundTrip<TVendingWorkstation>("vending workstation"),
        RoundTrip<TVendingCategory>("vending category"),
        RoundTrip<TOccasionType>("occasion type"),
        RoundTrip<TLocation>("location", [](TLocation& l) { l.IsDeleted = false; }),
        RoundTrip<TLocationType>("location type"),
        RoundTrip<TLocationTypeLocation>("location type member"),
        RoundTrip<TSeatAssignment>("seat assignment"),
        RoundTrip<TSeatAssignmentRange>("seat range"),
        RoundTrip<TLocationDetails>("location details"),
        RoundTrip<TLocationRule>("location rule", [](auto& l) { l.Selected = true; }),
        RoundTrip<TLocationPriceLevel>("location price level", [](auto& l) { l.Selected = true; }),
        RoundTrip<TLocationMemberType>("location member type", [](auto& l) { l.Selected = true; }),
        RoundTrip<TLocationClerkType>("location clerk type", [](auto& l) { l.Selected = true; }),
        RoundTrip<TLocationLocationType>("location's type"),
        RoundTrip<TLocationKeypad>("location keypad"),
        RoundTrip<TLocationMemberTypePriceLevel>("member type price level", [](auto& e) { e.Selected = true; }),
        RoundTrip<TLocationPriceLevelPeriod>("price level period", [](auto& p) {
            p.StartDayOfWeek = p.LinkedID % 7;
            p.EndDayOfWeek = 6;
        }),
        RoundTrip<TLocationKeypadPeriod>("keypad period", [](auto& p) {
            p.StartDayOfWeek = 6;
            p.EndDayOfWeek = p.LinkedID % 7;
        }),
        RoundTrip<TSession>("session"),
        RoundTrip<TReportList>("report list"),
        RoundTrip<TReportListReport>("report list node"),
    };
    table.LogicalID = 4;
    table.Save();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    EXPECT_EQ(Count("tblTill", "IsDeleted = 'Y'"), 1) << "a removed till is only marked deleted";
}

TEST_P(VenueRoundTrip, DeviceCredentialsAreNeverStoredInClear)
{
    TTill till;
    till.LogicalID = 101;
    till.DB_Password = "s3cret'pw";
    till.FTP_Password = "ftp-Pässword";
    till.SecurityCode = "4711";
    till.Save();
    auto q = RunQuery(Db(), "raw", {"select DB_Password, FTP_Password, SecurityCode from tblTill where ID = ?"}, {till.ID});
    ASSERT_FALSE(q->IsEmpty());
    for (int i = 0; i < 3; ++i) {
        const QString raw = q->Field(i).AsString();
        EXPECT_FALSE(raw.isEmpty());
        EXPECT_FALSE(raw.contains("s3cret") || raw.contains("Pässword") || raw.contains("4711")) << raw.toStdString();
    }
    TTill loaded;
    loaded.ID = till.ID;
    loaded.Load();
    EXPECT_EQ(loaded.DB_Password, "s3cret'pw");
    EXPECT_EQ(loaded.FTP_Password, "ftp-Pässword");
    EXPECT_EQ(loaded.SecurityCode, "4711");

    // A value moved to another column does not open there.
    Run("update tblTill set FTP_Password = DB_Password where ID = ?", {till.ID});
    loaded.Reload();
    EXPECT_TRUE(loaded.FTP_Password.isEmpty());
}

TEST_P(VenueRoundTrip, ModesReadBackAsTheirStoredIntegersSay)
{
    TTill till;
    till.LogicalID = 102;
    till.DrawerMode = dmNone;
    till.Save();
    EXPECT_EQ(Scalar("select DrawerModeID from tblTill where ID = ?", {till.ID}).toInt(), 3);
    Run("update tblTill set DrawerModeID = 2, JournalModeID = 9 where ID = ?", {till.ID});
    TTill loaded;
    loaded.ID = till.ID;
    loaded.Load();
    EXPECT_EQ(loaded.DrawerMode, dmAuto);
    EXPECT_EQ(loaded.JournalMode, jmOff) << "an unknown number reads as the first mode";
    loaded.SetJournalModeAsInteger(7);
    EXPECT_EQ(loaded.JournalMode, jmOff) << "an unknown number changes nothing";
}

TEST_P(VenueRoundTrip, OpenTableLoadsByNumberAndHoldingTillWithItsItems)
{
    TTillTable held;
    held.LogicalID = 7;
    held.TillLogicalID = 3;
    held.ActivateSubjects(true, false);
    for (int plu : {11, 12}) {
        TTillTableItem* item = held.Items->Add();
        item->PLU = plu;
    }
    held.Items->SetChanged();
    held.Save();
    TTillTable other;
    other.LogicalID = 7;
    other.TillLogicalID = 4;
    other.Save();
    EXPECT_EQ(Count("tblTableItem2", "TableID = ?", {held.ID}), 2);

    TTillTable byBoth;
    byBoth.ActivateSubjects(true, false);
    byBoth.LoadByKey = true;
    byBoth.LogicalID = 7;
    byBoth.TillLogicalID = 3;
    byBoth.Load();
    EXPECT_EQ(byBoth.ID, held.ID);
    ASSERT_TRUE(byBoth.Items);
    EXPECT_EQ(byBoth.Items->GetCount(), 2);

    TTillTable byNumber;
    byNumber.LoadByKey = true;
    byNumber.LogicalID = 7;
    byNumber.Load();
    EXPECT_TRUE(byNumber.DB()->IsLoaded());
}

TEST_P(VenueRoundTrip, QueuedMessageKeepsAnyBytes)
{
    TTillMessageQueue message;
    message.TillLogicalID = 3;
    message.MessageString = QByteArray("it's\0here", 9);
    message.Save();
    TTillMessageQueue loaded;
    loaded.ID = message.ID;
    loaded.Load();
    EXPECT_EQ(loaded.MessageString, message.MessageString);
    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Count("tblTillMessageQueue"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, VenueRoundTrip, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
