#pragma once
// An amount of one stock item, kept in base units, with a price (or cost) per base unit; shown
// and entered in any of the item's units.

#include "objects/stock/stock.h"

namespace bv {

class TStockQuantity {
public:
    TStockQuantity();
    ~TStockQuantity();
    void Clear() { Amount = 1.0; }
    void Assign(const TStockQuantity& source);

    std::unique_ptr<TStock> Stock;
    double Amount = 1.0;  // base units
    double AltPrice = 0;  // per base unit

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
    double GetAltPriceAs(TEnumStockUnitType type) const { return AltPrice * Stock->UnitBaseQty(type); }
    void SetAltPriceAs(TEnumStockUnitType type, double price);

    // The amount in the unit of the type (base for any other type).
    double AmountIn(TEnumStockUnitType type) const { return AmountFromDisplay(type, Amount); }
    double AmountFromDisplay(TEnumStockUnitType type, double baseAmount) const;
    void SetAmountIn(TEnumStockUnitType type, double x) { Amount = x * Stock->UnitBaseQty(type); }

    QString AmountAsString() const;
    // The item's base-unit cost times the amount.
    double CalculatedBaseUnitCost() const;
    // The cost of the amount counted in selling units: the selling-unit cost times the number
    // of selling units (not times the base amount).
    double CalculatedSellingUnitCost() const;
    // The amount times the item's price at the level, or times AltPrice for level 0.
    double CalculatedPrice(int priceLevelID) const;
};

} // namespace bv
