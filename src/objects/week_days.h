#pragma once
// Weekly periods: days numbered 0 (Sunday) to 6 (Saturday).

#include <QString>

namespace bv {

// The day numbers from the start day to the end day, wrapping after Saturday, joined with ",":
// 5 to 1 gives "5,6,0,1"; a start equal to the end gives that day alone, except 6 to 6 (the
// whole week, 6 at both ends). Days outside 0 to 6 are taken modulo 7, so every pair ends.
QString GetActiveDays(int startDay, int endDay);

} // namespace bv
