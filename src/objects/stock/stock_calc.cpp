#include "objects/stock/stock_calc.h"

#include "framework/common_math.h"
#include "objects/stock/stock_ingredient.h"

#include <QList>

namespace bv {

void TStockCalc::Recalculations()
{
    TStock& s = stock_;
    const bool hasSupplier = s.DS_SupplierID != 0;
    SupplierBaseUnitCost = hasSupplier ? TCommonMath::Divide(s.DS_SupplyUnitCost, s.DS_SupplyUnitBaseQty) : 0;
    SupplierTransferUnitCost = s.GetTransferUnitBaseQty() * SupplierBaseUnitCost;
    SupplierStockUnitCost = s.GetStockUnitBaseQty() * SupplierBaseUnitCost;
    RecipeBaseUnitCost = 0;
    // Items being costed on this thread: a recipe that reaches itself adds nothing more.
    thread_local QList<int> costing;
    if (s.IsRecipe() && !(s.ID != 0 && costing.contains(s.ID))) {
        costing << s.ID;
        s.ActivateSubjects(true, false);
        RecipeBaseUnitCost = s.Ingredients->CalculatedCost();
        costing.removeLast();
    }
    SupplierCost = hasSupplier ? s.DS_SupplyUnitCost : 0;
    RecipeCost = RecipeBaseUnitCost;
    switch (s.StockType) {
    case stSupplied:
    case stRetail:
        BaseUnitCost = SupplierBaseUnitCost;
        TransferUnitCost = SupplierTransferUnitCost;
        StockUnitCost = SupplierStockUnitCost;
        Cost = SupplierCost;
        break;
    case stRecipe:
    case stCoupon:
        BaseUnitCost = TransferUnitCost = StockUnitCost = RecipeBaseUnitCost;
        Cost = RecipeCost;
        break;
    case stOther:
        BaseUnitCost = TransferUnitCost = StockUnitCost = SupplierBaseUnitCost;
        Cost = SupplierCost;
        break;
    case stGeneric: BaseUnitCost = TransferUnitCost = StockUnitCost = Cost = 0; break;
    }
    BaseUnitCost = TCommonMath::RoundDecimal(BaseUnitCost, 6);
    switch (s.SellingUnitType) {
    case suBase: SellingUnitCost = BaseUnitCost; break;
    case suTransfer: SellingUnitCost = TransferUnitCost; break;
    case suStock: SellingUnitCost = StockUnitCost; break;
    default: SellingUnitCost = 0; break;
    }
    SupplierReorderParcelQuantity = hasSupplier ? s.DS_OrderUnitQty : 0;
}

} // namespace bv
