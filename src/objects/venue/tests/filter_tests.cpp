// Each filter's criteria run as SQL and as their in-memory twin over the same rows select the
// same set, and the set expected. Values from outside are bound: lists are parsed to numbers,
// LIKE patterns match % and _ literally.

#include "objects/tests/declared_checks.h"
#include "venue_fixture.h"

#include "objects/venue/event.h"
#include "objects/venue/event_takings.h"
#include "objects/venue/location_type.h"
#include "objects/venue/organization.h"
#include "objects/venue/report_list.h"
#include "objects/venue/session.h"
#include "objects/venue/till_messages.h"
#include "objects/venue/till_table.h"
#include "objects/venue/till_update.h"

namespace bv::test {
namespace {

class VenueFilters : public VenueTest {};

TEST_P(VenueFilters, TillCriteria)
{
    Run("insert into tblDepartment (ID, OrganizationID) values (1, 5), (2, 6)");
    Run("insert into tblLocation (ID, DepartmentID, IsZarodAvividod) values (10, 1, 'Y'), (20, 2, 'N')");
    struct Row {
        int logical, location, version, terminal;
        const char* description;
        bool deleted;
    };
    const Row rows[] = {
        {1, 10, 100, 3, "Bar 100% proof", false},   {2, 0, 200, 3, "Kitchen_A", false},
        {3, 20, 300, 4, "Küche", false},            {6, 10, 400, 4, "Main bar", false},
        {100, 0, 500, 3, "Patio KITCHEN", false},   {101, 20, 600, 4, "old bar", true},
    };
    for (const Row& r : rows) {
        TTill t;
        t.LogicalID = r.logical;
        t.LocationID = r.location;
        t.Version = r.version;
        t.TerminalType->ID = r.terminal;
        t.KeypadID = r.logical % 2;
        t.Description = QString::fromUtf8(r.description);
        t.IsDeleted = r.deleted;
        t.Save();
    }
    Run("insert into tblTillOnline (TillLogicalID, LastUpdateWorkstationID) values (6, 1)");

    using M = TmgrTill;
    CheckFilter<M>(
        {
            {"cleared: not deleted, not 2 to 5", [](M&) {}, {1, 6, 100}},
            {"logical ID list", [](M& m) { m.Flt()->LogicalIDList = " 1, 3 ,x,-1,100"; }, {1, 100}},
            {"list with no number", [](M& m) { m.Flt()->LogicalIDList = "100) or (1=1"; }, {}},
            {"description with a literal %", [](M& m) { m.Flt()->DescriptionLike = "%"; }, {1}},
            {"description with a literal _", [](M& m) {
                 m.Flt()->DescriptionLike = "_";
                 m.Flt()->LogicalID2 = bfUnfiltered;
             }, {2}},
            {"description, case ignored", [](M& m) { m.Flt()->DescriptionLike = "kitchen"; }, {100}},
            {"description with a quote", [](M& m) { m.Flt()->DescriptionLike = "'"; }, {}},
            {"non-ASCII description", [](M& m) {
                 m.Flt()->DescriptionLike = "ü";
                 m.Flt()->LogicalID3 = bfUnfiltered;
             }, {3}},
            {"version range", [](M& m) {
                 m.Flt()->VersionMin = 200;
                 m.Flt()->UseVersionMin = true;
                 m.Flt()->VersionMax = 450;
                 m.Flt()->UseVersionMax = true;
             }, {6}},
            {"version bound not in use", [](M& m) { m.Flt()->VersionMin = 10000; }, {1, 6, 100}},
            {"only logical ID 1", [](M& m) { m.Flt()->LogicalID1 = bfFilterYes; }, {1}},
            {"every till", [](M& m) {
                 m.Flt()->LogicalID2 = m.Flt()->LogicalID3 = bfUnfiltered;
                 m.Flt()->Deleted = bfUnfiltered;
             }, {1, 2, 3, 6, 100, 101}},
            {"deleted only", [](M& m) { m.Flt()->Deleted = bfFilterYes; }, {101}},
            {"no location", [](M& m) { m.Flt()->NoLocation = bfFilterYes; }, {100}},
            {"with a location", [](M& m) { m.Flt()->NoLocation = bfFilterNo; }, {1, 6}},
            {"location", [](M& m) { m.Flt()->LocationID = 10; }, {1, 6}},
            {"keypad", [](M& m) { m.Flt()->KeypadID = 1; }, {1}},
            {"terminal type", [](M& m) { m.Flt()->TerminalTypeID = 4; }, {6}},
            {"organisation: its locations and none", [](M& m) { m.Flt()->OrganizationID = 5; }, {1, 6, 100}, false},
            {"organisation's locations only", [](M& m) {
                 m.Flt()->OrganizationLocatedID = 6;
                 m.Flt()->LogicalID3 = bfUnfiltered;
             }, {3}, false},
            {"department", [](M& m) { m.Flt()->DepartmentID = 1; }, {1, 6}, false},
            {"suite catering", [](M& m) { m.Flt()->ZarodAvividod = bfFilterYes; }, {1, 6}, false},
            {"on line", [](M& m) { m.Flt()->Online = bfFilterYes; }, {6}, false},
            {"off line", [](M& m) { m.Flt()->Online = bfFilterNo; }, {1, 100}, false},
        },
        [](const TTill& t) { return t.LogicalID; });
}

TEST_P(VenueFilters, PortCriteriaAndRedirections)
{
    // Port type IDs: a local type, and redirections to till 7 (type 1, port 2) and till 8.
    const int redirect7 = int((2u << 24) | (1u << 16) | 7u);
    const int redirect8 = int((200u << 24) | (9u << 16) | 8u); // port 200: the top bit is set
    const std::tuple<int, int, int, int> ports[] = {{1, 1, 1, 0}, {1, 2, redirect7, 0}, {2, 3, 9, redirect8}, {2, 4, redirect8, 0}};
    for (auto [till, number, type, type2] : ports) {
        TTillPort p;
        p.TillID = till;
        p.PortNumber = number;
        p.PortType->ID = type;
        p.PortType2->ID = type2;
        p.Save();
    }
    using M = TmgrTillPort;
    CheckFilter<M>(
        {
            {"till", [](M& m) { m.Flt()->TillID = 2; }, {3, 4}},
            {"port numbers", [](M& m) { m.Flt()->PortNumberList = "1,4, 9"; }, {1, 4}},
            {"port types", [=](M& m) { m.Flt()->PortTypeIDList = "1," + QString::number(redirect7); }, {1, 2}},
            {"redirected to till 8", [](M& m) { m.Flt()->PortTypeTill = 8; }, {4}},
            {"second type redirected to till 8", [](M& m) { m.Flt()->PortType2Till = 8; }, {3}},
        },
        [](const TTillPort& p) { return p.PortNumber; });
}

TEST_P(VenueFilters, TillUpdateTableAndMessageCriteria)
{
    const std::tuple<int, const char*, int> updates[] = {{1, "N", 10}, {1, "Y", 150}, {2, "N", 150}, {3, "N", 0}};
    for (auto [till, updating, priority] : updates)
        Run("insert into tblTillUpdate (TillID, UpdateTypeID, Updating, IDList, Priority) values (?, 8, ?, '', ?)",
            {till, updating, priority});
    using U = TmgrTillUpdate;
    auto rowOf = [](const TTillUpdate& u) { return u.Till->ID * 1000 + u.Priority; };
    CheckFilter<U>(
        {
            {"tills", [](U& m) { m.Flt()->TillIDList = "1,3"; }, {1010, 1150, 3000}},
            {"pending", [](U& m) { m.Flt()->Updating = bfFilterNo; }, {1010, 2150, 3000}},
            {"priority from", [](U& m) { m.Flt()->PriorityMin = 100; }, {1150, 2150}},
            {"priority up to", [](U& m) { m.Flt()->PriorityMax = 10; }, {1010, 3000}},
        },
        rowOf);
    TmgrTillUpdate top;
    top.Flt()->Top = 2;
    top.Load();
    ASSERT_EQ(top.GetCount(), 2);
    EXPECT_EQ(rowOf(*top.GetItem(0)), 1150) << "highest priority first, then by ID";
    EXPECT_EQ(rowOf(*top.GetItem(1)), 2150);

    const std::tuple<int, int, int, const char*, const char*> tables[] = {
        {5, 3, 1, "smith", "Table 5"}, {10, 3, 2, "o'neil", "100% club"}, {15, 4, 1, "", "Window_seat"}, {20, 4, 2, "jones", "Bar"},
        {25, 3, 1, "", ""}};
    for (auto [logical, till, clerk, search, name] : tables) {
        TTillTable t;
        t.LogicalID = logical;
        t.TillLogicalID = till;
        t.ClerkLogicalID = clerk;
        t.SearchData = search;
        t.Name = name;
        t.Save();
    }
    using T = TmgrTillTable;
    CheckFilter<T>(
        {
            {"numbers 10 to 20", [](T& m) {
                 m.Flt()->LogicalIDMin = 10;
                 m.Flt()->LogicalIDMax = 20;
             }, {10, 15, 20}},
            {"number list", [](T& m) { m.Flt()->LogicalIDList = "5,25"; }, {5, 25}},
            {"clerk and till", [](T& m) {
                 m.Flt()->ClerkLogicalID = 1;
                 m.Flt()->TillLogicalID = 3;
             }, {5, 25}},
            {"search data with a quote", [](T& m) { m.Flt()->SearchDataLike = "O'N"; }, {10}},
            {"name with a literal %", [](T& m) { m.Flt()->NameLike = "0%"; }, {10}},
            {"name with a literal _", [](T& m) { m.Flt()->NameLike = "w_s"; }, {15}},
        },
        [](const TTillTable& t) { return t.LogicalID; });

    for (int org : {5, 0, 6}) {
        TTextMessage m;
        m.Description = QStringLiteral("for %1").arg(org);
        m.OrganizationID = org;
        m.Save();
    }
    using X = TmgrTextMessage;
    CheckFilter<X>({{"organisation 5 and none", [](X& m) { m.Flt()->OrganizationID = 5; }, {5, 0}}},
                   [](const TTextMessage& m) { return m.OrganizationID; });

    const std::tuple<int, int, int> queued[] = {{3, 10, 1}, {3, 11, 1}, {4, 10, 2}};
    for (auto [till, order, profile] : queued) {
        TTillMessageQueue q;
        q.TillLogicalID = till;
        q.OrderID = order;
        q.ProfileID = profile;
        q.Save();
    }
    using Q = TmgrTillMessageQueue;
    auto queuedKey = [](const TTillMessageQueue& q) { return q.TillLogicalID * 100 + q.OrderID; };
    CheckFilter<Q>({{"till 3, order 10", [](Q& m) {
                         m.Flt()->TillLogicalID = 3;
                         m.Flt()->OrderID = 10;
                     }, {310}},
                    {"profile 1", [](Q& m) { m.Flt()->ProfileID = 1; }, {310, 311}}},
                   queuedKey);

    for (int logical : {1, 2, 3}) {
        TTillPrompt p;
        p.LogicalID = logical;
        p.Save();
    }
    using P = TmgrTillPrompt;
    CheckFilter<P>({{"prompt list", [](P& m) { m.Flt()->LogicalIDList = "1,3"; }, {1, 3}}},
                   [](const TTillPrompt& p) { return p.LogicalID; });
}

TEST_P(VenueFilters, OrganisationAndItsLists)
{
    TOrganization a, b;
    a.Description = "A";
    b.Description = "B";
    a.Save();
    b.Save();
    using O = TmgrOrganization;
    CheckFilter<O>({{"ID list", [&](O& m) { m.Flt()->IDList = QString::number(b.ID); }, {b.ID}}},
                   [](const TOrganization& o) { return o.ID; });

    for (TOrganization* o : {&a, &b}) {
        o->ActivateSubjects(true, false);
        o->Options->SetOptionByID(7, o->Description);
    }
    a.Save();
    b.Save();
    // The owner is a pointer the rows do not carry, so only the SQL form can be compared here.
    using P = TmgrOrganizationOption;
    CheckFilter<P>({{"the organisation's options", [&](P& m) { m.Organization = &b; }, {2}, false}},
                   [](const TOrganizationOption& o) { return o.Value == "B" ? 2 : 1; });
}

TEST_P(VenueFilters, LocationCriteria)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblEvent (ID integer PRIMARY KEY, ProgressStateID integer, TimeStart timestamp, TimeEnd timestamp)",
          "CREATE TABLE IF NOT EXISTS tblEventLocation (EventID integer, LocationID integer)",
          "CREATE TABLE IF NOT EXISTS tblEventTypeLocation (EventTypeID integer, LocationID integer)",
          "CREATE TABLE IF NOT EXISTS tblDepartmentClerkType (DepartmentID integer, ClerkTypeID integer)"});
    Run("insert into tblDepartment (ID, OrganizationID) values (1, 5), (2, 6)");
    struct Row {
        int logical, copied, department, family, masterTill;
        const char* description;
        bool warehouse, vending, deleted, suite;
    };
    const Row rows[] = {
        {10, 0, 1, 7, 100, "Main Bar", false, false, false, false},  {11, 10, 1, 7, 0, "Bar 100% copy", false, true, false, false},
        {12, 10, 2, 8, 100, "Kiosk_A", true, false, false, true},    {13, 0, 2, 0, 0, "Küche", false, false, false, false},
        {14, 0, 1, 0, 0, "Old bar", false, false, true, false},
    };
    QMap<int, int> idOf; // logical ID -> row ID
    for (const Row& r : rows) {
        TLocation l;
        l.LogicalID = r.logical;
        l.CopiedLogicalID = r.copied;
        l.DepartmentID = r.department;
        l.StockFamilyID = r.family;
        l.MasterTillID = r.masterTill;
        l.Description = QString::fromUtf8(r.description);
        l.Warehouse = r.warehouse;
        l.IsVending = r.vending;
        l.IsDeleted = r.deleted;
        l.IsZarodAvividod = r.suite;
        l.Save();
        idOf[r.logical] = l.ID;
    }
    Run("insert into tblEvent (ID, ProgressStateID) values (1, 1), (2, 0)");
    Run("insert into tblEventLocation (EventID, LocationID) values (1, ?), (2, ?)", {idOf[11], idOf[12]});
    Run("insert into tblEventTypeLocation (EventTypeID, LocationID) values (3, ?)", {idOf[13]});
    Run("insert into tblDepartmentClerkType (DepartmentID, ClerkTypeID) values (2, 4)");
    // Stock takes count locations: an open one the main bar, a committed one and a deleted one the copy.
    Run("insert into tblStockTake (ID, StockTakeState, IsDeleted) values (1, 'P', 'N'), (2, 'C', 'N'), (3, 'R', 'Y')");
    Run("insert into tblStockTakeLocation (StockTakeID, LocationID) values (1, ?), (2, ?), (3, ?)", {idOf[10], idOf[11], idOf[11]});
    Run("insert into tblTill (LogicalID, LocationID, TerminalTypeID, IsDeleted) values (1, ?, 14, 'N'), (2, ?, 14, 'Y')",
        {idOf[12], idOf[13]});
    TLocation main, kitchen;
    main.LogicalID = 10;
    kitchen.LogicalID = 13;

    using M = TmgrLocation;
    CheckFilter<M>(
        {
            {"cleared: not deleted, not external", [](M&) {}, {0, 10, 11, 12, 13}},
            {"transit only", [](M& m) { m.Flt()->TransitFilter = bfFilterYes; }, {0}},
            {"external only", [](M& m) { m.Flt()->ExternalFilter = bfFilterYes; }, {0}},
            {"deleted only", [](M& m) { m.Flt()->DeletedFilter = bfFilterYes; }, {14}},
            {"row IDs", [&](M& m) { m.Flt()->IDList = QStringLiteral("1,%1,x").arg(idOf[12]); }, {0, 12}},
            {"logical IDs", [](M& m) { m.Flt()->LogicalIDList = "11, 13"; }, {11, 13}},
            {"excluded logical IDs", [](M& m) {
                 m.Flt()->ExcludedLogicalIDList = "0,11";
             }, {10, 12, 13}},
            {"excluded list with no number", [](M& m) { m.Flt()->ExcludedLogicalIDList = "x) or (1=1"; }, {0, 10, 11, 12, 13}},
            {"description with a literal %", [](M& m) { m.Flt()->DescriptionPattern = "0%"; }, {11}},
            {"description with a literal _", [](M& m) { m.Flt()->DescriptionPattern = "k_"; }, {12}},
            {"copies of the main bar", [&](M& m) { m.Flt()->CopiesOf = &main; }, {11, 12}},
            {"copy candidates for a location nothing was copied from", [&](M& m) { m.Flt()->CopyCandidatesFor = &kitchen; },
             {0, 10}, false},
            {"stock family", [](M& m) { m.Flt()->StockFamilyID = 7; }, {10, 11}},
            {"department", [](M& m) { m.Flt()->DepartmentID = 2; }, {12, 13}},
            {"organisation", [](M& m) { m.Flt()->OrganizationID = 5; }, {10, 11}, false},
            {"clerk type", [](M& m) { m.Flt()->ClerkTypeID = 4; }, {12, 13}, false},
            {"warehouses", [](M& m) { m.Flt()->WarehouseFilter = bfFilterYes; }, {12}},
            {"not vending", [](M& m) { m.Flt()->VendingFilter = bfFilterNo; }, {0, 10, 12, 13}},
            {"master till", [](M& m) { m.Flt()->MasterTillID = 100; }, {10, 12}},
            {"suite catering", [](M& m) { m.Flt()->ZarodAvividodFilter = bfFilterYes; }, {12}},
            {"in an open event", [](M& m) { m.Flt()->OpenEventFilter = bfFilterYes; }, {11}, false},
            {"in an open stock take", [](M& m) { m.Flt()->StockTakeFilter = bfFilterYes; }, {10}, false},
            {"event type", [](M& m) { m.Flt()->EventTypeID = 3; }, {13}, false},
            {"event", [](M& m) { m.Flt()->EventID = 2; }, {12}, false},
            {"has a kiosk till", [](M& m) { m.Flt()->TerminalType14Filter = bfFilterYes; }, {12}, false},
        },
        [](const TLocation& l) { return l.LogicalID; });
}

