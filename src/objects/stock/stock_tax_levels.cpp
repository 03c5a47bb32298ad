#include "objects/stock/stock_tax_levels.h"

#include "objects/sales/tax_level.h"

namespace bv {

std::vector<TPriceTaxRate> TMoneyStockTaxLevels::RatesFor(int categoryID, int priceLevelID)
{
    // Read fresh for each price: an edited level or exemption counts at once.
    TmgrTaxLevel levels;
    levels.Load();
    std::vector<TPriceTaxRate> rates;
    for (int i = 0; i < levels.GetCount(); ++i) {
        TTaxLevel* level = levels.GetItem(i);
        if (!level->Active || level->IsDeleted || level->IsExempt(categoryID, priceLevelID))
            continue;
        rates.push_back({level->Rate, level->IsInclusive()});
    }
    return rates;
}

void InstallStockTaxLevels()
{
    static TMoneyStockTaxLevels levels;
    SetStockTaxLevels(&levels);
}

} // namespace bv
