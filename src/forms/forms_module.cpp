#include "forms/forms_module.h"

#include "forms/frm_area.h"
#include "forms/frm_cash_up.h"
#include "forms/frm_clerk.h"
#include "forms/frm_minor_error.h"
#include "forms/frm_outside_programs.h"
#include "requests/ta_report.h"
#include "ui/forms_registry.h"
#include "ui/frm_logon.h"

namespace bv {

namespace {

class TFormsModule final : public TModule {
public:
    const char* Name() const override { return "forms"; }
    // The window keeps one instance open at a time (its launcher brings an open one forward).
    void Init(TServiceRegistry&) override
    {
        Forms().Register(QStringLiteral("TfrmArea"), [](QWidget* parent) -> QDialog* { return new TfrmArea(parent); });
        // Opened after a card logon; its clerk may delete rows when his type opens the System area.
        Forms().Register(QStringLiteral("TfrmCashUp"), [](QWidget* parent) -> QDialog* {
            const TCardLogonClerk& clerk = LastCardLogon();
            const bool system = clerk.Granted && clerk.Rights[std::size_t(MapAccessArea(9))] == aaFull;
            return new TfrmCashUp(parent, system, clerk.ClerkID);
        });
        Forms().Register(QStringLiteral("TfrmClerk"), [](QWidget* parent) -> QDialog* { return new TfrmClerk(parent); });
        Forms().Register(QStringLiteral("TfrmOLoyalty"), [](QWidget* parent) -> QDialog* { return new TfrmOLoyalty(parent); });
        Forms().Register(QStringLiteral("TfrmODozurido"), [](QWidget* parent) -> QDialog* { return new TfrmODozurido(parent); });
        MinorAlertWindow() = [](const QString& text) { ShowMinorError(text); };
    }
    // The hook stays: a report thread may still be calling it; the window takes no more.
    void Stop() override { DestroyMinorErrorWindow(); }
};

} // namespace

std::unique_ptr<TModule> FormsModule()
{
    return std::make_unique<TFormsModule>();
}

} // namespace bv
