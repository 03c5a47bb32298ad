#pragma once
// The fixed 256-colour palette and the nearest entry to a colour, by a weighted distance
// (0.30 red, 0.59 green, 0.11 blue, squared); ties go to the lower index.

#include <QtGlobal>
#include <array>

namespace bv {

using TPaletteEntry = std::array<quint8, 3>; // red, green, blue

const std::array<TPaletteEntry, 256>& FixedColourPalette();
// `rgb`: three bytes, red, green, blue.
int NearestPaletteIndex(const quint8* rgb);

} // namespace bv
