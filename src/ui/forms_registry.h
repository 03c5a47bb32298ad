#pragma once
// One registry of the older layer's forms by class name ("TfrmAbout"), behind the shell's
// seams for the menus' forms and the numbered back-office commands. Each subsystem
// registers its forms; a form not registered is not available.

#include "shell/shell_seams.h"

#include <QHash>
#include <functional>

namespace bv {

class TFormsRegistry final : public IBackOfficeForms, public ISetupDialogs, public IUserInterface {
public:
    using Factory = std::function<QDialog*(QWidget* parent)>;

    void Register(const QString& form, Factory factory);
    bool Has(const QString& form) const { return factories_.contains(form); }

    // Null when the form is not registered.
    QDialog* CreateForm(const QString& form, QWidget* parent) override;
    // Commands 1-7: keypads, terminals, areas, products, clerks, members, system settings.
    // A command whose form is absent logs "No handler for ..." and tells the user.
    QDialog* CreateDialog(int command, QWidget* parent) override;
    // After each logon and log-off: the clerk's rights for the dialogs, and the window's texts.
    void LogonChanged(TfrmMain& window) override;

    static QString CommandForm(int command);

private:
    QHash<QString, Factory> factories_;
};

// The program's registry.
TFormsRegistry& Forms();

// Registers this subsystem's forms and puts the registry behind the shell's seams.
void InstallUserInterface(TShellSeams& seams);

} // namespace bv
