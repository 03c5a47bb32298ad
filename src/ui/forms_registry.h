#pragma once
// One registry of the older layer's forms by class name ("TfrmAbout"). The program puts it
// behind the shell's seams for the menus' forms and the numbered back-office commands
// (app/ui_seams.h); each subsystem registers its forms; a form not registered is not
// available.

#include "ui/access_rights.h"

#include <QHash>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace bv {

class TFormsRegistry {
public:
    using Factory = std::function<QDialog*(QWidget* parent)>;

    void Register(const QString& form, Factory factory);
    bool Has(const QString& form) const { return factories_.contains(form); }

    // Null when the form is not registered.
    QDialog* CreateForm(const QString& form, QWidget* parent);
    // Commands 1-7: keypads, terminals, areas, products, clerks, members, system settings.
    // A command whose form is absent logs "No handler for ..." and tells the user.
    QDialog* CreateDialog(int command, QWidget* parent);
    // After each logon and log-off: the clerk's rights for the dialogs (null: none in force),
    // and the window's texts in the site's language.
    void LogonChanged(QWidget* window);

    static QString CommandForm(int command);

private:
    QHash<QString, Factory> factories_;
};

// The program's registry, with this subsystem's forms registered.
TFormsRegistry& Forms();

} // namespace bv
