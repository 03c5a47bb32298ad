#include "dialogs/organisation/system_products.h"

#include <cmath>

namespace bv {

int ServiceChargeRoundingCode(TServiceChargeRounding rounding, double amount)
{
    const int cents = int(std::trunc(amount * 100 + 1e-7));
    switch (rounding) {
    case TServiceChargeRounding::None: return 0;
    case TServiceChargeRounding::Down: return cents + 100;
    case TServiceChargeRounding::UpDown: return cents;
    }
    return 0;
}

double PackServiceCharge(int roundingCode, double percent)
{
    const qint64 hundredths = qint64(std::trunc(percent * 100 + 1e-7));
    return double((qint64(roundingCode & 0xFFFF) << 16) + hundredths) / 100.0;
}

void UnpackServiceCharge(double price, int& roundingCode, double& percent)
{
    const qint64 packed = qint64(std::llround(price * 100));
    roundingCode = int((packed >> 16) & 0xFFFF);
    percent = double(packed & 0xFFFF) / 100.0;
}

void RoundingFromCode(int code, TServiceChargeRounding& rounding, double& amount)
{
    if (code == 0) {
        rounding = TServiceChargeRounding::None;
        amount = 0;
    } else if (code > 100) {
        rounding = TServiceChargeRounding::Down;
        amount = (code - 100) / 100.0;
    } else {
        rounding = TServiceChargeRounding::UpDown;
        amount = code / 100.0;
    }
}

bool ParsePriceCell(const QString& text, double& price)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0) {
        price = PriceDisabled;
        return true;
    }
    if (t.compare(QLatin1String("Open"), Qt::CaseInsensitive) == 0) {
        price = PriceOpen;
        return true;
    }
    if (t.isEmpty()) {
        price = 0;
        return true;
    }
    QString amount = t;
    if (const int dollar = amount.indexOf(QLatin1Char('$')); dollar >= 0)
        amount = amount.mid(dollar + 1);
    amount.remove(QLatin1Char(','));
    bool ok = false;
    const double v = amount.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v == -222)
        return false;
    price = v;
    return true;
}

QString PriceCellText(double price)
{
    if (price == PriceOpen)
        return QStringLiteral("Open");
    if (price == PriceDisabled)
        return QStringLiteral("Disabled");
    return QStringLiteral("$") + QString::number(price, 'f', 2);
}

} // namespace bv
