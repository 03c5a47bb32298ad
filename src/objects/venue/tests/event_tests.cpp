// Events and their kin on both engines: every object through its table, the life cycle of an
// event on a small site (each start and stop one transaction), and the takings by till, clerk
// and media as sale submission adds them.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "framework/procedure_registry.h"
#include "objects/venue/country.h"
#include "objects/venue/date_range.h"
#include "objects/venue/event.h"
#include "objects/venue/event_takings.h"
#include "objects/venue/extra_data.h"
#include "objects/venue/historical_event_group.h"
#include "objects/venue/system_option.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

class EventTest : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterEventProcedures();
    }
};

TEST_P(EventTest, EveryObjectSurvivesItsTableUnchanged)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TEvent>("event"),
        RoundTrip<TEventLocation>("event location", [](TEventLocation& l) { l.UnitType = "C"; }),
        RoundTrip<TEventHistory>("run period"),
        RoundTrip<TEventType>("event type"),
        RoundTrip<TEventTypeStock>("event type stock"),
        RoundTrip<TEventTypeLocation>("event type location"),
        RoundTrip<TEventTypeAttribute>("event type attribute"),
        RoundTrip<THistoricalEventGroup>("historical event group"),
        RoundTrip<TEventTillClerkMedia>("takings"),
        RoundTrip<TEventAttribute>("event attribute"),
        RoundTrip<TEventAttributeValue>("event attribute value"),
        RoundTrip<TExtraData>("extra data"),
        RoundTrip<TDateTimeRange>("date range"),
        RoundTrip<TCountry>("country"),
        RoundTrip<TCountryState>("country state"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(EventTest, StoredValuesReadBackAsTheirRulesSay)
{
    Run("insert into tblEvent (LogicalID, ProgressStateID) values (70, 7)");
    TEvent odd;
    odd.LogicalID = 70;
    odd.LoadByKey = true;
    odd.Load();
    ASSERT_TRUE(odd.DB()->IsLoaded());
    EXPECT_EQ(odd.ProgressState, esPending) << "an unknown state reads as pending";
    EXPECT_EQ(odd.GetProgressStateAsString(), "Pending");

    TEventType type;
    EXPECT_EQ(type.StartTime.time(), QTime(4, 0, 0));
    EXPECT_EQ(type.EndTime.time(), QTime(3, 59, 59));

    TEventTypeStock stock;
    stock.PerPersonAmount = 1.25;
    stock.Save();
    ASSERT_NE(stock.ID, 0);
    stock.PerPersonAmount = 0;
    stock.SetChanged();
    stock.Save();
    EXPECT_EQ(Count("tblEventTypeStock"), 0) << "a zero amount deletes the row";

    TEventTillClerkMedia takings;
    takings.Qty = 3;
    takings.Amount = 12.499;
    takings.Save();
    EXPECT_DOUBLE_EQ(Scalar("select Amount from tblEventTillClerkMedia").toDouble(), 12.50);

    for (int n : {1, 2, 4})
        Run("insert into tblDateRange (LogicalID) values (?)", {n});
    TDateTimeRange range;
    ASSERT_TRUE(range.GenerateLogicalID());
    EXPECT_EQ(range.LogicalID, 3);

    TCountryState state;
    state.Abbreviation = "NSW";
    state.Name = "New South Wales";
    EXPECT_EQ(state.DisplayString(), "NSW - New South Wales");
}

TEST_P(EventTest, RemovedChildrenGoOnlyWithTheParentsSave)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblCountryCashMedia (ID integer PRIMARY KEY, CountryID integer, CashMediaID integer)"});
    TCountry country;
    country.Code = "AU";
    country.Save();
    Run("insert into tblCountryCashMedia (ID, CountryID, CashMediaID) values (1, ?, 4)", {country.ID});
    country.SetRemoved();
    EXPECT_EQ(Count("tblCountryCashMedia"), 1) << "a removal not yet saved keeps the cash media";
    country.SetUnRemoved();
    country.SetRemoved();
    country.Save();
    EXPECT_EQ(Count("tblCountryCashMedia"), 0);
    EXPECT_EQ(Count("tblCountry"), 0);

    TEvent event;
    event.ActivateSubjects(true, false);
    event.Locations->Add()->Location->ID = 5;
    event.AttributeValues->Add()->Value = "1500";
    event.Locations->SetChanged();
    event.AttributeValues->SetChanged();
    event.Save();
    event.SetRemoved();
    EXPECT_EQ(Count("tblEventLocation"), 1);
    event.Save();
    EXPECT_EQ(Count("tblEventLocation"), 0);
    EXPECT_EQ(Count("tblEventAttributeValue"), 0);
}

