#include "downloads/font_bitmap.h"

#include "core/bits.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <cmath>

namespace bv {

namespace {

constexpr qint32 kKeypad = 6;
constexpr int kMaxCharacters = 242;
constexpr int kMaxData = 248;

QByteArray Head(quint8 kind, quint8 fontNumber)
{
    return QByteArray() + char(1) + char(kind) + char(fontNumber) + char(0);
}

int Widest(const TFontGlyphs& g)
{
    int m = g.Fixed ? g.MaxWidth : 0;
    for (quint8 w : g.Widths)
        m = std::max<int>(m, w);
    return m;
}

} // namespace

int GlyphRowBytes(int width)
{
    const int bytes = (std::max(width, 0) + 7) / 8;
    return bytes + (bytes & 1);
}

TFontGlyphs MeasureFont(const QFont& font, int first, int last)
{
    TFontGlyphs g;
    const QFontMetrics metrics(font);
    const QRawFont raw = QRawFont::fromFont(font);
    g.Height = metrics.height();
    g.MaxWidth = metrics.maxWidth();
    g.First = first;
    g.Fixed = QFontInfo(font).fixedPitch();
    const int n = std::min(std::max(last - first, 0), kMaxCharacters);
    for (int i = 0; i < n; ++i) {
        const QChar c = QChar(QLatin1Char(char(first + i)));
        int a = 0, b = 0, cw = 0;
        bool measured = false;
        if (raw.isValid()) {
            const QList<quint32> index = raw.glyphIndexesForString(QString(c));
            if (!index.isEmpty() && index[0] != 0) {
                const QList<QPointF> advance = raw.advancesForGlyphIndexes(index);
                const QRectF box = raw.boundingRect(index[0]);
                a = int(std::floor(box.left()));
                b = int(std::ceil(box.right())) - a;
                cw = int(std::lround(advance.isEmpty() ? 0 : advance[0].x())) - a - b;
                measured = true;
            }
        }
        int width = 0;
        if (measured) {
            width = a + b + (cw > 0 ? cw : 0);
            g.Left.push_back(quint8(a < 0 && cw < 0 ? std::abs(a - cw) : 0));
            g.Right.push_back(quint8(cw > 0 ? 0 : std::abs(cw)));
        } else {
            width = metrics.horizontalAdvance(c);
            g.Left.push_back(0);
            g.Right.push_back(0);
        }
        g.Widths.push_back(quint8(std::clamp(width, 0, 255)));
    }
    const int canvasWidth = std::max(2 * std::max(g.MaxWidth, Widest(g)), 1);
    for (int i = 0; i < n; ++i) {
        QImage image(canvasWidth, std::max(2 * g.Height, 1), QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, metrics.ascent()), QString(QChar(QLatin1Char(char(first + i)))));
        painter.end();
        g.Images.push_back(std::move(image));
    }
    return g;
}

bool SendFontBitmap(TRecordSender& out, qint32& counter, const TFontGlyphs& g, quint8 fontNumber)
{
    const int n = std::min(g.Count(), kMaxCharacters);
    const int widest = Widest(g);
    const int fixedRow = GlyphRowBytes(widest);
    auto rowBytes = [&](int i) { return g.Fixed ? fixedRow : GlyphRowBytes(g.Widths[size_t(i)]); };
    quint32 total = 0;
    for (int i = 0; i < n; ++i)
        total += quint32(g.Height * rowBytes(i));

    QByteArray header = Head(0, fontNumber);
    header += char(g.Fixed ? 1 : 0);
    header += char(g.Height & 0xFF);
    header += char(widest & 0xFF);
    header += char(g.First & 0xFF);
    AppendU32(header, total);
    header += char(n);
    QByteArray left = Head(11, fontNumber), right = Head(12, fontNumber);
    if (!g.Fixed)
        for (int i = 0; i < n; ++i) {
            header += char(g.Widths[size_t(i)]);
            left += char(g.Left[size_t(i)]);
            right += char(g.Right[size_t(i)]);
        }
    if (!out.Counted(kKeypad, counter, header, 0) || !out.Counted(kKeypad, counter, left, 0) ||
        !out.Counted(kKeypad, counter, right, 0))
        return false;

    QByteArray data;
    quint32 offset = 0;
    auto flush = [&] {
        if (data.isEmpty())
            return true;
        QByteArray message = Head(2, fontNumber);
        AppendU32(message, offset);
        for (qsizetype k = 0; k + 1 < data.size(); k += 2)
            std::swap(data[k], data[k + 1]);
        message += data;
        offset += quint32(data.size());
        data.clear();
        return out.Counted(kKeypad, counter, message, 0);
    };
    for (int i = 0; i < n; ++i) {
        const int v = rowBytes(i);
        const QImage* image = size_t(i) < g.Images.size() ? &g.Images[size_t(i)] : nullptr;
        for (int y = 0; y < g.Height; ++y) {
            if (data.size() + v > kMaxData && !flush())
                return false;
            QByteArray row(v, '\0');
            // Only the row's own bytes are written, however wide the font's widest character.
            const int bits = std::min(widest, 8 * v);
            for (int j = 0; j < bits; ++j) {
                const bool black = image && j < image->width() && y < image->height() && qGray(image->pixel(j, y)) < 128;
                quint8& byte = reinterpret_cast<quint8&>(row[j / 8]);
                if (black)
                    SetByteBit(j % 8, byte);
                else
                    ClearByteBit(j % 8, byte);
            }
            data += row;
        }
    }
    return flush();
}

} // namespace bv
