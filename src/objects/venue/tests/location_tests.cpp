// Locations and what hangs on them: the till updates a save posts, what a delete unlinks,
// weekly periods in force at given times, seat ranges and their clashes, and links that
// follow comma-separated lists and refuse things that do not exist.

#include "venue_fixture.h"

#include "objects/venue/location_type.h"
#include "objects/venue/till.h"
#include "objects/week_days.h"

namespace bv::test {
namespace {

class Locations : public VenueTest {
protected:
    int Till(int logicalID, int locationID, int seatAssignmentID = 0)
    {
        TTill t;
        t.LogicalID = logicalID;
        t.LocationID = locationID;
        t.SeatAssignmentID = seatAssignmentID;
        t.Save();
        return t.ID;
    }
};

TEST_P(Locations, SavePostsTheAskedUpdatesInOrderForItsTills)
{
    TLocation bar;
    bar.LogicalID = 5;
    bar.Save();
    const int a = Till(101, bar.ID), b = Till(102, bar.ID);
    Till(103, 0);
    TakeUpdates();

    bar.UpdateKind10 = bar.UpdateKind11 = bar.UpdateKind12 = bar.UpdateKind5 = true;
    bar.SetChanged();
    EXPECT_TRUE(bar.Save());
    const std::vector<Row> expected = {{a, 11, "", 0}, {b, 11, "", 0}, {a, 5, "", 0}, {b, 5, "", 0},
                                       {a, 12, "", 0}, {b, 12, "", 0}, {a, 10, "", 0}, {b, 10, "", 0}};
    EXPECT_EQ(TakeUpdates(), expected);
    EXPECT_FALSE(bar.UpdateKind11 || bar.UpdateKind5 || bar.UpdateKind12 || bar.UpdateKind10);

    bar.UpdateKind21 = bar.UpdateKind12 = true;
    bar.Save();
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{a, 21, "", 0}, {b, 21, "", 0}})) << "kind 21 stands alone";

    bar.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "nothing asked, nothing posted";
}

TEST_P(Locations, DeleteMarksTheRowAndUnlinksTypesPendingEventsAndEventTypes)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblEvent (ID integer PRIMARY KEY, ProgressStateID integer, TimeStart timestamp, TimeEnd timestamp)",
          "CREATE TABLE IF NOT EXISTS tblEventLocation (EventID integer, LocationID integer)",
          "CREATE TABLE IF NOT EXISTS tblEventTypeLocation (EventTypeID integer, LocationID integer)"});
    TLocationType type;
    type.LogicalID = 1;
    type.Description = "Bars";
    type.OrganizationID = 1;
    type.Save();
    TLocation bar;
    bar.LogicalID = 5;
    bar.LongDescription = "Main bar";
    bar.ActivateSubjects(true, false);
    ASSERT_NE(bar.LocationTypes->AddStubByID(1), nullptr);
    bar.LocationTypes->SetChanged();
    bar.Save();
    type.Reload();
    EXPECT_EQ(type.ItemDescriptions, "Main bar") << "saving the location writes its type's names again";

    Run("insert into tblEvent (ID, ProgressStateID) values (1, 0), (2, 1)");
    Run("insert into tblEventLocation (EventID, LocationID) values (1, ?), (2, ?)", {bar.ID, bar.ID});
    Run("insert into tblEventTypeLocation (EventTypeID, LocationID) values (3, ?)", {bar.ID});

    TLocation gone;
    gone.ID = bar.ID;
    gone.Load();
    gone.SetRemoved();
    gone.Save();
    EXPECT_EQ(Count("tblLocation", "ID = ? and IsDeleted = 'Y'", {bar.ID}), 1) << "the row stays, marked deleted";
    EXPECT_EQ(Count("tblLocationLocationType", "LocationID = ?", {bar.ID}), 0);
    EXPECT_EQ(Count("tblEventTypeLocation", "LocationID = ?", {bar.ID}), 0);
    EXPECT_EQ(Count("tblEventLocation", "LocationID = ?", {bar.ID}), 1) << "the link to the started event is kept";
    EXPECT_EQ(Count("tblEventLocation", "EventID = 2"), 1);
}

