#include "framework/message_manager.h"

#include "framework/application_manager.h"
#include "core/message_box.h"
#include "platform/message_service.h"

#include <QRegularExpression>

namespace bv {

namespace {
unsigned IconOfKind(int kind)
{
    switch (kind) {
    case vmkConfirmation: return MB_ICONQUESTION;
    case vmkWarning: return MB_ICONWARNING;
    case vmkError: return MB_ICONERROR;
    default: return MB_ICONINFORMATION;
    }
}

VemraMessage Message(const QString& text, int kind, unsigned buttons, TVemraMessageStyle style)
{
    VemraMessage m;
    m.text = text;
    m.caption = MessageKindCaption(kind);
    m.flags = buttons | IconOfKind(kind);
    m.style = style;
    return m;
}
} // namespace

QString MessageKindCaption(int kind)
{
    switch (kind) {
    case vmkConfirmation: return QStringLiteral("Confirm");
    case vmkWarning: return QStringLiteral("Warning");
    case vmkError: return QStringLiteral("Error");
    default: return QStringLiteral("Information");
    }
}

void PlatformMessageDisplay::ShowModeless(const VemraMessage& message)
{
    ShowMessage(message.text, message.caption, message.flags);
}

int PlatformMessageDisplay::ShowModal(const VemraMessage& message)
{
    return ShowMessage(message.text, message.caption, message.flags);
}

TVemraMessageManager::TVemraMessageManager() : display_(std::make_shared<PlatformMessageDisplay>()) {}

void TVemraMessageManager::SetOutputProcedure(TOutputProcedure procedure)
{
    std::lock_guard lock(mutex_);
    output_ = std::move(procedure);
}

bool TVemraMessageManager::HasOutputProcedure() const
{
    std::lock_guard lock(mutex_);
    return static_cast<bool>(output_);
}

void TVemraMessageManager::SetDisplay(std::shared_ptr<VemraMessageDisplay> display)
{
    std::lock_guard lock(mutex_);
    display_ = display ? std::move(display) : std::make_shared<PlatformMessageDisplay>();
}

std::shared_ptr<VemraMessageDisplay> TVemraMessageManager::Display() const
{
    std::lock_guard lock(mutex_);
    return display_;
}

bool TVemraMessageManager::Offer(const QString& text, bool forced)
{
    if (forced)
        return false;
    TOutputProcedure output;
    {
        std::lock_guard lock(mutex_);
        output = output_;
    }
    if (!output)
        return false;
    output(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    return true;
}

void TVemraMessageManager::Show(const QString& text, int kind, bool forced)
{
    if (Offer(text, forced))
        return;
    Display()->ShowModeless(Message(text, kind, MB_OK, TVemraMessageStyle::Message));
}

void TVemraMessageManager::ShowTimed(const QString& text, int seconds, bool forced)
{
    if (Offer(text, forced))
        return;
    VemraMessage m = Message(text, vmkInformation, MB_OK, TVemraMessageStyle::Message);
    m.seconds = seconds > 0 ? seconds : 0;
    Display()->ShowModeless(m);
}

bool TVemraMessageManager::ShowModal(const QString& text, int kind, bool forced)
{
    if (Offer(text, forced))
        return false;
    return Display()->ShowModal(Message(text, kind, MB_OK, TVemraMessageStyle::Message)) == IDOK;
}

bool TVemraMessageManager::ShowConfirm(const QString& text)
{
    return Display()->ShowModal(Message(text, vmkConfirmation, MB_OKCANCEL, TVemraMessageStyle::Confirm)) == IDOK;
}

bool TVemraMessageManager::ShowConfirmYesNo(const QString& text)
{
    return Display()->ShowModal(Message(text, vmkConfirmation, MB_YESNO, TVemraMessageStyle::ConfirmYesNo)) == IDYES;
}

void TVemraMessageManager::ShowOkay(const QString& text)
{
    Display()->ShowModal(Message(text, vmkInformation, MB_OK, TVemraMessageStyle::Okay));
}

bool TVemraMessageManager::ShowErrorConfirm(const QString& text)
{
    return Display()->ShowModal(Message(text, vmkError, MB_OKCANCEL, TVemraMessageStyle::ErrorConfirm)) == IDOK;
}

int TVemraMessageManager::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    VemraMessage m;
    m.text = text;
    m.caption = caption;
    const unsigned rest = flags & (MB_ICONMASK | MB_DEFMASK);
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        m.flags = MB_OKCANCEL | rest;
        m.style = TVemraMessageStyle::Confirm;
        return NewerLayerAnswer(flags, Display()->ShowModal(m) == IDOK);
    case MB_YESNO:
    case MB_YESNOCANCEL:
        m.flags = MB_YESNO | (flags & MB_ICONMASK) | ((flags & MB_DEFMASK) == MB_DEFBUTTON2 ? unsigned(MB_DEFBUTTON2) : 0u);
        m.style = TVemraMessageStyle::ConfirmYesNo;
        return NewerLayerAnswer(flags, Display()->ShowModal(m) == IDYES);
    default:
        m.flags = MB_OK | (flags & MB_ICONMASK);
        m.style = TVemraMessageStyle::Okay;
        Display()->ShowModal(m);
        return NewerLayerAnswer(flags, true);
    }
}

TVemraMessageManager& VemraMessages()
{
    if (AppMgr)
        return AppMgr->MessageManager();
    static TVemraMessageManager own;
    return own;
}

int VemraMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    return VemraMessages().MessageBox(text, caption, flags);
}

} // namespace bv
