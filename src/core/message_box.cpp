#include "core/message_box.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>
#include <mutex>

namespace bv {

namespace {
std::mutex g_mutex;
MessageBoxHook g_boxHook;
TranslateHook g_translate;
} // namespace

int ShowMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    MessageBoxHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_boxHook;
    }
    return hook ? hook(text, caption, flags) : ShowMessage(text, caption, flags);
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_mutex);
    g_boxHook = std::move(hook);
}

int NewerLayerAnswer(unsigned flags, bool confirmed)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return confirmed ? IDOK : 0;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return confirmed ? IDYES : 0;
    default:
        return IDOK;
    }
}

QString TranslateText(const QString& text)
{
    TranslateHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_translate;
    }
    return hook ? hook(text) : text;
}

void SetTranslateHook(TranslateHook hook)
{
    std::lock_guard lock(g_mutex);
    g_translate = std::move(hook);
}

int ShowHtmlHelp(void* /*window*/, const QString& file, int command, const QString& /*data*/)
{
    if (command == HH_CLOSE_ALL || file.isEmpty() || !QFileInfo(file).isFile())
        return 0;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ? 1 : 0;
}

bool BringWindowToFront(QWidget* window)
{
    if (!window)
        return false;
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}

} // namespace bv
