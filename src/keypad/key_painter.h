#pragma once
// Paints one cell of the keypad picture: the key's face in its palette colour, a raised bevel
// (pressed while selected), the caption fitted to the face on one or two lines, or the arrow of
// the item and page keys. Painting a double key re-asserts the neighbours it covers.

#include "core/record_layouts.h"
#include "keypad/keypad_grid.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace bv {

// How wide and high a text comes out in a font; the tests put their own measure in.
class ICaptionMetrics {
public:
    virtual ~ICaptionMetrics() = default;
    virtual QSize TextSize(const QString& family, int points, bool bold, const QString& text) const = 0;
};
// The screen fonts' measure.
const ICaptionMetrics& ScreenCaptionMetrics();

// One fitted caption line: font, the text kept and its offset inside the text rectangle.
struct TCaptionLine {
    QString Family;
    int Points = 8;
    QString Text;
    int X = 1, Y = 2;
    QSize Size;
};
// Fits one line into a `box` (text rectangle) from the starting font.
TCaptionLine FitCaptionLine(const QString& text, QSize box, const QString& family, int points,
                            const ICaptionMetrics& metrics);
// The caption's lines: one for a single word, two (split at the first blank) otherwise.
std::vector<TCaptionLine> FitCaption(const QString& caption, QSize box, const ICaptionMetrics& metrics);

// The text colour on a palette colour: white when (33 R + 267 G) / 765 is 90 or less.
bool WhiteTextOn(int paletteIndex);

// A key picture by its graphic id; a null image when it cannot be read.
using TKeyPictureSource = std::function<QImage(quint16 graphic)>;

// Paints `cell` of `grid` showing `keypad` into `image`. `reset` makes the key single first.
// False when the key is not painted (covered, or a double key whose neighbour is off the picture).
// A touch key's picture (kind 7) is stretched over its face when `pictures` gives one.
bool DrawKey(QImage& image, TKeypadGrid& grid, KeyCell& cell, KeypadStruct& keypad, bool reset, bool inherited,
             const ICaptionMetrics& metrics = ScreenCaptionMetrics(), const TKeyPictureSource& pictures = {});

} // namespace bv
