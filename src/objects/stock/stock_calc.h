#pragma once
// The cost figures of a stock item, computed from its default supplier's terms or its recipe
// lines, again on every read (the default), once per cache period, or only by hand (items a
// loader thread reads, so no query runs there).

#include "framework/batch_calc.h"

#include <QHash>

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

// An item's quantity on hand per location (tblLocationStock), read again on every question.
class TStockLocationCalc : public TBaseBatchCalc {
public:
    explicit TStockLocationCalc(const TStock& stock) : stock_(stock) { SetAlways(); }
    // 0 when the location has no row.
    double GetQuantityOnHand(int locationID);

protected:
    void Recalculations() override;

private:
    const TStock& stock_;
    QHash<int, double> quantities_;
};

// An item's quantity, par level and active flag per suite (tblSuiteStock, the suites' table),
// read again on every question. Until the suites' table exists a question logs that it is not
// handled and gives 0 (false).
class TStockSuiteCalc : public TBaseBatchCalc {
public:
    explicit TStockSuiteCalc(const TStock& stock) : stock_(stock) { SetAlways(); }
    double GetQuantityOnHand(int suiteID);
    double GetParLevel(int suiteID);
    bool GetActive(int suiteID);

protected:
    void Recalculations() override;

private:
    struct Row {
        double Quantity = 0, ParLevel = 0;
        bool Active = false;
    };
    Row RowOf(int suiteID);
    const TStock& stock_;
    QHash<int, Row> rows_;
};

} // namespace bv
