#include "ui/snoop_panel.h"

#include "core/record_layouts.h"
#include "ui/frm_color_font.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace bv {

namespace {

constexpr int kMaxKey = 262;
constexpr int kKeyDefinitions = 300;
constexpr int kToolBarHeight = 28;          // a button and 6
constexpr int kToolAreaHeight = kToolBarHeight + 6;
constexpr QChar kLogoLetter = QLatin1Char('B');

QToolButton* AddButton(QToolBar* bar, QStyle::StandardPixmap icon, const QString& name, bool check)
{
    auto* button = new QToolButton(bar);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setObjectName(name);
    button->setCheckable(check);
    bar->addWidget(button);
    return button;
}

QSlider* AddSlider(QToolBar* bar, int width, const QString& name, int min, int max, int position)
{
    auto* slider = new QSlider(Qt::Horizontal, bar);
    slider->setObjectName(name);
    slider->setFixedWidth(width);
    slider->setRange(min, max);
    slider->setValue(position);
    bar->addWidget(slider);
    return slider;
}

void AddSeparator(QToolBar* bar)
{
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(8);
    bar->addWidget(gap);
}

QString Caption(const KeypadKeyStruct& key)
{
    return QString::fromLatin1(key.Label, int(qstrnlen(key.Label, sizeof key.Label)));
}

// The largest font of `family` (from `size` up) in which `text` fits `box`, stepped back once
// it no longer fits.
QFont FitFont(const QString& family, int size, const QString& text, const QSize& box)
{
    QFont font(family);
    font.setPointSize(size);
    if (text.isEmpty())
        return font;
    for (;;) {
        const QFontMetrics m(font);
        const bool fits = m.horizontalAdvance(text) < box.width() && m.height() < box.height();
        if (!fits || font.pointSize() >= 48) {
            font.setPointSize(std::max(1, font.pointSize() - 1));
            return font;
        }
        font.setPointSize(font.pointSize() + 1);
    }
}

// The text shortened from its end until it is narrower than `width`.
QString Shorten(const QFontMetrics& m, QString text, int width)
{
    while (!text.isEmpty() && m.horizontalAdvance(text) >= width)
        text.chop(1);
    return text;
}

} // namespace

TSnoopPanel::TSnoopPanel(QWidget* owner, int terminalType, ISnoopKeys& keys)
    : QFrame(owner), keys_(keys), keypad_(std::make_unique<KeypadStruct>())
{
    setVisible(false);
    setFrameShape(QFrame::NoFrame);
    setObjectName(QStringLiteral("TSnoopPanel"));

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TSnoopPanel::tmrPlaybackTimer);

    toolArea_ = new QWidget(this);
    toolArea_->setGeometry(0, 0, 10, kToolAreaHeight);
    auto* bar = new QToolBar(toolArea_);
    bar->setFixedHeight(kToolBarHeight);
    bar->move(0, 3);
    trkRate_ = AddSlider(bar, 60, QStringLiteral("trkReplyRate"), 1, 1000, 100);
    connect(trkRate_, &QSlider::valueChanged, this, &TSnoopPanel::trkReplyRateChange);
    auto* stop = AddButton(bar, QStyle::SP_MediaStop, QStringLiteral("tbtnStop"), false);
    connect(stop, &QToolButton::clicked, this, &TSnoopPanel::tbtnStopClick);
    tbtnPlay_ = AddButton(bar, QStyle::SP_MediaPlay, QStringLiteral("tbtnPlay"), true);
    connect(tbtnPlay_, &QToolButton::clicked, this, &TSnoopPanel::tbtnPlayClick);
    AddSeparator(bar);
    auto* forward = AddButton(bar, QStyle::SP_MediaSeekForward, QStringLiteral("tbtnFastForward"), false);
    auto* forwardMenu = new QMenu(forward);
    forwardMenu->addAction(QStringLiteral("jump to end"), this, &TSnoopPanel::JumpToEndClick);
    forwardMenu->addAction(QStringLiteral("fast forward 10 keypresses"), this, &TSnoopPanel::FastForward10KPClick);
    forward->setMenu(forwardMenu);
    forward->setPopupMode(QToolButton::MenuButtonPopup);
    connect(forward, &QToolButton::clicked, this, &TSnoopPanel::tbtnFastForwardClick);
    auto* rewind = AddButton(bar, QStyle::SP_MediaSeekBackward, QStringLiteral("tbtnRewind"), false);
    auto* rewindMenu = new QMenu(rewind);
    rewindMenu->addAction(QStringLiteral("jump to start"), this, &TSnoopPanel::JumpToStartClick);
    rewindMenu->addAction(QStringLiteral("rewind 10 keypresses"), this, &TSnoopPanel::Rewind10KPClick);
    rewind->setMenu(rewindMenu);
    rewind->setPopupMode(QToolButton::MenuButtonPopup);
    connect(rewind, &QToolButton::clicked, this, &TSnoopPanel::tbtnRewindClick);
    trkPlay_ = AddSlider(bar, 150, QStringLiteral("trkPlay"), 0, 0, 0);
    AddSeparator(bar);
    tbtnRecord_ = AddButton(bar, QStyle::SP_DialogYesButton, QStringLiteral("tbtnRecord"), true);
    connect(tbtnRecord_, &QToolButton::clicked, this, &TSnoopPanel::tbtnRecordClick);
    bar->adjustSize();
    toolArea_->setFixedWidth(bar->width());

    host_ = new QWidget(this);
    host_->setAutoFillBackground(true);
    picture_ = new QLabel(host_);
    picture_->setObjectName(QStringLiteral("imgKeypad"));
    picture_->installEventFilter(this);

    std::memset(static_cast<void*>(keypad_.get()), 0, sizeof(KeypadStruct));
    keypad_->Kind = quint8(terminalType);
    BuildLayout();
}

