#include "objects/objects_module.h"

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