TEST_P(Locations, EventQueriesExcludeTheGivenEventInsideTheirSubSelect)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblEvent (ID integer PRIMARY KEY, ProgressStateID integer, TimeStart timestamp, TimeEnd timestamp)",
          "CREATE TABLE IF NOT EXISTS tblEventLocation (EventID integer, LocationID integer)"});
    TLocation bar;
    bar.LogicalID = 5;
    bar.Save();
    const QDateTime nine(QDate(2026, 5, 1), QTime(9, 0)), five(QDate(2026, 5, 1), QTime(17, 0));
    Run("insert into tblEvent (ID, ProgressStateID, TimeStart, TimeEnd) values (5, 1, ?, ?), (6, 0, ?, ?)",
        {nine, five, nine, five});
    Run("insert into tblEventLocation (EventID, LocationID) values (5, ?), (6, ?)", {bar.ID, bar.ID});
    EXPECT_TRUE(bar.IsInOpenEvent());
    EXPECT_FALSE(bar.IsInOpenEventExc(5)) << "its one open event is excluded";
    EXPECT_TRUE(bar.IsInOpenEventExc(6));
    EXPECT_EQ(bar.GetFirstEventLocationIn(0, 0, nine.addSecs(3600), five.addSecs(-3600)), 6);
    EXPECT_EQ(bar.GetFirstEventLocationIn(6, 0, nine, five), 0);
    EXPECT_EQ(bar.GetFirstEventLocationIn(0, 0, nine.addSecs(-60), five), 0) << "a pending event must span the dates";
    EXPECT_FALSE(bar.CalculatedAvailableDuringPeriod(five.addSecs(-60), five.addSecs(3600)));
    EXPECT_TRUE(bar.CalculatedAvailableDuringPeriod(five, five.addSecs(3600))) << "touching ends do not overlap";
}

// 2026-03-04 is a Wednesday (day 3).
QDateTime On(int day, int h, int m) { return QDateTime(QDate(2026, 3, 1).addDays(day), QTime(h, m)); }

TEST_P(Locations, PeriodsInForceAtGivenTimes)
{
    struct P {
        int linked, startDay, endDay;
        QTime start, end;
        bool enabled;
    };
    // Price level 7 all week from Sunday 00:00 to Saturday 23:59; 8 on Friday night into
    // Saturday; 9 for Wednesday lunch, overlapping 7; 10 switched off; 11 ends on Saturday.
    const P periods[] = {
        {7, 0, 6, QTime(0, 0), QTime(23, 59), true},  {8, 5, 6, QTime(22, 0), QTime(2, 0), true},
        {9, 3, 3, QTime(11, 30), QTime(14, 30), true}, {10, 3, 3, QTime(12, 0), QTime(13, 0), false},
        {11, 4, 6, QTime(18, 0), QTime(23, 59), true},
    };
    TLocation bar;
    bar.LogicalID = 5;
    bar.ActivateSubjects(true, false);
    for (const P& p : periods) {
        auto* period = bar.PriceLevelPeriods->Add();
        period->LinkedID = p.linked;
        period->StartDayOfWeek = p.startDay;
        period->EndDayOfWeek = p.endDay;
        period->StartTime = p.start;
        period->EndTime = p.end;
        period->Enabled = p.enabled;
    }
    bar.PriceLevelPeriods->SetChanged();
    bar.Save();

    TLocation loaded;
    loaded.ID = bar.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    ASSERT_EQ(loaded.PriceLevelPeriods->GetCount(), 5);
    const std::pair<QDateTime, int> cases[] = {
        {On(0, 0, 0), 7},    {On(1, 9, 0), 7},    {On(3, 11, 29), 7},  {On(3, 11, 30), 9},  {On(3, 12, 30), 9},
        {On(3, 14, 31), 7},  {On(4, 18, 0), 11},  {On(5, 22, 0), 8},   {On(5, 21, 59), 11}, {On(6, 1, 0), 8},
        {On(6, 2, 1), 11},   {On(6, 23, 59), 11}, {On(2, 23, 59), 7},
    };
    for (auto [at, level] : cases) {
        const auto* p = loaded.PriceLevelPeriods->ActivePeriodAt(at);
        EXPECT_EQ(p ? p->LinkedID : 0, level) << at.toString(Qt::ISODate).toStdString();
    }

    // Keypads follow the same periods: one Monday to Friday, one on Saturdays only.
    TmgrLocationKeypadPeriod keypads;
    keypads.Location = &bar;
    for (auto [keypad, s, e] : {std::tuple{1, 1, 5}, std::tuple{2, 6, 0}}) {
        auto* k = keypads.Add();
        k->LinkedID = keypad;
        k->StartDayOfWeek = s;
        k->EndDayOfWeek = e;
        k->EndTime = QTime(23, 59);
    }
    keypads.SetChanged();
    keypads.Save();
    TmgrLocationKeypadPeriod stored;
    stored.Location = &bar;
    stored.Load();
    for (int day = 0; day < 7; ++day) {
        const auto* k = stored.ActivePeriodAt(On(day, 12, 0));
        EXPECT_EQ(k ? k->LinkedID : 0, day == 6 || day == 0 ? 2 : 1) << "day " << day;
    }
}

