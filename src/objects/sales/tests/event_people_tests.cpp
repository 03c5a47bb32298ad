// The event's life cycle with the people objects on both engines: an event start resets the
// balances of tags whose type asks for it, clerks clocked on and off at a running event are
// tagged and retired (their debt on the clerk), a stop asks before closing locations without
// sales; and the database's figures of an event at a location against sums by hand.

#include "sales_fixture.h"

#include "objects/sales/clerk_clock.h"
#include "objects/sales/tag.h"
#include "objects/venue/event.h"
#include "objects/venue/stand_sheet.h"
#include "platform/service_registry.h"

namespace bv::test {
namespace {

class EventPeople : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterEventProcedures();
        InstallEventPeople();
        Run("insert into tblEventType (ID, Description) values (2, 'Race day')");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, HasWorksheet) values"
            " (11, 11, 'North', 'North bar', 'N'), (12, 12, 'South', 'South bar', 'N')");
        event.LogicalID = 1;
        event.Description = "Derby";
        event.EventType->ID = 2;
        event.ActivateSubjects(true, false);
        for (int location : {11, 12})
            event.Locations->Add()->Location->ID = location;
        event.Locations->SetChanged();
        event.Save();
        event.Reload();
    }
    void TearDown() override
    {
        Services().Provide<IEventPeople>(nullptr);
        SalesTest::TearDown();
    }
    // A sale of the event at the location with one line of that value.
    void AddSale(int location, double value)
    {
        Run("insert into tblSale (SaleNumber, EventID, LocationID) values (1, ?, ?)", {event.ID, location});
        Run("insert into tblSaleItem (SaleID, UnitQuantity, UnitPrice, TotalPrice) values (?, 1, ?, ?)",
            {Scalar("select max(ID) from tblSale"), value, value});
    }

    TEvent event;
};

TEST_P(EventPeople, StartingAnEventResetsTheTagsOfItsTypes)
{
    Run("insert into tblTagType (ID, Description, ResetBalance, ResetAmount, EventTypeID) values"
        " (1, 'Day pass', 'Y', 0, 2), (2, 'Season', 'N', 0, 2), (3, 'Other day', 'Y', 0, 9)");
    for (int type : {1, 2, 3}) {
        TTag t;
        t.LogicalID = type;
        t.TagType->ID = type;
        t.Balance = 12.50;
        t.WriteBalance = true;
        ASSERT_TRUE(t.Save());
    }
    event.PerformEventStart();
    EXPECT_EQ(Scalar("select Balance from tblTag where LogicalID = 1").toDouble(), 0);
    EXPECT_EQ(Count("tblTag", "Balance = 12.5"), 2) << "a type that keeps, and one of another event type";
    EXPECT_EQ(Count("tblTagHistory", "Amount = -12.5"), 1);
}

TEST_P(EventPeople, AClerkClockedOnHoldsATagAndClockedOffOwesItsDebt)
{
    TClerk& clerk = AddClerk(77, "Ann");
    Run("update tblClerkType set Allowance = 20, CreditLimit = 10 where ID = ?", {clerk.ClerkType->ID});
    Run("insert into tblTagType (ID, Description) values (3, 'Member'), (4, 'Clerk')");
    Run("insert into tblTagStatus (ID, Description) values (1, 'Issued')");
    event.PerformEventStart();

    TClerkClock clock;
    clock.Clerk->ID = clerk.ID;
    clock.LocationID = 11;
    clock.ClockOn = QDateTime::currentDateTime();
    ASSERT_TRUE(clock.Save());
    EXPECT_EQ(Count("tblTag", "ClerkID = ? and LogicalID = 77 and EventID = ? and Balance = 20 and IsDeleted = 'N'", {clerk.ID, event.ID}), 1);

    Run("update tblTag set Balance = -7.5 where ClerkID = ?", {clerk.ID}); // spent past the allowance
    clock.ClockOff = QDateTime::currentDateTime();
    ASSERT_TRUE(clock.Save());
    EXPECT_EQ(Count("tblTag", "ClerkID = ? and IsDeleted = 'N'", {clerk.ID}), 0) << "retired";
    EXPECT_DOUBLE_EQ(Scalar("select Balance from tblClerk where ID = ?", {clerk.ID}).toDouble(), -7.5);

    TClerkClock elsewhere; // no event runs at location 12's neighbour 13: no tag
    elsewhere.Clerk->ID = clerk.ID;
    elsewhere.LocationID = 13;
    elsewhere.ClockOn = QDateTime::currentDateTime();
    elsewhere.Save();
    EXPECT_EQ(Count("tblTag", "ClerkID = ? and IsDeleted = 'N'", {clerk.ID}), 0);
}

TEST_P(EventPeople, StoppingAnEventAsksAboutLocationsWithoutSales)
{
    event.PerformEventStart();
    AddSale(11, 5);
    QString message;
    messages_->Answer(IDCANCEL);
    EXPECT_FALSE(event.ValidateEventStop(message));
    const QStringList asked = TakeMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("no sales registered for the following locations")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("South bar"));
    EXPECT_FALSE(asked[0].contains("North bar"));
    messages_->Answer(IDOK);
    EXPECT_TRUE(event.ValidateEventStop(message));
    AddSale(12, 3);
    EXPECT_TRUE(event.ValidateEventStop(message));
    EXPECT_TRUE(TakeMessages().size() == 1) << "with sales everywhere nothing is asked";
}

// ---- Figures of the event at a location

