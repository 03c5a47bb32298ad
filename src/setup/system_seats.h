#pragma once
// How a seat part's codes are written: cut to their length, every character of the other
// kind made "A" (letters) or "0" (digits), padded on the left to the length.

#include "updatefiles/seat_mirror.h"

namespace bv {

void FormatRangeCode(ConfigRanges& range, int length, bool letters);
// Letters when the start code begins with a letter.
bool RangeLetters(const ConfigRanges& range);

} // namespace bv
