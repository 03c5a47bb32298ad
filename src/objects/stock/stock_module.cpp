// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/settings_record.h"
#include "objects/stock/stand_sheet_units.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_quantity_family.h"
#include "objects/stock/stock_tax_levels.h"

namespace bv {

namespace {

// Database mode: the stock procedures, and what the sales objects and stand sheets ask of stock.
class TStockModule final : public TModule {
public:
    const char* Name() const override { return "stock"; }
    void Init(TServiceRegistry&) override
    {
        if (!IsDatabaseMode())
            return;
        RegisterStockProcedures();
        InstallStockTaxLevels();      // stock prices with tax read the money objects' tax levels
        InstallStandSheetUnits();     // counts entered on a stand work sheet in any unit of the item
        InstallGroupFamilyUpdates();  // a removed product group posts its stock families' till updates
        InstallSuiteOrderFamilies();  // a new suite order is filled from the customer's quantity families
    }
};

} // namespace

std::unique_ptr<TModule> StockModule()
{
    return std::make_unique<TStockModule>();
}

} // namespace bv
