#include "display/device_window.h"

#include "display/screen_decode.h"
#include "platform/program_folder.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv::display {

namespace {

constexpr int kWidth = 495;
constexpr int kToolBarHeight = 35;
constexpr int kScreenHeight = 265;
constexpr int kLineHeight = 24;
constexpr int kFrameLines = ScreenLines;

QToolButton* AddButton(QToolBar* bar, const QString& text, const QString& hint, bool checkable)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

QSlider* AddSlider(QToolBar* bar, int width, const QString& hint, int min, int max, int position)
{
    auto* slider = new QSlider(Qt::Horizontal, bar);
    slider->setFixedWidth(width);
    slider->setToolTip(hint);
    slider->setRange(min, max);
    slider->setValue(position);
    bar->addWidget(slider);
    return slider;
}

} // namespace

TFMirolane::TFMirolane()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    myToolBar_ = new QToolBar(this);
    myToolBar_->setFixedHeight(kToolBarHeight);
    tbtnRecord_ = AddButton(myToolBar_, QStringLiteral("Record"), QStringLiteral("Record"), true);
    trkPlay_ = AddSlider(myToolBar_, 150, QStringLiteral("Play position"), 0, 0, 0);
    tbtnRewind_ = AddButton(myToolBar_, QStringLiteral("<<"), QStringLiteral("Rewind"), false);
    tbtnFastForward_ = AddButton(myToolBar_, QStringLiteral(">>"), QStringLiteral("Fast Forward"), false);
    tbtnPlay_ = AddButton(myToolBar_, QStringLiteral("Play"), QStringLiteral("Play"), true);
    stop_ = AddButton(myToolBar_, QStringLiteral("Stop"), QStringLiteral("Stop"), false);
    trkReplyRate_ = AddSlider(myToolBar_, 60, QStringLiteral("Playback rate"), 1, 1000, 100);
    keypadButton_ = AddButton(myToolBar_, QStringLiteral("Keypad"), QStringLiteral("Display keypad"), true);

    auto* rewindMenu = new QMenu(tbtnRewind_);
    rewindMenu->addAction(QStringLiteral("jump to start"), this, [this] {
        trkPlay_->setValue(0);
        UpdatePlaybackDisplay();
    });
    rewindMenu->addAction(QStringLiteral("rewind 10 frames"), this, [this] { MoveFrames(-10); });
    tbtnRewind_->setMenu(rewindMenu);
    tbtnRewind_->setPopupMode(QToolButton::MenuButtonPopup);
    auto* forwardMenu = new QMenu(tbtnFastForward_);
    forwardMenu->addAction(QStringLiteral("jump to end"), this, [this] {
        trkPlay_->setValue(trkPlay_->maximum());
        UpdatePlaybackDisplay();
    });
    forwardMenu->addAction(QStringLiteral("fast forward 10 frames"), this, [this] { MoveFrames(10); });
    tbtnFastForward_->setMenu(forwardMenu);
    tbtnFastForward_->setPopupMode(QToolButton::MenuButtonPopup);
    outer->addWidget(myToolBar_);

    pnlScreen_ = new QWidget(this);
    pnlScreen_->setFixedSize(kWidth, kScreenHeight);
    auto* screen = new QVBoxLayout(pnlScreen_);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPixelSize(21);
    for (int line = 1; line <= ScreenLines; ++line) {
        auto* label = new QLabel(pnlScreen_);
        label->setFixedSize(kWidth, kLineHeight);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(courier);
        label->setAutoFillBackground(true);
        QPalette colours = label->palette();
        const bool edge = line == 1 || line == ScreenLines;
        colours.setColor(QPalette::Window, edge ? Qt::black : colours.color(QPalette::Button));
        colours.setColor(QPalette::WindowText, edge ? Qt::white : Qt::black);
        label->setPalette(colours);
        screen->addWidget(label);
        lines_[line] = label;
    }
    outer->addWidget(pnlScreen_);

    pnlBottom_ = new QWidget(this);
    pnlBottom_->setAutoFillBackground(true);
    pnlBottom_->setBackgroundRole(QPalette::Highlight);
    auto* bottom = new QVBoxLayout(pnlBottom_);
    bottom->setContentsMargins(0, 0, 0, 0);
    pnlBottom_->hide();
    outer->addWidget(pnlBottom_);

    myStatusBar_ = new QStatusBar(this);
    myStatusBar_->setSizeGripEnabled(false);
    devicePanel_ = new QLabel(myStatusBar_);
    devicePanel_->setFixedWidth(50);
    devicePanel_->setAlignment(Qt::AlignCenter);
    myStatusBar_->addWidget(devicePanel_);
    outer->addWidget(myStatusBar_);

    tmrPlayback_ = new QTimer(this);

    // The controls' own names, by which hosts and tests find them.
    myToolBar_->setObjectName(QStringLiteral("myToolBar"));
    tbtnRecord_->setObjectName(QStringLiteral("tbtnRecord"));
    trkPlay_->setObjectName(QStringLiteral("trkPlay"));
    tbtnRewind_->setObjectName(QStringLiteral("tbtnRewind"));
    tbtnFastForward_->setObjectName(QStringLiteral("tbtnFastForward"));
    tbtnPlay_->setObjectName(QStringLiteral("tbtnPlay"));
    stop_->setObjectName(QStringLiteral("ToolButton5"));
    trkReplyRate_->setObjectName(QStringLiteral("trkReplyRate"));
    keypadButton_->setObjectName(QStringLiteral("ToolButton3"));
    pnlScreen_->setObjectName(QStringLiteral("pnlScreen"));
    pnlBottom_->setObjectName(QStringLiteral("pnlBottom"));
    myStatusBar_->setObjectName(QStringLiteral("myStatusBar"));
    tmrPlayback_->setObjectName(QStringLiteral("tmrPlayback"));
    for (int line = 1; line <= ScreenLines; ++line)
        lines_[line]->setObjectName(QStringLiteral("r%1").arg(line));
    setObjectName(QStringLiteral("FMirolane"));

    connect(tbtnRecord_, &QToolButton::clicked, this, [this] {
        SetRecording(!IsRecording());
        tbtnRecord_->setChecked(IsRecording());
    });
    connect(trkPlay_, &QSlider::valueChanged, this, [this] { UpdatePlaybackDisplay(); });
    connect(tbtnRewind_, &QToolButton::clicked, this, [this] { MoveFrames(-1); });
    connect(tbtnFastForward_, &QToolButton::clicked, this, [this] { MoveFrames(1); });
    connect(tbtnPlay_, &QToolButton::toggled, this, [this](bool down) { PlayToggled(down); });
    connect(stop_, &QToolButton::clicked, this, [this] {
        tmrPlayback_->stop();
        tbtnPlay_->setChecked(false);
    });
    connect(trkReplyRate_, &QSlider::valueChanged, tmrPlayback_, [this](int ms) { tmrPlayback_->setInterval(ms); });
    connect(keypadButton_, &QToolButton::toggled, this, [this] { ApplyKeypadPanel(); });
    connect(tmrPlayback_, &QTimer::timeout, this, [this] { PlaybackTick(); });
}

