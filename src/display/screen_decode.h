#pragma once
// A till's screen block as text: the lines a block fills, with their margins.

#include <QString>
#include <QStringList>

namespace bv::display {

constexpr int ScreenLines = 11;   // lines of a till's display
constexpr int ScreenColumns = 32; // characters of a line, margins aside

// Byte 0 names the highlighted line (0 = the top one, 11 or more: none); the other bytes are
// screen codes. The lines cut from them, at most 11, each 38 characters: ">  " text "  <" for
// the highlighted line, three blanks either side for the others. Text left over is dropped.
QStringList DecodeScreenLines(const quint8* data, int length);

} // namespace bv::display
