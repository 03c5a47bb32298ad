// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/settings_record.h"
#include "objects/sales/suite_order_summary.h"
#include "objects/sales/tag.h"

namespace bv {

namespace {

// Database mode: the suite orders' procedures, and the tags and clerk clocks the events' start
// asks for (IEventPeople). The clerks, customers and money objects ask the registry for the stock
// families (IGroupFamilyUpdates, ISuiteOrderFamilies) the stock module provides.
class TSalesModule final : public TModule {
public:
    const char* Name() const override { return "sales"; }
    void Init(TServiceRegistry&) override
    {
        if (IsDatabaseMode()) {
            RegisterSuiteOrderProcedures();
            InstallEventPeople();
        }
    }
};

} // namespace

std::unique_ptr<TModule> SalesModule()
{
    return std::make_unique<TSalesModule>();
}

} // namespace bv
