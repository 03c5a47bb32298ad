#include "downloads/print_tokens.h"

#include "core/field_readers.h"
#include "core/numbers.h"
#include <algorithm>
#include <climits>

namespace bv {

namespace {

struct Token {
    const char* Text;
    const char* Code;
};
constexpr Token kTokens[] = {
    {"<Item_#>", "~1"},    {"<HH:MM:SS>", "~6"},    {"<Mem_Name>", "~A"},     {"<Mem_ID>", "~B"},
    {"<Clerk_Name>", "~C"}, {"<Clerk_ID>", "~D"},   {"<Rct_#>", "~2"},        {"<Term_Name>", "~V"},
    {"<Term_ID>", "~3"},   {"<DDMMMYY>", "~4"},     {"<HH:MM>", "~5"},        {"<Covers>", "~T"},
    {"<Print Job9999>", "~N"}, {"<Print Job999>", "~N"}, {"<Print Job99>", "~N"},
};

bool IsEscapeZero(const QByteArray& s, qsizetype i)
{
    return s[i] == '\\' && i + 2 < s.size() && s[i + 1] == '0' && s[i + 2] == '0';
}

} // namespace

void BuildPrintTokens(QByteArray& text, quint16 maxLength)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    if (text.size() > maxLength)
        text.truncate(maxLength);
    for (const Token& t : kTokens) {
        const QByteArray token(t.Text);
        for (qsizetype at = text.indexOf(token); at >= 0; at = text.indexOf(token))
            text.replace(at, token.size(), t.Code);
    }
    for (qsizetype at = text.indexOf("~$"); at >= 0; at = text.indexOf("~$", at + 1)) {
        const qsizetype from = at + 2;
        if (from >= text.size())
            break;
        const QByteArray rest = text.mid(from);
        FieldCursor cursor = rest.constData();
        double value = 0;
        ParseFloatField(value, cursor);
        qsizetype used = cursor - rest.constData();
        if (used <= 0)
            used = 1;
        const quint16 code = EncodeScaledValue(value);
        const char bytes[2] = {char(code & 0xFF), char(code >> 8)};
        text.replace(from, used, QByteArray(bytes, 2));
        const qsizetype zero = text.indexOf('\0', from);
        if (zero >= 0) {
            text.truncate(zero);
            break;
        }
    }
}

int LayoutIdleText(const QByteArray& idle, quint8* out)
{
    constexpr int kBuffer = 256 - 2;
    quint8* at = out + 2;
    int i = 0, w = 0;
    bool t = false;
    auto fill = [&](int x) {
        for (; i < x && i < kBuffer; ++i)
            at[i] = ' ';
        i = std::max(i, x);
    };
    const qsizetype nul = idle.indexOf('\0');
    const QByteArray text = nul >= 0 ? idle.left(nul) : idle;
    for (qsizetype k = 0; k <= text.size(); ++k) {
        const char c = k < text.size() ? text[k] : '\0';
        if (t && c == '4')
            w += 7;
        if (t && c == '5')
            w += 5;
        bool keep = false;
        if (c == '\r') {
            if (i < 16 - w)
                fill(16 - w);
            else if (i == 16 - w)
                keep = true;
            else if (i < 32) {
                w = 0;
                fill(32);
            } else if (i == 32)
                keep = true;
            else if (i < 48 - w)
                fill(48 - w);
            else if (i == 48 - w)
                keep = true;
            else if (i < 64) {
                w = 0;
                fill(64);
            } else if (i == 64)
                keep = true;
            else if (i < 80 - w)
                fill(80 - w);
            else if (i == 80 - w)
                keep = true;
            else
                fill(96);
        } else if (c == '\0') {
            if (i < 32) {
                w = 0;
                fill(32);
            } else if (i == 32) {
            } else if (i < 64) {
                w = 0;
                fill(64);
            } else if (i != 64)
                fill(96);
            break;
        } else if (c == '\n') {
            keep = true;
        } else if (i < kBuffer) {
            at[i++] = quint8(c);
        } else {
            ++i;
        }
        if (!keep)
            t = c == '~';
    }
    if (i < kBuffer)
        at[i] = ' ';
    return std::min(i, 96);
}

int CopyTextCrLf(const QByteArray& source, quint8* dest, int limit)
{
    int n = 0;
    for (qsizetype i = 0; i < source.size() && n < limit; ++i) {
        const char c = source[i];
        if (c == '\r') {
            dest[n++] = 13;
            dest[n++] = 10;
        } else if (c == '\n') {
        } else if (IsEscapeZero(source, i)) {
            dest[n++] = 0;
            i += 2;
        } else {
            dest[n++] = quint8(c);
        }
    }
    return n;
}

int CopyTextEscapes(const QByteArray& source, quint8* dest)
{
    int n = 0;
    for (qsizetype i = 0; i < source.size() && source[i] != '\0'; ++i) {
        if (IsEscapeZero(source, i)) {
            dest[n++] = 0;
            i += 2;
        } else {
            dest[n++] = quint8(source[i]);
        }
    }
    return n;
}

} // namespace bv
