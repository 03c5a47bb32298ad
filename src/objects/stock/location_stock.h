#pragma once
// Stock on hand per location (tblLocationStock): one row per location and item, its quantity in
// base units. Movements (stock_movement.h) change it through AdjustLocationStock; the balance
// report of one item over the locations is TLocationStockAdvanced_SP.

#include "objects/declared.h"
#include "objects/stock/stock.h"
#include "objects/venue/location.h"

#include <vector>

namespace bv {

class TLocationStock : public TDeclaredObject<TLocationStock> {
public:
    TLocationStock();
    static const TDeclaration<TLocationStock>& Declaration();
    QString DisplayString() const override { return Location->Description; }
    // The location, loaded on first use.
    TLocation* GetLocation();
    void SetLocation(const TLocation* location) { Location->Assign(location); }

    std::unique_ptr<TLocation> Location;
    std::unique_ptr<TStock> Stock;
    double Quantity = 0; // base units
};

// Only rows of supplied items not deleted are ever listed.
struct TfltLocationStock : TObjectFilter {
    static const TFilterDeclaration<TfltLocationStock, TLocationStock>& Criteria();
    void Clear() override { *this = TfltLocationStock(); }
    int LocationID = 0;
    int StockID = 0;
    int FamilyID = 0; // members of the stock family (tblStockFamilyItem)
    TBooleanFilter WareHouse = bfUnfiltered;
};

class TmgrLocationStock : public TDeclaredManager<TLocationStock, TfltLocationStock> {
public:
    TmgrLocationStock();
    // The sum over every row of the list.
    double CalculatedQuantityOnHand() const;
    // Rows have no code: loads the list and finds none.
    TLocationStock* ObjectByCode(const QString&)
    {
        Load();
        return nullptr;
    }
};

// Adds `quantity` (base units, either sign) to the item's stock at the location, making its row
// when there is none, in one statement, so two writers never lose each other's change. Runs on
// the caller's transaction ("GLOBAL" unless a procedure passes its own director); throws
// bv::Exception when it fails.
void AdjustLocationStock(int locationID, int stockID, double quantity, TDatabaseDirector* director = nullptr);

// ---- The balance of items over locations, as the report procedure gives it

struct TLocationStockAdvanced_SP_Obj {
    QString LocationDescription, DepartmentDescription, StockDescription, StockCode;
    int StockPLU = 0;
    QString CategoryDescription, GroupDescription;
    int LocationID = 0;
    double QOH = 0, TransfersIn = 0, TransfersOut = 0;
    double CurrentCost = 0, Markup = 0, Price = 0, ParLevel = 0;
    QString BaseDescription, TransferDescription, ReceivingDescription, PurchaseDescription, DefaultDescription,
        SellingDescription;
    double TransferQty = 0, ReceivingQty = 0, PurchaseQty = 0, DefaultQty = 0, SellingQty = 0;

    // An amount in base units in the unit type (0 when that unit holds no base units), and a
    // price per base unit as a price per unit of the type.
    double GetAmount(TEnumStockUnitType unitType, double x) const;
    double GetPrice(TEnumStockUnitType unitType, double x) const;
    QString UnitDescription(TEnumStockUnitType unitType) const;

private:
    double UnitQty(TEnumStockUnitType unitType) const;
};

class TLocationStockAdvanced_SP {
public:
    // Criteria, not owned; a criterion counts when it is loaded.
    TLocation* Location = nullptr;
    TStock* Stock = nullptr;
    int DepartmentID = 0; // the third criterion, by ID only

    void Clear(bool all);
    // True when the location or the item is loaded; the list is emptied first and then, when
    // true, filled from the report.
    bool Load();
    int GetCount() const { return int(Rows.size()); }
    TLocationStockAdvanced_SP_Obj* GetItem(int i) { return &Rows.at(size_t(i)); }
    void SetItem(int i, const TLocationStockAdvanced_SP_Obj& row) { Rows.at(size_t(i)) = row; }
    TLocationStockAdvanced_SP_Obj* ObjectByLocationID(int id);

    std::vector<TLocationStockAdvanced_SP_Obj> Rows;

private:
    void LoadData();
};

// rep_tblLocationStockAdvanced (called by RegisterStockProcedures).
void RegisterLocationStockProcedures();

} // namespace bv
