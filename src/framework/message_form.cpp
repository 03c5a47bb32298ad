#include "framework/message_form.h"

#include "platform/message_service.h"
#include "platform/threads.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace bv {

namespace {
std::optional<QRect>& TestWorkArea()
{
    static std::optional<QRect> area;
    return area;
}

QRect WorkArea()
{
    if (TestWorkArea())
        return *TestWorkArea();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A vertical blend from one colour to another in `steps` bands.
void Gradient(QPainter& p, const QRect& r, const QColor& from, const QColor& to, int steps)
{
    steps = std::max(1, steps);
    for (int i = 0; i < steps; ++i) {
        const double t = steps == 1 ? 0.0 : double(i) / (steps - 1);
        const QColor c(int(from.red() + (to.red() - from.red()) * t), int(from.green() + (to.green() - from.green()) * t),
                       int(from.blue() + (to.blue() - from.blue()) * t));
        const int y0 = r.top() + r.height() * i / steps;
        const int y1 = r.top() + r.height() * (i + 1) / steps;
        p.fillRect(QRect(r.left(), y0, r.width(), y1 - y0), c);
    }
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int w, int h)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, w, h);
    return b;
}
} // namespace

void TfrmVemraMessage::SetWorkAreaForTests(const QRect& area)
{
    TestWorkArea() = area.isValid() ? std::optional<QRect>(area) : std::nullopt;
}

TfrmVemraMessage::TfrmVemraMessage(const VemraMessage& message, int stackIndex, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), StackIndex_(stackIndex), answer_(DefaultMessageBoxAnswer(message.flags))
{
    setObjectName(QStringLiteral("frmVemraMessage"));
    setWindowTitle(message.caption);
    resize(366, 90);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setGeometry(32, 25, 281, 20);
    lblText->setAttribute(Qt::WA_TranslucentBackground);
    btnClose = Button(this, "btnClose", QStringLiteral("X"), 338, 8, 20, 21);
    btnClose->setFlat(true);
    const std::vector<int> buttons = MessageBoxButtons(message.flags);
    okAnswer_ = buttons.empty() ? IDOK : buttons.front();
    cancelAnswer_ = buttons.size() > 1 ? buttons[1] : IDCANCEL;
    btnOk = Button(this, "btnOk", MessageBoxButtonName(okAnswer_), 92, 57, 74, 25);
    btnOk->setProperty("answer", okAnswer_);
    btnCancel = Button(this, "btnCancel", MessageBoxButtonName(cancelAnswer_), 192, 57, 74, 25);
    btnCancel->setProperty("answer", cancelAnswer_);
    (answer_ == cancelAnswer_ ? btnCancel : btnOk)->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { Finish(okAnswer_); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Finish(cancelAnswer_); });
    connect(btnClose, &QPushButton::clicked, this, [this] { Finish(cancelAnswer_); });
    connect(&DisplayTimer, &QTimer::timeout, this, [this] { Finish(cancelAnswer_); });

    AlertStyle = message.style == TVemraMessageStyle::Message;
    OkOnly = buttons.size() <= 1;
    DisplaySeconds = message.seconds;
}

void TfrmVemraMessage::Finish(int answer)
{
    DisplayTimer.stop();
    answer_ = answer;
    done(answer);
    close();
}

QString TfrmVemraMessage::TimeoutText() const
{
    return DisplaySeconds > 0 ? QStringLiteral("This message will disappear in %1 seconds.").arg(DisplaySeconds) : QString();
}

bool TfrmVemraMessage::CreateMessage(const QString& text)
{
    setWindowTitle(windowTitle().isEmpty() ? QStringLiteral("Vemra Message") : windowTitle());
    text_ = text;
    DisplayTimer.setInterval(DisplaySeconds * 1000);
    DisplayTimer.setSingleShot(true);
    QString shown = text;
    if (DisplaySeconds > 0)
        shown += QLatin1Char('\n') + TimeoutText();
    lblText->setText(shown);
    InitializePosition();
    if (DisplaySeconds > 0)
        DisplayTimer.start();
    if (ModalMessage) {
        btnClose->hide();
        exec();
        return answer_ == okAnswer_;
    }
    show();
    return true;
}

void TfrmVemraMessage::InitializePosition()
{
    const QStringList lines = lblText->text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    qsizetype longest = 0;
    for (const QString& l : lines)
        longest = std::max(longest, l.size());
    const int h = std::max(95, int(lines.size()) * 15 + lblText->y() + 50);
    const int w = std::max(330, int(longest) * 6 + 64);
    resize(w, h);
    lblText->resize(std::max(281, w - 64), h - lblText->y() - 40);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QRect area = WorkArea();
    const int bottom = area.y() + area.height();
    const int right = area.x() + area.width();
    switch (MessagePosition) {
    case dapBottomRight:
        move(right - w, bottom - h - StackIndex_ * 5);
        break;
    case dapBottomLeft:
        move(area.x(), bottom - h - StackIndex_ * 5);
        break;
    case dapScreenCenter:
        move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2);
        break;
    }
    btnCancel->setVisible(!OkOnly);
    if (OkOnly)
        btnOk->move(int(w / 2.0 - btnOk->width() / 2.0), btnOk->y());
}

void TfrmVemraMessage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Buttons keep to the bottom, the close button to the top right.
    btnOk->move(btnOk->x(), height() - 33);
    btnCancel->move(btnCancel->x(), height() - 33);
    btnClose->move(width() - 28, 8);
}

void TfrmVemraMessage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor stripTop = AlertStyle ? QColor(0xFF, 0, 0) : QColor(0x52, 0x86, 0xD6);
    const QColor stripBottom = AlertStyle ? QColor(0xFF, 0, 0) : QColor(0x10, 0x41, 0x94);
    const QColor bodyTop = AlertStyle ? QColor(0xFF, 0, 0) : QColor(0xCE, 0xE7, 0xFF);
    const QColor bodyBottom = AlertStyle ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x7B, 0xA6, 0xE7);
    Gradient(p, QRect(0, 0, r.width(), 8), stripTop, stripBottom, 8);
    int x = r.width() / 2 - 20;
    for (int i = 0; i < 10; ++i, x += 3) {
        p.fillRect(x, 3, 2, 2, QColor(0x80, 0x80, 0x80));
        p.fillRect(x + 1, 4, 2, 2, QColor(0xF8, 0xFC, 0xF8));
        p.fillRect(x + 1, 4, 1, 1, QColor(0xB8, 0xBC, 0xB8));
    }
    const QRect body(0, 9, r.width(), r.height() - 10);
    const int steps = body.height() - 10 >= 255 ? 32 : body.height() - 10;
    Gradient(p, body, bodyTop, bodyBottom, steps);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void TfrmVemraMessage::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The text and the close button below the strip act as themselves; anywhere else drags.
    if (at.y() > 8 && childAt(at) == lblText) {
        QDialog::mousePressEvent(event);
        return;
    }
    dragging_ = event->button() == Qt::LeftButton;
    dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmVemraMessage::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragFrom_);
    else
        dragging_ = false;
}

bool TfrmVemraMessage::Press(int answer)
{
    for (QPushButton* b : {btnOk, btnCancel})
        if (!b->isHidden() && b->property("answer").toInt() == answer) {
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
        form->ModalMessage = false;
        form->MessagePosition = dapBottomRight;
        form->CreateMessage(message.text);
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
        form->ModalMessage = true;
        form->MessagePosition = dapScreenCenter;
        form->CreateMessage(message.text);
        answer = form->Answer();
        delete form;
    });
    return answer;
}

} // namespace bv
