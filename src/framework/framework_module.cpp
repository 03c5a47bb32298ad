// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/settings_record.h"
#include "framework/app_run.h"

namespace bv {

namespace {

// Database mode: the application manager's start procedure.
class TFrameworkModule final : public TModule {
public:
    const char* Name() const override { return "framework"; }
    void Init(TServiceRegistry&) override
    {
        if (IsDatabaseMode())
            InstallApplicationStart();
    }
};

} // namespace

std::unique_ptr<TModule> FrameworkModule()
{
    return std::make_unique<TFrameworkModule>();
}

} // namespace bv
