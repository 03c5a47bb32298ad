#include "objects/stock/stock_calc.h"

#include "framework/common_math.h"
#include "objects/stock/stock_ingredient.h"
#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "objects/venue/location_links.h"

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

// ---- Quantities per location and per suite

namespace {

// The rows of the item in a table of another folder, or none (logged) while it does not exist.
std::unique_ptr<TBASEQuery> ItemRows(const QString& label, const QString& table, const QString& columns, int stockID)
{
    if (!VenueTableExists(table)) {
        LogActivity(QStringLiteral("%1: %2 does not exist, not handled").arg(label, table));
        return nullptr;
    }
    auto q = BoRun(label, BoSql{QStringLiteral("select ") + columns + QStringLiteral(" from ") + table
                                + QStringLiteral(" where StockID = ?")}
                              .Bind(stockID));
    return q && q->IsSuccessful() ? std::move(q) : nullptr;
}

} // namespace

void TStockLocationCalc::Recalculations()
{
    quantities_.clear();
    auto q = ItemRows(QStringLiteral("TStockLocationCalc"), QStringLiteral("tblLocationStock"),
                      QStringLiteral("LocationID, Quantity"), stock_.ID);
    for (; q && !q->Eof(); q->Next())
        quantities_[q->FieldByName(QStringLiteral("LocationID")).AsInteger()] += q->FieldByName(QStringLiteral("Quantity")).AsFloat();
}

double TStockLocationCalc::GetQuantityOnHand(int locationID)
{
    RecalculateIfRequired();
    return quantities_.value(locationID, 0);
}

void TStockSuiteCalc::Recalculations()
{
    rows_.clear();
    auto q = ItemRows(QStringLiteral("TStockSuiteCalc"), QStringLiteral("tblSuiteStock"),
                      QStringLiteral("SuiteID, Quantity, MinimumLevel, Active"), stock_.ID);
    for (; q && !q->Eof(); q->Next())
        rows_[q->FieldByName(QStringLiteral("SuiteID")).AsInteger()] = {q->FieldByName(QStringLiteral("Quantity")).AsFloat(),
                                                                        q->FieldByName(QStringLiteral("MinimumLevel")).AsFloat(),
                                                                        q->FieldByName(QStringLiteral("Active")).AsBoolean()};
}

TStockSuiteCalc::Row TStockSuiteCalc::RowOf(int suiteID)
{
    RecalculateIfRequired();
    return rows_.value(suiteID);
}

double TStockSuiteCalc::GetQuantityOnHand(int suiteID) { return RowOf(suiteID).Quantity; }
double TStockSuiteCalc::GetParLevel(int suiteID) { return RowOf(suiteID).ParLevel; }
bool TStockSuiteCalc::GetActive(int suiteID) { return RowOf(suiteID).Active; }

} // namespace bv
