// The folder's module, listed in shell/program_services.cpp.
#include "core/settings_record.h"
#include "platform/service_registry.h"
#include "updatefiles/boot_log.h"

namespace bv {

namespace {

// File mode: the boots the tills report go to the local store's mirror.
class TUpdateFilesModule final : public TModule {
public:
    const char* Name() const override { return "updatefiles"; }
    void Init(TServiceRegistry& r) override
    {
        if (!IsDatabaseMode())
            r.Provide<IBootLog>(&bootLog_);
    }

private:
    TBootLogMirror bootLog_;
};

} // namespace

std::unique_ptr<TModule> UpdateFilesModule()
{
    return std::make_unique<TUpdateFilesModule>();
}

} // namespace bv