TEST_P(EventTest, AttendanceFallsBackToTheForecast)
{
    TmgrEventAttribute catalogue;
    for (const char* name : {"Attendance", "Attendance Forecast"}) {
        TEventAttribute a;
        a.Description = name;
        a.Save();
    }
    TEvent event;
    event.Save();
    event.Load();
    EXPECT_EQ(event.CalculatedAttendance(), 0);
    event.ActivateSubjects(true, false);
    EXPECT_FALSE(event.AttributeValues->SetValueByAttributeName("Attendance", "0"));
    EXPECT_FALSE(event.AttributeValues->SetValueByAttributeName("Attendance Forecast", "1500"));
    EXPECT_FALSE(event.AttributeValues->SetValueByAttributeName("Not catalogued", "3"));
    EXPECT_EQ(event.AttributeValues->GetCount(), 2);
    EXPECT_EQ(event.CalculatedAttendance(), 1500);
    event.TimeStart = QDateTime(QDate(2026, 3, 10), QTime(18, 30));
    event.DeliveryLeadTimeDays = 2;
    EXPECT_EQ(event.CalculatedLatestDeliveryDateTime(), QDateTime(QDate(2026, 3, 8), QTime(23, 59, 59, 999)));
    event.TimeEnd = QDateTime(QDate(2026, 3, 10), QTime(23, 0));
    EXPECT_EQ(event.DatesAsString(), "Tue 10 Mar 2026 , 18:30 to 23:00");
}

// A small site: two locations, three tills (two at the first), two price levels switched by
// the event's profile at its locations, and a period of another profile left alone.
class EventLifeCycle : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Run("insert into tblLocation (ID, LogicalID, Description, HasWorksheet) values (11, 11, 'North bar', 'N'), "
            "(12, 12, 'South bar', 'N')");
        Run("insert into tblTill (ID, LogicalID, LocationID) values (21, 1, 11), (22, 2, 11), (23, 3, 12)");
        Run("insert into tblLocationPriceLevelPeriod (ID, LocationID, PriceLevelID, IsActive, PriceLevelProfileID) values "
            "(1, 11, 1, 'N', 5), (2, 12, 2, 'N', 5), (3, 11, 2, 'N', 6)");
        Run("insert into tblSystemOption (ID, Value) values (109, 'Y')");
        event.LogicalID = 1;
        event.Description = "Derby";
        event.PriceLevelProfileID = 5;
        event.ActivateSubjects(true, false);
        for (int location : {11, 12})
            event.Locations->Add()->Location->ID = location;
        event.Locations->SetChanged();
        event.Save();
        event.Reload();
        TakeUpdates();
    }

    QString ActivePeriods() { return Scalar("select count(*) from tblLocationPriceLevelPeriod where IsActive = 'Y'").toString(); }
    int TillsOnline() { return Count("tblEventTillOnline", "EventID = ?", {event.ID}); }
    int StoredState() { return Scalar("select ProgressStateID from tblEvent where ID = ?", {event.ID}).toInt(); }

    TEvent event;
};

