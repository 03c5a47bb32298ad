#pragma once
// The cost figures of a stock item, computed from its default supplier's terms or its recipe
// lines, again on every read (the default), once per cache period, or only by hand (items a
// loader thread reads, so no query runs there).

#include "framework/batch_calc.h"

namespace bv {

class TStock;

class TStockCalc : public TBaseBatchCalc {
public:
    explicit TStockCalc(TStock& stock) : stock_(stock) { SetAlways(); }
#define BV_FIGURE(name)                                                                                                \
    double Get##name()                                                                                                 \
    {                                                                                                                  \
        RecalculateIfRequired();                                                                                       \
        return name;                                                                                                   \
    }
    BV_FIGURE(RecipeBaseUnitCost)
    BV_FIGURE(SupplierBaseUnitCost)
    BV_FIGURE(SupplierTransferUnitCost)
    BV_FIGURE(SupplierStockUnitCost)
    BV_FIGURE(BaseUnitCost)
    BV_FIGURE(TransferUnitCost)
    BV_FIGURE(StockUnitCost)
    BV_FIGURE(SellingUnitCost)
    BV_FIGURE(SupplierCost)
    BV_FIGURE(RecipeCost)
    BV_FIGURE(Cost)
    BV_FIGURE(SupplierReorderParcelQuantity)
#undef BV_FIGURE

    double RecipeBaseUnitCost = 0, SupplierBaseUnitCost = 0, SupplierTransferUnitCost = 0, SupplierStockUnitCost = 0,
           BaseUnitCost = 0, TransferUnitCost = 0, StockUnitCost = 0, SellingUnitCost = 0, SupplierCost = 0,
           RecipeCost = 0, Cost = 0, SupplierReorderParcelQuantity = 0;

protected:
    void Recalculations() override;

private:
    TStock& stock_;
};

} // namespace bv
