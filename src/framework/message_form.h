#pragma once
// Message forms of the window program: borderless, painted in a blue or a red (alert) scheme,
// sized to their text, placed in the bottom-right corner (each stacked one 5 pixels above the
// last) or the screen centre, closing themselves after some seconds when asked, dragged by their
// body. Modeless ones take the lowest free stack index; modal ones stay on top.

#include "framework/message_manager.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <vector>

class QLabel;
class QPushButton;

namespace bv {

enum TVemraMessagePosition { dapBottomRight = 0, dapBottomLeft = 1, dapScreenCenter = 2 };

class TfrmVemraMessage : public QDialog {
public:
    TfrmVemraMessage(const VemraMessage& message, int stackIndex, QWidget* parent = nullptr);

    // Style fields, set before CreateMessage.
    bool AlertStyle = false;
    bool ModalMessage = false;
    bool OkOnly = false;
    TVemraMessagePosition MessagePosition = dapBottomRight;
    int StackIndex_ = 0;
    int DisplaySeconds = 0;

    // Builds and shows the message; modal: true when closed with OK; modeless: true at once.
    bool CreateMessage(const QString& text);
    void InitializePosition();
    // The desktop work area the form is placed in (the screen's, unless a test sets one).
    static void SetWorkAreaForTests(const QRect& area);

    int StackIndex() const { return StackIndex_; }
    QString MessageText() const { return text_; }
    QString TimeoutText() const; // the line about closing itself, empty when it stays
    int Answer() const { return answer_; }
    // Presses the button with this answer (IDOK, IDYES ...); false when the form has none.
    bool Press(int answer);

    QLabel* lblText = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer DisplayTimer;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Finish(int answer);

    QString text_;
    int answer_;
    int okAnswer_ = 1, cancelAnswer_ = 2;
    QPoint dragFrom_;
    bool dragging_ = false;
};

class QtMessageDisplay : public VemraMessageDisplay {
public:
    void ShowModeless(const VemraMessage& message) override; // from any thread: the form opens in the main thread
    int ShowModal(const VemraMessage& message) override;     // waits for the answer

    // The forms open now, modeless and modal (main thread only).
    std::vector<TfrmVemraMessage*> Forms() const;

private:
    int LowestFreeIndex() const;
    TfrmVemraMessage* Create(const VemraMessage& message);

    std::vector<QPointer<TfrmVemraMessage>> forms_;
};

} // namespace bv