TEST_P(EventPeople, FiguresOfTheDatabaseEqualSumsByHand)
{
    // Media: cash, a card, a voucher counted as cash, an account, change, a tax line.
    Run("insert into tblMedia (ID, LogicalID, Description, CashTypeID, IsCreditCard, IsIncludedInCashCount) values"
        " (1, 1, 'Cash', '1', 'N', 'Y'), (2, 2, 'Visa', '0', 'Y', 'N'), (3, 3, 'Voucher', '0', 'N', 'Y'),"
        " (4, 4, 'Account', '0', 'N', 'N'), (5, 9996, 'Change', '4', 'N', 'N'), (6, 65496, 'GST', '0', 'N', 'N')");
    struct Item {
        double quantity, price, taxExc;
    };
    struct Pay {
        int media;
        double amount, tip;
    };
    const auto sale = [&](int eventID, int location, std::vector<Item> items, std::vector<Pay> pays) {
        Run("insert into tblSale (SaleNumber, EventID, LocationID) values (1, ?, ?)", {eventID, location});
        const QVariant id = Scalar("select max(ID) from tblSale");
        for (const Item& i : items)
            Run("insert into tblSaleItem (SaleID, UnitQuantity, UnitPrice, TotalPrice, TaxExclusive) values (?, ?, ?, ?, ?)",
                {id, i.quantity, i.price, i.quantity * i.price, i.taxExc});
        for (const Pay& p : pays)
            Run("insert into tblSaleTransaction (SaleID, MediaID, Amount, TipAmount) values (?, ?, ?, ?)", {id, p.media, p.amount, p.tip});
    };
    sale(event.ID, 11, {{2, 5, 0}, {1, 3, 0.30}}, {{1, 20, 0}, {5, 6.70, 0}, {6, -1, 0}});
    sale(event.ID, 11, {{1, 8, 0}}, {{2, 10, 2}});
    sale(event.ID, 11, {{1, 4, 0}}, {{3, 3, 0}, {4, 1, 0}});
    sale(event.ID, 12, {{1, 100, 0}}, {{1, 100, 0}}); // another location
    sale(event.ID + 1, 11, {{1, 50, 0}}, {{2, 50, 5}}); // another event
    Run("insert into tblEventLocationStock (EventID, LocationID, StockID, StartQty, PreTransferInQty, EventTransferOutQty,"
        " AdjustSpoilageQty, PhysicalEndQty, UnitPrice, DiscountValue, TillSoldQty, TillSoldValue, TillSoldValueTaxExc)"
        " values (?, 11, 501, 10, 2, 1, 1, 4, 2.5, -1, 5, 12.5, 0.5), (?, 11, 502, 3, 0, 0, 0, 1, 0, 0, 2, 7, 0.7)",
        {event.ID, event.ID});

    event.ActivateSubjects(true, true);
    TEventLocation* north = event.Locations->ObjectByLocationID(11);
    ASSERT_NE(north, nullptr);
    EXPECT_DOUBLE_EQ(north->Function_TillSales(), 10 + 3.30 + 8 + 4);
    EXPECT_DOUBLE_EQ(north->Function_CreditSales(), 8);
    EXPECT_DOUBLE_EQ(north->Function_CashSales(), 20 - 6.70);
    EXPECT_DOUBLE_EQ(north->Function_OtherSales(), 3 + 1);
    EXPECT_DOUBLE_EQ(north->Function_TipSales(), 2);
    EXPECT_DOUBLE_EQ(north->Function_PhysicalSales(), (10 + 2 - 1 - 1 - 4) * 2.5 - 1 + 7.7);
    EXPECT_TRUE(north->Location->HasSalesInEvent(event.ID));
    EXPECT_FALSE(north->Location->HasSalesInEvent(event.ID + 2));

    north->ActivateSubjects(true, true);
    ASSERT_EQ(north->Stocks->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TEventLocationStock* line = north->Stocks->GetItem(i);
        SCOPED_TRACE(line->StockID);
        EXPECT_DOUBLE_EQ(line->Function_StartQty(), line->StartQty);
        EXPECT_DOUBLE_EQ(line->Function_PhysicalSoldQty(), line->Figures().PhysicalSoldQty);
        EXPECT_DOUBLE_EQ(line->Function_PhysicalSoldValue(), line->Figures().PhysicalSoldValue);
        EXPECT_DOUBLE_EQ(line->Function_TillSalesQty(), line->TillSoldQty);
        EXPECT_DOUBLE_EQ(line->Function_TillSalesValue(), line->GetTillSoldValueTotal());
    }

    if (GetParam() == TDatabaseEngine::PostgreSQL) {
        // The schema's functions are the program's SELECTs.
        for (const auto& [name, select] : EventLocationFunctionBodies()) {
            SCOPED_TRACE(name.toStdString());
            const QString body = QString(select).replace("?1", "$1").replace("?2", "$2").replace("?3", "$3");
            EXPECT_EQ(Scalar("select prosrc from pg_proc where proname = ?", {name.toLower()}).toString().trimmed(), body);
        }
    }
}

TEST_P(EventPeople, ALocationAddedToARunningEventGetsItsPrices)
{
    Run("insert into tblStock (ID, Code, Description, SellingUnitType, TransferUnitBaseQty) values (501, '501', 'Lager', 'T', 24)");
    Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, 501, 3, 48)");
    Run("insert into tblLocation (ID, LogicalID, Description, DefaultPriceLevelID) values (13, 13, 'East', 3)");
    event.PerformEventStart();

    TEventLocation east;
    east.EventID = event.ID;
    east.Location->ID = 13;
    east.Location->Load();
    east.ActivateSubjects(true, false);
    TEventLocationStock* line = east.Stocks->Add();
    line->EventID = event.ID;
    line->LocationID = 13;
    line->StockID = 501;
    east.Stocks->SetChanged();
    ASSERT_TRUE(east.Save());
    EXPECT_DOUBLE_EQ(Scalar("select UnitPrice from tblEventLocationStock where LocationID = 13").toDouble(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, EventPeople, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
