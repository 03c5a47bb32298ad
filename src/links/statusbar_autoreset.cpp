#include "links/statusbar_autoreset.h"

#include <QApplication>

namespace bv {

void BringWindowToFront(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void TStatusBarAutoReset::Autoreset1Click()
{
    const bool modal = QApplication::activeModalWidget() != nullptr;
    if (!modal && !dialog_ && CreateDialog) {
        dialog_ = CreateDialog();
        BringWindowToFront(dialog_);
        return;
    }
    if (modal)
        BringWindowToFront(MainWindow);
    else
        BringWindowToFront(dialog_);
}

} // namespace bv