TEST_P(EventLifeCycle, StartAndStopSwitchPriceLevelsTillsAndUpdates)
{
    QString message;
    ASSERT_TRUE(event.ValidateEventStart(message)) << message.toStdString();
    event.PerformEventStart();
    EXPECT_EQ(StoredState(), 1);
    EXPECT_EQ(ActivePeriods(), "2") << "the profile's two periods, not the other profile's";
    EXPECT_EQ(TillsOnline(), 3);
    EXPECT_EQ(Scalar("select SuiteADOClosed from tblEvent where ID = ?", {event.ID}).toString(), "Y");
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{21, 13, "", 0}, {22, 13, "", 0}, {23, 13, "", 0}}));
    EXPECT_EQ(Count("tblEventHistory", "EventID = ? and EndTime IS NULL", {event.ID}), 1) << "an open run period";

    TEvent other;
    other.ActivateSubjects(true, false);
    other.Locations->Add()->Location->ID = 12;
    other.Locations->SetChanged();
    other.Save();
    other.Reload();
    EXPECT_FALSE(other.ValidateEventStart(message));
    EXPECT_EQ(message, "Selected locations in open event");

    ASSERT_TRUE(event.ValidateEventStop(message)) << message.toStdString();
    ASSERT_TRUE(event.PerformEventStop());
    EXPECT_EQ(StoredState(), 2);
    EXPECT_EQ(ActivePeriods(), "0");
    EXPECT_EQ(TillsOnline(), 0);
    EXPECT_EQ(TakeUpdates(), (std::vector<Row>{{21, 13, "", 0}, {22, 13, "", 0}, {23, 13, "", 0}}));
    EXPECT_EQ(Count("tblEventLocation", "EventID = ? and Status = 'P'", {event.ID}), 2);
    EXPECT_EQ(Count("tblEventHistory", "EventID = ? and EndTime IS NOT NULL", {event.ID}), 1);
    EXPECT_FALSE(Scalar("select PostedBy from tblEvent where ID = ?", {event.ID}).toString().isEmpty());
    EXPECT_TRUE(event.HasBeenClosedBefore());
}

TEST_P(EventLifeCycle, AFailureAtTheThirdStepLeavesEverythingAsItWas)
{
    // Closing the suite orders, the tills on line, then the price-level profile, whose till
    // updates cannot be written.
    Exec({"ALTER TABLE tblTillUpdate RENAME TO tblTillUpdateAside"});
    EXPECT_THROW(event.PerformEventStart(), Exception);
    Exec({"ALTER TABLE tblTillUpdateAside RENAME TO tblTillUpdate"});
    EXPECT_TRUE(TakeMessages().contains("Error initializing price level profile"));
    EXPECT_TRUE(event.IsStatePending());
    EXPECT_EQ(StoredState(), 0);
    EXPECT_EQ(ActivePeriods(), "0");
    EXPECT_EQ(TillsOnline(), 0);
    EXPECT_EQ(Scalar("select SuiteADOClosed from tblEvent where ID = ?", {event.ID}).toString(), "N");
    EXPECT_TRUE(TakeUpdates().empty());
    EXPECT_EQ(Count("tblEventHistory"), 0);

    // The same event starts once the site is whole again.
    event.PerformEventStart();
    EXPECT_EQ(StoredState(), 1);
    EXPECT_EQ(TakeUpdates().size(), 3u);
}

TEST_P(EventLifeCycle, AnOpenWorksheetKeepsTheEventRunning)
{
    Run("update tblLocation set HasWorksheet = 'Y' where ID = 12");
    event.Reload();
    event.PerformEventStart();
    QString message;
    EXPECT_FALSE(event.ValidateEventStop(message));
    EXPECT_EQ(message, "Worksheets must be validated for locations:  (South bar)");
    EXPECT_FALSE(event.PerformEventStop());
    EXPECT_EQ(StoredState(), 1);
    EXPECT_EQ(TillsOnline(), 3);
}

