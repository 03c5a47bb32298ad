#include "setup/setup_module.h"

#include "setup/frm_communications.h"
#include "setup/frm_system.h"
#include "setup/frm_tills.h"
#include "setup/frm_update.h"
#include "ui/forms_registry.h"

namespace bv {

namespace {

class TSetupModule final : public TModule {
public:
    const char* Name() const override { return "setup"; }
    void Init(TServiceRegistry&) override
    {
        Forms().Register(QStringLiteral("TfrmCommunications"),
                         [](QWidget* parent) -> QDialog* { return new TfrmCommunications(parent); });
        // Command 7.
        Forms().Register(QStringLiteral("TfrmSystem"), [](QWidget* parent) -> QDialog* { return new TfrmSystem(parent); });
        // Command 2, and the terminal manager of Edit and the activity popup.
        Forms().Register(QStringLiteral("TfrmTills"), [](QWidget* parent) -> QDialog* { return new TfrmTills(parent); });
        Forms().Register(QStringLiteral("TfrmUpdate"), [](QWidget* parent) -> QDialog* { return new TfrmUpdate(parent); });
    }
};

} // namespace

std::unique_ptr<TModule> SetupModule()
{
    return std::make_unique<TSetupModule>();
}

} // namespace bv
