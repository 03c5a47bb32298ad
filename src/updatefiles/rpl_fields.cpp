#include "updatefiles/rpl_fields.h"

#include <cstring>

namespace bv {

namespace {
unsigned char At(FieldCursor c)
{
    return static_cast<unsigned char>(*c);
}
bool IsLineEnd(unsigned char c)
{
    return c == '\n' || c == 0 || c == 0xFF;
}
bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool StartField(FieldCursor& cursor)
{
    return SkipFieldSeparator(cursor) && !IsLineEnd(At(cursor));
}
bool Contains(const QByteArray& text, const char* word)
{
    if (!word)
        return false;
    const QByteArray w(word);
    return text.contains(w.toLower()) || text.contains(w.toUpper());
}
void SkipSymbol(FieldCursor& cursor, const QByteArray& symbol)
{
    for (const char c : symbol)
        if (*cursor == c)
            ++cursor;
}
} // namespace

TRPLLineRead ReadRPLLine(std::FILE* file, QByteArray& line)
{
    line.clear();
    int c = 0;
    while (line.size() < kRPLLineMax && (c = getc_unlocked(file)) != EOF) {
        if (c == '\r') {
            const int next = getc_unlocked(file);
            if (next == '\n')
                c = next;
            else if (next != EOF)
                ungetc(next, file);
        }
        line += char(c);
        if (c == '\n')
            break;
    }
    return line.isEmpty() ? TRPLLineRead::End : TRPLLineRead::Line;
}

void SkipBlanksBelow(FieldCursor& cursor, FieldCursor limit)
{
    while (cursor < limit && *cursor == ' ')
        ++cursor;
}

bool ParseKeywordField(int& code, FieldCursor& cursor, const char* word1, const char* word2, const char* word3)
{
    if (!StartField(cursor))
        return true;
    if (*cursor == '"')
        ++cursor;
    QByteArray text;
    while (*cursor != '"' && *cursor != ',' && !IsLineEnd(At(cursor))) {
        if (text.size() < 17)
            text += *cursor;
        ++cursor;
    }
    if (*cursor == '"')
        ++cursor;
    if (Contains(text, word3))
        code = 2;
    else if (Contains(text, word1))
        code = 1;
    else if (Contains(text, word2))
        code = 0;
    else
        return false;
    return true;
}

bool ParseSignedField(qint32& out, FieldCursor& cursor, qint64 max)
{
    if (!StartField(cursor))
        return true;
    bool negative = false;
    if (*cursor == '-' || *cursor == '+')
        negative = *cursor++ == '-';
    qint64 value = 0;
    bool any = false, big = false;
    for (; IsDigit(At(cursor)); ++cursor) {
        any = true;
        value = value * 10 + (At(cursor) - '0');
        if (value > (qint64(1) << 40)) {
            big = true;
            value = qint64(1) << 40;
        }
    }
    if (*cursor == '.') {
        ++cursor;
        for (int places = 0; IsDigit(At(cursor)); ++cursor, ++places) {
            any = true;
            if (places < 2 && !big)
                value = value * 10 + (At(cursor) - '0');
        }
    }
    if (!any || big || value > max)
        return SkipToNextField(cursor);
    out = qint32(negative ? -value : value);
    return true;
}

bool ParseSignedFieldNoMax(qint32& out, FieldCursor& cursor)
{
    return ParseSignedField(out, cursor, 0x7FFFFFFF);
}

bool ParseMoneyField(qint32& out, FieldCursor& cursor, const QByteArray& symbol)
{
    if (!StartField(cursor))
        return true;
    if (*cursor == ',')
        return true; // an empty field keeps the value
    SkipSymbol(cursor, symbol);
    if (*cursor != '-')
        return ParseAmountField(out, cursor);
    // A symbol after the minus sign: read "-" and the rest without it.
    FieldCursor rest = cursor + 1;
    SkipSymbol(rest, symbol);
    const qsizetype skipped = rest - cursor - 1;
    QByteArray field("-");
    for (FieldCursor c = rest; !IsLineEnd(At(c)); ++c)
        field += *c;
    field += '\n';
    FieldCursor f = field.constData();
    if (!ParseAmountField(out, f))
        return false;
    cursor += (f - field.constData()) + skipped;
    return true;
}

bool ParseMoney16Field(quint16& out, FieldCursor& cursor, quint16 max, const QByteArray& symbol)
{
    qint32 value = out;
    if (!ParseMoneyField(value, cursor, symbol))
        return false;
    if (value < 0 || value > max)
        return false;
    out = quint16(value);
    return true;
}

} // namespace bv
