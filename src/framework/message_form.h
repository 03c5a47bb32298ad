#pragma once
// Message forms of the window program: modeless ones stack (each at the lowest free index,
// cascaded) and may close themselves after some seconds; modal ones stay on top.

#include "framework/message_manager.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class QLabel;

namespace bv {

class TfrmVemraMessage : public QDialog {
public:
    TfrmVemraMessage(const VemraMessage& message, int stackIndex, QWidget* parent = nullptr);

    int StackIndex() const { return stackIndex_; }
    QString MessageText() const;
    QString TimeoutText() const; // the line about closing itself, empty when it stays
    int Answer() const { return answer_; }
    // Presses the button with this answer (IDOK, IDYES ...); false when the form has none.
    bool Press(int answer);

private:
    int stackIndex_;
    int answer_;
    QLabel* text_ = nullptr;
    QLabel* timeout_ = nullptr;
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
