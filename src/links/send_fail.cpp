#include "links/send_fail.h"

namespace bv {

QString TillErrorText(qint32 reason, quint32 typeTag, quint32 tag, const QString& text)
{
    if (!text.isEmpty())
        return QStringLiteral("#%1-").arg(reason) + text;
    switch (reason) {
    case sfBufferFull: return QStringLiteral("#0-ICM to Terminal communication fault");
    case sfUnknownID: return QStringLiteral("#1-Terminal not online");
    case sfIllegalID: return QStringLiteral("#2-Invalid id");
    case sfNack: return QStringLiteral("#3-Corrupt Message received by terminal");
    case sfTimeout: return QStringLiteral("#4-Message not received by terminal");
    case sfStrange: return QStringLiteral("#5-Corrupt data");
    case sfNoHighAck: return QStringLiteral("#6-Terminal Timeout:Storing message");
    case sfBadHighAck:
        switch (typeTag) {
        case 1:
            return tag == 10000 ? QStringLiteral("#7-Sale(s) active in terminal") : QStringLiteral("#7-Invalid code");
        case 9: return QStringLiteral("#7-Memory full/Invalid price level");
        case 10:
        case 11:
        case 12: return QStringLiteral("#7-Memory full");
        default: return QStringLiteral("#7-Message not supported/Invalid data");
        }
    case sfMessageStuck: return QStringLiteral("#8-Message stuck");
    default: return QStringLiteral("#%1-Unknown").arg(reason);
    }
}

QString UpdateTypeName(qint32 kind, bool databaseMode)
{
    static const char* const names[] = {"#0-Terminal prompts", "#1-Code upgrade", "#2-Tax",      "#3-Button",
                                        "#4-Wristband",        "#5-Location",     "#6-Keypad",   "#7-System",
                                        "#8-Terminal",         nullptr,           "#10-Category", "#11-Member",
                                        "#12-Clerk",           "#13-Price level change", "#14-Code reset",
                                        "#15-Sales",           "#16-Keypad change"};
    if (kind == 9)
        return databaseMode ? QStringLiteral("#9-Stock") : QStringLiteral("#9-Product");
    if (kind >= 0 && kind <= 16)
        return QString::fromLatin1(names[kind]);
    if (kind == 18)
        return QStringLiteral("#4-Levy");
    return QStringLiteral("#%1-Unknown").arg(kind);
}

QString UpdateCompletionPhrase(qint32 kind, bool databaseMode)
{
    static const char* const phrases[] = {
        "Prompt update to",   "Code upgrade to",     "Tax update to",      "Button update to",
        "Wristband update to", "Location update to", "Keypad update to",   "System update to",
        "Terminal update to", nullptr,               "Category update to", "Member update to",
        "Clerk update to",    nullptr,               nullptr,              nullptr,
        "Keypad change to",   "Table name update to", "Levy update to"};
    if (kind == 9)
        return databaseMode ? QStringLiteral("Stock update to") : QStringLiteral("PLU update to");
    if (kind < 0 || kind > 18 || !phrases[kind])
        return {};
    return QString::fromLatin1(phrases[kind]);
}

QString PriceLevelText(quint32 tag)
{
    if (tag == 498)
        return QStringLiteral(" OCD");
    if (tag == 499)
        return QStringLiteral(" Open");
    if (tag == 500)
        return QStringLiteral(" Zero");
    if (tag > 500)
        return QStringLiteral(" DT%1").arg(tag % 500);
    return QStringLiteral(" %1").arg(tag);
}

} // namespace bv
