#include "keypad/keypad_module.h"

#include "keypad/frm_keypad.h"
#include "ui/forms_registry.h"

namespace bv {

namespace {

class TKeypadModule final : public TModule {
public:
    const char* Name() const override { return "keypad"; }
    // The window keeps one designer open at a time (its launcher brings an open one forward).
    void Init(TServiceRegistry&) override
    {
        Forms().Register(QStringLiteral("TfrmKeypad"), [](QWidget* parent) -> QDialog* { return new TfrmKeypad(parent); });
    }
};

} // namespace

std::unique_ptr<TModule> KeypadModule()
{
    return std::make_unique<TKeypadModule>();
}

} // namespace bv
