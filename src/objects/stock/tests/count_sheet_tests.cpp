// Count sheets on both engines: a sheet read in one call, its four entries written back one by
// one, the count and variance arithmetic, copying expected quantities or zeros, and the light
// stock take that the screens commit.

#include "stock_fixture.h"

#include "objects/stock/count_sheet.h"

namespace bv::test {
namespace {

class CountSheets : public StockTakeTest {
protected:
    // A stock take of department 5, generated and snapshotted; its sheet at `location`.
    int Sheet(TStockTake& take, int location)
    {
        take.Department->ID = 5;
        take.ActualDate = QDateTime(QDate::currentDate(), QTime(9, 0));
        take.State.Value = stPending;
        take.Save();
        take.GenerateItems();
        take.Generate_QOH(QDateTime::currentDateTime());
        return take.GetLocations().ObjectByLocation(location)->ID;
    }
};

TEST_P(CountSheets, FourEntriesPerItemCountAndPostTheirVarianceOnce)
{
    auto ale = Counted("Ale", 6);
    auto cider = Counted("Cider", 0);
    Move(10, ale->ID, 40);
    Move(10, cider->ID, 10);
    Move(11, ale->ID, 100);
    TStockTake take;
    const int store = Sheet(take, 10);
    const int bar = take.GetLocations().ObjectByLocation(11)->ID;

    struct Entry {
        int sheet;
        const TStock* stock;
        double base, transfer, stockUnits, supply, count, variance;
    };
    const std::vector<Entry> entries = {
        {store, ale.get(), 3, 1, 1, 1, 3 + 12 + 24 + 6, 5},
        {store, cider.get(), 1, 0.25, 0.125, 2, 1 + 3 + 3 + 2, -1}, // no supply unit: one counts 1
        {bar, ale.get(), 4, 2, 3, 0, 4 + 24 + 72, 0},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.stock->Description.toStdString());
        TStockTakeLocationItem_SP sheet;
        sheet.StockTakeLocationID = e.sheet;
        sheet.Load(false);
        TStockTakeLocationItem_SP_Obj* line = nullptr;
        for (int i = 0; i < sheet.GetCount(); ++i)
            if (sheet.GetItem(i)->StockID == e.stock->ID)
                line = sheet.GetItem(i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Sheet, &sheet);
        EXPECT_EQ(line->StockDesc, e.stock->Description);
        EXPECT_DOUBLE_EQ(line->GetVariance(), 0) << "nothing posted yet";
        const double values[] = {e.base, e.transfer, e.stockUnits, e.supply};
        for (int entry = 1; entry <= 4; ++entry)
            EXPECT_TRUE(line->UpdateValues(entry, true, values[entry - 1]));
        EXPECT_DOUBLE_EQ(line->GetCount(), e.count);
        EXPECT_DOUBLE_EQ(line->GetVariance(), e.variance);
        EXPECT_DOUBLE_EQ(Scalar("select CountTotalBaseUnitQuantity from tblStockTakeLocationItem where ID = ?", {line->ID}).toDouble(),
                         e.count)
            << "the stored total follows the entries";
        TStockTakeLocationItem_SP again;
        again.StockTakeLocationID = e.sheet;
        again.Load(false);
        EXPECT_EQ(again.GetCount(), sheet.GetCount());
    }
    EXPECT_FALSE(TStockTakeLocationItem_SP_Obj().UpdateValues(5, true, 1));

