#pragma once
// Rounding, scaled quantities and number texts.

#include <QString>
#include <cstdint>

namespace bv {

// Half away from zero, as amounts are rounded to whole hundredths. Binary noise of a
// value that is a decimal half (100.49999999999999 from 1.005 x 100) counts as the half.
int32_t RoundHalfUp(double x);

// A quantity with up to three decimals as a 16-bit scaled value: the places d (0-3) are
// the fewest that hold the quantity's fraction (rounded at three); the result is the
// quantity x 10^d plus d x 10000. A negative quantity negates *amount instead.
uint16_t DoubleToScaledValue(double quantity, int32_t* amount);
// (w mod 10000) x 0.1^(w div 10000), negated when `signSource` < 0.
double ScaledValueToDouble(uint16_t w, int32_t signSource);
// amount x (w mod 10000) / 10^(w div 10000), rounded half up to a whole number.
// Place counts beyond five (w >= 60000) divide by 1.
double ScaledQuantityTimes(uint16_t w, int32_t amount);
// Below 10: 30000 + x x 1000; below 100: 20000 + x x 100; below 1000: 10000 + x x 10;
// else x; the scaled part truncated to four digits. The sign is not kept.
uint16_t EncodeScaledValue(double x);
// -(b != 0 ? b : a) x 0.01.
double NegateHundredths(int32_t a, int32_t b);

// x with n decimals, point as separator, no grouping ("%.nf").
QString FloatFormatText(double x, int n);
// x as currency text with two decimals in the system's currency format.
QString CurrencyText(double x);

} // namespace bv
