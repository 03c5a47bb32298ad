#include "objects/venue/suite_order.h"

#include "objects/money_text.h"
#include "objects/venue/suite.h"

#include <algorithm>
#include <cmath>

namespace bv {

double RoundCents(double value)
{
    const double cents = double(Cents(value));
    return (cents == 0 ? 0.0 : cents) / 100.0;
}

TSuiteOrderTotals CalculateSuiteOrder(const std::vector<TSuiteOrderLine>& lines, const std::array<TSuiteOrderTaxLevel, 4>& levels,
                                      const TSuiteOrderCharges& charges)
{
    TSuiteOrderTotals t;
    double items = 0, discountBase = 0;
    std::array<double, 4> inc{}, exc{};
    for (const auto& line : lines) {
        if (line.Removed)
            continue;
        const double amount = (line.Quantity - line.Returned) * line.Price;
        items += amount;
        double includedRate = 0;
        for (int k = 0; k < 4; ++k)
            if (line.Taxed[k] && levels[k].Included)
                includedRate += levels[k].Rate;
        const double net = amount / (1 + includedRate / 100.0);
        double added = 0;
        for (int k = 0; k < 4; ++k) {
            if (!line.Taxed[k])
                continue;
            const double tax = net * levels[k].Rate / 100.0;
            if (levels[k].Included)
                inc[k] += tax;
            else if (!charges.NotTaxed) {
                exc[k] += tax;
                added += tax;
            }
        }
        const bool excluded = std::find(charges.ExcludedCategories.begin(), charges.ExcludedCategories.end(), line.CategoryID)
                              != charges.ExcludedCategories.end();
        if (line.PLU < 19000 && !excluded)
            discountBase += amount + added;
    }
    t.Items = RoundCents(items);
    discountBase = RoundCents(discountBase);
    if (discountBase > 0 && charges.DiscountValue != 0)
        t.Discount = RoundCents(charges.DiscountFixed ? std::min(charges.DiscountValue, discountBase)
                                                      : charges.DiscountValue / 100.0 * discountBase);
    const double serviceBase = charges.ServiceIgnoresDiscount ? t.Items : t.Items - t.Discount;
    if (serviceBase > 0 && charges.ServiceValue != 0)
        t.ServiceCharge = RoundCents(charges.ServiceFixed ? std::min(charges.ServiceValue, serviceBase)
                                                          : charges.ServiceValue / 100.0 * serviceBase);
    for (int k = 0; k < 4; ++k) {
        if (charges.ServiceTaxed[k] && !charges.NotTaxed && !levels[k].Included) {
            const double tax = t.ServiceCharge * levels[k].Rate / 100.0;
            exc[k] += tax;
            t.ServiceTaxExc += RoundCents(tax);
        }
        t.TaxIncByLevel[k] = RoundCents(inc[k]);
        t.TaxExcByLevel[k] = RoundCents(exc[k]);
        t.TaxInc += t.TaxIncByLevel[k];
        t.TaxExc += t.TaxExcByLevel[k];
    }
    t.TaxInc = RoundCents(t.TaxInc);
    t.TaxExc = RoundCents(t.TaxExc);
    t.ServiceTaxExc = RoundCents(t.ServiceTaxExc);
    t.Total = RoundCents(t.Items + t.ServiceCharge - t.Discount + t.TaxExc);
    return t;
}

void ApplySuiteDiscount(TSuiteDiscount& discount, TSuiteOrderCharges& charges)
{
    charges.DiscountFixed = discount.ChargeType == sctFixed;
    charges.DiscountValue = charges.DiscountFixed ? discount.FixedValue : discount.PercentValue;
    charges.ExcludedCategories.clear();
    discount.ActivateSubjects(true, false);
    if (discount.Categories)
        for (int i = 0; i < discount.Categories->GetCount(); ++i)
            if (discount.Categories->GetItem(i)->IsNotRemoved())
                charges.ExcludedCategories.push_back(discount.Categories->GetItem(i)->CategoryID);
}

} // namespace bv
