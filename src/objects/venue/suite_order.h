#pragma once
// The money of a suite order: its item lines, the suite discount, the service charge and the
// taxes contained in prices or added on top, per tax level. Every figure is rounded to the cent
// (halves away from zero) as it is computed; per-level taxes are rounded before they are added.
// Total including tax = items + service charge - discount + tax added on items and charge.

#include <array>
#include <vector>

namespace bv {

class TSuiteDiscount;

struct TSuiteOrderTaxLevel {
    double Rate = 0;       // percent
    bool Included = false; // contained in the prices, else added on top
};

struct TSuiteOrderLine {
    double Quantity = 0; // ordered
    double Returned = 0; // refunded; counts negative
    double Price = 0;    // per unit, as charged
    int PLU = 0;         // 19000 and above: not discountable
    int CategoryID = 0;
    bool Removed = false;
    std::array<bool, 4> Taxed{}; // which of the order's four tax levels the line carries
};

struct TSuiteOrderCharges {
    // Discount: percent of the discountable items (tax included) or a fixed amount capped at them.
    bool DiscountFixed = false;
    double DiscountValue = 0;
    std::vector<int> ExcludedCategories;
    // Service charge on the items after discount (before it with ServiceIgnoresDiscount): percent
    // or fixed, taxed on the levels flagged.
    bool ServiceFixed = false;
    bool ServiceIgnoresDiscount = false;
    double ServiceValue = 0;
    std::array<bool, 4> ServiceTaxed{};
    bool NotTaxed = false; // a tax-exempt customer: no tax added on top
};

struct TSuiteOrderTotals {
    double Items = 0;        // line amounts as charged (contained tax in them)
    double Discount = 0;
    double ServiceCharge = 0;
    std::array<double, 4> TaxIncByLevel{}, TaxExcByLevel{};
    double TaxInc = 0;       // tax contained in prices
    double TaxExc = 0;       // tax added on top
    double ServiceTaxExc = 0; // the part of TaxExc added on the service charge
    double Total = 0;        // including added tax
};

double RoundCents(double value);

TSuiteOrderTotals CalculateSuiteOrder(const std::vector<TSuiteOrderLine>& lines, const std::array<TSuiteOrderTaxLevel, 4>& levels,
                                      const TSuiteOrderCharges& charges);

// The charges of a stored suite discount (its kind, value and excluded categories).
void ApplySuiteDiscount(TSuiteDiscount& discount, TSuiteOrderCharges& charges);

} // namespace bv
