// The folder's module, listed in shell/program_services.cpp.
#include "platform/service_registry.h"

namespace bv {

namespace {

// Provides nothing yet: the links host, with what the links ask of the folders above
// (IPayments, IDownloads, ...), is assembled by the shell's module until it moves here.
class TLinksModule final : public TModule {
public:
    const char* Name() const override { return "links"; }
};

} // namespace

std::unique_ptr<TModule> LinksModule()
{
    return std::make_unique<TLinksModule>();
}

} // namespace bv