TEST_P(Locations, PeriodChecksKeepStoredIDsAndRefuseDaysOutsideTheWeek)
{
    TmgrLocationPriceLevelPeriod periods;
    const std::tuple<int, int, QTime, QTime> rows[] = {{3, 5, QTime(9, 0), QTime(17, 0)}, {3, 5, QTime(11, 0), QTime(17, 0)},
                                                       {1, 3, QTime(0, 0), QTime(9, 59)}, {1, 3, QTime(0, 0), QTime(10, 1)},
                                                       {4, 6, QTime(0, 0), QTime(1, 0)}};
    for (auto [s, e, start, end] : rows) {
        auto* p = periods.Add();
        std::tie(p->StartDayOfWeek, p->EndDayOfWeek, p->StartTime, p->EndTime) = std::tie(s, e, start, end);
    }
    periods.SetChanged();
    periods.Save();
    const QDateTime wednesdayTen = On(3, 10, 0);
    periods.SetValidCreatePeriods(wednesdayTen);
    periods.SetValidRemovePeriods(wednesdayTen);
    const int create[] = {0, 2, 2, 0, 0}, remove[] = {0, 2, 2, 0, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(periods.GetItem(i)->ID, 0) << "a stored period keeps its ID";
        EXPECT_EQ(periods.GetItem(i)->CreateState, create[i]) << i;
        EXPECT_EQ(periods.GetItem(i)->RemoveState, remove[i]) << i;
    }

    EXPECT_EQ(GetActiveDays(3, 9), "3,4,5,6,0,1,2") << "an end day past Saturday still ends";
    TLocationKeypadPeriod bad;
    bad.EndDayOfWeek = 9;
    EXPECT_FALSE(bad.Save());
    EXPECT_EQ(Count("tblLocationKeypadPeriod"), 0);
    EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_P(Locations, SeatRangesAreCheckedAndClashesListed)
{
    const std::tuple<const char*, const char*, const char*> ranges[] = {
        {"A1", "A9", ""}, {"A9", "B0", ""}, {"1", "101", ""}, {"1", "102", "(1 102)"}, {"5", "1", "(5 1)"}, {"7", "7", ""}};
    for (auto [start, end, text] : ranges) {
        TSeatAssignmentRange r;
        r.RangeStartQty = start;
        r.RangeEndQty = end;
        EXPECT_EQ(r.CheckRange(), text) << start << " " << end;
    }

    TLocation bar;
    bar.LogicalID = 5;
    bar.Save();
    TSeatAssignment scheme;
    scheme.Description = "Stand";
    scheme.ActivateSubjects(true, false);
    for (auto [start, end] : {std::pair{"A1", "A9"}, std::pair{"A5", "B2"}, std::pair{"B0", "B5"}, std::pair{"1", "200"},
                              std::pair{"C1", "C3"}}) {
        TSeatAssignmentRange* r = scheme.SeatRanges->Add();
        r->RangeStartQty = start;
        r->RangeEndQty = end;
    }
    scheme.SeatRanges->SetChanged();
    EXPECT_FALSE(scheme.Save());
    EXPECT_EQ(Count("tblSeatAssignment"), 0) << "a scheme with bad ranges writes nothing";
    const QStringList messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1);
    for (const char* part : {"Seat range must be limited to 100 options (1 200)", "(A1 A9) and (A5 B2)", "(A5 B2) and (B0 B5)"})
        EXPECT_TRUE(messages[0].contains(part)) << part << " in " << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("(C1 C3)"));

    scheme.SeatRanges->GetItem(1)->SetRemoved();
    scheme.SeatRanges->GetItem(3)->SetRemoved();
    scheme.RowRanges->Add()->RangeStartQty = "1";
    scheme.RowRanges->GetItem(0)->RangeEndQty = "9";
    scheme.RowRanges->SetChanged();
    ASSERT_TRUE(scheme.Save());
    EXPECT_EQ(Count("tblSeatAssignmentRange", "SeatAssignmentID = ?", {scheme.ID}), 4);

    // Switching the rows off deletes their ranges; the change reaches the location's and a till's tills.
    bar.SeatAssignment->ID = scheme.ID;
    bar.SetChanged();
    bar.Save();
    const int atBar = Till(101, bar.ID), own = Till(102, 0, scheme.ID);
    Till(103, 0);
    TakeUpdates();
    scheme.RowEnabled = false;
    scheme.LocationUpdatePending = true;
    scheme.SetChanged();
    EXPECT_TRUE(scheme.Save());
    EXPECT_EQ(Count("tblSeatAssignmentRange", "RangeType = 'R'"), 0);
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{atBar, 8, "", 0}, {own, 8, "", 0}}));
    scheme.Save();
    EXPECT_TRUE(TakeUpdates().empty()) << "an unchanged scheme posts nothing";
}

