#include "objects/stock/stock_quantity.h"

#include "framework/common_math.h"

namespace bv {

TStockQuantity::TStockQuantity() : Stock(std::make_unique<TStock>()) {}
TStockQuantity::~TStockQuantity() = default;

void TStockQuantity::Assign(const TStockQuantity& source)
{
    Stock->Assign(source.Stock.get());
    Amount = source.Amount;
    AltPrice = source.AltPrice;
}

void TStockQuantity::SetAltPriceAs(TEnumStockUnitType type, double price)
{
    AltPrice = TCommonMath::Divide(price, Stock->UnitBaseQty(type));
}

double TStockQuantity::AmountFromDisplay(TEnumStockUnitType type, double baseAmount) const
{
    return TCommonMath::Divide(baseAmount, Stock->UnitBaseQty(type));
}

QString TStockQuantity::AmountAsString() const
{
    return QString::number(Amount, 'f', 2) + QLatin1Char(' ') + Stock->BaseUnit->Symbol;
}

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
