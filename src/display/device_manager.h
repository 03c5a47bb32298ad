#pragma once
// The open till screen windows, in the order they were made.

#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace bv::display {

class TFMirolane;

// Where a new window of `size` goes: the work area's top-left for the first; then right of the
// last one, or at the left edge one window height lower when it would pass the right edge;
// moved up to end on the work area's bottom when it would pass it.
QPoint PlaceNewWindow(const QRect& workArea, const QRect* last, const QSize& size);

class TDeviceManager {
public:
    // The desktop work area, asked for each new window; the primary screen's by default.
    explicit TDeviceManager(std::function<QRect()> workArea = {});
    ~TDeviceManager();
    TDeviceManager(const TDeviceManager&) = delete;
    TDeviceManager& operator=(const TDeviceManager&) = delete;

    TFMirolane* Find(quint16 device) const;
    TFMirolane* FindOrCreateScreen(quint16 device);
    TFMirolane* CreateScreen(quint16 device);
    void RemoveScreen(quint16 device);
    // The body of `display`: true while the window has no keypad control.
    bool ShowDisplay(quint16 device, const quint8* data, int length);
    // The body of `form`.
    void EmbedControl(quint16 device, const QString& caption, QWidget* control);
    int Count() const { return int(windows_.size()); }

private:
    std::function<QRect()> workArea_;
    QList<QPointer<TFMirolane>> windows_;
    QList<QPointer<TFMirolane>> released_; // removed, their deferred release still pending
};

} // namespace bv::display
