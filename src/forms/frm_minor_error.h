#pragma once
// "Minor Alert": the window that shows the time-and-attendance report's minors alerts on the
// server. One window for the program's run; texts of successive alerts collect in it until the
// user closes it, which empties and hides it.

#include "ui/frm_dialog.h"

class QPlainTextEdit;

namespace bv {

class TfrmMinorError : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmMinorError(QWidget* parent = nullptr);

    void AddMessage(const QString& text);
    void cmbOKClick();

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
};

// Shows `text` in the window, after what it already holds. Callable from any thread: the
// window is reached in the main thread, calls in the order they were made.
void ShowMinorError(const QString& text);
// The window, null before the first alert.
TfrmMinorError* MinorErrorWindow();
// Frees the window (the program's end; before the application goes).
void DestroyMinorErrorWindow();

} // namespace bv
