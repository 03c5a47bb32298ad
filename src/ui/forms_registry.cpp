#include "ui/forms_registry.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "ui/access_rights.h"
#include "ui/frm_about.h"
#include "ui/translate.h"

#include <QDialog>

namespace bv {

void TFormsRegistry::Register(const QString& form, Factory factory)
{
    factories_.insert(form, std::move(factory));
}

QDialog* TFormsRegistry::CreateForm(const QString& form, QWidget* parent)
{
    const auto it = factories_.constFind(form);
    return it == factories_.constEnd() ? nullptr : (*it)(parent);
}

QString TFormsRegistry::CommandForm(int command)
{
    static const char* const forms[] = {"TfrmKeypad", "TfrmTills", "TfrmArea", "TfrmPLU",
                                        "TfrmClerk", "TfrmMember", "TfrmSystem"};
    return command >= 1 && command <= 7 ? QString::fromLatin1(forms[command - 1]) : QString();
}

QDialog* TFormsRegistry::CreateDialog(int command, QWidget* parent)
{
    const QString form = CommandForm(command);
    if (QDialog* dialog = form.isEmpty() ? nullptr : CreateForm(form, parent))
        return dialog;
    LogActivity(QStringLiteral("No handler for back-office command %1 (%2)").arg(command).arg(form), 0, 0, 1, 0);
    ShowMessageBox(TranslateText(QStringLiteral("This dialog is not available yet.")),
                   TranslateText(QStringLiteral("Information")), MB_OK);
    return nullptr;
}

void TFormsRegistry::LogonChanged(QWidget* window)
{
    TranslateControls(window, true);
}

TFormsRegistry& Forms()
{
    static TFormsRegistry registry = [] {
        TFormsRegistry forms;
        forms.Register(QStringLiteral("TfrmAbout"), [](QWidget* parent) { return new TfrmAbout(parent); });
        return forms;
    }();
    return registry;
}

} // namespace bv
