#include "framework/decimal_round.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace bv {

DecimalDigits DecimalDigits::FromDouble(double x)
{
    DecimalDigits d;
    if (!std::isfinite(x) || x == 0.0)
        return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const std::string s(buf, res.ptr);
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = s.find('e');
    for (; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    const int exponent = std::atoi(s.c_str() + e + 1);
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

void DecimalDigits::RoundTo(int places)
{
    const long keep = static_cast<long>(point) + places;
    if (keep >= static_cast<long>(digits.size()))
        return;
    if (keep < 0) {
        digits.clear();
        return;
    }
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++digits[static_cast<std::size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

std::string DecimalDigits::Text(int places) const
{
    std::string whole, fraction;
    if (digits.empty()) {
        whole = "0";
    } else if (point <= 0) {
        whole = "0";
        fraction.assign(static_cast<std::size_t>(-point), '0');
        fraction += digits;
    } else if (point >= static_cast<int>(digits.size())) {
        whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(point));
        fraction = digits.substr(static_cast<std::size_t>(point));
    }
    fraction.resize(static_cast<std::size_t>(places), '0'); // callers round first, so this only pads
    std::string out = (negative && !digits.empty()) ? "-" : "";
    out += whole;
    if (places > 0)
        out += "." + fraction;
    return out;
}

double DecimalDigits::ToDouble() const
{
    if (digits.empty())
        return 0.0;
    const std::string s = (negative ? "-0." : "0.") + digits + "e" + std::to_string(point);
    double value = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

} // namespace bv
