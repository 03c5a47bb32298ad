#include "keypad/key_painter.h"

#include "core/record_defaults.h"
#include "keypad/key_types.h"
#include "ui/frm_color_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace bv {

namespace {

const QString kSans = QStringLiteral("MS Sans Serif");
const QString kSmall = QStringLiteral("Small Fonts");

class TScreenMetrics final : public ICaptionMetrics {
public:
    QSize TextSize(const QString& family, int points, bool bold, const QString& text) const override
    {
        QFont font(family);
        font.setPointSize(points);
        font.setBold(bold);
        const QFontMetrics fm(font);
        return {fm.horizontalAdvance(text), fm.height()};
    }
};

const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kButtonShadow(0xA0, 0xA0, 0xA0);
const QColor kDarkShadow(0x69, 0x69, 0x69);

bool TooBig(QSize text, QSize box)
{
    return text.width() >= box.width() || text.height() >= box.height();
}

void Grow(QString& family, int& points)
{
    if (family == kSmall && points == 7)
        family = kSans;
    ++points;
}


} // namespace

const ICaptionMetrics& ScreenCaptionMetrics()
{
    static const TScreenMetrics metrics;
    return metrics;
}

TCaptionLine FitCaptionLine(const QString& text, QSize box, const QString& family, int points,
                            const ICaptionMetrics& metrics)
{
    TCaptionLine line{family, points, text.left(25), 1, 2, {}};
    QSize size = metrics.TextSize(line.Family, line.Points, false, line.Text);
    if (!line.Text.isEmpty() && !TooBig(size, box)) {
        for (int guard = 0; guard < 64; ++guard) {
            QString f = line.Family;
            int p = line.Points;
            Grow(f, p);
            const QSize next = metrics.TextSize(f, p, false, line.Text);
            if (TooBig(next, box))
                break;
            line.Family = f;
            line.Points = p;
            size = next;
        }
    }
    while (!line.Text.isEmpty() && size.width() >= box.width()) {
        line.Text.chop(1);
        size = metrics.TextSize(line.Family, line.Points, false, line.Text);
    }
    line.Size = size;
    line.X = std::max(1, (box.width() - size.width()) / 2);
    line.Y = std::max(2, (box.height() - size.height()) / 2);
    return line;
}

std::vector<TCaptionLine> FitCaption(const QString& caption, QSize box, const ICaptionMetrics& metrics)
{
    const QString text = caption.trimmed();
    const int words = text == QStringLiteral(" ") ? 1 : int(text.left(24).count(QLatin1Char(' '))) + 1;
    if (words <= 1)
        return {FitCaptionLine(text, box, text.size() <= 4 ? kSans : kSmall, text.size() <= 4 ? 8 : 6, metrics)};
    const int blank = text.indexOf(QLatin1Char(' '));
    const QSize half(box.width(), box.height() / 2);
    TCaptionLine first = FitCaptionLine(text.left(blank).trimmed(), half, kSmall, 6, metrics);
    TCaptionLine second = FitCaptionLine(text.mid(blank + 1).trimmed(), half, kSmall, 6, metrics);
    const int points = std::min(first.Points, second.Points);
    for (TCaptionLine* line : {&first, &second}) {
        line->Points = points;
        line->Family = points < 8 ? kSmall : kSans;
        line->Size = metrics.TextSize(line->Family, points, false, line->Text);
        while (!line->Text.isEmpty() && line->Size.width() >= box.width()) {
            line->Text.chop(1);
            line->Size = metrics.TextSize(line->Family, points, false, line->Text);
        }
        line->X = std::max(1, (box.width() - line->Size.width()) / 2);
    }
    first.Y = std::max(2, (box.height() - first.Size.height() - second.Size.height()) / 2);
    second.Y = box.height() / 2;
    return {first, second};
}

bool WhiteTextOn(int paletteIndex)
{
    return ContrastTextColor(KeyPalette()[std::size_t(paletteIndex & 0xFF)]) != 0;
}

namespace {

// Marks a neighbour covered by `owner`; false when there is no key cell there.
bool Cover(KeyCell* neighbour, KeypadStruct& keypad, int owner)
{
    if (!neighbour || !neighbour->IsKey())
        return false;
    KeypadKeyStruct& covered = keypad.Keys[neighbour->Key];
    ClearKeypadKey(covered);
    covered.Size = 1;
    covered.Data2 = quint16(owner);
    return true;
}

void Bevel(QPainter& p, QRect r, bool selected)
{
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    p.setPen(kButtonShadow);
    p.drawPoint(l, t);
    p.drawPoint(rt, t);
    p.drawPoint(l, b);
    p.drawPoint(rt, b);
    p.setPen(selected ? Qt::black : Qt::white);
    p.drawLine(l + 1, t, rt - 1, t);
    p.drawLine(l, t + 1, l, b - 1);
    p.setPen(selected ? Qt::white : Qt::black);
    p.drawLine(l + 1, b, rt - 1, b);
    p.drawLine(rt, t + 1, rt, b - 1);
    p.setPen(kDarkShadow);
    p.drawLine(l + 2, b - 1, rt - 1, b - 1);
    p.drawLine(rt - 1, t + 2, rt - 1, b - 1);
}

void Arrow(QPainter& p, QRect cell, bool up, QColor colour)
{
    const double u = cell.width() / 5.0, v = cell.height() / 5.0;
    const double x = cell.left(), y = cell.top();
    QPolygonF shape;
    if (up)
        shape << QPointF(x + 2.5 * u, y + v) << QPointF(x + 4 * u, y + 2.5 * v) << QPointF(x + 3 * u, y + 2.5 * v)
              << QPointF(x + 3 * u, y + 4 * v) << QPointF(x + 2 * u, y + 4 * v) << QPointF(x + 2 * u, y + 2.5 * v)
              << QPointF(x + u, y + 2.5 * v);
    else
        shape << QPointF(x + 2.5 * u, y + 4 * v) << QPointF(x + 4 * u, y + 2.5 * v) << QPointF(x + 3 * u, y + 2.5 * v)
              << QPointF(x + 3 * u, y + v) << QPointF(x + 2 * u, y + v) << QPointF(x + 2 * u, y + 2.5 * v)
              << QPointF(x + u, y + 2.5 * v);
    p.setPen(Qt::black);
    p.setBrush(colour);
    p.drawPolygon(shape);
    p.setBrush(Qt::NoBrush);
}

} // namespace

