// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

#include "core/settings_record.h"
#include "objects/venue/event.h"

namespace bv {

namespace {

// Database mode: the events' procedures (start and stop, stand sheets).
class TVenueModule final : public TModule {
public:
    const char* Name() const override { return "venue"; }
    void Init(TServiceRegistry&) override
    {
        if (IsDatabaseMode())
            RegisterEventProcedures(); // sale submission takings and the events' start and stop run these
    }
};

} // namespace

std::unique_ptr<TModule> VenueModule()
{
    return std::make_unique<TVenueModule>();
}

} // namespace bv
