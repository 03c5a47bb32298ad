#include "framework/common_convert.h"

#include "framework/decimal_round.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace bv {

namespace {
const QString kLineMark = QStringLiteral("<C!R>");

enum class CharClass { Digit, Upper, Lower, Other };

CharClass ClassOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return CharClass::Digit;
    if (u >= 'A' && u <= 'Z')
        return CharClass::Upper;
    if (u >= 'a' && u <= 'z')
        return CharClass::Lower;
    return CharClass::Other;
}
} // namespace

QString DecimalText(double x, int places)
{
    if (places < 0)
        places = 0;
    DecimalDigits d = DecimalDigits::FromDouble(x);
    d.RoundTo(places);
    return QString::fromStdString(d.Text(places));
}

QString TCommonConvert::FloatToString(double x)
{
    return DecimalText(x, 2);
}

QString TCommonConvert::FloatToNPlaceString(double x, int places)
{
    return DecimalText(x, places);
}

QString TCommonConvert::FloatToStringFull(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

QString TCommonConvert::FloatToCurrencyString(double x)
{
    return QLatin1Char('$') + DecimalText(x, 2);
}

double TCommonConvert::StringToFloat(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool TCommonConvert::StringToBoolean(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.at(0).unicode()) {
    case '1': case 'T': case 'Y': case 't': case 'y': return true;
    default: return false;
    }
}

QString TCommonConvert::DateToSQLString(const QDateTime& d)
{
    return QLatin1Char('\'') + QLocale::c().toString(d, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\'');
}

QString TCommonConvert::DateToDisplayString(const QDateTime& d)
{
    return QLocale::c().toString(d, QStringLiteral("dd MMM yyyy"));
}

QString TCommonConvert::TimeToDisplayString(const QTime& t)
{
    return QLocale::c().toString(t, QStringLiteral("HH:mm"));
}

QTime TCommonConvert::TimeFromStringSpecial(const QString& text)
{
    const QTime midnight(0, 0);
    if (text.size() != 7)
        return midnight;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QString two = text.mid(i * 2, 2);
        if (!two.at(0).isDigit() || !two.at(1).isDigit())
            return midnight;
        parts[i] = two.toInt();
    }
    int hour = parts[0];
    if (text.at(6) == QLatin1Char('p'))
        hour = hour == 12 ? 12 : hour + 12;
    else if (hour == 12)
        hour = 0;
    const QTime t(hour, parts[1], parts[2]);
    return t.isValid() ? t : midnight;
}

QString TCommonConvert::QuotedSQLString(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString TCommonConvert::StringsToSQLString(const QStringList& lines)
{
    QString joined;
    for (const QString& line : lines)
        joined += line + kLineMark;
    return QuotedSQLString(joined);
}

void TCommonConvert::SQLStringToStrings(const QString& text, QStringList& lines)
{
    lines.clear();
    if (text.isEmpty())
        return;
    lines = text.split(kLineMark);
    if (text.endsWith(kLineMark))
        lines.removeLast();
}

void TCommonConvert::DelimStringToStrings(const QString& text, const QString& delimiter, QStringList& lines)
{
    lines.clear();
    if (text.isEmpty())
        return;
    if (delimiter.isEmpty()) {
        lines << text;
        return;
    }
    lines = text.split(delimiter);
    if (text.endsWith(delimiter))
        lines.removeLast();
}

QString TCommonConvert::StringsToDelimString(const QStringList& lines, const QString& delimiter, bool trailing)
{
    if (lines.isEmpty())
        return {};
    QString out = lines.join(delimiter);
    if (trailing)
        out += delimiter;
    return out;
}

QString TCommonConvert::AlphaNumericIncrement(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("1");
    QString s = text;
    bool carry = true;
    for (int i = s.size() - 1; i >= 0 && carry; --i) {
        const char16_t c = s.at(i).unicode();
        if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y')) {
            s[i] = QChar(c + 1);
            carry = false;
        } else if (c == '9') {
            s[i] = QLatin1Char('0');
        } else if (c == 'Z') {
            s[i] = QLatin1Char('A');
        } else if (c == 'z') {
            s[i] = QLatin1Char('a');
        }
        // any other character is kept and the carry passes over it
    }
    if (carry) {
        switch (ClassOf(text.at(0))) {
        case CharClass::Upper: s.prepend(QLatin1Char('A')); break;
        case CharClass::Lower: s.prepend(QLatin1Char('a')); break;
        default: s.prepend(QLatin1Char('1')); break;
        }
    }
    if (s == text)
        s.prepend(QLatin1Char('1'));
    return s;
}

} // namespace bv
