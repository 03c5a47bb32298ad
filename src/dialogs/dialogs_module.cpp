#include "dialogs/dialogs_module.h"

#include "dialogs/dialog_pattern.h"

namespace bv {

namespace {

class TDialogsModule final : public TModule {
public:
    const char* Name() const override { return "dialogs"; }
    void Init(TServiceRegistry&) override { RegisterBackOfficeDialogs(); }
};

} // namespace

std::unique_ptr<TModule> DialogsModule()
{
    return std::make_unique<TDialogsModule>();
}

} // namespace bv
