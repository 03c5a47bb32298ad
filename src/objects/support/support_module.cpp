// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/settings_record.h"
#include "objects/support/external_order.h"
#include "objects/support/stock_query.h"
#include "objects/support/stock_take_queries.h"
#include "objects/support/stock_transfer_queries.h"

namespace bv {

namespace {

// Database mode: the procedures of the external orders, stock-take, transfer and stock lists.
class TSupportModule final : public TModule {
public:
    const char* Name() const override { return "support"; }
    void Init(TServiceRegistry&) override
    {
        if (!IsDatabaseMode())
            return;
        RegisterExternalOrderProcedures();      // external orders, their lines and payments
        RegisterStockTakeQueryProcedures();     // the stock-take actions of the stock-take lists
        RegisterStockTransferQueryProcedures(); // transfers written through the transfer lists
        RegisterStockQueryProcedures();         // the production settings the stock list writes back
    }
};

} // namespace

std::unique_ptr<TModule> SupportModule()
{
    return std::make_unique<TSupportModule>();
}

} // namespace bv
