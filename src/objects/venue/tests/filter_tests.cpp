// Each filter's criteria run as SQL and as their in-memory twin over the same rows select the
// same set, and the set expected. Values from outside are bound: lists are parsed to numbers,
// LIKE patterns match % and _ literally.

#include "venue_fixture.h"

#include "objects/venue/organization.h"
#include "objects/venue/till_messages.h"
#include "objects/venue/till_table.h"
#include "objects/venue/till_update.h"

#include <algorithm>

namespace bv::test {
namespace {

template <class M>
struct FilterCase {
    const char* name;
    std::function<void(M&)> set;
    QList<int> expected;
    bool memory = true; // the criterion has an in-memory twin
};

// The manager with its criteria ignored: every row of the table.
template <class M>
struct Unfiltered : M {
    void FilterSQL(BoSql&) const override {}
};

template <class M>
void CheckFilter(const std::vector<FilterCase<M>>& cases, std::function<int(const typename M::Item&)> key)
{
    Unfiltered<M> all;
    all.Load();
    ASSERT_GT(all.GetCount(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        M sql;
        c.set(sql);
        sql.Load();
        ASSERT_TRUE(sql.IsLoaded()) << "the SQL form failed";
        QList<int> bySql, byMemory;
        for (int i = 0; i < sql.GetCount(); ++i)
            bySql << key(*sql.GetItem(i));
        for (int i = 0; i < all.GetCount(); ++i)
            if (sql.FilterMatches(all.GetItem(i)))
                byMemory << key(*all.GetItem(i));
        std::sort(bySql.begin(), bySql.end());
        std::sort(byMemory.begin(), byMemory.end());
        QList<int> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(bySql, expected);
        if (c.memory) {
            EXPECT_EQ(byMemory, bySql);
        }
    }
}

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

INSTANTIATE_TEST_SUITE_P(Engines, VenueFilters, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
