#pragma once
// The font bitmap download inside a keypad download (type 6): a workstation font's
// metrics, its overhangs and the bit image of each character, whole rows per message.
// The glyphs are measured and drawn on the thread that builds the download (a QImage
// needs no window system).

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <vector>

namespace bv {

class TRecordSender;

// A font measured and drawn, one image per character sent.
struct TFontGlyphs {
    int Height = 0;
    int MaxWidth = 0; // the font's widest character
    int First = 32;
    bool Fixed = false;
    std::vector<quint8> Widths, Left, Right; // per character sent
    std::vector<QImage> Images;              // each character alone at (0, 0), black on white
    int Count() const { return int(Widths.size()); }
};

// Characters First to Last - 1 (at most 242) of `font` for an 8-bit character set.
TFontGlyphs MeasureFont(const QFont& font, int first = 32, int last = 255);

// Bytes of each row of a character: its width (fixed pitch: the widest) in bytes, made even.
int GlyphRowBytes(int width);

// The header (kind 0), the overhangs (11, 12) and the data (2); false at the first refused.
bool SendFontBitmap(TRecordSender& out, qint32& counter, const TFontGlyphs& glyphs, quint8 fontNumber);

} // namespace bv
