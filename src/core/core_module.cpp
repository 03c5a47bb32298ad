// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

namespace bv {

namespace {

// Provides nothing yet: the core answers by itself. It declares what others provide for it
// (ITillsOnline in tills_online.h).
class TCoreModule final : public TModule {
public:
    const char* Name() const override { return "core"; }
};

} // namespace

std::unique_ptr<TModule> CoreModule()
{
    return std::make_unique<TCoreModule>();
}

} // namespace bv
