#pragma once
// The program's 256-colour palette as a 16 by 16 grid of squares: the colour dialog of the key
// designers fills it and finds the square under a click; the keypad designer reads a colour by
// number from it.

#include <QtGlobal>
#include <array>

namespace bv {

struct ColorCellStruct {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;  // not included
    qint32 Bottom = 0; // not included
    qint32 Colour = 0; // blue-green-red
    qint32 Index = 0;  // 0-255

    ColorCellStruct() = default;
    ColorCellStruct(qint32 left, qint32 top, qint32 right, qint32 bottom, qint32 colour, qint32 index)
        : Left(left), Top(top), Right(right), Bottom(bottom), Colour(colour), Index(index)
    {
    }
    bool Contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
    qint32 GetColor() const { return Colour; }
    qint32 GetIndex() const { return Index; }
};
static_assert(sizeof(ColorCellStruct) == 24);

constexpr int kPaletteCellSize = 15;

// Column after column, 16 cells each: column c, row r is element 16 c + r. Zero at start-up.
std::array<ColorCellStruct, 256>& ColorPalette();

// Fills the palette from a 256-colour table: column c, row r gets entry and index c + 16 r.
void FillColorPalette(const std::array<quint32, 256>& colours);

// The cell of palette number `index` (0-255).
const ColorCellStruct& PaletteCell(int index);

// The cell under (x, y) of the palette image; null outside it.
const ColorCellStruct* PaletteCellAt(int x, int y);

} // namespace bv