TEST_P(VenueFilters, LocationTypeSessionAndReportCriteria)
{
    const std::tuple<int, const char*, int, int> types[] = {{1, "Bars", 7, 5}, {2, "Kiosks", 8, 5}, {3, "Orphan", 7, 0}};
    for (auto [logical, description, family, organisation] : types) {
        TLocationType t;
        t.LogicalID = logical;
        t.Description = description;
        t.StockFamilyID = family;
        t.OrganizationID = organisation;
        t.Save();
    }
    using T = TmgrLocationType;
    CheckFilter<T>(
        {
            {"only types with an organisation", [](T&) {}, {1, 2}, false},
            {"stock family", [](T& m) { m.Flt()->StockFamilyID = 7; }, {1}, false},
            {"excluded", [](T& m) { m.Flt()->ExcludedLogicalIDList = "1"; }, {2}, false},
            {"description", [](T& m) { m.Flt()->DescriptionPattern = "KIOSK"; }, {2}, false},
        },
        [](const TLocationType& t) { return t.LogicalID; });

    const auto at = [](int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); };
    const std::tuple<int, QDateTime, QDateTime> sessions[] = {
        {1, at(11, 30), at(14, 30)}, {2, at(9, 0), at(12, 0)}, {3, at(12, 30), at(14, 0)}};
    for (auto [logical, start, end] : sessions) {
        TSession s;
        s.LogicalID = logical;
        s.StartTime = start;
        s.EndTime = end;
        s.Save();
    }
    using S = TmgrSession;
    CheckFilter<S>({{"spanning 12:00, on the database too", [&](S& m) { m.Flt()->AtTime = at(12, 0); }, {1, 2}}},
                   [](const TSession& s) { return s.LogicalID; });

    TReportList list;
    list.LogicalID = 1;
    list.ActivateSubjects(true, false);
    for (int n : {1, 2, 3}) {
        TReportListReport* node = list.Reports->Add();
        node->NodeIndex = n;
    }
    list.Reports->SetChanged();
    list.Save();
    TReportList other;
    other.ActivateSubjects(true, false);
    other.Reports->Add()->NodeIndex = 9;
    other.Reports->SetChanged();
    other.Save();
    const QString ids = QStringLiteral("%1,%2,%3").arg(list.Reports->GetItem(0)->ID).arg(list.Reports->GetItem(2)->ID)
                            .arg(other.Reports->GetItem(0)->ID);
    using R = TmgrReportListReport;
    CheckFilter<R>({{"the list's nodes among the IDs", [&](R& m) {
                         m.ReportList = &list;
                         m.Flt()->IDList = ids;
                     }, {1, 3}, false}},
                   [](const TReportListReport& r) { return r.NodeIndex; });
}

