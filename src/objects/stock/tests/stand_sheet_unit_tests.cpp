// A count entered on a stand work sheet in any unit of an item reaches the sheet's line in base
// units, through the conversion the stock objects install; an item or unit it cannot convert is
// refused without writing; a new stand sheet takes the stock list's items.

#include "stock_fixture.h"

#include "objects/stock/stand_sheet_units.h"
#include "objects/venue/event.h"
#include "objects/venue/stand_sheet.h"
#include "objects/venue/stand_work_sheet.h"
#include "platform/exception.h"

#include <algorithm>

namespace bv::test {
namespace {

class StandSheetUnits : public StockTest {
protected:
    void TearDown() override
    {
        SetStandSheetUnitConversion(nullptr);
        SetStandSheetItemSource(nullptr);
        StockTest::TearDown();
    }
};

TEST_P(StandSheetUnits, AnEnteredCountIsWrittenInBaseUnits)
{
    auto lager = Item("Lager", stSupplied, 30, 48); // a supply unit of two trays
    lager->TransferUnitBaseQty = 24;
    lager->StockUnitBaseQty = 6;
    lager->SellingUnitType = suTransfer;
    lager->DataInputUnitType = suStock;
    lager->SetChanged();
    lager->Save();
    InstallStandSheetUnits();

    TEvent event;
    event.Save();
    TLocation location;
    location.Save();
    TEventLocationStock_SP sheet;
    sheet.Event = &event;
    sheet.Location = &location;
    TEventLocationStock_SP_Obj row;
    row.Owner = &sheet;
    row.StockID = lager->ID;

    struct Case {
        const char* unit;
        double entered, base;
    };
    const Case cases[] = {{"", 5, 5}, {"B", 5, 5}, {"T", 2, 48}, {"S", 2, 12}, {"P", 1, 48}, {"L", 0.5, 12}, {"D", 3, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        row.UpdatePhysicalEndQty(QLatin1String(c.unit), c.entered, true);
        EXPECT_DOUBLE_EQ(Scalar("select PhysicalEndQty from tblEventLocationStock where StockID = ?", {lager->ID}).toDouble(), c.base);
    }

    EXPECT_THROW(row.UpdatePhysicalEndQty("X", 1, true), Exception) << "an unknown unit";
    TEventLocationStock_SP_Obj gone = row;
    gone.StockID = lager->ID + 100;
    EXPECT_THROW(gone.UpdateCloseOutQty("T", 1), Exception) << "an item that is not there";
    EXPECT_EQ(Count("tblEventLocationStock"), 1) << "nothing written for either";
    EXPECT_DOUBLE_EQ(Scalar("select PhysicalEndQty from tblEventLocationStock").toDouble(), 18);
}

// A new stand sheet takes the items the stock list gives by default: no generic, retail or
// deleted item.
TEST_P(StandSheetUnits, ANewSheetTakesTheStockListsItems)
{
    auto lager = Item("Lager", stSupplied);
    auto punch = Item("Punch", stRecipe);
    auto shirt = Item("Shirt", stRetail);
    auto any = Item("Any", stGeneric);
    auto gone = Item("Gone", stSupplied);
    Run("update tblStock set IsDeleted = 'Y' where ID = ?", {gone->ID});
    InstallStandSheetUnits();

    TmgrEventLocationStock sheet;
    ASSERT_TRUE(sheet.ReconcileForEventAndLocation(4, 9));
    QList<int> ids;
    for (int i = 0; i < sheet.GetCount(); ++i) {
        EXPECT_EQ(sheet.GetItem(i)->EventID, 4);
        EXPECT_EQ(sheet.GetItem(i)->LocationID, 9);
        ids << sheet.GetItem(i)->StockID;
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int>({lager->ID, punch->ID}));
    sheet.Save();
    EXPECT_EQ(Count("tblEventLocationStock", "EventID = 4 and LocationID = 9"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, StandSheetUnits, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