TSnoopPanel::~TSnoopPanel() = default;

int TSnoopPanel::LayoutKind() const
{
    return keypad_->Kind;
}

void TSnoopPanel::StartForTill(quint16 till)
{
    till_ = till;
    auto loaded = std::make_unique<KeypadStruct>();
    std::memset(static_cast<void*>(loaded.get()), 0, sizeof(KeypadStruct));
    if (!keys_.LoadKeypad(till, *loaded))
        return;
    keypad_ = std::move(loaded);
    pictures_.clear();
    if (keypad_->Kind == 12 || keypad_->Kind == 7)
        for (int key = 180; key <= 214; key += 2)
            keypad_->Keys[key].Size = 2;
    secondPage_ = false;
    curRow_ = curCol_ = -1;
    BuildLayout();
}

bool TSnoopPanel::SendKey(const QByteArray& message)
{
    return keys_.SendKey(till_, message);
}

// ---- Layout and drawing ----

void TSnoopPanel::BuildLayout()
{
    const TSnoopLayoutInfo& info = SnoopLayoutInfo(LayoutKind());
    const int height = info.DesignHeight + kToolAreaHeight + 2;
    setFixedHeight(height);
    resize(info.DesignWidth, height);
    Relayout(width());
}

void TSnoopPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (bitmap_.width() != width())
        Relayout(width());
}

// The keys sized to a picture `pictureWidth` wide and the kind's height, drawn again.
void TSnoopPanel::Relayout(int pictureWidth)
{
    const TSnoopLayoutInfo& info = SnoopLayoutInfo(LayoutKind());
    keyWidth_ = pictureWidth / info.Columns;
    keyHeight_ = info.DesignHeight / info.Rows;
    picture_->setFixedSize(pictureWidth, info.DesignHeight);
    host_->setFixedSize(pictureWidth, info.DesignHeight);
    host_->move(0, height() - info.DesignHeight);
    bitmap_ = QImage(pictureWidth, info.DesignHeight, QImage::Format_RGB32);
    bitmap_.fill(palette().color(QPalette::Button));
    const int row = curRow_, col = curCol_;
    grid_ = BuildSnoopGrid(LayoutKind(), keyWidth_, keyHeight_);
    for (const auto& cells : grid_)
        for (const TSnoopCell& cell : cells) {
            if (bitmap_.width() < cell.Left + keyWidth_)
                break;
            DrawCell(cell, -2); // the face with no caption
        }
    Redraw();
    curRow_ = row, curCol_ = col;
    if (TSnoopCell* cell = Current()) {
        DrawCell(*cell, cell->Key);
        ShowBitmap();
    }
}

