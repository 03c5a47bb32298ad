// Stand sheets on both engines: lines and adjustments through their tables, the quantities a
// line derives for each way of counting, the chargeable-first order, and a sheet through its
// life: opened for an event location, counted, validated, posted (the location's stock goes
// down by what left the stand), unposted (it comes back) and posted again.

#include "venue_fixture.h"

#include "objects/tests/declared_checks.h"

#include "objects/venue/event.h"
#include "objects/venue/stand_sheet.h"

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
    stored.ActivateSubjects(true, false);
    EXPECT_EQ(stored.Stocks->GetCount(), 2);
    ASSERT_TRUE(stored.UpdateStatusUnposted());
    ASSERT_TRUE(stored.Save());
    EXPECT_DOUBLE_EQ(LocationStock(location.ID, lager), 100);
    EXPECT_DOUBLE_EQ(LocationStock(location.ID, pie), 50);
    EXPECT_EQ(Count("tblEventLocationStock", "PostedQty <> 0"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, StandSheet, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
