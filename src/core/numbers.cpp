#include "core/numbers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace bv {

namespace {
// How far from a whole number a product may be and still count as whole.
double Tolerance(double v)
{
    return 1e-9 * std::max(1.0, std::fabs(v));
}
bool HasFraction(double v)
{
    return std::fabs(v - std::round(v)) > Tolerance(v);
}
} // namespace

int32_t RoundHalfUp(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double a = std::floor(std::fabs(x) + 0.5 + Tolerance(x));
    const double r = x < 0 ? -a : a;
    return int32_t(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

uint16_t DoubleToScaledValue(double quantity, int32_t* amount)
{
    if (quantity < 0) {
        if (amount)
            *amount = -*amount;
        quantity = -quantity;
    }
    int places = 0;
    double scale = 1;
    for (int i = 1; i <= 3; ++i, scale *= 10)
        if (HasFraction(quantity * scale))
            places = i;
    const double factor = std::pow(10.0, places);
    const int32_t value = RoundHalfUp(quantity * factor + places * 10000.0);
    return uint16_t(std::clamp<int32_t>(value, 0, 65535));
}

double ScaledValueToDouble(uint16_t w, int32_t signSource)
{
    const double value = (w % 10000) * std::pow(0.1, w / 10000);
    return signSource < 0 ? -value : value;
}

double ScaledQuantityTimes(uint16_t w, int32_t amount)
{
    static const double divisors[] = {1, 10, 100, 1000, 10000, 100000};
    const int places = w / 10000;
    const double divisor = places < 6 ? divisors[places] : 1;
    return RoundHalfUp(double(amount) * (w % 10000) / divisor);
}

uint16_t EncodeScaledValue(double x)
{
    x = std::isfinite(x) ? std::fabs(x) : 0;
    const auto part = [](double v) {
        const double t = std::floor(v + Tolerance(v));
        return int(std::fmod(t, 10000.0));
    };
    if (x < 10)
        return uint16_t(30000 + part(x * 1000));
    if (x < 100)
        return uint16_t(20000 + part(x * 100));
    if (x < 1000)
        return uint16_t(10000 + part(x * 10));
    return uint16_t(part(x));
}

double NegateHundredths(int32_t a, int32_t b)
{
    return -(b != 0 ? b : a) * 0.01;
}

QString FloatFormatText(double x, int n)
{
    return QString::number(x, 'f', std::clamp(n, 0, 20));
}

QString CurrencyText(double x)
{
    const QLocale locale = QLocale::system();
    return locale.toCurrencyString(x, locale.currencySymbol(), 2);
}

} // namespace bv
