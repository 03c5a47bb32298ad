#include "ui/color_palette.h"

namespace bv {

std::array<ColorCellStruct, 256>& ColorPalette()
{
    static std::array<ColorCellStruct, 256> palette{};
    return palette;
}

void FillColorPalette(const std::array<quint32, 256>& colours)
{
    auto& palette = ColorPalette();
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            const int index = c + 16 * r;
            palette[std::size_t(16 * c + r)] =
                ColorCellStruct(kPaletteCellSize * c, kPaletteCellSize * r, kPaletteCellSize * c + kPaletteCellSize,
                                kPaletteCellSize * r + kPaletteCellSize, qint32(colours[std::size_t(index)]), index);
        }
}

const ColorCellStruct& PaletteCell(int index)
{
    const int i = index & 0xFF;
    return ColorPalette()[std::size_t(16 * (i % 16) + i / 16)];
}

const ColorCellStruct* PaletteCellAt(int x, int y)
{
    for (const ColorCellStruct& cell : ColorPalette())
        if (cell.Contains(x, y))
            return &cell;
    return nullptr;
}

} // namespace bv
