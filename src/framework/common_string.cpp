#include "framework/common_string.h"

#include <cstdlib>

namespace bv {

namespace {
bool IsAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

QString TrimChar(const QString& text, QChar c)
{
    int start = 0, end = text.size();
    while (start < end && text.at(start) == c)
        ++start;
    while (end > start && text.at(end - 1) == c)
        --end;
    return text.mid(start, end - start);
}
} // namespace

QString TStringCollection::Pad(const QString& text, int width, QChar fill)
{
    const int target = std::abs(width);
    if (text.size() >= target)
        return text;
    const QString filler(target - text.size(), fill);
    return width >= 0 ? text + filler : filler + text;
}

QString TStringCollection::PadLeft(const QString& text, int width, QChar fill)
{
    return Pad(text, -width, fill);
}

QString TStringCollection::PadCut(const QString& text, int width, QChar fill)
{
    return Pad(text, width, fill).left(std::abs(width));
}

QString TStringCollection::Center(const QString& text, int width, QChar fill)
{
    if (text.size() >= width)
        return text;
    return Pad(QString(width / 2 - text.size() / 2, fill) + text, width, fill);
}

QString TStringCollection::Cut(QString& text, int from, int count)
{
    if (from < 1)
        from = 1;
    if (count <= 0 || from > text.size())
        return {};
    const QString part = text.mid(from - 1, count);
    text.remove(from - 1, part.size());
    return part;
}

QString TStringCollection::Copy(const QString& text, int from, int count)
{
    if (from < 1)
        from = 1;
    if (count <= 0 || from > text.size())
        return {};
    return text.mid(from - 1, count);
}

int TStringCollection::Pos(const QString& part, const QString& text, bool ignoreCase, int from)
{
    if (part.isEmpty())
        return 0;
    const int start = from > 0 ? from - 1 : 0;
    if (start >= text.size())
        return 0;
    return text.indexOf(part, start, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) + 1;
}

QString TStringCollection::Before(const QString& separator, const QString& text, int from)
{
    const int p = Pos(separator, text, false, from);
    return p == 0 ? text : text.left(p - 1);
}

QString TStringCollection::After(const QString& separator, const QString& text, int from)
{
    const int p = Pos(separator, text, false, from);
    return p == 0 ? QString() : text.mid(p - 1 + separator.size());
}

QString TStringCollection::BetweenIC(const QString& open, const QString& close, const QString& text)
{
    const int o = Pos(open, text, true);
    if (o == 0)
        return {};
    const int start = o - 1 + open.size();
    const int c = close.isEmpty() ? -1 : text.indexOf(close, start, Qt::CaseInsensitive);
    if (c < 0)
        return {};
    return text.mid(start, c - start);
}

QString TStringCollection::Replace(const QString& text, const QString& oldPart, const QString& newPart)
{
    if (oldPart.isEmpty())
        return text;
    QString out = text;
    return out.replace(oldPart, newPart, Qt::CaseSensitive);
}

QString TStringCollection::ReplaceChars(const QString& text, const QString& set, QChar with)
{
    QString out = text;
    for (QChar& c : out)
        if (set.contains(c))
            c = with;
    return out;
}

QString TStringCollection::GetChars(const QString& text, const QString& set)
{
    QString out;
    for (QChar c : text)
        if (set.contains(c))
            out += c;
    return out;
}

QString TStringCollection::GetIntCharSet(const QString& text)
{
    return GetChars(text, QStringLiteral("0123456789+-"));
}

QString TStringCollection::AlphaNumeric(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (IsAsciiLetterOrDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-'))
            out += c;
    return out;
}

QString TStringCollection::Del(const QString& part, const QString& text)
{
    return Replace(text, part, QString());
}

QString TStringCollection::Strip(const QString& text, QChar c)
{
    const QString trimmed = TrimChar(text, c);
    QString out;
    for (QChar ch : trimmed)
        if (!(ch == c && !out.isEmpty() && out.back() == c))
            out += ch;
    return out;
}

QString TStringCollection::Parse(const QString& separator, QString& text, int from)
{
    if (separator.isEmpty()) {
        const QString all = text;
        text.clear();
        return all;
    }
    if (text.trimmed().startsWith(separator))
        text = text.mid(text.indexOf(separator) + separator.size());
    const int p = Pos(separator, text, false, from);
    if (p == 0) {
        const QString all = text;
        text.clear();
        return all;
    }
    const QString result = text.left(p - 1);
    text = text.mid(p - 1);
    return result;
}

bool TStringCollection::IsSameIC(const QString& a, const QString& b, QChar strip)
{
    return TrimChar(a, strip).compare(TrimChar(b, strip), Qt::CaseInsensitive) == 0;
}

QString TStringCollection::GetToken(const QString& text, const QString& delimiter, int n)
{
    QString rest = text;
    QString token;
    for (int i = 0; i < n; ++i) {
        if (rest.isEmpty())
            return {};
        const int p = delimiter.isEmpty() ? -1 : rest.indexOf(delimiter);
        if (p < 0) {
            token = rest;
            rest.clear();
        } else {
            token = rest.left(p);
            rest = rest.mid(p + delimiter.size());
        }
    }
    return token;
}

bool TStringCollection::IsSubStringIC(const QString& part, const QString& text)
{
    return text.contains(part, Qt::CaseInsensitive);
}

bool TStringCollection::IsSubString(const QString& part, const QString& text)
{
    return text.contains(part, Qt::CaseSensitive);
}

} // namespace bv
