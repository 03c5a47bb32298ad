// Every support object survives its table on both engines, and the vendor order's filter
// selects in memory what its SQL selects.

#include "objects/tests/declared_checks.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class SupportRoundTrip : public SupportTest {};

TEST_P(SupportRoundTrip, EveryObjectSurvivesItsTableUnchanged)
{
    TVendorEventOrder owner;
    owner.OrderNumber = "owner";
    ASSERT_TRUE(owner.Save());
    TVendorType type;
    type.Description = "Hawkers";
    type.Save();
    std::vector<RoundTripCase> cases = {
        RoundTrip<TVendorClerk>("vendor clerk"),
        RoundTrip<TVendorType>("vendor type"),
        RoundTrip<TVendorTypeCategory>("vendor type category", [&](TVendorTypeCategory& c) { c.VendorType = &type; }),
        RoundTrip<TVendorEventOrder>("vendor event order"),
        RoundTrip<TVendorEventOrderItem>("vendor order line", [&](TVendorEventOrderItem& i) { i.Order = &owner; }),
        RoundTrip<TVendorEventOrderTransaction>("vendor payment", [&](TVendorEventOrderTransaction& t) { t.Order = &owner; }),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// A return can be taken at another price than the issue; the stored price is the one used.
TEST_P(SupportRoundTrip, ALinesReturnedPriceReadsBackAsStored)
{
    Stadium();
    const int pie = Item("Pie", 5, 0);
    auto order = NewOrder();
    Line(*order, pie, 10, 4, 2.50)->Returned.AltPrice = 2.00;
    ASSERT_TRUE(order->Save());

    TVendorEventOrder read;
    read.ID = order->ID;
    read.Load();
    ASSERT_EQ(read.GetItems().GetCount(), 1);
    const TVendorEventOrderItem& line = *read.Items->GetItem(0);
    EXPECT_EQ(line.Issued.Stock->ID, pie);
    EXPECT_EQ(line.Returned.Stock->ShortDescription, "Pie");
    EXPECT_DOUBLE_EQ(line.Returned.AltPrice, 2.00);
    EXPECT_DOUBLE_EQ(line.CalculatedTotalPrice(), 17.00);
    EXPECT_DOUBLE_EQ(line.CalculatedLineQuantity(), 6);
    EXPECT_EQ(line.Order, &read);
    EXPECT_DOUBLE_EQ(Scalar("select TotalPrice from tblVendorEventOrderItem").toDouble(), 17.00);
}

TEST_P(SupportRoundTrip, OrderFilterInSqlAndInMemory)
{
    Stadium();
    const int otherVendor = Insert("insert into tblVendorClerk (ClerkID, BadgeNumber) values (?, 'C-20%')", {clerkID});
    const int otherEvent = Insert("insert into tblEvent (LogicalID, Description) values (4, 'Semi')");
    const int pie = Item("Pie", 5, 0), cola = Item("Cola", 6, 0);
    Insert("insert into tblStockFamilyItem (FamilyID, StockID) values (40, ?)", {cola});
    struct Row {
        const char* number;
        int vendor, event, day;
        TEnumVendorEventOrderState state;
        int stock;
    };
    const Row rows[] = {{"100", vendorID, eventID, 1, ssPending, pie},
                        {"101", vendorID, otherEvent, 2, ssClosed, cola},
                        {"A7", otherVendor, eventID, 3, ssPending, cola},
                        {"B100", otherVendor, otherEvent, 4, ssClosed, 0}};
    QMap<QString, int> id;
    for (const Row& r : rows) {
        TVendorEventOrder o;
        o.OrderNumber = r.number;
        o.VendorClerk->ID = r.vendor;
        o.VendorClerk->Load();
        o.Event->ID = r.event;
        o.Location->ID = r.day == 4 ? 0 : locationID;
        o.DateCreated = QDateTime(QDate(2026, 12, r.day), QTime(12, 0));
        o.OrderState.Value = r.state;
        o.Adjusted = true; // no sale is posted here
        if (r.stock)
            Line(o, r.stock, 1, 0, 1);
        ASSERT_TRUE(o.Save());
        id[r.number] = o.ID;
    }
    using M = TmgrVendorEventOrder;
    const QDateTime noDate(QDate(1899, 12, 30), QTime(0, 0));
    std::vector<FilterCase<M>> cases = {
        {"nothing set", [](M&) {}, {id["100"], id["101"], id["A7"], id["B100"]}},
        {"IDs left out", [&](M& m) { m.Flt()->IDList = QString("%1, x,%2").arg(id["100"]).arg(id["A7"]); }, {id["101"], id["B100"]}},
        {"vendor", [&](M& m) { m.Flt()->VendorClerkID = vendorID; }, {id["100"], id["101"]}},
        {"badge with a percent sign", [](M& m) { m.Flt()->BadgeNumber = "20%"; }, {id["A7"], id["B100"]}},
        {"event", [&](M& m) { m.Flt()->EventID = eventID; }, {id["100"], id["A7"]}},
        {"location", [&](M& m) { m.Flt()->LocationID = locationID; }, {id["100"], id["101"], id["A7"]}},
        {"family", [](M& m) { m.Flt()->FamilyID = 40; }, {id["101"], id["A7"]}},
        {"created from", [](M& m) { m.Flt()->DateFrom = QDateTime(QDate(2026, 12, 3), QTime(0, 0)); }, {id["A7"], id["B100"]}},
        {"created before", [](M& m) { m.Flt()->DateTo = QDateTime(QDate(2026, 12, 2), QTime(12, 0)); }, {id["100"]}},
        {"a date-to of 0 is no bound", [&](M& m) { m.Flt()->DateTo = noDate; }, {id["100"], id["101"], id["A7"], id["B100"]}},
        {"pending", [](M& m) { m.Flt()->OrderStates.AddPending(); }, {id["100"], id["A7"]}},
        {"both states", [](M& m) { m.Flt()->OrderStates.AddPending(); m.Flt()->OrderStates.AddClosed(); },
         {id["100"], id["101"], id["A7"], id["B100"]}},
        {"number", [](M& m) { m.Flt()->OrderNumber = "10"; }, {id["100"], id["101"], id["B100"]}},
        {"number and closed", [](M& m) { m.Flt()->OrderNumber = "10"; m.Flt()->OrderStates.AddClosed(); }, {id["101"], id["B100"]}},
    };
    CheckFilter<M>(cases, [](const TVendorEventOrder& o) { return o.ID; });

    M both;
    both.Flt()->OrderStates.AddPending();
    both.Flt()->OrderStates.AddClosed();
    BoSql sql;
    both.FilterSQL(sql);
    EXPECT_EQ(sql.Text(), "  ( OrderState in ('P','C') ) ");
    both.Flt()->Clear();
    both.Flt()->FamilyID = 40;
    both.Flt()->Clear();
    EXPECT_EQ(both.Flt()->FamilyID, 40) << "the family criterion outlives Clear";
    EXPECT_TRUE(both.Flt()->OrderStates.IsEmpty());

    // A dialog finds the vendor's order at the event by the two alone.
    TVendorEventOrder byKey;
    byKey.Event->ID = otherEvent;
    byKey.VendorClerk->ID = vendorID;
    byKey.LoadByKey = true;
    byKey.Load();
    EXPECT_EQ(byKey.ID, id["101"]);
    EXPECT_EQ(byKey.StateAsRead, ssClosed);

    M list;
    EXPECT_EQ(list.ObjectByOrderNumber("A7")->ID, id["A7"]);
    EXPECT_EQ(list.ObjectByOrderNumber("a7"), nullptr);
    EXPECT_EQ(list.ObjectByCode("A7"), nullptr);
}

TEST(VendorOrderStates, Letters)
{
    for (const auto& [letter, state, text] : {std::tuple{"P", ssPending, "Pending"}, {"c", ssClosed, "Closed"}, {"C", ssClosed, "Closed"}}) {
        TVendorEventOrderState s;
        s.SetAsChar(letter);
        EXPECT_EQ(s.Value, state) << letter;
        EXPECT_EQ(s.GetAsString(), text);
        EXPECT_EQ(s.GetAsChar(), QString(letter).toUpper());
    }
    TVendorEventOrderStates set;
    EXPECT_EQ(set.GetAsString(), "");
    set.AddClosed();
    EXPECT_EQ(set.GetAsString(), "'C'");
}

INSTANTIATE_TEST_SUITE_P(Engines, SupportRoundTrip, BV_DATABASE_ENGINES, EngineName);

} // namespace
