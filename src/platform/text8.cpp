#include "platform/text8.h"

#include <array>
#include <cstring>

namespace bv {

namespace {

// 0x80-0x9F of Windows-1252; the five unassigned bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString FromWin1252(const char* data, std::size_t length)
{
    QString out;
    out.resize(static_cast<qsizetype>(length));
    QChar* dst = out.data();
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = QChar((b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QString FromWin1252(const QByteArray& bytes)
{
    return FromWin1252(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray ToWin1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A surrogate pair is one character outside the code page: one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append(EncodeChar(c));
    }
    return out;
}

QString ReadField(const char* field, std::size_t size)
{
    const void* nul = std::memchr(field, 0, size);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : size;
    return FromWin1252(field, length);
}

void WriteField(char* field, std::size_t size, const QString& text, FieldEnd end)
{
    if (size == 0)
        return;
    const QByteArray bytes = ToWin1252(text);
    const std::size_t room = end == FieldEnd::Terminated ? size - 1 : size;
    const std::size_t n = std::min(room, static_cast<std::size_t>(bytes.size()));
    std::memcpy(field, bytes.constData(), n);
    std::memset(field + n, 0, size - n);
}

} // namespace bv
