#pragma once
// The older layer's forms (src/ui) behind the shell's seams: the menus' forms, the numbered
// back-office commands and the hook the window calls after each logon and log-off.

#include "core/settings_record.h"
#include "shell/frm_main.h"
#include "shell/shell_seams.h"
#include "ui/forms_registry.h"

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

    void Install(TShellSeams& seams)
    {
        seams.BackOfficeForms = this;
        seams.SetupDialogs = this;
        seams.UserInterface = this;
    }
};

} // namespace bv
