#pragma once
// Stock suppliers (tblStockSupplier): how one supplier sells one stock item — its code and
// description for it, the unit it sells in and what that unit holds, the unit's cost and
// whether the cost includes tax, the usual order quantity. Costs are kept to full precision;
// a change of cost is recorded once in the cost history. The item's default supplier's terms
// are also kept in the item's own row ("DS_" columns), which a save keeps in step.

#include "objects/declared.h"
#include "objects/stock/unit.h"

namespace bv {

class TStock;
class TSupplier;
struct TStockSupplyTerms;

enum TSupplyUnitType { sfStock, sfBaseMultiple, sfTransferMultiple };
enum TSupplierTaxType { ttInclusive, ttExclusive };

// Any other letter gives sfStock.
TSupplyUnitType ReturnStringAsSupplyUnitType(const QString& text);
QString ReturnSupplyUnitTypeAsString(TSupplyUnitType type);
// "E" in any case gives ttExclusive, any other text ttInclusive.
TSupplierTaxType ReturnCharAsSupplierTaxType(const QString& text);
QString ReturnTaxTypeAsChar(TSupplierTaxType type);

class TStockSupplier : public TDeclaredObject<TStockSupplier> {
public:
    TStockSupplier();
    ~TStockSupplier() override;
    static const TDeclaration<TStockSupplier>& Declaration();
    QString DisplayString() const override { return {}; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row; a cost that changed (or a new row) is recorded in the cost history; the item's
    // "DS_" columns follow when this is its default supplier (an item without one takes it).
    bool Save() override;

    QString GetSupplyUnitTypeAsString() const { return ReturnSupplyUnitTypeAsString(SupplyUnitType); }
    void SetSupplyUnitTypeAsString(const QString& t) { SupplyUnitType = ReturnStringAsSupplyUnitType(t); }
    QString GetTaxTypeAsChar() const { return ReturnTaxTypeAsChar(TaxType); }
    void SetTaxTypeAsChar(const QString& t) { TaxType = ReturnCharAsSupplierTaxType(t); }
    bool IsInclusive() const { return TaxType == ttInclusive; }

    // Loaded on first use.
    TSupplier* GetSupplier();
    void SetSupplier(const TSupplier* supplier);

    const TUniit* GetBaseUnit() const;
    const TUniit* GetTransferUnit() const;
    const TUniit* GetStockUnit() const;
    double GetStockUnitBaseQty() const;
    double GetTransferUnitBaseQty() const;
    double GetStockUnitTransferQty() const;

    double GetBaseUnitCost() const;
    void SetBaseUnitCost(double cost) { SupplyUnitCost = cost * SupplyUnitBaseQty; }
    double GetOrderUnitTotal() const { return GetBaseUnitCost() * OrderUnitQty; }
    double GetOrderUnitQtyAsSupplyUnit() const;
    void SetOrderUnitQtyAsSupplyUnit(double n) { OrderUnitQty = n * SupplyUnitBaseQty; }

    void InitializeStock();
    void ResetSupplyUnit();
    QString BaseQtySuffix() const;
    QString TransferQtySuffix() const;
    QString SupplyUnitDisplayStringSingular() const;
    QString SupplyUnitDisplayStringPlural() const;
    QString SupplyUnitDisplayStringAuto() const;

    // The terms a stock quantity converts by.
    void CopyTo(TStockSupplyTerms& terms) const;

    TStock* Stock = nullptr; // not owned
    int StockID = 0;
    int SupplierID = 0;
    QString SupplierCode;
    double SupplyUnitCost = 0;
    std::unique_ptr<TUniit> SupplyUnit;
    TSupplyUnitType SupplyUnitType = sfStock;
    double SupplyUnitBaseQty = 0;
    double SupplyUnitTransferQty = 0;
    double OrderUnitQty = 0;
    TSupplierTaxType TaxType = ttInclusive;
    QString StockDescription;

    // The cost as last read or written; the history records a cost only when it differs.
    double StoredSupplyUnitCost = 0;

private:
    void KeepStockInStep();
    std::unique_ptr<TSupplier> supplier_;
};

struct TfltStockSupplier : TObjectFilter {
    static const TFilterDeclaration<TfltStockSupplier, TStockSupplier>& Criteria();
    void Clear() override { StockID = 0; }
    int StockID = 0;
};

class TmgrStockSupplier : public TDeclaredManager<TStockSupplier, TfltStockSupplier> {
public:
    // The entries of the item (by its ID, each pointing at it).
    void SetStock(TStock* stock);
    void LoadForStock(TStock* stock);
    // A new entry of the list's item, filled from its units.
    TStockSupplier* Add();
    TStockSupplier* ObjectBySupplier(int supplierID, const QString& code = {});
    TStockSupplier* ObjectBySupplierCode(const QString& text) const
    {
        return Find([&](const TStockSupplier& e) { return e.SupplierCode == text; });
    }
    TStockSupplier* ObjectBySupplierDescription(const QString& text);
    // Every supplier not deleted gets an entry (new ones for the editor to fill).
    void CompleteSupplierSet();
    void ResetAllSupplyUnit();
    TStock* Stock = nullptr;
};

// The item's terms with the supplier, when it has an entry for it.
bool FindStockSupplyTerms(int stockID, int supplierID, TStockSupplyTerms& terms);
// Whether the supplier's cost for the item includes tax (true when the item has no entry for it).
bool StockSupplierIsInclusive(int stockID, int supplierID);
// Sets the supplier's base-unit cost of the item (kept without tax); false when the item has
// no entry for the supplier. `changed` tells whether the cost differed.
bool WriteStockSupplierCost(int stockID, int supplierID, double baseUnitCost, bool* changed = nullptr);

// sp_tblStockCostHistory_Update (called by RegisterStockProcedures).
void RegisterStockSupplierProcedures();

} // namespace bv
