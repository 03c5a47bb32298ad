// Stand sheets on both engines: lines and adjustments through their tables, the quantities a
// line derives for each way of counting, the chargeable-first order, and a sheet through its
// life: opened for an event location, counted, validated, posted (the location's stock goes
// down by what left the stand), unposted (it comes back) and posted again.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/event.h"
#include "objects/venue/stand_sheet.h"
#include "objects/venue/stand_work_sheet.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

class StandSheet : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterEventProcedures();
        // Stand-in for the stock quantities per location, which the stock objects own.
        Exec({"CREATE TABLE IF NOT EXISTS tblLocationStock (ID integer PRIMARY KEY, LocationID integer, StockID integer,"
              " Quantity double precision)"});
    }
    int AddStock(const QString& description, const QString& saleable = "N", int chargeableParent = 0)
    {
        Run("insert into tblStock (Description, Saleable, ChargeableParentID) values (?, ?, ?)",
            {description, saleable, chargeableParent});
        return Scalar("select max(ID) from tblStock").toInt();
    }
    double LocationStock(int location, int stock)
    {
        return Scalar("select Quantity from tblLocationStock where LocationID = ? and StockID = ?", {location, stock}).toDouble();
    }
};

TEST_P(StandSheet, LinesAndAdjustmentsSurviveTheirTables)
{
    const std::vector<RoundTripCase> cases = {
        RoundTrip<TEventLocationStock>("stand sheet line"),
        RoundTrip<TEventLocationStockAdjustment>("stand sheet adjustment"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_P(StandSheet, ALineSavesItsAdjustmentsAndSumsThemByGroup)
{
    TEventLocationStock line;
    line.EventID = 1;
    line.ActivateSubjects(true, false);
    for (auto [type, qty] : {std::pair{1, 2.5}, {2, 4.0}, {3, 1.0}}) {
        TEventLocationStockAdjustment* a = line.Adjustments->Add();
        a->AdjustmentTypeID = type;
        a->Quantity = qty;
    }
    line.Adjustments->SetChanged();
    ASSERT_TRUE(line.Save());

    TEventLocationStock stored;
    stored.ID = line.ID;
    stored.Load();
    stored.ActivateSubjects(true, false);
    ASSERT_EQ(stored.Adjustments->GetCount(), 3);
    EXPECT_EQ(stored.Adjustments->ObjectByAdjustmentTypeID(2)->Quantity, 4.0);
    EXPECT_EQ(stored.Adjustments->ObjectByAdjustmentTypeID(9), nullptr);
    EXPECT_EQ(stored.Adjustments->CalculatedAdjustmentGroupBaseQty(5), 0) << "no adjustment types yet";

    Exec({"CREATE TABLE IF NOT EXISTS tblAdjustmentType (ID integer PRIMARY KEY, AdjustmentGroupID integer)"});
    Run("insert into tblAdjustmentType (ID, AdjustmentGroupID) values (1, 5), (2, 6), (3, 5)");
    EXPECT_EQ(stored.Adjustments->CalculatedAdjustmentGroupBaseQty(5), 3.5);
    EXPECT_EQ(stored.Adjustments->CalculatedAdjustmentGroupBaseQty(0), 0);
    stored.Adjustments->GetItem(0)->SetRemoved();
    EXPECT_EQ(stored.Adjustments->CalculatedAdjustmentGroupBaseQty(5), 1.0) << "removed adjustments do not count";
}

TEST_P(StandSheet, ALineDerivesItsQuantitiesByTheWayTheSheetCounts)
{
    struct Case {
        const char* name;
        TEventLocationCalculationType type;
        bool physicalStartPosted;
        double available, expectedEnd, physicalSold, physicalValue;
    };
    // Start 10, physical start 8, pre-event in 4 / out 1, event in 5 / out 2, meals 1,
    // spoilage 1, inventory in 2 / out 1, till sold 9 for 20 + 2 tax-exclusive, end count 3, price 2.
    const Case cases[] = {
        {"normal", elcNormal, true, 13, 6, 12, 24 + 0.5},
        {"manager count", elcManager, true, 11, 4, 10, 20 + 0.5},
        {"manager count after transfers", elcManagerExt, true, 8, 1, 7, 14 + 0.5},
        {"manager count not posted", elcManagerExt, false, 13, 6, 12, 24 + 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEventLocation sheet;
        sheet.ManagerCountBased = c.type;
        TEventLocationStock line;
        line.EventLocation = &sheet;
        line.StartQty = 10;
        line.PhysicalStartQty = 8;
        line.PhysicalStartQtyPosted = c.physicalStartPosted;
        line.PreTransferInQty = 4;
        line.PreTransferOutQty = 1;
        line.EventTransferInQty = 5;
        line.EventTransferOutQty = 2;
        line.AdjustMealsQty = line.AdjustSpoilageQty = line.AdjustInvOutQty = 1;
        line.AdjustInvInQty = 2;
        line.TillSoldQty = 9;
        line.TillSoldValue = 20;
        line.TillSoldValueTaxExc = 2;
        line.PhysicalEndQty = 3;
        line.UnitPrice = 2;
        line.DiscountValue = 0.5;
        const TEventLocationStockFigures f = line.Figures();
        EXPECT_DOUBLE_EQ(f.TotalAvailable, c.available);
        EXPECT_DOUBLE_EQ(f.EndQtyDynamicAdjusted, c.expectedEnd);
        EXPECT_DOUBLE_EQ(f.PhysicalSoldQty, c.physicalSold);
        EXPECT_DOUBLE_EQ(f.PhysicalSoldValue, c.physicalValue);
        EXPECT_DOUBLE_EQ(f.PhysTillDiffSoldQty, c.physicalSold - 9);
        EXPECT_DOUBLE_EQ(f.PhysTillDiffSoldValue, c.physicalValue - 22);
        line.UnitPrice = 0;
        EXPECT_DOUBLE_EQ(line.Figures().PhysTillDiffSoldValue, 0) << "without a price the till sales are the value";
    }
}

TEST_P(StandSheet, ChargeableLinesComeFirstEachGroupAToZ)
{
    TEvent event;
    event.Save();
    const int location = 7;
    const int zest = AddStock("zest"), apple = AddStock("Apple"), cider = AddStock("cider", "N", 99), beer = AddStock("Beer", "Y");
    TmgrEventLocationStock lines;
    lines.SetEventAndLocation(event.ID, location);
    for (int stock : {zest, apple, cider, beer})
        lines.Add()->StockID = stock;
    lines.Save();
    ASSERT_EQ(Count("tblEventLocationStock", "EventID = ?", {event.ID}), 4);
    lines.Reload();
    ASSERT_EQ(lines.GetCount(), 4);
    lines.SortByOrderChargeableFirst();
    QList<int> order;
    for (int i = 0; i < lines.GetCount(); ++i)
        order << lines.GetItem(i)->StockID;
    EXPECT_EQ(order, (QList<int>{beer, cider, apple, zest}));
    EXPECT_EQ(lines.GetItem(0)->DisplayString(), "Beer");
}

TEST_P(StandSheet, ASheetPostsUnpostsAndPostsAgain)
{
    TEvent event;
    event.Save();
    TLocation location;
    location.Description = "North bar";
    location.Save();
    const int lager = AddStock("Lager"), pie = AddStock("Pie");
    Run("insert into tblLocationStock (ID, LocationID, StockID, Quantity) values (1, ?, ?, 100), (2, ?, ?, 50)",
        {location.ID, lager, location.ID, pie});

    TEventLocation sheet;
    sheet.Event = &event;
    sheet.Location->ID = location.ID;
    sheet.ActivateSubjects(true, false);
    TEventLocationStock* l = sheet.Stocks->Add();
    l->StockID = lager;
    l->StartQty = 10;
    l->EventTransferInQty = 5;
    l->PhysicalEndQty = -1; // not counted yet
    TEventLocationStock* p = sheet.Stocks->Add();
    p->StockID = pie;
    p->StartQty = 4;
    p->AdjustSpoilageQty = 1;
    p->PhysicalEndQty = 0;

    EXPECT_FALSE(sheet.ValidateStocks()) << "a line without its count";
    l->PhysicalEndQty = 3;
    l->PhysicalEndQtyPosted = p->PhysicalEndQtyPosted = true;
    EXPECT_FALSE(sheet.ValidateStocks()) << "no cash count entered";
    EXPECT_EQ(sheet.Status, elOpen);
    sheet.CashCount = 0;
    EXPECT_TRUE(sheet.ValidateStocks()) << "a cash count of 0 is a count";
    EXPECT_EQ(sheet.Status, elValidated);
    EXPECT_FALSE(sheet.UpdateStatusUnposted());
    ASSERT_TRUE(sheet.Save());
    EXPECT_EQ(Count("tblEventLocationStock", "EventID = ? and LocationID = ?", {event.ID, location.ID}), 2);
    EXPECT_DOUBLE_EQ(LocationStock(location.ID, lager), 100) << "validating moves no stock";

    struct Step {
        const char* name;
        bool post; // else unpost
        double lager, pie;
    };
    const Step steps[] = {{"posted", true, 88, 47}, {"unposted", false, 100, 50}, {"posted again", true, 88, 47}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.post ? sheet.UpdateStatusPosted() : sheet.UpdateStatusUnposted());
        ASSERT_TRUE(sheet.Save());
        EXPECT_DOUBLE_EQ(LocationStock(location.ID, lager), s.lager);
        EXPECT_DOUBLE_EQ(LocationStock(location.ID, pie), s.pie);
        sheet.SetChanged();
        ASSERT_TRUE(sheet.Save());
        EXPECT_DOUBLE_EQ(LocationStock(location.ID, lager), s.lager) << "a second save moves nothing";
    }

    // A sheet read back as posted unposts what was posted.
    TEventLocation stored;
    stored.ID = sheet.ID;
    stored.Event = &event;
    stored.Load();
    ASSERT_TRUE(stored.IsStatusPosted());
    TEventLocation copy;
    copy.Assign(&stored);
    EXPECT_EQ(copy.LoadedStatus, elPosted) << "a copy knows what is already posted";
    stored.ActivateSubjects(true, false);
    EXPECT_EQ(stored.Stocks->GetCount(), 2);
    ASSERT_TRUE(stored.UpdateStatusUnposted());
    ASSERT_TRUE(stored.Save());
    EXPECT_DOUBLE_EQ(LocationStock(location.ID, lager), 100);
    EXPECT_DOUBLE_EQ(LocationStock(location.ID, pie), 50);
    EXPECT_EQ(Count("tblEventLocationStock", "PostedQty <> 0"), 0);
}

TEST_P(StandSheet, LineFiltersMatchTheirSqlTwins)
{
    Exec({"CREATE TABLE IF NOT EXISTS tblStockFamilyItem (ID integer PRIMARY KEY, FamilyID integer, StockID integer)"});
    const int plain = AddStock("plain"), saleable = AddStock("saleable", "Y"), parent = AddStock("parent");
    Run("update tblStock set ChargeableItemID = ? where ID = ?", {parent, plain});
    Run("insert into tblStockFamilyItem (ID, FamilyID, StockID) values (1, 8, ?)", {saleable});
    struct Line {
        int event, location, stock;
        double start, tillSold;
        bool endPosted;
    };
    QList<int> ids;
    for (const Line& row : {Line{1, 10, plain, 5, 0, false}, Line{1, 10, saleable, 0, 0, false}, Line{1, 11, parent, 0, 3, false},
                            Line{2, 10, plain, 0, 0, true}}) {
        TEventLocationStock l;
        l.EventID = row.event;
        l.LocationID = row.location;
        l.StockID = row.stock;
        l.StartQty = row.start;
        l.TillSoldQty = row.tillSold;
        l.PhysicalEndQtyPosted = row.endPosted;
        ASSERT_TRUE(l.Save());
        ids << l.ID;
    }
    using M = TmgrEventLocationStock;
    CheckFilter<M>(
        {
            {"event", [](M& m) { m.Flt()->EventID = 1; }, {ids[0], ids[1], ids[2]}},
            {"event and location", [](M& m) { m.SetEventAndLocation(1, 10); }, {ids[0], ids[1]}},
            {"stock", [&](M& m) { m.Flt()->StockID = plain; }, {ids[0], ids[3]}},
            {"activity", [](M& m) { m.Flt()->Activity = bfFilterYes; }, {ids[2], ids[3]}},
            {"no activity", [](M& m) { m.Flt()->Activity = bfFilterNo; }, {ids[0], ids[1]}},
            {"has stock", [](M& m) { m.Flt()->HasStock = bfFilterYes; }, {ids[0], ids[2]}},
            {"nothing on hand", [](M& m) { m.Flt()->HasStock = bfFilterNo; }, {ids[1], ids[2], ids[3]}},
            {"family", [](M& m) { m.Flt()->StockFamilyID = 8; }, {ids[1]}, false},
            {"family or activity",
             [](M& m) {
                 m.Flt()->StockFamilyID = 8;
                 m.Flt()->Activity = bfFilterYes;
                 m.Flt()->FamilyOrActivity = true;
             },
             {ids[1], ids[2], ids[3]},
             false},
            {"chargeable only", [](M& m) { m.Flt()->IsChargeableOnly = bfFilterYes; }, {ids[2]}, false},
            {"chargeable or saleable", [](M& m) { m.Flt()->IsChargeableOrSaleable = bfFilterYes; }, {ids[1], ids[2]}, false},
            {"chargeable 'no' does not act", [](M& m) { m.Flt()->IsChargeableOnly = bfFilterNo; }, {ids[0], ids[1], ids[2], ids[3]}},
        },
        [](const TEventLocationStock& l) { return l.ID; });
}

TEST_P(StandSheet, EndCountAndCloseOutHelpersNeverCopyANegativeQuantity)
{
    TEventLocation sheet;
    sheet.ActivateSubjects(true, false);
    auto line = [&](double start, double physicalStart, double endQty, bool posted) {
        TEventLocationStock* l = sheet.Stocks->Add();
        l->StartQty = start;
        l->PhysicalStartQty = physicalStart;
        l->PhysicalEndQty = endQty;
        l->PhysicalEndQtyPosted = posted;
        l->TillSoldQty = 2;
        return l;
    };
    TEventLocationStock* counted = line(6, 1, 4, true);
    TEventLocationStock* blank = line(6, 1, 0, false);
    TEventLocationStock* short_ = line(-3, -1, -1, false); // more sold than there was

    sheet.Stocks->CopyBeginToEndCounts(true);
    EXPECT_EQ(counted->PhysicalEndQty, 4);
    EXPECT_EQ(blank->PhysicalEndQty, 6);
    EXPECT_FALSE(short_->PhysicalEndQtyPosted) << "a negative opening is not copied";
    sheet.ManagerCountBased = elcManager;
    sheet.Stocks->CopyBeginToEndCounts(false);
    EXPECT_EQ(counted->PhysicalEndQty, 1) << "the manager's opening count";
    sheet.Stocks->CopyExpectedToBlankEndCounts();
    EXPECT_EQ(short_->PhysicalEndQty, 0) << "a negative expectation counts as 0";
    EXPECT_TRUE(short_->PhysicalEndQtyPosted);
    short_->PhysicalEndQty = -2;
    sheet.Stocks->CopyEndCountsToBlankCloseOut();
    EXPECT_EQ(counted->CloseOutQty, 1);
    EXPECT_EQ(short_->CloseOutQty, 0);
    sheet.Stocks->CopyZeroesToBlankCloseOut();
    EXPECT_EQ(counted->CloseOutQty, 0);
}

TEST_P(StandSheet, CashReconciliationReadsTheDatabaseOncePerChange)
{
    TEvent event;
    event.Save();
    TLocation location;
    location.Description = "South kiosk";
    location.Save();
    Run("insert into tblMedia (ID, LogicalID, IsCreditCard) values (1, 5, 'Y'), (2, 7, 'N'), (3, 65523, 'N'), (4, 99, 'N')");
    for (auto [media, amount] : {std::pair{1, 30.0}, {2, 12.0}, {3, -4.0}, {4, 100.0}})
        Run("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount) values (?, 1, ?, 1, ?, 1, ?)",
            {event.ID, location.ID, media, amount});
    const int lager = AddStock("Lager"), tip = AddStock("Tip");
    Run("update tblStock set PLU = 19503 where ID = ?", {tip});

    TEventLocation sheet;
    sheet.Event = &event;
    sheet.Location->ID = location.ID;
    sheet.ActivateSubjects(true, false);
    TEventLocationStock* l = sheet.Stocks->Add();
    l->StockID = lager;
    l->StartQty = 15;
    l->PhysicalEndQty = 3;
    l->UnitPrice = 2;
    l->TillSoldValue = 22;
    l->TillSoldValueTaxExc = 2;
    TEventLocationStock* t = sheet.Stocks->Add();
    t->StockID = tip;
    t->TillSoldValue = 5;

    const TEventLocationCalc& c = sheet.Calc;
    EXPECT_DOUBLE_EQ(c.GetCashCountValue(), 0) << "no count entered and no cashroom";
    sheet.CashCount = 40;
    EXPECT_DOUBLE_EQ(c.GetTipPLUValue(), 5);
    EXPECT_DOUBLE_EQ(c.GetTipMediaValue(), 4);
    EXPECT_DOUBLE_EQ(c.GetPhysicalSalesValue(), 24);
    EXPECT_DOUBLE_EQ(c.GetTillSalesValue(), 24);
    EXPECT_DOUBLE_EQ(c.GetCashCountValue(), 40);
    EXPECT_DOUBLE_EQ(c.GetCreditCountValue(), 30);
    EXPECT_DOUBLE_EQ(c.GetOtherCountValue(), 12) << "system and tip media are not other media";
    EXPECT_DOUBLE_EQ(c.GetCashTotal(), 40 + 30 + 12 - 5 - 4);
    EXPECT_DOUBLE_EQ(c.GetPhysicalAndCashDiff(), 24 - 73);
    EXPECT_DOUBLE_EQ(c.GetCashAndTillDiff(), 73 - 24);
    EXPECT_EQ(c.QueryRuns(), 1);

    Run("update tblEventTillClerkMedia set Amount = 50 where MediaID = 1");
    l->PhysicalEndQty = 5; // lines are reckoned on each read
    EXPECT_DOUBLE_EQ(c.GetPhysicalSalesValue(), 20);
    EXPECT_DOUBLE_EQ(c.GetCreditCountValue(), 30);
    ASSERT_TRUE(sheet.Save());
    EXPECT_DOUBLE_EQ(sheet.CreditCount, 50) << "a save takes the credit takings";
    EXPECT_DOUBLE_EQ(c.GetCreditCountValue(), 50);
    EXPECT_EQ(c.QueryRuns(), 2);
}

TEST_P(StandSheet, TheCashroomCheckListsEveryTillWithoutItsEntry)
{
    TEvent event;
    event.Save();
    TLocation location;
    location.Save();
    Run("insert into tblTill (LogicalID, LocationID) values (3, ?), (4, ?), (5, ?)", {location.ID, location.ID, location.ID + 1});
    TEventLocation sheet;
    sheet.Event = &event;
    sheet.Location->ID = location.ID;
    QString list;
    EXPECT_FALSE(sheet.ValidateCashroomsEntered(list)) << "without a cashroom no till is entered";
    EXPECT_EQ(list, "3,4");
    EXPECT_FALSE(sheet.ValidateCashroomEntered());

    Exec({"CREATE TABLE IF NOT EXISTS tblCashroom (ID integer PRIMARY KEY, EventID integer, LocationID integer, TillID integer,"
          " CashierID integer, CashFloat double precision)"});
    EXPECT_FALSE(sheet.ValidateCashroomEntered()) << "an empty cashroom is no entry";
    const int till3 = Scalar("select ID from tblTill where LogicalID = 3").toInt();
    const int till4 = Scalar("select ID from tblTill where LogicalID = 4").toInt();
    Run("insert into tblCashroom (ID, EventID, LocationID, TillID, CashierID) values (1, ?, ?, ?, 9), (2, ?, ?, ?, 0)",
        {event.ID, location.ID, till3, event.ID, location.ID, till4});
    EXPECT_FALSE(sheet.ValidateCashroomsEntered(list));
    EXPECT_EQ(list, "4") << "an entry without a cashier does not count";
    EXPECT_TRUE(sheet.ValidateCashroomEntered());
    Run("update tblCashroom set CashierID = 2 where ID = 2");
    EXPECT_TRUE(sheet.ValidateCashroomsEntered(list));
    EXPECT_EQ(list, "");
}

TEST_P(StandSheet, TheWorkSheetReadsTheLinesAndWritesCountsBack)
{
    TEvent event;
    TLocation location;
    TEventLocationStock_SP sheet;
    sheet.Event = &event;
    sheet.Location = &location;
    EXPECT_FALSE(sheet.Load(false)) << "neither is loaded";
    event.Save();
    location.Save();
    event.Load();
    location.Load();
    TEventLocation* el = (event.ActivateSubjects(true, false), event.Locations->Add());
    el->Location->ID = location.ID;
    el->ManagerCountBased = elcManager;
    event.Locations->SetChanged();
    event.Locations->SaveOwned();

    QList<int> stocks;
    for (int i = 0; i < 12; ++i) {
        stocks << AddStock(QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0')));
        Run("update tblStock set ShortDescription = ? where ID = ?", {QStringLiteral("i%1").arg(i), stocks.last()});
        Run("insert into tblEventLocationStock (EventID, LocationID, StockID, StartQty, PhysicalStartQty, PhysicalStartQtyPosted,"
            " TillSoldQty) values (?, ?, ?, ?, 4, ?, 1)",
            {event.ID, location.ID, stocks.last(), i == 1 ? -2 : 6, i == 0 ? "Y" : "N"});
    }
    ASSERT_TRUE(sheet.Load(true));
    ASSERT_EQ(sheet.GetCount(), 12);
    EXPECT_EQ(sheet.Rows[0].StockDesc, "item 00");
    EXPECT_EQ(sheet.Rows[0].BeginCount, 4) << "the manager's opening count";
    EXPECT_EQ(sheet.Rows[2].BeginCount, 6);
    EXPECT_EQ(sheet.Rows[2].ExpectedQty, 5);
    QString list;
    EXPECT_FALSE(sheet.ValidateEndingCountsEntered(list));
    EXPECT_EQ(list, "i0,i1,i2,i3,i4,i5,i6,i7,i8,i9,...");

    sheet.CopyBeginToBlankEndCounts();
    EXPECT_FALSE(sheet.Rows[1].PhysicalEndQtyPosted) << "a negative opening is not copied";
    sheet.Rows[1].UpdatePhysicalEndQty({}, 0, true);
    sheet.LoadStockData(stocks[1]);
    EXPECT_EQ(sheet.GetCount(), 12) << "one row refreshed in place";
    EXPECT_TRUE(sheet.ValidateEndingCountsEntered(list));
    sheet.CopyEndCountsToBlankCloseOut();
    sheet.Rows[2].UpdateAdjustmentQty({}, 1, 0.5, 0, 0);
    sheet.Load(false);
    EXPECT_EQ(sheet.Rows[0].EndingCount, 4);
    EXPECT_EQ(sheet.Rows[2].CloseOutQty, 6);
    EXPECT_EQ(sheet.Rows[2].MealsQty, 1);
    EXPECT_EQ(sheet.Rows[2].ExpectedQty, 3.5);
    EXPECT_EQ(sheet.Rows[2].PhysicalSalesQty, 6 - 1.5 - 6);
}

TEST_P(StandSheet, TheRefreshPostsOpeningsOnceAndSumsPricesTaxesAndDiscounts)
{
    TEvent event;
    event.Save();
    event.Load();
    TLocation bar, kiosk;
    for (TLocation* l : {&bar, &kiosk}) {
        l->Save();
        l->Load();
        Run("update tblLocation set DefaultPriceLevelID = 2 where ID = ?", {l->ID});
    }
    event.ActivateSubjects(true, false);
    for (TLocation* l : {&bar, &kiosk})
        event.Locations->Add()->Location->ID = l->ID;
    event.Locations->SetChanged();
    event.Locations->SaveOwned();

    const int lager = AddStock("Lager"), pie = AddStock("Pie"), crisps = AddStock("Crisps");
    Run("update tblStock set SellingUnitType = 'T', TransferUnitBaseQty = 24 where ID = ?", {lager});
    Run("insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (1, ?, 2, 12), (2, ?, 2, 3.5), (3, ?, 1, 9)",
        {lager, pie, crisps});
    Run("insert into tblLocationStock (ID, LocationID, StockID, Quantity) values (1, ?, ?, 240), (2, ?, ?, 30), (3, ?, ?, 7)",
        {bar.ID, lager, bar.ID, pie, kiosk.ID, lager});
    for (int stock : {lager, pie, crisps})
        Run("insert into tblEventLocationStock (EventID, LocationID, StockID, UnitPrice) values (?, ?, ?, 1.25)",
            {event.ID, bar.ID, stock});
    Run("insert into tblEventLocationStock (EventID, LocationID, StockID) values (?, ?, ?)", {event.ID, kiosk.ID, lager});
    // Till sales: two tills at the bar, one at the kiosk that the bar's sheet must not count.
    Run("insert into tblEventLocationTillStock (EventID, LocationID, TillID, StockID, TaxExc1, TaxExc5, TaxInc2, Discount)"
        " values (?, ?, 1, ?, 0.5, 0.25, 0.4, -2), (?, ?, 2, ?, 1, 0, 0, -1), (?, ?, 3, ?, 9, 0, 0, -9)",
        {event.ID, bar.ID, lager, event.ID, bar.ID, lager, event.ID, kiosk.ID, lager});

    TEventLocationStock_SP sheet;
    sheet.Event = &event;
    sheet.Location = &bar;
    sheet.ShowEvents = false; // the back office posts openings as it reads
    ASSERT_TRUE(sheet.Load(true));
    ASSERT_EQ(sheet.GetCount(), 3);
    struct Expected {
        int stock;
        double start, unitPrice, taxExc, discount;
    };
    const Expected expected[] = {
        {lager, 240, 12.0 / 24, 1.75, -3}, // the price of a tray of 24 over its base units
        {pie, 30, 3.5, 0, 0},
        {crisps, 0, 1.25, 0, 0}, // no price at the bar's level: the line keeps its own
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.stock);
        const auto row = std::find_if(sheet.Rows.begin(), sheet.Rows.end(), [&](const auto& r) { return r.StockID == e.stock; });
        ASSERT_NE(row, sheet.Rows.end());
        EXPECT_DOUBLE_EQ(row->StartQty, e.start);
        EXPECT_TRUE(row->StartQtyPosted);
        EXPECT_DOUBLE_EQ(row->UnitPrice, e.unitPrice);
        EXPECT_DOUBLE_EQ(Scalar("select TillSoldValueTaxExc from tblEventLocationStock where EventID = ? and LocationID = ? and StockID = ?",
                                {event.ID, bar.ID, e.stock})
                             .toDouble(),
                         e.taxExc);
        EXPECT_DOUBLE_EQ(row->DiscountValue, e.discount);
    }
    EXPECT_DOUBLE_EQ(Scalar("select TaxInc from tblEventLocationTillStock where TillID = 1").toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(Scalar("select TillSoldValueTaxExc from tblEventLocationStock where LocationID = ?", {kiosk.ID}).toDouble(), 0)
        << "the kiosk's sheet is not refreshed with the bar's";

    // Stock leaving the stand later does not move the opening; a posted sheet of the event
    // application is read as it stands.
    Run("update tblLocationStock set Quantity = 100 where LocationID = ? and StockID = ?", {bar.ID, lager});
    Run("update tblEventLocationTillStock set Discount = -5 where TillID = 2");
    sheet.Load(true);
    EXPECT_DOUBLE_EQ(sheet.Rows[0].StartQty + sheet.Rows[1].StartQty + sheet.Rows[2].StartQty, 270);
    Run("update tblEventLocation set Status = 'P' where LocationID = ?", {bar.ID});
    Run("update tblEventLocationTillStock set Discount = -50 where TillID = 2");
    sheet.ShowEvents = true;
    sheet.Load(true);
    EXPECT_DOUBLE_EQ(Scalar("select DiscountValue from tblEventLocationStock where LocationID = ? and StockID = ?", {bar.ID, lager})
                         .toDouble(),
                     -7);
}

TEST_P(StandSheet, ACountInAnotherUnitIsWrittenInBaseUnitsOrRefused)
{
    TEvent event;
    event.Save();
    TLocation location;
    location.DepartmentID = 4;
    location.Save();
    const int lager = AddStock("Lager");
    TEventLocationStock_SP sheet;
    sheet.Event = &event;
    sheet.Location = &location;
    TEventLocationStock_SP_Obj row;
    row.Owner = &sheet;
    row.StockID = lager;
    const auto endCount = [&] {
        return Scalar("select PhysicalEndQty from tblEventLocationStock where StockID = ?", {lager});
    };

    SetStandSheetUnitConversion(nullptr);
    EXPECT_THROW(row.UpdatePhysicalEndQty("T", 2, true), Exception);
    EXPECT_FALSE(endCount().isValid()) << "nothing written in the wrong unit";
    row.UpdatePhysicalEndQty("B", 5, true);
    EXPECT_DOUBLE_EQ(endCount().toDouble(), 5);

    QList<std::tuple<int, int, QString>> asked;
    SetStandSheetUnitConversion([&](int stock, int department, const QString& unit, double q) {
        asked.append({stock, department, unit});
        return q * 24;
    });
    row.UpdatePhysicalEndQty("T", 2, true);
    row.UpdateAdjustmentQty("T", 1, 0.5, 0, 0);
    SetStandSheetUnitConversion(nullptr);
    EXPECT_DOUBLE_EQ(endCount().toDouble(), 48);
    EXPECT_DOUBLE_EQ(Scalar("select AdjustSpoilageQty from tblEventLocationStock where StockID = ?", {lager}).toDouble(), 12);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(), std::make_tuple(lager, 4, QStringLiteral("T"))) << "the item and the department of the sheet's location";
}

TEST_P(StandSheet, SheetsOfADepartmentOrOrganisationAndTheirLocationLists)
{
    TEvent event;
    event.Save();
    QList<int> departments, locations;
    TmgrLocation wanted;
    for (int organization : {5, 6}) {
        Run("insert into tblDepartment (Description, OrganizationID) values ('d', ?)", {organization});
        departments << Scalar("select max(ID) from tblDepartment").toInt();
    }
    for (auto [name, department] : {std::pair{"b", departments[0]}, {"A", departments[0]}, {"c", departments[1]}}) {
        TLocation l;
        l.Description = name;
        l.LogicalID = 40 + int(locations.size());
        l.DepartmentID = department;
        l.CalculationType = elcManagerExt;
        l.Save();
        locations << l.ID;
        wanted.AddObject(&l);
    }
    event.ActivateSubjects(true, false);
    ASSERT_TRUE(event.Locations->ImportLocations(&wanted));
    ASSERT_EQ(event.Locations->GetCount(), 3);
    EXPECT_EQ(event.Locations->GetItem(0)->ManagerCountBased, elcManagerExt) << "the location's way of counting";
    event.Locations->SaveOwned();

    auto loaded = [&](auto set) {
        TmgrEventLocation m;
        m.Event = &event;
        set(m);
        m.Load();
        QList<int> ids;
        for (int i = 0; i < m.GetCount(); ++i) {
            EXPECT_TRUE(m.FilterMatches(m.GetItem(i)));
            ids << m.GetItem(i)->Location->ID;
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(loaded([&](TmgrEventLocation& m) { m.DepartmentID = departments[0]; }), (QList<int>{locations[0], locations[1]}));
    EXPECT_EQ(loaded([](TmgrEventLocation& m) { m.OrganizationID = 6; }), (QList<int>{locations[2]}));

    event.Locations->SortByLocationCode();
    EXPECT_EQ(event.Locations->GetItem(0)->Location->Description, "A");
    TmgrLocation exported;
    ASSERT_TRUE(event.Locations->ExportLocations(&exported));
    EXPECT_EQ(exported.GetCount(), 3);
    EXPECT_FALSE(event.Locations->ExportLocations(nullptr));

    TmgrLocation none;
    ASSERT_TRUE(event.Locations->ImportLocations(&none));
    for (int i = 0; i < event.Locations->GetCount(); ++i)
        EXPECT_TRUE(event.Locations->GetItem(i)->IsRemoved()) << "an empty list removes every sheet";
    TmgrLocation appended;
    ASSERT_TRUE(event.Locations->ExportLocationsAppend(&appended));
    EXPECT_EQ(appended.GetCount(), 0) << "removed sheets export nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, StandSheet, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