void TSnoopPanel::ShowBitmap()
{
    picture_->setPixmap(QPixmap::fromImage(bitmap_));
}

const QImage& TSnoopPanel::KeyPicture(quint16 graphic)
{
    auto found = pictures_.find(graphic);
    if (found == pictures_.end())
        found = pictures_.emplace(graphic, keys_.KeyPicture(graphic)).first;
    return found->second;
}

TSnoopCell* TSnoopPanel::Current()
{
    if (curRow_ < 0 || curRow_ >= int(grid_.size()) || curCol_ < 0 || curCol_ >= int(grid_[curRow_].size()))
        return nullptr;
    return &grid_[curRow_][curCol_];
}

TSnoopCell* TSnoopPanel::CellOfKey(int key)
{
    for (auto& row : grid_)
        for (TSnoopCell& cell : row)
            if (cell.Key == key)
                return &cell;
    return nullptr;
}

void TSnoopPanel::DrawKey(int key)
{
    if (TSnoopCell* cell = CellOfKey(key))
        DrawCell(*cell, key);
}

void TSnoopPanel::Redraw()
{
    const int kind = LayoutKind();
    const TSnoopLayoutInfo& info = SnoopLayoutInfo(kind);
    const auto map = SnoopKeyMap(kind);
    for (std::size_t r = 0; r < grid_.size() && r < map.size(); ++r)
        for (std::size_t c = 0; c < grid_[r].size() && c < map[r].size(); ++c)
            grid_[r][c].Key = map[r][c];
    if (kind == 7) {
        // Level L shows keys (L-1) * 36 + i in the level block.
        for (int r = 0; r < 6; ++r)
            for (int i = 0; i < 6; ++i)
                grid_[std::size_t(r)][std::size_t(4 + i)].Key = (level_ - 1) * 36 + r * 6 + i;
        for (int key = 216; key <= 254; ++key)
            if (key != SnoopKey::DoubleHigh)
                DrawKey(key);
        for (int key = (level_ - 1) * 36; key < level_ * 36; ++key)
            DrawKey(key);
        for (int key = SnoopKey::Level1; key < SnoopKey::Level1 + 6; ++key)
            DrawKey(key);
        DrawKey(SnoopKey::DoubleHigh);
        if (TSnoopCell* cell = Current(); cell && cell->Key >= SnoopKey::Level1 && cell->Key < SnoopKey::Level1 + 6) {
            cell->Pressed = true;
            DrawCell(*cell, cell->Key);
        }
    } else {
        const int offset = info.PageOffset;
        if (secondPage_)
            for (auto& row : grid_)
                for (TSnoopCell& cell : row)
                    if (cell.Key >= 0 && cell.Key < offset)
                        cell.Key += offset;
        const int first = secondPage_ ? offset : 0;
        for (auto& row : grid_)
            for (TSnoopCell& cell : row)
                if (cell.Key >= first && cell.Key < first + offset)
                    DrawCell(cell, cell.Key);
    }
    if (TSnoopCell* setup = CellOfKey(SnoopKey::Setup)) {
        logo_ = true;
        DrawCell(*setup, SnoopKey::Setup);
    }
    ShowBitmap();
}

