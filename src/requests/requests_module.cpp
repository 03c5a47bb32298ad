// The folder's module, listed in shell/program_services.cpp.
#include "objects/venue/object_caches.h"
#include "platform/service_registry.h"
#include "requests/request_services.h"
#include "requests/table_rows.h"

namespace bv {

namespace {

// The till request services the links hand their requests to; the table store's thread runs
// from Start to Stop.
class TRequestsModule final : public TModule {
public:
    const char* Name() const override { return "requests"; }
    void Init(TServiceRegistry& r) override
    {
        RegisterTableStoreProcedures();
        services_ = std::make_unique<TRequestServices>();
        r.Provide<IRequestServices>(services_.get());
        r.Provide<IStockNodeEngine>(services_.get());
    }
    void Start(TServiceRegistry&) override
    {
        services_->Tables().Start();
        services_->Stock().Start();
        services_->OutsideStockWorkers().Start();
    }
    void Stop() override
    {
        if (services_) {
            services_->Tables().Stop();
            services_->Stock().Stop();
            services_->OutsideStockWorkers().Stop();
            ClearObjectCaches(); // while the database layer is still up
        }
    }

private:
    std::unique_ptr<TRequestServices> services_;
};

} // namespace

std::unique_ptr<TModule> RequestsModule()
{
    return std::make_unique<TRequestsModule>();
}

} // namespace bv
