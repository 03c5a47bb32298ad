#pragma once
// The older layer's forms (src/ui) behind the shell's seams: the menus' forms, the numbered
// back-office commands and the hook the window calls after each logon and log-off. The
// program's own module, since the shell and the forms do not reach each other.

#include "core/settings_record.h"
#include "platform/service_registry.h"
#include "shell/frm_main.h"
#include "shell/shell_seams.h"
#include "ui/forms_registry.h"

#include <memory>

namespace bv {

class TUserInterfaceSeams final : public IBackOfficeForms, public ISetupDialogs, public IUserInterface {
public:
    QDialog* CreateForm(const QString& form, QWidget* parent) override { return Forms().CreateForm(form, parent); }
    QDialog* CreateDialog(int command, QWidget* parent) override { return Forms().CreateDialog(command, parent); }
    // Rights are in force only where the site asks for a clerk logon.
    void LogonChanged(TfrmMain& window) override
    {
        Forms().LogonChanged(&window, ClerkLogonRequired() ? window.ActiveRights() : nullptr);
    }
};

class TUserInterfaceModule final : public TModule {
public:
    const char* Name() const override { return "ui"; }
    void Init(TServiceRegistry& r) override
    {
        r.Provide<IBackOfficeForms>(&forms_);
        r.Provide<ISetupDialogs>(&forms_);
        r.Provide<IUserInterface>(&forms_);
    }

private:
    TUserInterfaceSeams forms_;
};

inline std::unique_ptr<TModule> UserInterfaceModule()
{
    return std::make_unique<TUserInterfaceModule>();
}

} // namespace bv