TFMirolane::~TFMirolane()
{
    // The embedded control is a child of the keypad panel and goes with the window.
    if (file_)
        file_->close();
}

void TFMirolane::SetDevice(quint16 device)
{
    device_ = device;
    devicePanel_->setText(QString::number(device));
}

QString TFMirolane::LineText(int line) const
{
    return line >= 1 && line <= ScreenLines ? lines_[line]->text() : QString();
}

QString TFMirolane::RecordingPath() const
{
    return ProgramFile(QStringLiteral("snoop%1.txt").arg(device_));
}

void TFMirolane::DecodeDisplayData(const quint8* data, int length)
{
    const QStringList shown = DecodeScreenLines(data, length);
    for (int i = 0; i < shown.size(); ++i)
        ShowLine(i + 1, shown[i]);
    show();
}

void TFMirolane::ShowLine(int line, const QString& text)
{
    lines_[line]->setText(text);
    if (recording_)
        RecordLine(text);
}

void TFMirolane::RecordLine(const QString& text)
{
    recorded_.append(text);
    if (file_) {
        QByteArray bytes = text.toLatin1(); // the pound sign as A3
        bytes.append("\r\n", 2);
        file_->write(bytes);
        file_->flush();
    }
    const int frames = int(recorded_.size() / kFrameLines);
    if (frames > 0) {
        trkPlay_->setMaximum(frames - 1);
        trkPlay_->setValue(frames - 1);
    }
}

