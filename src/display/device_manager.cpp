#include "display/device_manager.h"

#include "display/device_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace bv::display {

QPoint PlaceNewWindow(const QRect& workArea, const QRect* last, const QSize& size)
{
    if (!last)
        return workArea.topLeft();
    QPoint at(last->x() + last->width(), last->y());
    if (at.x() + size.width() > workArea.x() + workArea.width())
        at = QPoint(workArea.x(), last->y() + size.height());
    if (at.y() + size.height() > workArea.y() + workArea.height())
        at.setY(workArea.y() + workArea.height() - size.height());
    return at;
}

TDeviceManager::TDeviceManager(std::function<QRect()> workArea) : workArea_(std::move(workArea))
{
    if (!workArea_)
        workArea_ = [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        };
}

TDeviceManager::~TDeviceManager()
{
    // Gone before `finit` returns: the host unloads the library next, and a window left for
    // the event loop would then be destroyed without its code.
    for (auto& window : windows_ + released_)
        delete window.data();
    windows_.clear();
    released_.clear();
}

TFMirolane* TDeviceManager::Find(quint16 device) const
{
    for (const auto& window : windows_)
        if (window && window->Device() == device)
            return window;
    return nullptr;
}

TFMirolane* TDeviceManager::FindOrCreateScreen(quint16 device)
{
    if (auto* window = Find(device))
        return window;
    return CreateScreen(device);
}

TFMirolane* TDeviceManager::CreateScreen(quint16 device)
{
    auto* window = new TFMirolane;
    window->SetDevice(device);
    window->adjustSize();
    const QSize size = window->frameGeometry().size();
    QRect last;
    const bool hasLast = !windows_.isEmpty() && windows_.last();
    if (hasLast)
        last = windows_.last()->frameGeometry();
    window->move(PlaceNewWindow(workArea_(), hasLast ? &last : nullptr, size));
    window->show();
    windows_.append(window);
    return window;
}

void TDeviceManager::RemoveScreen(quint16 device)
{
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        if (windows_[i] && windows_[i]->Device() == device) {
            windows_[i]->deleteLater();
            released_.append(windows_[i]);
            windows_.removeAt(i);
            return;
        }
    }
}

bool TDeviceManager::ShowDisplay(quint16 device, const quint8* data, int length)
{
    TFMirolane* window = FindOrCreateScreen(device);
    window->DecodeDisplayData(data, length);
    window->ApplyKeypadPanel();
    return !window->HasHostControl();
}

void TDeviceManager::EmbedControl(quint16 device, const QString& caption, QWidget* control)
{
    TFMirolane* window = FindOrCreateScreen(device);
    window->setWindowTitle(caption);
    window->SetHostControl(control);
}

} // namespace bv::display
