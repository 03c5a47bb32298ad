// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

namespace bv {

namespace {

// Provides nothing yet: the declared-object pattern needs no wiring.
class TObjectsModule final : public TModule {
public:
    const char* Name() const override { return "objects"; }
};

} // namespace

std::unique_ptr<TModule> ObjectsModule()
{
    return std::make_unique<TObjectsModule>();
}

} // namespace bv