TEST_P(Locations, LinksFollowListsAndRefuseWhatDoesNotExist)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblRule (ID integer PRIMARY KEY, LogicalID integer, Description text)",
          "CREATE TABLE IF NOT EXISTS tblMemberType (ID integer PRIMARY KEY, LogicalID integer, Description text)"});
    Run("insert into tblRule (ID, LogicalID) values (30, 3), (50, 5), (120, 12)");
    Run("insert into tblMemberType (ID, LogicalID) values (20, 2), (50, 5), (90, 9)");
    TLocation bar;
    bar.LogicalID = 5;
    bar.ActivateSubjects(true, false);
    bar.Rules->SetLogicalIDList("3,5");
    bar.MemberTypePriceLevels->SetLogicalIDList("2:14,5:C");
    bar.Save();

    TLocation loaded;
    loaded.ID = bar.ID;
    loaded.Load();
    loaded.ActivateSubjects(true, false);
    EXPECT_EQ(loaded.Rules->GetLogicalIDList(), "3,5");
    EXPECT_EQ(loaded.MemberTypePriceLevels->GetLogicalIDList(), "2:14,5:C");
    loaded.Rules->SetLogicalIDList("3,12,3,abc,0");
    loaded.MemberTypePriceLevels->SetLogicalIDList("2:15,9:D,x:14,2:3:4");
    loaded.Save();
    EXPECT_EQ(Count("tblLocationRule", "LocationID = ?", {bar.ID}), 2);
    EXPECT_EQ(Count("tblLocationRule", "RuleID = 120"), 1);
    EXPECT_EQ(Count("tblLocationMemberTypePriceLevel", "MemberTypeID = 20 and PriceLevelID = 15"), 1);
    EXPECT_EQ(Count("tblLocationMemberTypePriceLevel", "MemberTypeID = 90 and PriceLevelType = 'D'"), 1);
    EXPECT_EQ(Count("tblLocationMemberTypePriceLevel", "MemberTypeID = 50"), 0);

    // Member and clerk types that do not exist are refused, never stored with ID 0.
    TakeMessages();
    EXPECT_EQ(loaded.MemberTypes->AddStubByID(7), nullptr);
    EXPECT_EQ(loaded.ClerkTypes->AddStubByID(4), nullptr) << "no clerk types at all";
    EXPECT_EQ(loaded.MemberTypePriceLevels->AddMemberTypePriceLevelStubByID(7, ptOpenDrawer, 0), nullptr);
    EXPECT_EQ(TakeMessages().size(), 3u);
    ASSERT_NE(loaded.MemberTypes->AddStubByID(9), nullptr);
    loaded.MemberTypes->SetChanged();
    loaded.Save();
    EXPECT_EQ(Count("tblLocationMemberType", "MemberTypeID = 0"), 0);
    EXPECT_EQ(Count("tblLocationMemberType", "MemberTypeID = 90"), 1);
    EXPECT_EQ(Count("tblLocationMemberTypePriceLevel", "MemberTypeID = 0"), 0);

    // Sale numbers to price levels: the selected links in ID order.
    loaded.PriceLevels->SetLogicalIDList("7,3,9");
    loaded.Save();
    TLocation again;
    again.ID = bar.ID;
    again.Load();
    again.ActivateSubjects(true, false);
    const std::pair<int, int> numbers[] = {{1, 3}, {2, 7}, {3, 9}, {4, 1}, {0, 1}, {49, 49}, {50, 50}, {25, 1}, {42, 1}};
    for (auto [n, id] : numbers)
        EXPECT_EQ(again.PriceLevels->IDByActiveIndex(n), id) << n;
    again.PriceLevels->GetItem(0)->Selected = false;
    EXPECT_EQ(again.PriceLevels->IDByActiveIndex(1), 7) << "an unselected link is skipped";
}

