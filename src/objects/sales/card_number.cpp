#include "objects/sales/card_number.h"

#include "framework/scramble.h"

namespace bv {

namespace {

constexpr int kMinDigits = 12;
constexpr int kMaxDigits = 19;

bool LuhnPasses(const QString& digits)
{
    int total = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        int d = digits.at(digits.size() - 1 - i).digitValue();
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9; // the sum of the product's two digits
        }
        total += d;
    }
    return total % 10 == 0;
}

struct TCardRange {
    int low;
    int high;
    int prefixLength;
    const char* name;
    int minLength;
    int maxLength;
};

// Leading-digit ranges of the schemes the sites take (ISO/IEC 7812 issuer numbers).
constexpr TCardRange kRanges[] = {
    {34, 34, 2, "American Express", 15, 15},   {37, 37, 2, "American Express", 15, 15},
    {300, 305, 3, "Diners Club", 14, 19},      {36, 36, 2, "Diners Club", 14, 19},
    {38, 39, 2, "Diners Club", 14, 19},        {3528, 3589, 4, "JCB", 16, 19},
    {4, 4, 1, "Visa", 13, 19},                 {51, 55, 2, "Mastercard", 16, 16},
    {2221, 2720, 4, "Mastercard", 16, 16},     {6011, 6011, 4, "Discover", 16, 19},
    {644, 649, 3, "Discover", 16, 19},         {65, 65, 2, "Discover", 16, 19},
};

} // namespace

QString CardNumberDigits(const QString& number)
{
    QString digits;
    digits.reserve(number.size());
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return {};
    }
    return digits;
}

bool ValidateCreditCard(const QString& number)
{
    const QString digits = CardNumberDigits(number);
    return digits.size() >= kMinDigits && digits.size() <= kMaxDigits && LuhnPasses(digits);
}

QString ReturnCreditCardMasked(const QString& number)
{
    const QString digits = CardNumberDigits(number);
    const QString n = digits.isEmpty() ? number : digits;
    if (n.size() <= 4)
        return n;
    if (n.size() <= 8)
        return n.left(4) + QString(n.size() - 4, QLatin1Char('*'));
    return n.left(4) + QString(n.size() - 8, QLatin1Char('*')) + n.right(4);
}

QString MaskedCardNumber(const QString& number)
{
    const qsizetype n = number.size();
    if (n <= 4)
        return number;
    if (n <= 8)
        return number.left(4) + QString(n - 4, QLatin1Char('*'));
    return number.left(4) + QString(n - 8, QLatin1Char('*')) + number.right(4);
}

QString CreditCardTypeByNumber(const QString& number)
{
    if (!ValidateCreditCard(number))
        return {};
    const QString digits = CardNumberDigits(number);
    for (const auto& r : kRanges) {
        const int prefix = digits.left(r.prefixLength).toInt();
        if (prefix >= r.low && prefix <= r.high && digits.size() >= r.minLength && digits.size() <= r.maxLength)
            return QString::fromLatin1(r.name);
    }
    return {};
}

QString ReturnCreditCardEncrypted(const QString& number)
{
    if (number.size() <= 8)
        return number;
    return number.left(4) + Encrypt_CC(number.mid(4, number.size() - 8)) + number.right(4);
}

QString ReturnCreditCardDecrypted(const QString& text)
{
    if (text.size() <= 8)
        return text;
    return text.left(4) + Decrypt_CC(text.mid(4, text.size() - 8)) + text.right(4);
}

} // namespace bv
