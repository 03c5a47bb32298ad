#include "platform/message_service.h"

#include "platform/log_sink.h"
#include "platform/threads.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace bv {

namespace {

std::mutex g_serviceMutex;
std::shared_ptr<MessageService> g_service = std::make_shared<HeadlessMessageService>();

} // namespace

QString MessageBoxButtonName(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("Abort");
    case IDRETRY: return QStringLiteral("Retry");
    case IDIGNORE: return QStringLiteral("Ignore");
    case IDYES: return QStringLiteral("Yes");
    case IDNO: return QStringLiteral("No");
    }
    return QString::number(id);
}

std::vector<int> MessageBoxButtons(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int DefaultMessageBoxAnswer(unsigned flags)
{
    const std::vector<int> buttons = MessageBoxButtons(flags);
    const std::size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int QtMessageService::Show(const QString& text, const QString& caption, unsigned flags)
{
    int answer = DefaultMessageBoxAnswer(flags);
    RunInMainThread([&] {
        QMessageBox box;
        box.setWindowTitle(caption);
        box.setText(text);
        switch (flags & MB_ICONMASK) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        std::vector<std::pair<QAbstractButton*, int>> buttons;
        for (int id : MessageBoxButtons(flags)) {
            QPushButton* b = box.addButton(MessageBoxButtonName(id), QMessageBox::ActionRole);
            buttons.emplace_back(b, id);
            if (id == answer)
                box.setDefaultButton(b);
        }
        box.exec();
        for (const auto& [button, id] : buttons)
            if (box.clickedButton() == button)
                answer = id;
    });
    return answer;
}

int HeadlessMessageService::Show(const QString& text, const QString& caption, unsigned flags)
{
    const int answer = DefaultMessageBoxAnswer(flags);
    PlatformLog(QStringLiteral("Message box \"%1\": %2 [answered %3]").arg(caption, text, MessageBoxButtonName(answer)));
    return answer;
}

void ScriptedMessageService::Answer(int result)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(result);
}

int ScriptedMessageService::Show(const QString& text, const QString& caption, unsigned flags)
{
    std::lock_guard lock(mutex_);
    int answer = DefaultMessageBoxAnswer(flags);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({text, caption, flags, answer});
    return answer;
}

std::vector<ScriptedMessageService::Shown> ScriptedMessageService::Boxes() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

std::shared_ptr<MessageService> SetMessageService(std::shared_ptr<MessageService> service)
{
    std::lock_guard lock(g_serviceMutex);
    std::swap(g_service, service);
    return service;
}

std::shared_ptr<MessageService> CurrentMessageService()
{
    std::lock_guard lock(g_serviceMutex);
    return g_service;
}

int ShowMessage(const QString& text, const QString& caption, unsigned flags)
{
    return CurrentMessageService()->Show(text, caption, flags);
}

} // namespace bv