TEST_P(Locations, DefaultsCopiesAndTexts)
{
    TLocation fresh;
    EXPECT_EQ(fresh.ClerkMode, cmSingle);
    EXPECT_EQ(fresh.IdleMode, imtAuto);
    EXPECT_EQ(fresh.CashHigh, 2000000001);
    EXPECT_EQ(fresh.HeaderText, "Enter Printer Header Here");
    EXPECT_EQ(fresh.GetMemberLookupModeAsInteger(), 1);
    fresh.SetMemberLookupModeAsInteger(0);
    EXPECT_EQ(fresh.MemberLookupMode, mluExists);
    fresh.Description = "Main Bar #2";
    EXPECT_EQ(fresh.LocationColumnName(), "Location_Main_Bar_2");
    fresh.TextParameters = "<HEADER><venue>North</VENUE></header>";
    fresh.SetHeaderTrailerParameters("->Venue<- and ->Venue<-, ->Missing<-", "plain", "");
    EXPECT_EQ(fresh.HeaderText, "North and North, ");
    EXPECT_EQ(fresh.TrailerText, "plain");

    fresh.LogicalID = 10;
    fresh.ActivateSubjects(true, false);
    fresh.PriceLevels->SetLogicalIDList("4,6");
    fresh.Details->CompanyName = "Bar Ltd";
    fresh.Save();
    Run("update tblLocation set ClerkMode = 'X', DataInputMode = 'X', IdleMode = 'X' where ID = ?", {fresh.ID});

    TLocation source;
    source.ID = fresh.ID;
    source.Load();
    EXPECT_EQ(source.ClerkMode, cmOff);
    EXPECT_EQ(source.DataInputMode, diNone);
    EXPECT_EQ(source.IdleMode, imtAuto);
    TLocation copy;
    copy.LogicalID = 11;
    copy.Description = "Copy";
    copy.AssignCopyData(&source);
    copy.Save();
    EXPECT_EQ(copy.Description, "Copy") << "identity fields stay the copy's";
    EXPECT_EQ(Count("tblLocation", "ID = ? and ClerkMode = 'N'", {copy.ID}), 1);
    EXPECT_EQ(Count("tblLocationPriceLevel", "LocationID = ?", {copy.ID}), 2);
    EXPECT_EQ(Count("tblLocationPriceLevel", "LocationID = ?", {fresh.ID}), 2) << "the template keeps its links";
    EXPECT_EQ(Count("tblLocationDetails", "LocationID = ? and CompanyName = 'Bar Ltd'", {copy.ID}), 1);
    EXPECT_EQ(LocationPriceLevelIDListByID(copy.ID), "4,6");
    EXPECT_TRUE(LocationNameExists(0, "Copy"));
    EXPECT_FALSE(LocationNameExists(copy.ID, "Copy"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Locations, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
