#pragma once
// The count sheet of one counted location as the stock-take screens show it: its lines read in
// one call (qm_tblStockTakeLocationItem_Load) with the item's names, units and costs, each count
// entry written back on its own (qm_tblStockTakeLocationItem_Save_Base/_Transfer/_Stock/_Purchase),
// and the count, variance and cost arithmetic of the grid. Also the light stock take the
// stock-take screens and the period wizard work on.

#include "objects/stock/stock_take.h"
#include "objects/stock/stock_unit_type.h"

#include <vector>

namespace bv {

class TStockTakeLocationItem_SP;

// One line of the sheet; quantities in base units unless said.
struct TStockTakeLocationItem_SP_Obj {
    int ID = 0; // the count line
    int StockID = 0;
    QString StockCode, StockDesc, CategoryDesc, GroupDesc;
    int PLU = 0;
    bool IsChargeable = false;
    double QOH = 0; // expected
    // The four entries, each in its own unit: 1 base, 2 transfer, 3 stock, 4 purchase.
    double CountBaseQuantity = 0, CountTransferQuantity = 0, CountStockQuantity = 0, CountPurchaseQuantity = 0;
    bool CountBaseQuantityPosted = false, CountTransferQuantityPosted = false, CountStockQuantityPosted = false,
         CountPurchaseQuantityPosted = false;
    QString BaseDescription, TransferDescription, ReceivingDescription, PurchaseDescription, DefaultDescription,
        SellingDescription;
    // Base units in one transfer, stock, purchase, default and selling unit.
    double TransferQty = 1, ReceivingQty = 1, PurchaseQty = 1, DefaultQty = 1, SellingQty = 1;
    double BaseUnitAverageCost = 0, BaseUnitCurrentCost = 0;
    TStockTakeLocationItem_SP* Sheet = nullptr; // not owned

    // Sets entry 1..4 and stores it; false (logged) for another entry or when the store fails.
    bool UpdateValues(int entry, bool posted, double value);
    // The posted entries in base units.
    double GetCount() const;
    double GetCount_Cost() const { return GetCount() * BaseUnitCurrentCost; }
    // Count less expected once any entry is posted; 0 before.
    double GetVariance() const;
    double GetVariance_Cost() const { return GetVariance() * BaseUnitCurrentCost; }
    bool HasPostedEntry() const;
    // A base quantity in the unit (0 for a unit of 0 base units).
    double GetAmount(TEnumStockUnitType unit, double baseQuantity) const;
    QString UnitDescription(TEnumStockUnitType unit) const;
};

class TStockTakeLocationItem_SP {
public:
    int StockTakeLocationID = 0;

    // Replaces the lines with the sheet's (only the location's stock family with the flag); an
    // empty sheet when the read fails.
    void Load(bool locationStockFamilyOnly);
    int GetCount() const { return int(lines_.size()); }
    TStockTakeLocationItem_SP_Obj* GetItem(int i) { return &lines_.at(size_t(i)); }
    void SetItem(int i, const TStockTakeLocationItem_SP_Obj& line);
    // Every entry of every line unposted and 0.
    void ClearEntries();
    // Lines without a posted entry get a posted base count of their expected quantity, or of 0.
    void CopyExpected() { CopyLines(true); }
    void CopyZeros() { CopyLines(false); }
    void Clear() { lines_.clear(); }

private:
    void CopyLines(bool expected);
    std::vector<TStockTakeLocationItem_SP_Obj> lines_;
};

// The stock-take procedures of the count sheet; called by RegisterStockProcedures.
void RegisterCountSheetProcedures();

// ---- The light stock take

// The reports a stock take prints, filled by the reporting layer at start-up.
class IStockTakeReports {
public:
    virtual ~IStockTakeReports() = default;
    virtual bool PrintCountSheet(int outputType, int locationID, int stockTakeID, bool showQuantityOnHand,
                                 int organizationID) = 0;
    virtual bool PrintVariance(int outputType, TEnumStockUnitType unit, int stockTakeID, int groupID, int categoryID,
                               int locationID, int organizationID, bool flag) = 0;
};
void SetStockTakeReports(IStockTakeReports* reports);

// Access to the quantities on hand of a count sheet.
constexpr int kAccessStockTakeQuantityOnHand = 0x7000A;

class TStockTakeDynamic : public TDeclaredObject<TStockTakeDynamic> {
public:
    TStockTakeDynamic();
    ~TStockTakeDynamic() override;
    static const TDeclaration<TStockTakeDynamic>& Declaration();
    QString DisplayString() const override { return {}; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    bool Save() override { return true; } // the stock take is written by Finalize

    // The stock take of this ID (none for 0).
    void Initialize();
    // Writes the stock take with its locations.
    void Finalize();
    // Writes the stock take, then counts the location too (once).
    TStockTakeLocation* AddLocation(int locationID);
    // Through the reporting layer; false (logged as not handled) without one. Quantities on hand
    // show only for a clerk with access to them (no clerk: shown).
    bool ExecuteReport_Count(int outputType, int clerkLogicalID, int locationID);
    bool ExecuteReport_Variance(int outputType, TEnumStockUnitType unit, int locationID, bool flag);

    std::unique_ptr<TStockTake> StockTake;
};

using TmgrStockTakeDynamic = TDeclaredManager<TStockTakeDynamic>;

} // namespace bv
