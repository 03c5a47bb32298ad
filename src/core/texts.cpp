#include "core/texts.h"

#include "core/program_context.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bv {

namespace {
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

void ExpandEscapes(QByteArray& text)
{
    const qsizetype n = text.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < n;) {
        const char c = text[i];
        if (c == '\\') {
            qsizetype j = i + 1;
            if (j < n && text[j] == '\\')
                ++j;
            if (j < n && text[j] == 'x')
                ++j;
            if (j + 1 < n && HexValue(text[j]) >= 0 && HexValue(text[j + 1]) >= 0) {
                const int value = HexValue(text[j]) * 16 + HexValue(text[j + 1]);
                if (!(value == 0 && j == i + 1)) {
                    text[out++] = char(value == 0 ? 1 : value);
                    i = j + 2;
                    continue;
                }
            }
        }
        text[out++] = c;
        ++i;
    }
    text.truncate(out);
}

void ExpandCRLFEscapes(QByteArray& text)
{
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            text[out++] = text[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.truncate(out);
}

QByteArray CopyTextCrLf(const QByteArray& text)
{
    constexpr qsizetype limit = 255;
    QByteArray out;
    for (qsizetype i = 0; i < text.size() && out.size() < limit; ++i) {
        const char c = text[i];
        if (c == '\n')
            continue;
        if (c == '\r') {
            out += '\r';
            if (out.size() < limit)
                out += '\n';
        } else if (c == '\\' && i + 2 < text.size() && text[i + 1] == '0' && text[i + 2] == '0') {
            out += '\0';
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray EscapeText(const QByteArray& text, std::size_t max, bool backslashPairs)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool escape = c < 32 || c == 127 || c == ',' || c == '"' ||
                            (backslashPairs && c == '\\' && i + 1 < text.size() && text[i + 1] == '\\');
        const std::size_t width = escape ? 3 : 1;
        if (std::size_t(out.size()) + width > max)
            break;
        if (escape) {
            out += '\\';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

const char* EscapeForLog(const QByteArray& text, std::size_t max)
{
    max = std::min<std::size_t>(max, SharedTextBufferSize - 1);
    const QByteArray escaped = EscapeText(text, max, false);
    char* buffer = SharedTextBuffer();
    std::memcpy(buffer, escaped.constData(), std::size_t(escaped.size()));
    buffer[escaped.size()] = '\0';
    return buffer;
}

void EscapeRPLText(char* text, std::size_t max, std::size_t count)
{
    const std::size_t length = count ? strnlen(text, count) : std::strlen(text);
    const QByteArray escaped = EscapeText(QByteArray(text, qsizetype(length)), max, true);
    std::memcpy(text, escaped.constData(), std::size_t(escaped.size()));
    text[escaped.size()] = '\0';
}

bool SafeStrNCopy(const char* source, char* destination, std::size_t n)
{
    std::strncpy(destination, source, n);
    return true;
}

qint32 ParseTimeOffset(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?\\d+)(?::\\s*([+-]?\\d+))?"));
    const QRegularExpressionMatch m = form.match(t);
    const int hours = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int minutes = m.hasMatch() && m.capturedLength(2) > 0 ? std::abs(m.captured(2).toInt()) : 0;
    qint32 total = hours < 0 ? hours * 60 - minutes : hours * 60 + minutes;
    if (t.startsWith(QLatin1Char('-')) && total > 0)
        total = -total;
    return total;
}

QString FormatTimeOffset(qint32 minutes)
{
    const qint32 a = std::abs(minutes);
    return QString::asprintf(minutes < 0 ? "-%02i:%02i" : "%02i:%02i", a / 60, a % 60);
}

} // namespace bv
