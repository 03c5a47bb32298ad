#include "framework/common.h"

#include "framework/message_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

namespace bv {

QString TCommonSystem::WindowsUserName()
{
    for (const char* name : {"USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

QString TCommonSystem::WindowsComputerName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

QString TCommonSystem::IPAddress()
{
    QString found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QStringLiteral("127.0.0.1");
    for (ifaddrs* a = list; a && found.isEmpty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            found = QString::fromLatin1(text);
    }
    freeifaddrs(list);
    return found.isEmpty() ? QStringLiteral("127.0.0.1") : found;
}

QString TCommonSystem::GetModulePath()
{
    return QCoreApplication::applicationFilePath();
}

void TCommonGUI::CursorHourglass()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TCommonGUI::CursorDefault()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void TCommonGUI::ComponentCursorHourglass(QWidget* control)
{
    if (control)
        control->setCursor(Qt::WaitCursor);
}

void TCommonGUI::ComponentCursorDefault(QWidget* control)
{
    if (control)
        control->unsetCursor();
}

bool TCommonGUI::ConfirmDialog(const QString& text)
{
    return VemraMessages().ShowConfirm(text);
}

bool TCommonGUI::ConfirmDialogYesNo(const QString& text)
{
    return VemraMessages().ShowConfirmYesNo(text);
}

void TCommonGUI::MemoDialog(QStringList& lines, bool readOnly)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* memo = new QPlainTextEdit(&dialog);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setReadOnly(readOnly);
    layout->addWidget(memo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(480, 360);
    if (dialog.exec() == QDialog::Accepted && !readOnly)
        lines = memo->toPlainText().split(QLatin1Char('\n'));
}

void TCommonGUI::ControlSetEnabled(QWidget* control, bool enabled, bool useEnabled)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    const QPalette base = QApplication::palette(control);
    palette.setColor(QPalette::Base, enabled ? base.color(QPalette::Base) : base.color(QPalette::Button));
    control->setPalette(palette);
    if (!useEnabled) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            plain->setReadOnly(!enabled);
            return;
        }
        if (auto* rich = qobject_cast<QTextEdit*>(control)) {
            rich->setReadOnly(!enabled);
            return;
        }
    }
    control->setEnabled(enabled);
}

void TCommonGUI::ControlSetEnabledRecursive(QWidget* control, bool enabled, bool useEnabled)
{
    if (!control)
        return;
    ControlSetEnabled(control, enabled, useEnabled);
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ControlSetEnabledRecursive(child, enabled, useEnabled);
}

bool TCommonGUI::OnKeyPressBackspaceClearCombo(QWidget* combo, QKeyEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(combo);
    if (!box || !event || event->key() != Qt::Key_Backspace)
        return false;
    box->setCurrentIndex(-1);
    return true;
}

} // namespace bv
