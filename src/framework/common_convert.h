#pragma once
// Conversions between values and the texts the newer layer writes into SQL, screens and
// settings. Numbers and dates always use the C locale ('.' decimal point, English month
// names) whatever the process locale is.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace bv {

class TCommonConvert {
public:
    // "0.00": two decimals, halves away from zero on the value's shortest decimal form.
    static QString FloatToString(double x);
    // "0" with `places` decimals (none for places <= 0).
    static QString FloatToNPlaceString(double x, int places);
    // The shortest text that reads back as the same double.
    static QString FloatToStringFull(double x);
    // "$" and two decimals.
    static QString FloatToCurrencyString(double x);
    // The number in the text (blanks around it allowed), 0 when it is not one.
    static double StringToFloat(const QString& text);

    static QString BooleanToSQLString(bool b) { return b ? QStringLiteral("'Y'") : QStringLiteral("'N'"); }
    static QString BooleanToQuotedString(bool b) { return BooleanToSQLString(b); }
    static QString BooleanToString(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }
    static int BooleanToInteger(bool b) { return b ? 1 : 0; }
    // True when the first character is "1", "T", "Y", "t" or "y".
    static bool StringToBoolean(const QString& text);

    // 'yyyy-mm-dd hh:nn:ss.zzz', quoted.
    static QString DateToSQLString(const QDateTime& d);
    // "dd mmm yyyy" and "hh:nn".
    static QString DateToDisplayString(const QDateTime& d);
    static QString TimeToDisplayString(const QTime& t);
    // "hhmmss" and a letter, "p" for afternoon: 12-hour clock to time of day; midnight for anything else.
    static QTime TimeFromStringSpecial(const QString& text);

    // Every line followed by "<C!R>", the whole an SQL literal; and back (from the unquoted value).
    static QString StringsToSQLString(const QStringList& lines);
    static void SQLStringToStrings(const QString& text, QStringList& lines);

    // Pieces between delimiters: "" gives none, a trailing delimiter no empty last piece.
    static void DelimStringToStrings(const QString& text, const QString& delimiter, QStringList& lines);
    static QString StringsToDelimString(const QStringList& lines, const QString& delimiter, bool trailing);

    // The next code after `text`, counted like an odometer over digits and letters.
    static QString AlphaNumericIncrement(const QString& text);

    static QString iifString(bool condition, const QString& a, const QString& b) { return condition ? a : b; }
    static int CompareValueReal(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

    // Quotes a text as an SQL literal, inner quotes doubled.
    static QString QuotedSQLString(const QString& text);
};

// `x` rounded to `places` decimals (>= 0) on its shortest decimal form, halves away from zero,
// as C-locale text without exponent. NaN and infinities give "0".
QString DecimalText(double x, int places);

} // namespace bv
