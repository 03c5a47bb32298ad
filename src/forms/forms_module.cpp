#include "forms/forms_module.h"

#include "forms/frm_area.h"
#include "ui/forms_registry.h"

namespace bv {

namespace {

class TFormsModule final : public TModule {
public:
    const char* Name() const override { return "forms"; }
    // The window keeps one instance open at a time (its launcher brings an open one forward).
    void Init(TServiceRegistry&) override
    {
        Forms().Register(QStringLiteral("TfrmArea"), [](QWidget* parent) -> QDialog* { return new TfrmArea(parent); });
    }
};

} // namespace

std::unique_ptr<TModule> FormsModule()
{
    return std::make_unique<TFormsModule>();
}

} // namespace bv
