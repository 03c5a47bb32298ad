#include "downloads/terminal_type_names.h"

namespace bv {

QString TerminalTypeName(int type)
{
    switch (type) {
    case 2: return QStringLiteral("Controller");
    case 3: return QStringLiteral("QRX318-9");
    case 4: return QStringLiteral("Multiline");
    case 5: return QStringLiteral("QRX218-9");
    case 6: return QStringLiteral("HRX218-9");
    case 7: case 17: return QStringLiteral("Touch screen");
    case 8: return QStringLiteral("KMC");
    case 9: return QStringLiteral("Gateway");
    case 10: return QStringLiteral("Loyalty Node");
    case 11: return QStringLiteral("Door Opener");
    case 12: return QStringLiteral("Corlund");
    case 13: return QStringLiteral("Tessock");
    case 14: return QStringLiteral("Wendholt");
    case 15: return QStringLiteral("Strandel");
    case 16: return QStringLiteral("Dozurido");
    case 18: return QStringLiteral("Diduro");
    case 19: return QStringLiteral("Tamsel");
    case 20: return QStringLiteral("Multi Tamsel");
    case 21: return QStringLiteral("Dual Concession");
    case 24: return QStringLiteral("Multi Concession");
    case 26: return QStringLiteral("Dual Gorvik");
    case 27: return QStringLiteral("Multi Gorvik");
    case 28: return QStringLiteral("MenuBoard");
    case 39: return QStringLiteral("Pemric");
    case 40: return QStringLiteral("Multi Pemric");
    case 253: return QStringLiteral("KM System");
    case 254: return QStringLiteral("ExchangeWebNode");
    case 255: return QStringLiteral("Exchange");
    default: return QStringLiteral("Terminal");
    }
}

QString StripBraceSuffix(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String(" {"));
    return at < 0 ? text : text.left(at);
}

} // namespace bv
