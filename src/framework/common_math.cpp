#include "framework/common_math.h"

#include "framework/decimal_round.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace bv {

double TCommonMath::RoundDecimal(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    places = std::abs(places);
    DecimalDigits d = DecimalDigits::FromDouble(value);
    d.RoundTo(places + 1);
    d.RoundTo(places);
    return d.ToDouble();
}

double TCommonMath::Floor(double x)
{
    return std::floor(x);
}

double TCommonMath::Ceil(double x)
{
    return std::ceil(x);
}

int TCommonMath::RangeCompare(double a1, double a2, double b1, double b2, bool inclusive)
{
    if (a1 > a2)
        std::swap(a1, a2);
    if (b1 > b2)
        std::swap(b1, b2);
    if (a1 == b1 && a2 == b2)
        return 0;
    if (b1 <= a1 && a2 <= b2)
        return -1;
    if (a1 <= b1 && b2 <= a2)
        return 1;
    if (inclusive ? b2 < a1 : b2 <= a1)
        return -3;
    if (inclusive ? b1 > a2 : b1 >= a2)
        return 3;
    return b2 > a2 ? 2 : -2;
}

bool TCommonMath::RangeOverlap(double a1, double a2, double b1, double b2, bool inclusive)
{
    const int c = RangeCompare(a1, a2, b1, b2, inclusive);
    return c >= -2 && c <= 2;
}

double TCommonMath::GrossMarginPercentFromSellPriceAndCostPrice(double sell, double cost)
{
    return 100.0 - Divide(cost, sell) * 100.0;
}

double TCommonMath::MarkupPercentFromSellPriceAndCostPrice(double sell, double cost)
{
    return Divide(sell, cost) * 100.0 - 100.0;
}

double TCommonMath::CostOfSalePercentFromSellPriceAndCostPrice(double sell, double cost)
{
    return Divide(cost, sell) * 100.0;
}

double TCommonMath::SellPriceFromCostPriceAndGrossMarginPercent(double cost, double margin)
{
    return Divide(cost * 100.0, 100.0 - margin);
}

double TCommonMath::SellPriceFromCostPriceAndMarkupPercent(double cost, double markup)
{
    return Divide(cost * (markup + 100.0), 100.0);
}

double TCommonMath::SellPriceFromCostPriceAndCostOfSalePercent(double cost, double percent)
{
    return Divide(cost * 100.0, percent);
}

double TCommonMath::TaxAmountFromGrossAmountAndTaxPercent(double gross, double rate)
{
    return Divide(gross * rate, 100.0 + rate);
}

double TCommonMath::TaxAmountFromNetAmountAndTaxPercent(double net, double rate)
{
    return Divide(net * rate, 100.0);
}

} // namespace bv
