#include "dialogs/dialogs_module.h"

#include "dialogs/dialog_pattern.h"
#include "dialogs/venue/card_service.h"

namespace bv {

namespace {

class TDialogsModule final : public TModule {
public:
    const char* Name() const override { return "dialogs"; }
    void Init(TServiceRegistry&) override { RegisterBackOfficeDialogs(); }
    // Card payments of suite and external orders go through the card verification window.
    void Start(TServiceRegistry&) override { cards_.Install(); }
    void Stop() override { cards_.Remove(); }

private:
    TCardVerificationService cards_;
};

} // namespace

std::unique_ptr<TModule> DialogsModule()
{
    return std::make_unique<TDialogsModule>();
}

} // namespace bv
