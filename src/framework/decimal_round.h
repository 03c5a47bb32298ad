#pragma once
// Decimal rounding of doubles: the value's shortest decimal form (the digits a person
// wrote: 1.005 stays 1.005, not 1.00499999...) rounded digit by digit, halves away from zero.

#include <string>

namespace bv {

struct DecimalDigits {
    bool negative = false;
    std::string digits; // significant digits, no leading zeros; empty means zero
    int point = 0;      // value = 0.<digits> x 10^point

    static DecimalDigits FromDouble(double x); // NaN and infinities read as zero
    void RoundTo(int places);                  // places >= 0
    std::string Text(int places) const;        // fixed notation with exactly `places` decimals
    double ToDouble() const;
};

} // namespace bv
