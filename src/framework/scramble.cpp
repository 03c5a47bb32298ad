#include "framework/scramble.h"

#include <cstdint>

namespace bv {

namespace {
const QString kCardAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

int CardShift(int position)
{
    return (position * 7 + 11) % 36;
}

// Printable ASCII without the quote (so the text is safe inside an SQL literal) and
// without the escape mark.
const QString& KeyAlphabet()
{
    static const QString alphabet = [] {
        QString a;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            if (c != '\'' && c != '~')
                a += QChar(c);
        return a;
    }();
    return alphabet;
}

constexpr QChar kEscape = QLatin1Char('~');

// A keystream value per key and position (splitmix64), so neighbouring keys and positions differ.
std::uint64_t Stream(int key, int position)
{
    std::uint64_t z = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) << 32)
                      ^ static_cast<std::uint32_t>(position);
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
} // namespace

QString Encrypt_CC(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += kCardAlphabet.at((c.unicode() - '0' + CardShift(i)) % 36);
        else
            out += c;
    }
    return out;
}

QString Decrypt_CC(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const int index = kCardAlphabet.indexOf(text.at(i).toUpper());
        const int digit = index < 0 ? 0 : ((index - CardShift(i) + 36) % 36) % 10;
        out += QChar('0' + digit);
    }
    return out;
}

QString Encrypt_WithKeyAsChars(const QString& text, int key)
{
    const QString& alphabet = KeyAlphabet();
    const int n = alphabet.size();
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const std::uint64_t s = Stream(key, i);
        const int index = alphabet.indexOf(text.at(i));
        if (index >= 0) {
            out += alphabet.at(static_cast<int>((static_cast<std::uint64_t>(index) + s % n) % n));
        } else {
            const auto unit = static_cast<std::uint16_t>(text.at(i).unicode() ^ static_cast<std::uint16_t>(s));
            out += kEscape + QStringLiteral("%1").arg(unit, 4, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString Decrypt_WithKeyAsChars(const QString& text, int key)
{
    const QString& alphabet = KeyAlphabet();
    const int n = alphabet.size();
    QString out;
    out.reserve(text.size());
    int position = 0; // position in the plain text, which drives the keystream
    for (int i = 0; i < text.size(); ++i, ++position) {
        const std::uint64_t s = Stream(key, position);
        const QChar c = text.at(i);
        if (c == kEscape && i + 4 < text.size()) {
            bool ok = false;
            const uint unit = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(unit ^ static_cast<std::uint16_t>(s)));
                i += 4;
                continue;
            }
        }
        const int index = alphabet.indexOf(c);
        if (index < 0) {
            out += c; // not ours: kept as it is
            continue;
        }
        out += alphabet.at(static_cast<int>((static_cast<std::uint64_t>(index) + n - s % n) % n));
    }
    return out;
}

} // namespace bv
