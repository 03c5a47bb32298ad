#pragma once
// Arithmetic of the newer layer: decimal rounding, safe division, ranges and pricing.

namespace bv {

class TCommonMath {
public:
    // Halves away from zero in two steps: to |places|+1 decimals, then to |places|,
    // on the value's decimal form (2.45 -> 2.5 -> 3 with no places; 1.005 -> 1.01 with two).
    static double RoundDecimal(double value, int places);

    // a / b, and 0 when b is 0.
    static double Divide(double a, double b) { return b == 0.0 ? 0.0 : a / b; }
    static double Floor(double x);
    static double Ceil(double x);

    // How range b lies against range a (each pair in either order): 0 identical, -1 b covers a,
    // 1 a covers b, -3 b wholly before a, 3 b wholly after a, else 2 when b ends later, -2 otherwise.
    // Without `inclusive`, ranges that only share an end point count as apart (-3 / 3).
    static int RangeCompare(double a1, double a2, double b1, double b2, bool inclusive);
    static bool RangeOverlap(double a1, double a2, double b1, double b2, bool inclusive);

    // Pricing; every quotient goes through Divide, so a zero divisor gives 0 for it.
    static double GrossMarginPercentFromSellPriceAndCostPrice(double sell, double cost);
    static double MarkupPercentFromSellPriceAndCostPrice(double sell, double cost);
    static double CostOfSalePercentFromSellPriceAndCostPrice(double sell, double cost);
    static double SellPriceFromCostPriceAndGrossMarginPercent(double cost, double margin);
    static double SellPriceFromCostPriceAndMarkupPercent(double cost, double markup);
    static double SellPriceFromCostPriceAndCostOfSalePercent(double cost, double percent);
    static double TaxAmountFromGrossAmountAndTaxPercent(double gross, double rate);
    static double TaxAmountFromNetAmountAndTaxPercent(double net, double rate);
};

} // namespace bv
