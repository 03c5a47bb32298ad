#include "framework/message_form.h"

#include "platform/message_service.h"
#include "platform/threads.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

namespace {
bool IsBlue(TVemraMessageStyle style)
{
    return style != TVemraMessageStyle::Message;
}

constexpr int kCascade = 24; // pixels between stacked forms
} // namespace

TfrmVemraMessage::TfrmVemraMessage(const VemraMessage& message, int stackIndex, QWidget* parent)
    : QDialog(parent), stackIndex_(stackIndex), answer_(DefaultMessageBoxAnswer(message.flags))
{
    setObjectName(QStringLiteral("frmVemraMessage"));
    setWindowTitle(message.caption);
    if (IsBlue(message.style))
        setStyleSheet(QStringLiteral("QDialog#frmVemraMessage { background-color: #dbe7f7; }"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(message.text, this);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text_);
    if (message.seconds > 0) {
        timeout_ = new QLabel(QStringLiteral("This message will disappear in %1 seconds.").arg(message.seconds), this);
        layout->addWidget(timeout_);
        QTimer::singleShot(message.seconds * 1000, this, &QDialog::reject);
    }
    auto* box = new QDialogButtonBox(this);
    for (int id : MessageBoxButtons(message.flags)) {
        QPushButton* b = box->addButton(MessageBoxButtonName(id), QDialogButtonBox::ActionRole);
        b->setProperty("answer", id);
        if (id == answer_)
            b->setDefault(true);
        connect(b, &QPushButton::clicked, this, [this, id] {
            answer_ = id;
            done(id);
        });
    }
    layout->addWidget(box);
    move(pos() + QPoint(kCascade * stackIndex_, kCascade * stackIndex_));
}

QString TfrmVemraMessage::MessageText() const
{
    return text_->text();
}

QString TfrmVemraMessage::TimeoutText() const
{
    return timeout_ ? timeout_->text() : QString();
}

bool TfrmVemraMessage::Press(int answer)
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("answer").toInt() == answer) {
            b->click();
            return true;
        }
    return false;
}

int QtMessageDisplay::LowestFreeIndex() const
{
    const std::vector<TfrmVemraMessage*> open = Forms();
    int index = 0;
    while (std::any_of(open.begin(), open.end(), [index](TfrmVemraMessage* f) { return f->StackIndex() == index; }))
        ++index;
    return index;
}

TfrmVemraMessage* QtMessageDisplay::Create(const VemraMessage& message)
{
    std::erase_if(forms_, [](const QPointer<TfrmVemraMessage>& f) { return f.isNull(); });
    auto* form = new TfrmVemraMessage(message, LowestFreeIndex());
    forms_.emplace_back(form);
    return form;
}

std::vector<TfrmVemraMessage*> QtMessageDisplay::Forms() const
{
    std::vector<TfrmVemraMessage*> open;
    for (const auto& f : forms_)
        if (f)
            open.push_back(f.data());
    return open;
}

void QtMessageDisplay::ShowModeless(const VemraMessage& message)
{
    auto show = [this, message] {
        TfrmVemraMessage* form = Create(message);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setModal(false);
        form->show();
    };
    if (IsMainThread())
        show();
    else
        PostToMainThread(show);
}

int QtMessageDisplay::ShowModal(const VemraMessage& message)
{
    int answer = DefaultMessageBoxAnswer(message.flags);
    RunInMainThread([&] {
        TfrmVemraMessage* form = Create(message);
        form->setWindowFlag(Qt::WindowStaysOnTopHint);
        form->exec();
        answer = form->Answer();
        delete form;
    });
    return answer;
}

} // namespace bv
