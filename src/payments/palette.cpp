#include "payments/palette.h"

#include <limits>

namespace bv {

namespace {

std::array<TPaletteEntry, 256> Build()
{
    static const quint32 first[48] = {
        0x000000, 0x800000, 0x008000, 0x804000, 0x000080, 0x800080, 0x008080, 0xc0c0c0, 0x808080, 0xff0000,
        0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff, 0x202020, 0x808000, 0xdfdfdf, 0xa0a0a0,
        0xefeff3, 0xefefef, 0xa28d68, 0x004080, 0x0080ff, 0x00ff80, 0x400000, 0x400040, 0x400080, 0x408080,
        0x800040, 0x8000ff, 0x804040, 0x808040, 0x8080c0, 0x8080ff, 0x80ff00, 0x80ffff, 0xa4c8f0, 0xc0dcc0,
        0xff0080, 0xff8000, 0xff80c0, 0xff80ff, 0xff8080, 0xffff80, 0xfffbf0, 0xffffe8};
    std::array<TPaletteEntry, 256> p{};
    int n = 0;
    for (const quint32 c : first)
        p[n++] = {quint8(c >> 16), quint8(c >> 8), quint8(c)};
    static const quint8 levels[6] = {0x00, 0x33, 0x66, 0x99, 0xcc, 0xff};
    for (const quint8 g : levels)
        for (const quint8 r : levels)
            for (const quint8 b : levels) {
                const bool corner = (r == 0 || r == 0xff) && (g == 0 || g == 0xff) && (b == 0 || b == 0xff);
                if (!corner)
                    p[n++] = {r, g, b};
            }
    return p;
}

} // namespace

const std::array<TPaletteEntry, 256>& FixedColourPalette()
{
    static const std::array<TPaletteEntry, 256> palette = Build();
    return palette;
}

int NearestPaletteIndex(const quint8* rgb)
{
    const auto& palette = FixedColourPalette();
    qint32 best = std::numeric_limits<qint32>::max();
    int index = 0;
    for (int i = 0; i < 256 && best != 0; ++i) {
        const qint32 dr = palette[i][0] - rgb[0], dg = palette[i][1] - rgb[1], db = palette[i][2] - rgb[2];
        const qint32 d = (900 * dr * dr + 3481 * dg * dg + 121 * db * db) / 10000;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

} // namespace bv
