#include "display/screen_decode.h"

namespace bv::display {

namespace {

// The text one screen code adds.
void AppendCode(QString& pending, quint8 code)
{
    if (code <= 32) {
        pending.append(QString(code + 1, QLatin1Char(' ')));
    } else if (code <= 122) {
        pending.append(QLatin1Char(char(code)));
    } else if (code == 123 || code == 251) {
        pending.append(QLatin1Char('<'));
    } else if (code == 124) {
        pending.append(QChar(0x00A3)); // the pound sign
    } else if (code == 125 || code == 253) {
        pending.append(QLatin1Char('>'));
    } else if (code <= 127) {
        pending.append(QLatin1Char(char(code)));
    } else if (code <= 158 || code == 252) {
        // nothing
    } else if (code == 159) {
        pending.append(QString(33, QLatin1Char(' ')));
    } else if (code == 160) {
        pending.append(QString(34, QLatin1Char(' ')));
    } else {
        // 161-250, 254, 255: double width
        pending.append(QLatin1Char(char(code - 128)));
        pending.append(QLatin1Char(' '));
    }
}

} // namespace

QStringList DecodeScreenLines(const quint8* data, int length)
{
    QStringList lines;
    if (!data || length < 2)
        return lines;
    const int highlighted = data[0] + 1; // 12 and more: none
    QString pending;
    for (int i = 1; i < length && lines.size() < ScreenLines; ++i) {
        AppendCode(pending, data[i]);
        if (pending.size() < ScreenColumns)
            continue;
        const QString text = pending.left(ScreenColumns);
        pending.remove(0, ScreenColumns);
        const bool marked = lines.size() + 1 == highlighted;
        lines.append(marked ? QStringLiteral(">  ") + text + QStringLiteral("  <")
                            : QStringLiteral("   ") + text + QStringLiteral("   "));
    }
    return lines;
}

} // namespace bv::display
