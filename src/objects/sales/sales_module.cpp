// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

namespace bv {

namespace {

// Provides nothing yet: the clerks, customers and money objects ask the registry for the
// stock families (IGroupFamilyUpdates, ISuiteOrderFamilies) the stock module provides.
class TSalesModule final : public TModule {
public:
    const char* Name() const override { return "sales"; }
};

} // namespace

std::unique_ptr<TModule> SalesModule()
{
    return std::make_unique<TSalesModule>();
}

} // namespace bv