void TFMirolane::SetRecording(bool on)
{
    if (on == recording_)
        return;
    if (!on) {
        recording_ = false;
        if (file_)
            file_->close();
        file_.reset();
        return;
    }
    const QString path = RecordingPath();
    // Never written through a link someone left in the program folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    auto file = std::make_unique<QFile>();
    if (fd < 0 || !file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(),
                                    QStringLiteral("Cannot create file \"%1\". %2").arg(path, why), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("RecordingFailed"));
        box->open();
        return;
    }
    file_ = std::move(file);
    recorded_.clear();
    // A new recording starts its play range again.
    tmrPlayback_->stop();
    tbtnPlay_->setChecked(false);
    trkPlay_->setMaximum(0);
    trkPlay_->setValue(0);
    recording_ = true;
}

void TFMirolane::SetHostControl(QWidget* control)
{
    if (control_ && control_ != control)
        delete control_.data();
    control_ = control;
    if (!control)
        return;
    control->setParent(nullptr);
    control->setParent(pnlBottom_, Qt::Widget);
    pnlBottom_->layout()->addWidget(control);
    // Equal widths: a wider control widens the window, a narrower one takes the window's width.
    const int width = control->testAttribute(Qt::WA_Resized) ? control->width() : control->sizeHint().width();
    if (width > pnlScreen_->width()) {
        pnlScreen_->setFixedWidth(width);
        for (int line = 1; line <= ScreenLines; ++line)
            lines_[line]->setFixedWidth(width);
    }
    control->setFixedWidth(pnlScreen_->width());
    control->show();
    ApplyKeypadPanel();
}

void TFMirolane::ApplyKeypadPanel()
{
    if (!control_)
        return;
    pnlBottom_->setVisible(keypadButton_->isChecked());
    layout()->activate();
    adjustSize();
}

void TFMirolane::UpdatePlaybackDisplay()
{
    const int frame = trkPlay_->value();
    if (recorded_.size() < qsizetype(frame) * kFrameLines + kFrameLines)
        return;
    for (int line = 1; line <= ScreenLines; ++line)
        lines_[line]->setText(recorded_[frame * kFrameLines + line - 1]);
}

void TFMirolane::MoveFrames(int frames)
{
    trkPlay_->setValue(qBound(0, trkPlay_->value() + frames, trkPlay_->maximum()));
    UpdatePlaybackDisplay();
}

void TFMirolane::PlayToggled(bool down)
{
    if (!down) {
        tmrPlayback_->stop();
        return;
    }
    if (trkPlay_->value() == trkPlay_->maximum())
        trkPlay_->setValue(0);
    tmrPlayback_->setInterval(trkReplyRate_->value());
    tmrPlayback_->start();
}

void TFMirolane::PlaybackTick()
{
    if (trkPlay_->value() < trkPlay_->maximum()) {
        trkPlay_->setValue(trkPlay_->value() + 1);
        return;
    }
    tmrPlayback_->stop();
    tbtnPlay_->setChecked(false);
}

void TFMirolane::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window: the next screen for this till shows it again.
    pnlBottom_->hide();
    event->accept();
}

} // namespace bv::display
