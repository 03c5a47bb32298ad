#pragma once
// The money objects' tax levels as the stock item's price-tax source: the active levels not
// deleted, each with its rate and whether its style is included in the item price, leaving out
// the levels that exempt the category or the price level.

#include "objects/stock/stock.h"

namespace bv {

class TMoneyStockTaxLevels final : public IStockTaxLevels {
public:
    std::vector<TPriceTaxRate> RatesFor(int categoryID, int priceLevelID) override;
};

// Fills the stock item's tax seam with the money objects' levels (called at database-mode start).
void InstallStockTaxLevels();

} // namespace bv
