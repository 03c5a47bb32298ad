#pragma once
// The stand work sheet: one row per stock item of a location's stand sheet during an event,
// read back as the sheet's lines reckon it (opening by the sheet's way of counting, transfers,
// adjustments, counts, prices, sales, expected quantity), and the entered quantities written
// to the lines by event, location and item through the update procedures. Quantities are held
// in base units; one entered in another unit of the item is converted before it is written.

#include "objects/venue/event_location.h"

#include <functional>
#include <vector>

namespace bv {

class TEventLocationStock_SP;

// A quantity entered in the unit of the type (its one letter: "T" transfer, "S" stock, "P" supply,
// "L" selling, ...) of an item, for a department, in the item's base units. The stock objects fill
// it at start; while it is empty a quantity in any unit but the base unit is refused.
using TStandSheetUnitConversion = std::function<double(int stockID, int departmentID, const QString& unitType, double quantity)>;
void SetStandSheetUnitConversion(TStandSheetUnitConversion conversion);

struct TEventLocationStock_SP_Obj {
    TEventLocationStock_SP* Owner = nullptr;
    int StockID = 0;
    QString StockCode, StockDesc, StockShortDesc;
    int StockPLU = 0;
    bool Chargeable = false;
    QString UnitDesc;
    double BeginCount = 0, PreEventInQty = 0, PreEventOutQty = 0, EventInQty = 0, EventOutQty = 0;
    double MealsQty = 0, SpoilageQty = 0, AdjustmentsQty = 0, EndingCount = 0;
    double UnitPrice = 0, DiscountValue = 0, PhysicalSalesQty = 0, PhysicalSalesValue = 0;
    double TillSalesQty = 0, TillSalesValue = 0, StartQty = 0;
    bool StartQtyPosted = false;
    double PhysicalStartQty = 0;
    bool PhysicalStartQtyPosted = false, PhysicalEndQtyPosted = false;
    double ExpectedQty = 0, CloseOutQty = 0;
    QString CategoryDesc, GroupDesc;

    // Each runs its procedure on "GLOBAL" and changes no field of the row. The quantities are in
    // the unit of `unitType`; an empty type means base units.
    void UpdatePhysicalStartQty(const QString& unitType, double quantity, bool posted) const;
    void UpdatePhysicalEndQty(const QString& unitType, double quantity, bool posted) const;
    void UpdateCloseOutQty(const QString& unitType, double quantity) const;
    void UpdateAdjustmentQty(const QString& unitType, double meals, double spoilage, double inventoryIn, double inventoryOut) const;
    // The quantity in base units (the department of the sheet's location sets the supply unit).
    double ToBaseUnits(const QString& unitType, double quantity) const;
};

class TEventLocationStock_SP {
public:
    TEvent* Event = nullptr;
    TLocation* Location = nullptr;
    TEventLocation EventLocation;
    bool FinalSheet = false;
    bool ShowEvents = true; // the event application reads a posted sheet without refreshing it
    std::vector<TEventLocationStock_SP_Obj> Rows;

    // False (and no rows) unless the event and the location are loaded.
    bool Load(bool refreshPrices);
    // Fills the rows (0: every item) or refreshes the one row of the item.
    void LoadStockData(int stockID);
    // The database's refresh of the sheet's derived figures (opening counts, prices, till taxes,
    // discounts).
    void RefreshData(bool refreshPrices);
    void ReconcileEventLocation();
    int GetCount() const { return int(Rows.size()); }
    void Clear();
    // True when every row has its end count; else `list` names up to ten rows, then "...".
    bool ValidateEndingCountsEntered(QString& list) const;
    // Each writes through the row's update; a negative source quantity is skipped.
    void CopyBeginToBlankEndCounts();
    void CopyExpectedToBlankEndCounts();
    void CopyZeroesToBlankEndCounts();
    void CopyEndCountsToBlankCloseOut();
};

// sp_tblEventLocationStock_Update_PhysicalStartQty / _PhysicalEndQty (event, location, stock,
// quantity, posted Y/N), _CloseOutQty (event, location, stock, quantity), _Adjustments (event,
// location, stock, meals, spoilage, inventory in, inventory out): the line of the event,
// location and item takes the quantities; a line not there yet is made.
// With them the refresh procedures of the sheet's derived figures (stand_sheet_refresh.cpp).
void RegisterStandWorkSheetProcedures();
void RegisterStandSheetRefreshProcedures();

} // namespace bv
