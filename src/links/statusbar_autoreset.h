#pragma once
// The "Auto reset" items of the status bar's menus: they open the status-bar
// configuration dialog once and afterwards bring it forward.

#include <QPointer>
#include <QWidget>
#include <functional>

namespace bv {

class TStatusBarAutoReset {
public:
    // Creates the status-bar configuration dialog (the main window's), unshown.
    std::function<QWidget*()> CreateDialog;
    QWidget* MainWindow = nullptr;

    void Autoreset1Click();
    QWidget* Dialog() const { return dialog_; }

private:
    QPointer<QWidget> dialog_; // cleared when the dialog frees itself
};

} // namespace bv
