#include "objects/money_text.h"

#include "framework/common_math.h"

#include <cmath>

namespace bv {

// Rounded on the decimal form first, so 1.005 and 0.5 x 2.01 (both held a hair below) give 101.
qint64 Cents(double amount) { return std::llround(TCommonMath::RoundDecimal(amount, 2) * 100.0); }

QString MoneyText(double amount)
{
    const qint64 c = Cents(amount);
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QString::number(a / 100) + QLatin1Char('.')
        + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

} // namespace bv
