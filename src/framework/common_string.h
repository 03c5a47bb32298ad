#pragma once
// Text helpers of the newer layer. Positions are 1-based as the callers count them;
// 0 means "not found" or "from the start".

#include <QString>

namespace bv {

class TStringCollection {
public:
    // Width >= 0 appends `fill` up to the width, a negative width prepends; never cuts.
    static QString Pad(const QString& text, int width, QChar fill = QLatin1Char(' '));
    static QString PadLeft(const QString& text, int width, QChar fill = QLatin1Char(' '));
    // Pad, then exactly |width| long (a cut keeps the start).
    static QString PadCut(const QString& text, int width, QChar fill = QLatin1Char(' '));
    // Centred in `width`: (width div 2 - length div 2) fills before, the rest after.
    static QString Center(const QString& text, int width, QChar fill = QLatin1Char(' '));

    // Takes `count` characters from position `from` (0 counts as 1) out of `text` and returns them.
    static QString Cut(QString& text, int from, int count);
    static QString CutSpecial(const QString& text, int n) { return SetMaxLength(text, n); }
    static QString SetMaxLength(const QString& text, int n) { return text.left(n < 0 ? 0 : n); }
    // Up to `count` characters from 1-based `from`; empty past the end.
    static QString Copy(const QString& text, int from, int count);

    // 1-based position of `part` in `text` at or after `from` (0 = from the start), 0 when absent.
    static int Pos(const QString& part, const QString& text, bool ignoreCase = false, int from = 0);
    // The text before / after the first `separator` at or after `from`: all of it / "" when none.
    static QString Before(const QString& separator, const QString& text, int from = 0);
    static QString After(const QString& separator, const QString& text, int from = 0);
    // The text between the first `open` and the next `close`, found without regard to case; "" when either is missing.
    static QString BetweenIC(const QString& open, const QString& close, const QString& text);

    static QString Replace(const QString& text, const QString& oldPart, const QString& newPart);
    static QString ReplaceChars(const QString& text, const QString& set, QChar with);
    static QString GetChars(const QString& text, const QString& set);
    static QString GetIntCharSet(const QString& text);     // digits, "+" and "-"
    static QString AlphaNumeric(const QString& text);      // blank, "+", "-", digits and letters
    static QString Del(const QString& part, const QString& text);
    // Runs of `c` removed at both ends and cut to one inside.
    static QString Strip(const QString& text, QChar c = QLatin1Char(' '));
    static QString UpCase(const QString& text) { return text.toUpper(); }

    // When `text` (ignoring blanks at its ends) begins with `separator`, drops through that separator;
    // returns what precedes the next separator (searched from position `from`, 0 = start) or all that
    // remains, and leaves in `text` what follows it.
    static QString Parse(const QString& separator, QString& text, int from = 0);
    static bool IsSameIC(const QString& a, const QString& b, QChar strip = QLatin1Char(' '));
    // The n-th (from 1) of the tokens taken one by one off the front of `text`.
    static QString GetToken(const QString& text, const QString& delimiter, int n);
    static bool IsSubStringIC(const QString& part, const QString& text);
    static bool IsSubString(const QString& part, const QString& text);
};

using TCommonString = TStringCollection;

} // namespace bv