// Takings as sale submission adds them, against totals worked out by hand. The event total
// leaves out the inclusive-tax media (65496 to 65503) and tips taken as media (65523); a
// sale's own total counts 65523 (the two rules disagree, each is kept where it belongs).
TEST_P(EventTest, TakingsByTillClerkAndMedia)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblMedia (ID integer PRIMARY KEY, LogicalID integer)"});
    Run("insert into tblMedia (ID, LogicalID) values (1, 1), (2, 2), (3, 65497), (4, 65523), (5, 65504)");
    const QDateTime t0(QDate(2026, 3, 10), QTime(19, 0));
    struct Sale {
        int till, clerk, media;
        double amount;
        int minute;
    };
    const Sale sales[] = {{1, 1, 1, 10.00, 5}, {1, 1, 1, 5.50, 1}, {1, 2, 2, 20.00, 9}, {2, 1, 1, 7.25, 3},
                          {2, 1, 3, 1.32, 3},  {2, 2, 4, 3.00, 4}, {3, 2, 5, 4.00, 8}};
    for (const Sale& s : sales)
        Procedures().Call(*director_, "sp_tblEventTillClerkMedia_Adj2",
                          {9, s.till, 11, s.clerk, s.media, s.amount, 1, t0.addSecs(60 * s.minute), 0.0});
    TmgrEventTillClerkMedia takings;
    takings.Flt()->EventID = 9;
    takings.Load();
    EXPECT_EQ(takings.GetCount(), 6);
    EXPECT_DOUBLE_EQ(takings.CalculatedTotal(), 15.50 + 20.00 + 7.25 + 4.00);
    int count = 0;
    double amount = 0;
    ASSERT_TRUE(takings.CalculationsByMedia(1, count, amount));
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(amount, 22.75);
    EXPECT_FALSE(takings.CalculationsByMedia(9, count, amount));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(amount, 0);

    TmgrEventTillClerkMedia tillOne;
    tillOne.Flt()->TillID = 1;
    tillOne.Flt()->ClerkID = 1;
    tillOne.Load();
    ASSERT_EQ(tillOne.GetCount(), 1);
    EXPECT_EQ(tillOne.GetItem(0)->Qty, 2);
    EXPECT_EQ(tillOne.GetItem(0)->FirstSale, t0.addSecs(60));
    EXPECT_EQ(tillOne.GetItem(0)->LastSale, t0.addSecs(300));
    tillOne.GetItem(0)->Qty = 0;
    tillOne.GetItem(0)->SetChanged();
    tillOne.GetItem(0)->Save();
    EXPECT_EQ(Count("tblEventTillClerkMedia"), 5) << "a row with no uses is deleted";
}

TEST_P(EventTest, TheEventOfALocation)
{
    Run("insert into tblEvent (ID, LogicalID, ProgressStateID, TimeStart, TimeEnd) values (1, 1, 0, ?, ?), (2, 2, 1, ?, ?)",
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 2), QTime(0, 0)),
         QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QDateTime(QDate(2026, 3, 6), QTime(0, 0))});
    Run("insert into tblEventLocation (EventID, LocationID) values (1, 40), (2, 41)");
    TEvent e;
    e.Description = "untouched";
    EXPECT_FALSE(e.LoadFirstActiveEventAtLocation(40));
    EXPECT_EQ(e.Description, "untouched");
    ASSERT_TRUE(e.LoadFirstDatedEventAtLocation(40, QDateTime(QDate(2026, 3, 1), QTime(12, 0))));
    EXPECT_EQ(e.LogicalID, 1);
    ASSERT_TRUE(e.LoadFirstActiveEventAtLocation(41));
    EXPECT_EQ(e.LogicalID, 2);
    ASSERT_TRUE(e.LoadFirstActiveEvent());
    EXPECT_EQ(e.LogicalID, 2);
    ASSERT_TRUE(e.LoadFirstPendingEventAtLocation(40));
    EXPECT_EQ(e.LogicalID, 1);
    Run("insert into tblSystemOption (ID, Value) values (125, '')");
    for (const auto& [text, on] : {std::pair{"abc", false}, {"", false}, {"0", false}, {"1", true}, {"2", true}}) {
        ASSERT_TRUE(SetSystemOptionValueByID(125, text));
        EXPECT_EQ(IsAutoCreateEventMode(), on) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EventTest, BV_DATABASE_ENGINES, EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, EventLifeCycle, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
