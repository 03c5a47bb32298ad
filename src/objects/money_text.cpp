#include "objects/money_text.h"

#include "framework/common_convert.h"
#include "framework/decimal_round.h"

#include <cmath>

namespace bv {

// Rounded once on the value's shortest decimal form: 1.005 and 0.5 x 2.01 (both held a hair
// below) give 101, and 1.9045... gives 190 (no second rounding through 1.905).
qint64 Cents(double amount)
{
    DecimalDigits d = DecimalDigits::FromDouble(amount);
    d.RoundTo(2);
    return std::llround(d.ToDouble() * 100.0);
}

QString MoneyText(double amount)
{
    const qint64 c = Cents(amount);
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QString::number(a / 100) + QLatin1Char('.')
        + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

QString ChargeValueText(bool fixed, double percentValue, double fixedValue)
{
    return fixed ? QLatin1Char('$') + TCommonConvert::FloatToString(fixedValue)
                 : TCommonConvert::FloatToString(percentValue) + QLatin1Char('%');
}

} // namespace bv
