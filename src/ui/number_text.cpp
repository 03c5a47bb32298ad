#include "ui/number_text.h"

#include <optional>

namespace bv {

namespace {

// A plain decimal number ("-12.345", "5.", ".5") as cents, half away from zero; nullopt
// when it is not one or it leaves 32 bits.
std::optional<qint64> PlainTextToCents(const QString& text)
{
    qint64 whole = 0;
    int fraction[3] = {0, 0, 0};
    int places = 0, digits = 0;
    bool negative = false, point = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && i == 0) {
            negative = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            const int d = c.digitValue();
            if (!point) {
                whole = whole * 10 + d;
                if (whole > 0x7fffffffLL)
                    return std::nullopt;
            } else if (places < 3) {
                fraction[places++] = d;
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    qint64 cents = whole * 100 + fraction[0] * 10 + fraction[1] + (fraction[2] >= 5 ? 1 : 0);
    if (negative)
        cents = -cents;
    if (cents > 0x7fffffffLL || cents < -0x80000000LL)
        return std::nullopt;
    return cents;
}

} // namespace

void CleanNumberText(QString& text)
{
    QString clean;
    bool digitSeen = false, minus = false, point = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            digitSeen = true;
            clean += c;
        } else if (c == QLatin1Char('-') && !digitSeen && !minus) {
            minus = true;
            clean += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            clean += c;
        }
    }
    text = clean;
}

qint32 CurrencyTextToCents(const QString& text, qint32 def)
{
    QString clean = text;
    CleanNumberText(clean);
    const auto cents = PlainTextToCents(clean);
    return cents ? qint32(*cents) : def;
}

qint64 DoubleTextToCents(const QString& text)
{
    return PlainTextToCents(text.trimmed()).value_or(0);
}

} // namespace bv
