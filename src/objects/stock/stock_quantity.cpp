#include "objects/stock/stock_quantity.h"

#include "framework/common_math.h"
#include "objects/money_text.h"
#include "objects/stock/stock_department.h"
#include "objects/stock/stock_supplier.h"

namespace bv {

TStockQuantity::TStockQuantity() : Stock(std::make_unique<TStock>()) {}
TStockQuantity::~TStockQuantity() = default;

double TStockSupplyTerms::GetBaseUnitCost() const { return TCommonMath::Divide(SupplyUnitCost, SupplyUnitBaseQty); }

void TStockQuantity::Clear()
{
    Amount = 1.0;
    supplyUnitsRefreshed_ = false;
}

void TStockQuantity::Assign(const TStockQuantity& source)
{
    Stock->Assign(source.Stock.get());
    Amount = source.Amount;
    AltPrice = source.AltPrice;
    DepartmentID = source.DepartmentID;
    terms_ = source.terms_;
    supplyUnitsRefreshed_ = source.supplyUnitsRefreshed_;
}

const TStockSupplyTerms& TStockQuantity::SupplyTerms() const
{
    RefreshSupplyUnits();
    return terms_;
}

void TStockQuantity::RefreshSupplyUnits() const
{
    if (supplyUnitsRefreshed_)
        return;
    const TStock& s = *Stock;
    terms_ = {s.DS_SupplierID, s.DS_SupplierCode, s.DS_SupplyUnitID, s.DS_SupplyUnitType, s.DS_SupplyUnitCost,
              s.GetSupplyUnitBaseQty(), s.DS_OrderUnitQty};
    supplyUnitsRefreshed_ = true;
}

void TStockQuantity::AssignDepartment(int departmentID, bool setDefaults, int supplierID)
{
    // Each call starts from the default supplier's terms, so a quantity moved to another
    // department keeps nothing of the last one's.
    supplyUnitsRefreshed_ = false;
    RefreshSupplyUnits();
    DepartmentID = departmentID;
    // The department's own supplier and cost, unless another supplier is asked for.
    bool departmentTerms = false;
    if (departmentID != 0 && Stock->ID != 0 && Stock->DepartmentOverrideExists(departmentID)) {
        Stock->ActivateSubjects(true, false);
        TDepartment department;
        department.ID = departmentID;
        if (const TStockDepartmentOverride* o = Stock->DepartmentOverrides->ObjectByDepartment(&department);
            o && (supplierID == 0 || o->GetSupplierID() == supplierID)) {
            if (o->StockSupplierID != 0) {
                TStockSupplier entry;
                entry.ID = o->StockSupplierID;
                entry.Load();
                if (entry.DB()->IsLoaded())
                    entry.CopyTo(terms_);
            }
            if (o->BaseUnitCurrentCost != 0)
                terms_.SetBaseUnitCost(o->BaseUnitCurrentCost);
            departmentTerms = true;
        }
    }
    // Otherwise the supplier's terms come from its stock-supplier entry as stored now (the
    // item's cached terms may be older); without an entry the terms so far stay.
    if (supplierID != 0 && !departmentTerms)
        FindStockSupplyTerms(Stock->ID, supplierID, terms_);
    if (setDefaults) {
        Amount = terms_.SupplyUnitBaseQty;
        AltPrice = terms_.GetBaseUnitCost();
    }
}

double TStockQuantity::BaseQty(TEnumStockUnitType type) const
{
    if (Stock->ResolveUnitType(type) != suPurchase)
        return Stock->UnitBaseQty(type);
    RefreshSupplyUnits();
    return terms_.SupplyUnitBaseQty;
}

void TStockQuantity::SetAltPriceAs(TEnumStockUnitType type, double price)
{
    AltPrice = TCommonMath::Divide(price, BaseQty(type));
}

double TStockQuantity::AmountFromDisplay(TEnumStockUnitType type, double baseAmount) const
{
    return TCommonMath::Divide(baseAmount, BaseQty(type));
}

QString TStockQuantity::AmountAsString() const
{
    return QString::number(Amount, 'f', 2) + QLatin1Char(' ') + Stock->BaseUnit->Symbol;
}

QString TStockQuantity::AmountAsTransferUnitAsString() const
{
    return QString::number(GetAmountAsTransferUnit(), 'f', 2) + QLatin1Char(' ') + Stock->TransferUnit->Symbol;
}

QString TStockQuantity::CalculatedBaseUnitCostAsString() const { return MoneyText(CalculatedBaseUnitCost()); }

QString TStockQuantity::CalculatedSellingUnitCostAsString() const { return MoneyText(CalculatedSellingUnitCost()); }

double TStockQuantity::CalculatedBaseUnitCost() const
{
    return Stock->CalculatedBaseUnitCost() * Amount;
}

double TStockQuantity::CalculatedSellingUnitCost() const
{
    return Stock->CalculatedCost() * GetAmountAsSellingUnit();
}

double TStockQuantity::CalculatedPrice(int priceLevelID) const
{
    return Amount * (priceLevelID == 0 ? AltPrice : Stock->Price(priceLevelID));
}

} // namespace bv