// `key` -2 draws a plain face (the first drawing of a layout), -1 the setup key.
void TSnoopPanel::DrawCell(const TSnoopCell& cell, int key)
{
    QPainter p(&bitmap_);
    const QColor face = palette().color(QPalette::Button);
    const QRect box(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top);
    if (key == SnoopKey::NoCell)
        return;
    if (key == SnoopKey::Blank) {
        p.fillRect(box, face);
        return;
    }
    const int kind = LayoutKind();
    int faceWidth = keyWidth_, faceHeight = keyHeight_;
    QColor colour = face;
    QString caption;
    qint16 function = 0;
    quint16 picture = 0;
    if (key >= 0 && key < kKeyDefinitions) {
        KeypadKeyStruct& def = keypad_->Keys[key];
        if (kind == 7 && level_ == 6 && key < 216 && (key & 1) && def.Size == 0) {
            p.fillRect(box, face);
            return;
        }
        if (def.Size == 1)
            return;
        if (def.Size >= 2 && def.Size <= 4) {
            // The neighbours the key covers, by key number: the next one to its right and, on
            // kind 7, the one a row below; other kinds take the key of the cell below.
            const int step = key < 216 ? 6 : 10;
            auto below = [&]() -> int {
                if (kind == 7)
                    return key + step;
                for (std::size_t r = 0; r + 1 < grid_.size(); ++r)
                    for (std::size_t c = 0; c < grid_[r].size(); ++c)
                        if (&grid_[r][c] == &cell && c < grid_[r + 1].size())
                            return grid_[r + 1][c].Key;
                return -1;
            };
            std::vector<int> covered;
            if (def.Size == 2)
                covered = {key + 1};
            else if (def.Size == 3 && key != SnoopKey::DoubleHigh)
                covered = {below()};
            else if (def.Size == 4)
                covered = {key + 1, below(), below() + 1};
            for (int n : covered)
                if (n < 0 || n >= kKeyDefinitions || !CellOfKey(n))
                    return;
            for (int n : covered) {
                std::memset(static_cast<void*>(&keypad_->Keys[n]), 0, sizeof(KeypadKeyStruct));
                keypad_->Keys[n].Size = 1;
                keypad_->Keys[n].Data2 = quint16(key);
            }
            if (def.Size == 2 || def.Size == 4)
                faceWidth *= 2;
            if (def.Size == 3 || def.Size == 4)
                faceHeight *= 2;
        }
        colour = KeyPaletteColour(def.Colour);
        caption = Caption(def).trimmed();
        function = def.Type;
        picture = def.Graphic;
    }
    if (kind == 7 && key == SnoopKey::DoubleHigh)
        faceHeight = cell.Bottom - cell.Top;
    const QRect faceRect(QPoint(cell.Left + 1, cell.Top + 1), QPoint(cell.Left + faceWidth - 2, cell.Top + faceHeight - 2));
    p.fillRect(faceRect, colour);
    // A picture that cannot be read leaves the plain face.
    if (kind == 7 && picture != 0)
        if (const QImage& image = KeyPicture(picture); !image.isNull())
            p.drawImage(faceRect, image.scaled(faceRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Edges: light top-left when released, dark when pressed; the opposite bottom-right.
    const QColor light = cell.Pressed ? Qt::black : Qt::white;
    const QColor dark = cell.Pressed ? Qt::white : Qt::black;
    const int l = cell.Left, t = cell.Top, r = cell.Left + faceWidth - 1, b = cell.Top + faceHeight - 1;
    p.setPen(palette().color(QPalette::Shadow));
    p.drawPoint(l, t);
    p.drawPoint(r, b);
    p.setPen(light);
    p.drawLine(l + 1, t, r - 1, t);
    p.drawLine(l, t + 1, l, b - 1);
    p.setPen(dark);
    p.drawLine(l + 1, b, r - 1, b);
    p.drawLine(r, t + 1, r, b - 1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(l + 2, b - 1, r - 1, b - 1);
    p.drawLine(r - 1, t + 2, r - 1, b - 1);
    p.end();
    if (key == SnoopKey::Setup) {
        if (logo_)
            DrawLogo(cell);
        return;
    }
    if (key < 0)
        return;
    if (function == 16 || function == 17 || function == 251 || function == 252)
        DrawArrow(cell, function == 17 || function == 251, function <= 17 ? QColor(Qt::red) : QColor(Qt::blue));
    else
        DrawCaption(QRect(QPoint(cell.Left + 3, cell.Top + 2), QPoint(cell.Left + faceWidth - 3, cell.Top + faceHeight - 2)),
                    caption, colour, key);
}

void TSnoopPanel::DrawCaption(const QRect& box, const QString& caption, const QColor& colour, int key)
{
    if (caption.isEmpty())
        return;
    QPainter p(&bitmap_);
    const int shade = (267 * colour.green() + 33 * colour.red()) / 765;
    p.setPen(shade <= 90 ? Qt::white : Qt::black);
    const int space = caption.left(24).indexOf(QLatin1Char(' '));
    if (space < 0 || caption == QLatin1String(" ")) {
        QFont font = caption.size() <= 4 ? FitFont(QStringLiteral("MS Sans Serif"), 8, caption, box.size())
                                         : FitFont(QStringLiteral("Small Fonts"), 6, caption, box.size());
        p.setFont(font);
        const QFontMetrics m(font);
        const QString text = Shorten(m, caption, box.width());
        const int x = std::max(1, (box.width() - m.horizontalAdvance(text)) / 2);
        const int y = std::max(2, (box.height() - m.height()) / 2);
        p.drawText(box.left() + x, box.top() + y + m.ascent(), text);
        return;
    }
    const QString first = caption.left(space).trimmed();
    const QString second = caption.mid(space + 1).trimmed();
    const int halfHeight = (key == SnoopKey::DoubleHigh ? box.height() * 2 : box.height()) / 2;
    const QSize half(box.width(), halfHeight);
    const int size = std::min(FitFont(QStringLiteral("Small Fonts"), 6, first, half).pointSize(),
                              FitFont(QStringLiteral("Small Fonts"), 6, second, half).pointSize());
    QFont font(size < 8 ? QStringLiteral("Small Fonts") : QStringLiteral("MS Sans Serif"));
    font.setPointSize(size);
    p.setFont(font);
    const QFontMetrics m(font);
    const QString a = Shorten(m, first, box.width()), b = Shorten(m, second, box.width());
    const int y1 = std::max(2, (box.height() - 2 * m.height()) / 2);
    p.drawText(box.left() + std::max(1, (box.width() - m.horizontalAdvance(a)) / 2), box.top() + y1 + m.ascent(), a);
    p.drawText(box.left() + std::max(1, (box.width() - m.horizontalAdvance(b)) / 2),
               box.top() + std::max(y1 + m.height(), halfHeight) + m.ascent(), b);
}

void TSnoopPanel::DrawArrow(const TSnoopCell& cell, bool up, const QColor& fill)
{
    const int b = keyWidth_ / 5, c = keyHeight_ / 5, x = cell.Left, y = cell.Top;
    QPolygon outline;
    if (up)
        outline << QPoint(x + 2 * b, y + 4 * c) << QPoint(x + 2 * b, y + 3 * c) << QPoint(x + b, y + 3 * c)
                << QPoint(x + 2 * b + b / 2, y + c) << QPoint(x + 4 * b, y + 3 * c) << QPoint(x + 3 * b, y + 3 * c)
                << QPoint(x + 3 * b, y + 4 * c);
    else
        outline << QPoint(x + 2 * b, y + c) << QPoint(x + 3 * b, y + c) << QPoint(x + 3 * b, y + 2 * c)
                << QPoint(x + 4 * b, y + 2 * c) << QPoint(x + 2 * b + b / 2, y + 4 * c) << QPoint(x + b, y + 2 * c)
                << QPoint(x + 2 * b, y + 2 * c);
    QPainter p(&bitmap_);
    p.setPen(Qt::black);
    p.setBrush(fill);
    p.drawPolygon(outline);
}

void TSnoopPanel::DrawLogo(const TSnoopCell& cell)
{
    QPainter p(&bitmap_);
    QFont font(QStringLiteral("Arial Black"));
    font.setBold(true);
    int size = 18;
    for (;; ++size) {
        font.setPointSize(size);
        const QFontMetrics m(font);
        if (m.horizontalAdvance(kLogoLetter) > keyWidth_ - 6 || m.height() > keyHeight_ - 2 || size > 72)
            break;
    }
    font.setPointSize(std::max(1, size - 1));
    // Narrow keys: shrink until the letter fits at all.
    while (font.pointSize() > 1 && (QFontMetrics(font).horizontalAdvance(kLogoLetter) > keyWidth_ - 6 ||
                                    QFontMetrics(font).height() > keyHeight_ - 2))
        font.setPointSize(font.pointSize() - 1);
    p.setFont(font);
    p.setPen(QColor(128, 0, 128));
    const QFontMetrics m(font);
    p.drawText(QRect(cell.Left + 1, cell.Top + 1, keyWidth_ - 2, keyHeight_ - 2), Qt::AlignCenter, QString(kLogoLetter));
    logo_ = false;
}

// ---- Pressing keys ----

bool TSnoopPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picture_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                imgKeypadMouseDown(mouse->position().toPoint().x(), mouse->position().toPoint().y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            imgKeypadMouseUp();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TSnoopPanel::imgKeypadMouseDown(int x, int y)
{
    TSnoopCell* cell = SnoopHitTest(grid_, x, y);
    if (!cell)
        return;
    const int kind = LayoutKind();
    if (kind == 7 && cell->Key >= 0 && cell->Key < kKeyDefinitions && keypad_->Keys[cell->Key].Size == 1)
        if (TSnoopCell* master = CellOfKey(keypad_->Keys[cell->Key].Data2))
            cell = master;
    lastKey_ = cell->Key;
    if (lastKey_ > kMaxKey || lastKey_ == SnoopKey::Blank)
        return;
    for (std::size_t r = 0; r < grid_.size(); ++r)
        for (std::size_t c = 0; c < grid_[r].size(); ++c)
            if (&grid_[r][c] == cell)
                curRow_ = int(r), curCol_ = int(c);
    if (lastKey_ >= SnoopKey::Level1) {
        level_ = lastKey_ - SnoopKey::Level1 + 1;
        Redraw();
        return;
    }
    if (lastKey_ == SnoopKey::Setup) {
        logo_ = true;
        setupDown_ = !setupDown_;
        cell->Pressed = setupDown_;
        DrawCell(*cell, SnoopKey::Setup);
        curRow_ = curCol_ = -1;
        secondPage_ = !secondPage_;
        Redraw();
        return;
    }
    cell->Pressed = true;
    DrawCell(*cell, cell->Key);
    ShowBitmap();
    const QByteArray message{"\x69", 1};
    QByteArray key = message + char(lastKey_ & 0xFF) + char((lastKey_ >> 8) & 0xFF);
    if (SendKey(key) && recording_) {
        presses_.push_back(key);
        trkPlay_->setMaximum(int(presses_.size()));
        trkPlay_->setValue(trkPlay_->maximum());
    }
}

void TSnoopPanel::imgKeypadMouseUp()
{
    TSnoopCell* cell = Current();
    if (lastKey_ < SnoopKey::NoCell && lastKey_ != SnoopKey::Blank && lastKey_ != SnoopKey::Setup && cell) {
        cell->Pressed = false;
        DrawCell(*cell, cell->Key);
        ShowBitmap();
    }
}

// ---- Recording and playback ----

void TSnoopPanel::tbtnRecordClick()
{
    recording_ = !recording_;
    tbtnRecord_->setChecked(recording_);
    if (recording_) {
        // A cleared recording has nothing to play: the range follows it.
        presses_.clear();
        trkPlay_->setMaximum(0);
        trkPlay_->setValue(0);
    }
}

void TSnoopPanel::tbtnPlayClick()
{
    if (trkPlay_->value() == trkPlay_->maximum())
        trkPlay_->setValue(0);
    timer_->setInterval(trkRate_->value());
    if (tbtnPlay_->isChecked())
        timer_->start();
    else
        timer_->stop();
}

void TSnoopPanel::tbtnStopClick()
{
    timer_->stop();
    tbtnPlay_->setChecked(false);
}

void TSnoopPanel::trkReplyRateChange()
{
    timer_->setInterval(trkRate_->value());
}

void TSnoopPanel::tmrPlaybackTimer()
{
    const int at = trkPlay_->value();
    if (at < trkPlay_->maximum() && at < int(presses_.size())) {
        SendKey(presses_[std::size_t(at)]);
        trkPlay_->setValue(at + 1);
        return;
    }
    tbtnStopClick();
}

void TSnoopPanel::JumpToStartClick()
{
    trkPlay_->setValue(0);
}

void TSnoopPanel::JumpToEndClick()
{
    trkPlay_->setValue(trkPlay_->maximum());
}

void TSnoopPanel::MovePlay(int by)
{
    trkPlay_->setValue(trkPlay_->value() + by);
}

} // namespace bv
