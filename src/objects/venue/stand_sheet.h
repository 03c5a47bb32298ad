#pragma once
// Stand sheet lines (tblEventLocationStock): one stock item of one location during one event,
// with its opening, transfers, adjustments, counts and till sales, and the quantities derived
// from them; typed adjustments of a line (tblEventLocationStockAdjustment). Stock items and
// adjustment types are held by their IDs. The column PostedQty belongs to the posting
// procedures alone: what the last posting took out of the location's stock.

#include "objects/venue/child_list.h"

#include <functional>

namespace bv {

class TEventLocation;
class TEventLocationStock;

class TEventLocationStockAdjustment : public TDeclaredObject<TEventLocationStockAdjustment> {
public:
    static const TDeclaration<TEventLocationStockAdjustment>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("EventLocationStockID"); }
    TEventLocationStock* Owner = nullptr; // the line
    int OwnerID = 0;
    int AdjustmentTypeID = 0;
    double Quantity = 0; // base units
};

class TmgrEventLocationStockAdjustment
    : public TChildManager<TEventLocationStockAdjustment, TEventLocationStock> {
public:
    TEventLocationStockAdjustment* ObjectByAdjustmentTypeID(int typeID);
    // Sum of the quantities of the adjustments (not removed) whose type is one of the group's;
    // 0 without a group. Adjustment types belong to the stock objects (read once they exist).
    double CalculatedAdjustmentGroupBaseQty(int groupID) const;
    // An adjustment of 0 for each adjustment type the line has none of yet. False when there
    // are no adjustment types to read.
    bool CompleteAdjustments();
};

// What one line derives from its figures; pure arithmetic, no query.
struct TEventLocationStockFigures {
    double TotalAvailable = 0;
    double EndQtyDynamicAdjusted = 0; // expected end quantity
    double PhysicalSoldQty = 0;
    double PhysicalSoldValue = 0;
    double PhysTillDiffSoldQty = 0;
    double PhysTillDiffSoldValue = 0;
};

class TEventLocationStock : public TDeclaredObject<TEventLocationStock> {
public:
    static const TDeclaration<TEventLocationStock>& Declaration();
    QString DisplayString() const override { return StockDescription; }
    // A line saves its adjustments with it.
    bool Save() override;

    bool ValidateEndQuantity() const { return PhysicalEndQty >= 0; }
    double GetTillSoldValueTotal() const { return TillSoldValue + TillSoldValueTaxExc; }
    TEventLocationStockFigures Figures() const;
    // The database's figures of the line's item (func_EventLocationStock_*).
    double Function_StartQty() const;
    double Function_PhysicalSoldQty() const;
    double Function_PhysicalSoldValue() const;
    double Function_TillSalesQty() const;
    double Function_TillSalesValue() const;

    TEventLocation* EventLocation = nullptr;
    int EventID = 0;
    int LocationID = 0;
    int StockID = 0;
    double StartQty = 0, PhysicalStartQty = 0;
    bool PhysicalStartQtyPosted = false;
    double PreTransferInQty = 0, PreTransferOutQty = 0, EventTransferInQty = 0, EventTransferOutQty = 0;
    double AdjustMealsQty = 0, AdjustSpoilageQty = 0, AdjustInvInQty = 0, AdjustInvOutQty = 0;
    double EndQty = 0, PhysicalEndQty = 0;
    bool PhysicalEndQtyPosted = false;
    double DiscountValue = 0, UnitPrice = 0, RecipeUnitQty = 0;
    double TillSoldQty = 0, TillSoldValue = 0, TillSoldValueTaxExc = 0;
    double CloseOutQty = 0;
    // Read from the stock item when the list is sorted.
    QString StockDescription;
    bool StockChargeable = false;
    std::unique_ptr<TmgrEventLocationStockAdjustment> Adjustments;

private:
    double StockFunction(const char* name) const;
};

// Criteria of a sheet's lines. Family and chargeable criteria read the stock tables (SQL only).
class TfltEventLocationStock : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltEventLocationStock, TEventLocationStock>& Criteria();
    void Clear() override;
    int EventID = 0;
    int LocationID = 0;
    int StockID = 0;
    int StockFamilyID = 0;
    TBooleanFilter Activity = bfUnfiltered; // anything counted, moved or sold
    bool FamilyOrActivity = false;          // family and activity as one "or"
    TBooleanFilter HasStock = bfUnfiltered;
    TBooleanFilter IsChargeableOnly = bfUnfiltered;       // only "yes" acts
    TBooleanFilter IsChargeableOrSaleable = bfUnfiltered; // only "yes" acts
};

class TmgrEventLocationStock : public TDeclaredManager<TEventLocationStock, TfltEventLocationStock> {
public:
    TEventLocationStock* Add();
    void SetEventAndLocation(int eventID, int locationID);
    // The list becomes one new line per stock item the stock objects list by default, in their
    // order. False (list empty) when no item source is installed.
    bool ReconcileForEventAndLocation(int eventID, int locationID);
    TEventLocationStock* ObjectByStockID(int stockID) const;
    double CalculatedPhysicalSalesValue() const;
    double CalculatedTillSalesValue() const;
    bool ValidateAllEndQuantity() const;
    // The sheet's end counts and close-outs filled from what is known; each touched line and
    // the list are marked changed. A negative source quantity is never copied.
    void CopyBeginToEndCounts(bool blankOnly);
    void CopyZeroesToBlankEndCounts();
    void CopyExpectedToBlankEndCounts();
    void CopyEndCountsToBlankCloseOut();
    void CopyZeroesToBlankCloseOut();
    // Chargeable or saleable items first, then the rest; each group A to Z by description.
    void SortByOrderChargeableFirst();
    TEventLocation* EventLocation = nullptr;
};

// The stock items a new sheet takes, as IDs in list order: the stock objects install it.
using TStandSheetItemSource = std::function<QList<int>()>;
void SetStandSheetItemSource(TStandSheetItemSource source);

// sp_tblEventLocation_StockQtyAdj / _StockQtyUnadj (event, location): post the stock that left
// the stand out of the location's stock, and put back exactly what was posted.
void RegisterStandSheetProcedures();

} // namespace bv
