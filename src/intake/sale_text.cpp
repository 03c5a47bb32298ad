#include "intake/sale_text.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <mutex>

namespace bv {

namespace {

std::mutex g_symbolLock;
QString g_symbol = QStringLiteral("$");

} // namespace

QString Hundredths(qint64 cents)
{
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Hundredths(qint64 cents, int width)
{
    return Hundredths(cents).rightJustified(width, QLatin1Char(' '));
}

QString CurrencySymbol()
{
    std::lock_guard lock(g_symbolLock);
    return g_symbol;
}

void SetCurrencySymbol(const QString& symbol)
{
    std::lock_guard lock(g_symbolLock);
    g_symbol = symbol;
}

void InsertCurrencySymbol(QString& line, const QString& symbol)
{
    if (symbol.isEmpty())
        return;
    for (qsizetype i = line.size() - 1; i >= 0; --i) {
        if (symbol.size() == 1 && line[i] == QLatin1Char(' ')) {
            line[i] = symbol[0];
            return;
        }
        if (symbol.size() > 1 && i > 0 && line[i] == QLatin1Char(' ') && line[i - 1] == QLatin1Char(' ')) {
            line[i - 1] = symbol[0];
            line[i] = symbol[1];
            return;
        }
    }
}

QString MaskCardNumber(const QString& text)
{
    QString number = text;
    const qsizetype track = number.indexOf(QRegularExpression(QStringLiteral("[=^]")));
    if (track >= 0)
        number.truncate(track);
    // An 'X' is a digit the sales buffer already masked: it keeps its place in the count.
    const auto digitPlace = [](QChar c) { return c.isDigit() || c == QLatin1Char('X'); };
    int digits = 0;
    for (QChar c : number)
        digits += digitPlace(c) ? 1 : 0;
    int seen = 0;
    QString masked;
    masked.reserve(number.size());
    for (QChar c : number) {
        if (!digitPlace(c)) {
            masked += c;
            continue;
        }
        const bool shown = digits > 10 && (seen < 6 || seen >= digits - 4);
        masked += shown ? c : QLatin1Char('*');
        ++seen;
    }
    // Padding keeps the text's width, so the journal columns stay where they were.
    return masked.leftJustified(text.size(), QLatin1Char(' '));
}

EntryTextKind TextKindOfPLU(quint32 plu)
{
    const quint32 p = plu % 20000;
    const SystemSettingsStruct& settings = SystemSettings();
    if (settings.CardNumberPLU != 0 && p == settings.CardNumberPLU % 20000)
        return EntryTextKind::CardNumber;
    if (settings.CardExpiryPLU != 0 && p == settings.CardExpiryPLU % 20000)
        return EntryTextKind::CardExpiry;
    if (p == 19795)
        return EntryTextKind::TagBandId;
    if (p == 19796)
        return EntryTextKind::TagBandAmount;
    return EntryTextKind::Plain;
}

QString JournalSafeText(EntryTextKind kind, const QString& text)
{
    switch (kind) {
    case EntryTextKind::CardNumber:
        return MaskCardNumber(text);
    case EntryTextKind::CardExpiry:
        return QString(text.size(), QLatin1Char('*'));
    default:
        return text;
    }
}

QString MediaNameText(quint32 mediaId)
{
    if (mediaId == 0)
        mediaId = 9995;
    else if (mediaId >= 0xFFD8 && mediaId <= 0xFFDF)
        mediaId -= 8;
    quint32 cursor = 0;
    while (const char* r = NextRecordPtr(cursor, Tables().Media)) {
        const auto* media = reinterpret_cast<const MediaStruct*>(r);
        if (media->ID == mediaId)
            return ReadField(media->Name).left(16);
    }
    return QStringLiteral("Unknown");
}

const AreaStruct* FindArea(quint32 location)
{
    if (location == 0)
        return nullptr;
    return reinterpret_cast<const AreaStruct*>(GetListRecord(location, Tables().Areas));
}

QString AreaNameText(quint32 location)
{
    const AreaStruct* area = FindArea(location);
    return area && area->ID != 0 ? ReadField(area->Name) : QStringLiteral("Area %1").arg(location);
}

QString TagLineText(const AreaStruct* location, double& drinks, quint16 plu, float quantity, bool& indent)
{
    indent = false;
    const bool modifier = plu > 20000 && plu <= 40000;
    const quint32 base = modifier ? plu % 20000 : plu;
    const auto* product = reinterpret_cast<const ProdStruct*>(GetListRecord(base, Tables().Products));
    if (!product || product->ID == 0) {
        if (base == 19795)
            return QStringLiteral("Tag ID");
        if (base == 19796)
            return QStringLiteral("Tag Status");
        return QStringLiteral("PLU");
    }
    const QString name = ReadField(product->Name).left(16);
    const auto* category = reinterpret_cast<const CategoryStruct*>(GetListRecord(product->Category, Tables().Categories));
    if (category) {
        indent = category->Instruction != 0;
        if (!modifier && category->RuleNumber == 20 && location && location->DrinkMode != 0)
            drinks += quantity;
    }
    return modifier ? QStringLiteral("{%1}").arg(name) : name;
}

PriceLevelList LocationPriceLevels(const AreaStruct* location)
{
    PriceLevelList list{};
    if (!location) {
        list = {4, 1, 2, 3, 4};
        return list;
    }
    quint8 n = 0;
    for (quint8 level : location->PriceLevels) {
        if (level != 0)
            list[1 + n++] = level;
    }
    if (n == 0) {
        list = {0, 1, 2, 3, 4};
        return list;
    }
    list[0] = n;
    return list;
}

quint32 IndexToKeyCode(quint32 value, const PriceLevelList& list)
{
    const quint32 r = value % 1000;
    if (r > 10)
        return r >= 48 && r <= 50 ? r + 450 : r + 480;
    return list[r] != 0 ? list[r] : r;
}

quint32 IndexToDepartmentKeyCode(quint32 value, const PriceLevelList& list)
{
    return (value / 100) * 1000 + IndexToKeyCode(value % 100, list);
}

qint32 KeyCodeToIndex(qint32 code, const PriceLevelList& list)
{
    if (code == -1)
        return -1;
    if (code >= 401 && code <= 449)
        return code - 400;
    if (code >= 498 && code <= 500)
        return code - 450;
    if (code >= 501 && code <= 520)
        return code - 480;
    for (int i = 0; i < list[0] && i < 10; ++i) {
        if (list[1 + i] == code)
            return i + 1;
    }
    return 1;
}

namespace {

const KeypadKeyStruct* TerminalKey(quint32 index, quint16 terminal)
{
    TillStruct* till = nullptr;
    if (index >= 300 || !FindTerminalRecord(till, terminal, Tables().Terminals) || !till)
        return nullptr;
    const auto* keypad = reinterpret_cast<const KeypadStruct*>(GetListRecord(quint32(till->KeypadID), Tables().Keypads));
    return keypad && keypad->ID != 0 ? &keypad->Keys[index] : nullptr;
}

} // namespace

quint32 KeypadKeyParameter(quint32 index, quint16 terminal)
{
    const KeypadKeyStruct* key = TerminalKey(index, terminal);
    return key && key->Type == 67 ? quint32(key->Data2) + 1 : 0;
}

void KeypadKeyText(quint32 index, quint16 terminal, quint16& value, QString& text)
{
    value = 1;
    text.clear();
    const KeypadKeyStruct* key = TerminalKey(index, terminal);
    if (key && key->Type == 30) {
        value = key->Data2;
        text = ReadField(key->Label);
    }
}

quint8 MemberFlag(quint32 member)
{
    const auto* customer = reinterpret_cast<const CustomerStruct*>(CustomerRecordByNumber(member));
    return customer ? quint8(customer->MemberType) : 0;
}

} // namespace bv
