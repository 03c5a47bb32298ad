#include "objects/money_text.h"

#include <cmath>

namespace bv {

qint64 Cents(double amount) { return std::llround(amount * 100.0); }

QString MoneyText(double amount)
{
    const qint64 c = Cents(amount);
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QString::number(a / 100) + QLatin1Char('.')
        + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

} // namespace bv