    // Committed, reopened and committed again through the light stock take.
    for (TEnumStockTakeState state : {stCommitted, stReopened, stCommitted}) {
        TStockTakeDynamic light;
        light.ID = take.ID;
        light.Initialize();
        light.StockTake->State.Value = state;
        light.Finalize();
    }
    EXPECT_DOUBLE_EQ(Balance(10, ale->ID), 45);
    EXPECT_DOUBLE_EQ(Balance(10, cider->ID), 9);
    EXPECT_DOUBLE_EQ(Balance(11, ale->ID), 100);
    EXPECT_EQ(Count("tblLocationStockMovement", "MoveTypeID = 1"), 2) << "posted once";
}

TEST_P(CountSheets, CopyingAndClearingSkipOrResetCountedLines)
{
    auto ale = Counted("Ale", 6);
    auto cider = Counted("Cider", 6);
    auto crisps = Counted("Crisps", 6);
    Move(10, ale->ID, 40);
    Move(10, cider->ID, 10);
    Move(10, crisps->ID, 5);
    TStockTake take;
    TStockTakeLocationItem_SP sheet;
    sheet.StockTakeLocationID = Sheet(take, 10);
    sheet.Load(false);
    ASSERT_EQ(sheet.GetCount(), 3);
    sheet.GetItem(0)->UpdateValues(4, true, 2); // counted in supply units only
    sheet.CopyExpected();
    sheet.Load(false);
    EXPECT_DOUBLE_EQ(sheet.GetItem(0)->GetCount(), 12) << "a line counted in any unit is skipped";
    EXPECT_FALSE(sheet.GetItem(0)->CountBaseQuantityPosted);
    EXPECT_DOUBLE_EQ(sheet.GetItem(1)->GetCount(), 10);
    EXPECT_DOUBLE_EQ(sheet.GetItem(2)->GetVariance(), 0);

    sheet.ClearEntries();
    sheet.Load(false);
    for (int i = 0; i < sheet.GetCount(); ++i)
        EXPECT_FALSE(sheet.GetItem(i)->HasPostedEntry());
    sheet.CopyZeros();
    sheet.Load(false);
    EXPECT_DOUBLE_EQ(sheet.GetItem(2)->GetVariance(), -5);

    Run("insert into tblStockFamilyItem (ID, FamilyID, StockID) values (1, 3, ?)", {cider->ID});
    Run("update tblLocation set StockFamilyID = 3 where ID = 10");
    sheet.Load(true);
    ASSERT_EQ(sheet.GetCount(), 1) << "the location's family only";
    EXPECT_EQ(sheet.GetItem(0)->StockID, cider->ID);
    sheet.StockTakeLocationID = 9999;
    sheet.Load(false);
    EXPECT_EQ(sheet.GetCount(), 0) << "a second load replaces the first";
}

TEST_P(CountSheets, AmountsAndUnitNamesFollowTheUnit)
{
    TStockTakeLocationItem_SP_Obj line;
    line.TransferQty = 12;
    line.ReceivingQty = 0;
    line.PurchaseQty = 6;
    line.DefaultQty = 24;
    line.SellingQty = 0.5;
    line.BaseDescription = "bottle";
    line.ReceivingDescription = "crate";
    line.SellingDescription = "glass";
    struct Case {
        TEnumStockUnitType unit;
        double amount;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{suUnknown, 24, "bottle"},
                                           {suBase, 24, "bottle"},
                                           {suTransfer, 2, ""},
                                           {suStock, 0, "crate"}, // a unit of 0 base units shows 0
                                           {suPurchase, 4, ""},
                                           {suDefault, 1, ""},
                                           {suSelling, 48, "glass"}}) {
        SCOPED_TRACE(int(c.unit));
        EXPECT_DOUBLE_EQ(line.GetAmount(c.unit, 24), c.amount);
        EXPECT_EQ(line.UnitDescription(c.unit), c.name);
    }
    line.QOH = 10;
    line.BaseUnitCurrentCost = 0.5;
    line.CountStockQuantity = 3;
    line.CountStockQuantityPosted = true; // a posted entry of a unit of 0 base units
    EXPECT_DOUBLE_EQ(line.GetCount(), 0);
    EXPECT_DOUBLE_EQ(line.GetVariance(), -10);
    EXPECT_DOUBLE_EQ(line.GetVariance_Cost(), -5);
    line.CountBaseQuantity = 14;
    line.CountBaseQuantityPosted = true;
    EXPECT_DOUBLE_EQ(line.GetCount_Cost(), 7);
}

// The reporting layer as the stock take reaches it.
struct RecordedReports : IStockTakeReports {
    bool PrintCountSheet(int, int location, int take, bool showQOH, int) override
    {
        calls << QStringLiteral("sheet %1 %2 %3").arg(location).arg(take).arg(showQOH);
        return true;
    }
    bool PrintVariance(int, TEnumStockUnitType, int take, int groups, int categories, int location, int, bool) override
    {
        calls << QStringLiteral("variance %1 %2 %3 %4").arg(take).arg(groups).arg(categories).arg(location);
        return true;
    }
    QStringList calls;
};

TEST_P(CountSheets, ReportsShowQuantitiesOnHandOnlyToClerksAllowedThem)
{
    TStockTakeDynamic light;
    light.AddLocation(11);
    light.AddLocation(11);
    EXPECT_EQ(Count("tblStockTakeLocation", "StockTakeID = ?", {light.StockTake->ID}), 1) << "counted once";
    EXPECT_FALSE(light.ExecuteReport_Count(0, 0, 11)) << "no report printer";
    RecordedReports reports;
    SetStockTakeReports(&reports);
    const int take = light.StockTake->ID;
    EXPECT_TRUE(light.ExecuteReport_Count(0, 0, 11));
    EXPECT_TRUE(light.ExecuteReport_Count(0, 4711, 11)); // a clerk without the access
    EXPECT_TRUE(light.ExecuteReport_Variance(0, suBase, 11, true));
    SetStockTakeReports(nullptr);
    EXPECT_EQ(reports.calls, (QStringList{QStringLiteral("sheet 11 %1 1").arg(take), QStringLiteral("sheet 11 %1 0").arg(take),
                                          QStringLiteral("variance %1 -1 -1 11").arg(take)}));
}

INSTANTIATE_TEST_SUITE_P(Engines, CountSheets, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