bool DrawKey(QImage& image, TKeypadGrid& grid, KeyCell& cell, KeypadStruct& keypad, bool reset, bool inherited,
             const ICaptionMetrics& metrics, const TKeyPictureSource& pictures)
{
    const int w = grid.CellWidth(), h = grid.CellHeight();
    const bool touch7 = keypad.Kind == 7;
    QPainter p(&image);
    if (cell.Key == kEmptyCell) {
        p.fillRect(QRect(QPoint(cell.Left, cell.Top), QPoint(cell.Right - 1, cell.Bottom - 1)), kButtonFace);
        return true;
    }
    if (cell.Key == kFillerCell)
        return false;
    int width = w, height = h;
    if (cell.IsKey()) {
        KeypadKeyStruct& key = keypad.Keys[cell.Key];
        if (touch7 && grid.Page() == 6 && cell.Key <= 215 && (cell.Key & 1) && key.Size == 0) {
            p.fillRect(QRect(cell.Left, cell.Top, w, h), kButtonFace);
            return true;
        }
        if (reset)
            key.Size = 0;
        const bool tall245 = touch7 && cell.Key == 245;
        switch (key.Size) {
        case 1: return false;
        case 2:
            if (!Cover(grid.RightOf(cell), keypad, cell.Key))
                return false;
            break;
        case 3:
            if (!tall245 && !Cover(grid.Below(cell), keypad, cell.Key))
                return false;
            break;
        case 4: {
            KeyCell* right = grid.RightOf(cell);
            KeyCell* below = grid.Below(cell);
            KeyCell* corner = right ? grid.Below(*right) : nullptr;
            if (!Cover(right, keypad, cell.Key) || !Cover(below, keypad, cell.Key) || !Cover(corner, keypad, cell.Key))
                return false;
            break;
        }
        default: break;
        }
        if (key.Size == 2 || key.Size == 4)
            width = 2 * w;
        if (key.Size == 3 || key.Size == 4)
            height = 2 * h;
    } else if (cell.Key == kLevelCell) {
        // no face: only the bevel and the letter
    }
    const QRect outer(cell.Left, cell.Top, width, height);
    const KeypadKeyStruct* key = cell.IsKey() || cell.IsPage() ? &keypad.Keys[cell.Key] : nullptr;
    const int colour = key ? key->Colour : 15;
    if (cell.Key != kLevelCell) {
        const QRect face(QPoint(cell.Left + 1, cell.Top + 1), QPoint(cell.Left + width - 2, cell.Top + height - 2));
        p.fillRect(face, KeyPaletteColour(colour));
        // A picture that cannot be read leaves the plain face.
        if (touch7 && key && key->Graphic != 0 && pictures)
            if (const QImage picture = pictures(key->Graphic); !picture.isNull())
                p.drawImage(face, picture.scaled(face.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else
        p.fillRect(outer.adjusted(1, 1, -1, -1), kButtonFace);
    Bevel(p, outer.adjusted(0, 0, -1, -1), cell.Selected != 0);
    if (cell.Key == kLevelCell) {
        QFont font(QStringLiteral("Arial Black"));
        font.setBold(true);
        int points = 18;
        font.setPointSize(points);
        while (points > 4 && (QFontMetrics(font).horizontalAdvance(QStringLiteral("Q")) >= w - 6 ||
                              QFontMetrics(font).height() >= h - 2))
            font.setPointSize(--points);
        p.setFont(font);
        p.setPen(QColor(0x80, 0x00, 0x80));
        p.drawText(QRect(cell.Left + 7, cell.Top, w - 7, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Q"));
        return true;
    }
    const int type = key ? key->Type : 0;
    if (type == 16 || type == 17 || type == 251 || type == 252) {
        const QRect single(cell.Left, cell.Top, w, h);
        Arrow(p, single, type == 17 || type == 251, type == 16 || type == 17 ? Qt::red : Qt::blue);
    } else {
        const QString caption = key ? KeyCaption(*key) : QString();
        const QRect box(QPoint(cell.Left + 3, cell.Top + 2), QPoint(cell.Left + width - 2, cell.Top + height - 1));
        p.setPen(WhiteTextOn(colour) ? Qt::white : Qt::black);
        for (const TCaptionLine& line : FitCaption(caption, box.size(), metrics)) {
            QFont font(line.Family);
            font.setPointSize(line.Points);
            p.setFont(font);
            p.drawText(QRect(box.left() + line.X, box.top() + line.Y, box.width() - line.X, line.Size.height()),
                       Qt::AlignLeft | Qt::AlignTop, line.Text);
        }
    }
    if (inherited) {
        p.setPen(Qt::black);
        p.setBrush(Qt::yellow);
        p.drawPolygon(QPolygon({QPoint(cell.Left + 3, cell.Top + 2), QPoint(cell.Left + 9, cell.Top + 2),
                                QPoint(cell.Left + 3, cell.Top + 8)}));
    }
    return true;
}

} // namespace bv
