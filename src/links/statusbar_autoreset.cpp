#include "links/statusbar_autoreset.h"

#include "core/message_box.h"

#include <QApplication>

namespace bv {

void TStatusBarAutoReset::Autoreset1Click()
{
    const bool modal = QApplication::activeModalWidget() != nullptr;
    if (!modal && !dialog_ && CreateDialog) {
        dialog_ = CreateDialog();
        if (dialog_) {
            BringWindowToFront(dialog_);
            dialog_->show(); // modeless
        }
        return;
    }
    if (modal)
        BringWindowToFront(MainWindow);
    else if (dialog_)
        BringWindowToFront(dialog_);
}

} // namespace bv
