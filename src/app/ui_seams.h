#pragma once
// The older layer's forms (src/ui) behind the shell's seams: the menus' forms, the numbered
// back-office commands, the clerk logon and the card-data logon, and the hook the window
// calls after each logon and log-off. The program's own module, since the shell and the
// forms do not reach each other.

#include "core/settings_record.h"
#include "intake/sale_text.h"
#include "app/snoop_seams.h"
#include "platform/service_registry.h"
#include "shell/frm_main.h"
#include "shell/shell_seams.h"
#include "ui/forms_registry.h"
#include "ui/frm_logon.h"
#include "ui/logged_on_clerk.h"
#include "ui/grid_director.h"
#include "ui/progress.h"

#include <QApplication>
#include <memory>

namespace bv {

class TUserInterfaceSeams final : public IBackOfficeForms, public ISetupDialogs, public IUserInterface {
public:
    QDialog* CreateForm(const QString& form, QWidget* parent) override { return Forms().CreateForm(form, parent); }
    QDialog* CreateDialog(int command, QWidget* parent) override { return Forms().CreateDialog(command, parent); }
    // The rights the dialogs check are the logged-on clerk's; this translates the window.
    void LogonChanged(TfrmMain& window) override { Forms().LogonChanged(&window); }
};

// The logon forms of src/ui as the window's clerk logon and card-data logon, in both modes.
class TClerkLogonSeams final : public IClerkLogon, public ICardLogon {
public:
    TClerkLogonSeams() { InstallLogonForms(); }
    ~TClerkLogonSeams() override
    {
        RemoveLogonForms();
        ResetLogonClerk();
    }
    bool RequestClerkLogon() override { return RequestBackOfficeLogon(QApplication::activeWindow()); }
    int ClerkID() const override { return LoggedOnClerk().ClerkID; }
    TClerkRights Rights() const override { return LoggedOnClerk().Rights; }
    int RightsIndex(int accessCode) const override { return MapAccessArea(accessCode); }
    QString LogoffHint() const override { return QStringLiteral("Logoff ") + LoggedOnClerk().Name; }
    void ClerkLoggedOff() override { ResetLogonClerk(); }
    int RequestCardLogon(const QString& caption, const QString& cancelCaption) override
    {
        return RequestCardDataLogon(QApplication::activeWindow(), caption, cancelCaption);
    }
};

class TUserInterfaceModule final : public TModule {
public:
    const char* Name() const override { return "ui"; }
    void Init(TServiceRegistry& r) override
    {
        // The newer layer's messages in its own forms when there is a screen; the progress
        // windows made with each application manager; the grids' amounts in the site's currency.
        InstallUserInterfaceCompanions(!Headless);
        TDevExQuantumGridDirector::SetCurrencySymbolSource([] { return CurrencySymbol(); });
        r.Provide<IBackOfficeForms>(&forms_);
        r.Provide<ISetupDialogs>(&forms_);
        r.Provide<IUserInterface>(&forms_);
        r.Provide<ISnoopPanels>(&snoop_);
        r.Provide<ISnapshotWindows>(&snapshots_);
        // Headless nobody can answer a logon form: the window keeps the back office closed.
        if (!Headless) {
            r.Provide<IClerkLogon>(&logon_);
            r.Provide<ICardLogon>(&logon_);
        }
    }

    void Stop() override { RemoveUserInterfaceCompanions(); }

    TSnapshotSeams& Snapshots() { return snapshots_; }

    static inline bool Headless = false;

private:
    TUserInterfaceSeams forms_;
    TClerkLogonSeams logon_;
    TSnoopPanelSeams snoop_;
    TSnapshotSeams snapshots_;
};

inline std::unique_ptr<TModule> UserInterfaceModule()
{
    return std::make_unique<TUserInterfaceModule>();
}

} // namespace bv
