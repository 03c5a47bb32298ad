#pragma once
// An amount of one stock item, kept in base units, with a price (or cost) per base unit; shown
// and entered in any of the item's units.

#include "objects/stock/stock.h"

namespace bv {

// One supplier's terms for an item: what a supply unit holds and costs.
struct TStockSupplyTerms {
    int SupplierID = 0;
    QString SupplierCode;
    int SupplyUnitID = 0;
    QString SupplyUnitType;
    double SupplyUnitCost = 0;
    double SupplyUnitBaseQty = 1.0;
    double OrderUnitQty = 0;
    double GetBaseUnitCost() const;
    void SetBaseUnitCost(double cost) { SupplyUnitCost = cost * SupplyUnitBaseQty; }
};

class TStockQuantity {
public:
    TStockQuantity();
    ~TStockQuantity();
    void Clear();
    void Assign(const TStockQuantity& source);

    std::unique_ptr<TStock> Stock;
    double Amount = 1.0;  // base units
    double AltPrice = 0;  // per base unit
    int DepartmentID = 0; // the department the quantity is for (held by ID)
    // The supply terms purchase units convert by; the item's default supplier's until a
    // department or another supplier says otherwise.
    const TStockSupplyTerms& SupplyTerms() const;

    // Once until Clear: the item's default supplier's terms (a supply unit of 0 base units holds 1).
    void RefreshSupplyUnits() const;
    // The quantity for a department and supplier (0: the default). With `setDefaults` the amount
    // becomes one supply unit and the price the supply terms' base-unit cost.
    void AssignDepartment(int departmentID, bool setDefaults, int supplierID = 0);

    double GetAmountAsBaseUnit() const { return Amount; }
    double GetAmountAsTransferUnit() const { return AmountIn(suTransfer); }
    double GetAmountAsStockUnit() const { return AmountIn(suStock); }
    double GetAmountAsSellingUnit() const { return AmountIn(suSelling); }
    double GetAmountAsSupplyUnit() const { return AmountIn(suPurchase); }
    void SetAmountAsTransferUnit(double x) { SetAmountIn(suTransfer, x); }
    void SetAmountAsStockUnit(double x) { SetAmountIn(suStock, x); }
    void SetAmountAsSellingUnit(double x) { SetAmountIn(suSelling, x); }
    void SetAmountAsSupplyUnit(double x) { SetAmountIn(suPurchase, x); }

    // A price per unit is the price per base unit times the unit's base quantity.
    double GetAltPriceAs(TEnumStockUnitType type) const { return AltPrice * BaseQty(type); }
    void SetAltPriceAs(TEnumStockUnitType type, double price);

    // The amount in the unit of the type (base for any other type).
    double AmountIn(TEnumStockUnitType type) const { return AmountFromDisplay(type, Amount); }
    double AmountFromDisplay(TEnumStockUnitType type, double baseAmount) const;
    void SetAmountIn(TEnumStockUnitType type, double x) { Amount = x * BaseQty(type); }

    // The amount (price) in the unit of the type, and set from it.
    double AmountFromDisplay(TEnumStockUnitType type) const { return AmountIn(type); }
    void AmountSetFromDisplay(TEnumStockUnitType type, double x) { SetAmountIn(type, x); }
    double AltPriceFromDisplay(TEnumStockUnitType type) const { return GetAltPriceAs(type); }
    void AltPriceSetFromDisplay(TEnumStockUnitType type, double x) { SetAltPriceAs(type, x); }

    QString AmountAsString() const;
    QString AmountAsTransferUnitAsString() const;
    // The costs as money ("$" and two decimals).
    QString CalculatedBaseUnitCostAsString() const;
    QString CalculatedSellingUnitCostAsString() const;
    // The item's base-unit cost times the amount.
    double CalculatedBaseUnitCost() const;
    // The cost of the amount counted in selling units: the selling-unit cost times the number
    // of selling units (not times the base amount).
    double CalculatedSellingUnitCost() const;
    // The amount times the item's price at the level, or times AltPrice for level 0.
    double CalculatedPrice(int priceLevelID) const;

private:
    // Base units in one unit of the type; purchase units by the supply terms.
    double BaseQty(TEnumStockUnitType type) const;
    mutable TStockSupplyTerms terms_;
    mutable bool supplyUnitsRefreshed_ = false;
};

} // namespace bv