// Events: states combine the same way in SQL and in memory (all set criteria, or any of them
// with StatesAnyOf), dates compare alike (from the start of the day, up to the next day).
TEST_P(VenueFilters, EventCriteria)
{
    Run("insert into tblLocation (ID, LogicalID) values (31, 31), (32, 32)");
    struct Row {
        int logical, state;
        QDateTime start, end;
        const char* description;
        bool cashroom;
        int location;
        int type;
    };
    const QDate day(2026, 3, 10);
    const Row rows[] = {
        {1, 0, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 0)), "Derby 100% day", false, 31, 7},
        {2, 1, QDateTime(day, QTime(18, 30)), QDateTime(day.addDays(1), QTime(1, 0)), "Cup_final", true, 32, 7},
        {3, 2, QDateTime(day.addDays(1), QTime(0, 0)), QDateTime(day.addDays(1), QTime(5, 0)), "derby night", false, 31, 8},
        {4, 1, QDateTime(day.addDays(-1), QTime(23, 59, 59)), QDateTime(day, QTime(2, 0)), "Concert", true, 0, 0},
    };
    for (const Row& r : rows) {
        TEvent e;
        e.LogicalID = r.logical;
        e.ProgressState = IntegerAsEventState(r.state);
        e.TimeStart = r.start;
        e.TimeEnd = r.end;
        e.Description = r.description;
        e.CashroomClosed = r.cashroom;
        e.EventType->ID = r.type;
        if (r.location) {
            e.ActivateSubjects(true, false);
            e.Locations->Add()->Location->ID = r.location;
            e.Locations->SetChanged();
        }
        e.Save();
    }
    // Event 2 was started a day early: its run period dates it when asked to.
    Run("insert into tblEventHistory (EventID, StartTime) select ID, ? from tblEvent where LogicalID = 2",
        {QDateTime(day.addDays(-1), QTime(12, 0))});
    using M = TmgrEvent;
    const QDateTime at = QDateTime(day, QTime(15, 0));
    CheckFilter<M>({{"started from the day", [&](M& m) { m.Flt()->StartDateFrom = at; }, {1, 2, 3}},
                    {"started up to the day", [&](M& m) { m.Flt()->StartDateTo = at; }, {1, 2, 4}},
                    {"run periods date started events", [&](M& m) {
                         m.Flt()->StartDateFrom = at;
                         m.Flt()->UseHistoryDates = true;
                     }, {1, 3}},
                    {"ending from the next day", [&](M& m) { m.Flt()->EndDateFrom = at.addDays(1); }, {2, 3}},
                    {"starting on the day", [&](M& m) { m.Flt()->StartDateBetween = at; }, {1, 2}},
                    {"in progress and not pending", [&](M& m) {
                         m.Flt()->StateProgress = bfFilterYes;
                         m.Flt()->StatePending = bfFilterNo;
                     }, {2, 4}},
                    {"pending or complete", [&](M& m) {
                         m.Flt()->StatePending = bfFilterYes;
                         m.Flt()->StateComplete = bfFilterYes;
                         m.Flt()->StatesAnyOf = true;
                     }, {1, 3}},
                    {"description, % literal", [&](M& m) { m.Flt()->Description = "100%"; }, {1}},
                    {"description, _ literal", [&](M& m) { m.Flt()->Description = "p_f"; }, {2}},
                    {"type", [&](M& m) { m.Flt()->EventTypeID = 7; }, {1, 2}},
                    {"numbers, a text skipped", [&](M& m) { m.Flt()->LogicalIDList = "3,x,4"; }, {3, 4}},
                    {"at a location", [&](M& m) { m.Flt()->LocationIDList = "31, 99"; }, {1, 3}},
                    {"cash room closed", [&](M& m) { m.Flt()->CashroomClosed = bfFilterYes; }, {2, 4}},
                    {"suite orders open", [&](M& m) { m.Flt()->SuiteADOClosed = bfFilterNo; }, {1, 2, 3, 4}}},
                   [](const TEvent& e) { return e.LogicalID; });
}

TEST_P(VenueFilters, EventTakingsCriteria)
{
    const int media[][2] = {{1, 5}, {2, 5}, {3, 9}, {4, 12}};
    for (const auto& r : media) {
        TEventTillClerkMedia m;
        m.EventID = 1;
        m.TillID = r[0];
        m.MediaID = r[1];
        m.Qty = 1;
        m.Save();
    }
    using M = TmgrEventTillClerkMedia;
    CheckFilter<M>({{"media from", [](M& m) { m.Flt()->MediaIDFrom = 9; }, {3, 4}},
                    {"media up to", [](M& m) { m.Flt()->MediaIDTo = 9; }, {1, 2, 3}},
                    {"media in a list", [](M& m) { m.Flt()->MediaIDInList = "5,12"; }, {1, 2, 4}},
                    {"media not in a list", [](M& m) { m.Flt()->MediaIDNotInList = "5,x"; }, {3, 4}},
                    {"till", [](M& m) { m.Flt()->TillID = 2; }, {2}}},
                   [](const TEventTillClerkMedia& m) { return m.TillID; });
}

INSTANTIATE_TEST_SUITE_P(Engines, VenueFilters, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
