#include "core/field_readers.h"

namespace bv {

namespace {
unsigned char At(FieldCursor c)
{
    return static_cast<unsigned char>(*c);
}
bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}
bool IsLineEnd(unsigned char c)
{
    return c == '\n' || c == 0 || c == 0xFF;
}
bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
// Reads digits; false when there were none. `value` saturates far above any maximum.
bool ReadDigits(FieldCursor& cursor, uint64_t& value)
{
    value = 0;
    bool any = false;
    while (IsDigit(At(cursor))) {
        if (value < (uint64_t(1) << 40))
            value = value * 10 + (At(cursor) - '0');
        any = true;
        ++cursor;
    }
    return any;
}
// The common start of a reader: false when the line has ended (nothing to read).
bool StartField(FieldCursor& cursor)
{
    return SkipFieldSeparator(cursor) && !IsLineEnd(At(cursor));
}
template <typename T>
bool ParseUnsigned(T& out, FieldCursor& cursor, uint64_t max)
{
    if (!StartField(cursor))
        return true;
    uint64_t value = 0;
    if (ReadDigits(cursor, value) && value <= max) {
        out = T(value);
        return true;
    }
    return SkipToNextField(cursor);
}
} // namespace

bool SkipFieldSeparator(FieldCursor& cursor)
{
    bool comma = false;
    for (;;) {
        const unsigned char c = At(cursor);
        if (IsBlank(c) || c == ':' || c == ';') {
            ++cursor;
        } else if (c == ',' && !comma) {
            comma = true;
            ++cursor;
        } else {
            return c != '\n' && c != 0xFF;
        }
    }
}

bool SkipToNextField(FieldCursor& cursor)
{
    while (IsBlank(At(cursor)))
        ++cursor;
    return At(cursor) == ',' || IsLineEnd(At(cursor));
}

bool ParseUInt32Field(uint32_t& out, FieldCursor& cursor, uint32_t max)
{
    return ParseUnsigned(out, cursor, max);
}

bool ParseUInt16Field(uint16_t& out, FieldCursor& cursor, uint16_t max)
{
    return ParseUnsigned(out, cursor, max);
}

bool ParseUInt8Field(uint8_t& out, FieldCursor& cursor, uint8_t max)
{
    return ParseUnsigned(out, cursor, max);
}

bool ParseU16FieldEx(uint16_t& out, FieldCursor& cursor, uint16_t limit)
{
    out = 0;
    if (!StartField(cursor))
        return false;
    uint64_t value = 0;
    if (!ReadDigits(cursor, value) || value > (limit ? limit : 0xFFFFu)) {
        const unsigned char c = At(cursor);
        return c == ',' || c == ';' || c == ':';
    }
    out = uint16_t(value);
    return true;
}

bool ParseU32Field(uint32_t& out, FieldCursor& cursor, uint32_t limit)
{
    if (!StartField(cursor))
        return false;
    if (At(cursor) == ',') {
        out = 0;
        return true;
    }
    uint64_t value = 0;
    if (!ReadDigits(cursor, value))
        return false;
    if (value <= (limit ? limit : 0xFFFFFFFFu))
        out = uint32_t(value);
    return true;
}

bool ParseFloatField(double& out, FieldCursor& cursor)
{
    if (!StartField(cursor))
        return true;
    bool negative = false;
    if (At(cursor) == '-') {
        negative = true;
        ++cursor;
    }
    uint64_t whole = 0;
    const bool hasWhole = ReadDigits(cursor, whole);
    double fraction = 0, scale = 0.1;
    bool hasFraction = false;
    if (At(cursor) == '.') {
        ++cursor;
        for (int places = 0; IsDigit(At(cursor)); ++cursor, ++places) {
            hasFraction = true;
            if (places < 3) {
                fraction += (At(cursor) - '0') * scale;
                scale /= 10;
            }
        }
    }
    if (hasWhole || hasFraction)
        out = (negative ? -1.0 : 1.0) * (double(whole) + fraction);
    return true;
}

bool ParseAmountField(int32_t& out, FieldCursor& cursor)
{
    if (!StartField(cursor))
        return true;
    bool negative = false, point = false, any = false;
    int decimals = 0;
    int64_t value = 0;
    for (;; ++cursor) {
        const unsigned char c = At(cursor);
        if (c == ',' || IsLineEnd(c))
            break;
        if (IsBlank(c))
            continue;
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            if (point)
                return false;
            point = true;
        } else if (IsDigit(c)) {
            any = true;
            if (point && decimals == 2)
                continue;
            if (value < (int64_t(1) << 40))
                value = value * 10 + (c - '0');
            if (point)
                ++decimals;
        } else {
            break;
        }
    }
    if (!any)
        return SkipToNextField(cursor);
    for (; decimals < 2; ++decimals)
        value *= 10;
    if (value > INT32_MAX)
        return SkipToNextField(cursor);
    out = int32_t(negative ? -value : value);
    return true;
}

namespace {
// A quoted field. A single-line text fails at a comma or the line's end inside the quotes;
// a long text may hold commas and line breaks and fails only at the text's end or 0xFF.
bool ReadQuoted(QByteArray& out, FieldCursor& cursor, int max, bool longText)
{
    if (!StartField(cursor))
        return true;
    if (At(cursor) != '"')
        return SkipToNextField(cursor);
    ++cursor;
    QByteArray text;
    for (;; ++cursor) {
        const unsigned char c = At(cursor);
        if (c == '"')
            break;
        if (longText ? (c == 0 || c == 0xFF) : (c == ',' || IsLineEnd(c)))
            return false;
        if (text.size() < max)
            text += char(c);
    }
    ++cursor;
    if (!longText && At(cursor) == '"')
        ++cursor;
    out = text;
    return true;
}
} // namespace

bool ParseTextField(QByteArray& out, FieldCursor& cursor, int max)
{
    return ReadQuoted(out, cursor, max, false);
}

bool ParseQuotedTextField(QByteArray& out, FieldCursor& cursor, int max)
{
    return ReadQuoted(out, cursor, max, true);
}

bool ParseRawField(QByteArray& out, FieldCursor& cursor, int max)
{
    while (IsBlank(At(cursor)))
        ++cursor;
    if (At(cursor) == ',')
        ++cursor;
    QByteArray text;
    for (; At(cursor) != ',' && !IsLineEnd(At(cursor)); ++cursor)
        if (text.size() < max)
            text += *cursor;
    out = text;
    return true;
}

} // namespace bv
