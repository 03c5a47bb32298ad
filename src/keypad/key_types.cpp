#include "keypad/key_types.h"

#include "core/message_box.h"
#include "core/numbers.h"
#include "platform/text8.h"

#include <QCollator>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

const char* const kPageNames[kpPageCount] = {
    "OO String", "Acc B/C/P/BC", "CanSale", "Category", "Char", "Clear", "CItem", "Currency", "Delete", "Discount",
    "FCash", "FClerk", "FMedia", "FProduct", "Grand", "Media", "MBase", "MKey", "MultiKey", "MPLU",
    "PLevel", "PMode", "PJournal", "Priority", "Report", "Rounding", "Stored", "String", "None", "Recall",
    "Next", "", "", "", "", "", "", "", "", ""};

} // namespace

const char* KeyPageName(int page)
{
    return page >= 0 && page < kpPageCount ? kPageNames[page] : "";
}

const std::vector<TKeyTypeInfo>& KeyTypeCatalogue()
{
    static const std::vector<TKeyTypeInfo> types = {
        {0, "None", kpNone}, {1, "Fast product", kpFProduct}, {2, "Char", kpChar}, {3, "PLU", kpAccBCPBC},
        {4, "Media", kpMedia}, {5, "Quantity", kpNone}, {6, "No sale", kpAccBCPBC}, {7, "Clear", kpClear},
        {8, "Inc quantity", kpNone}, {9, "Subtotal", kpAccBCPBC}, {10, "Delete", kpDelete},
        {11, "Priority1", kpPriority}, {12, "Priority2", kpPriority}, {13, "Priority3", kpPriority},
        {14, "Stored1", kpStored}, {15, "Recall/Hold", kpRecall}, {16, "Next item", kpNext},
        {17, "Previous item", kpNext}, {18, "Price level", kpPriceLevel}, {19, "Ok", kpNone}, {20, "Table", kpTable},
        {22, "Stored2", kpStored}, {23, "stored3", kpStored}, {24, "Cancel sale", kpCanSale},
        {25, "Fast media", kpFMedia}, {26, "String", kpString}, {27, "Receipt mode", kpOOString},
        {28, "Print receipt", kpPJournal}, {29, "Barcode entry", kpAccBCPBC}, {30, "Currency", kpCurrency},
        {31, "Priority4", kpPriority}, {32, "Priority5", kpPriority}, {33, "Priority6", kpPriority},
        {34, "PLU function", kpPMDis}, {35, "Rounding", kpRounding}, {36, "Discount %", kpDiscount},
        {37, "Discount amount", kpDiscount}, {38, "Print journal", kpPJournal}, {40, nullptr, kpAccBCPBC},
        {41, "Account balance", kpAccBCPBC}, {42, nullptr, kpAccBCPBC}, {50, "Credit sale", kpAccBCPBC},
        {51, "Credit item", kpCItem}, {60, "Multi key", kpMultiKey}, {62, "Modifier key", kpModKey},
        {63, "Modifier base", kpModBase}, {65, "Loyalty", kpLoyalty}, {66, "Log on(Clerk)", kpAccBCPBC},
        {67, "Fast clerk", kpFClerk}, {68, "Log off(Clerk)", kpAccBCPBC}, {74, "Category", kpCategory},
        {79, "Setup", kpNone}, {80, "Stock entry", kpAccBCPBC}, {82, "Multi PLU", kpMultiPLU},
        {83, "Upsize", kpUpSize}, {100, "Fast cash", kpFCash}, {200, "Receipt feed", kpOOString},
        {201, "Journal feed", kpOOString}, {244, "Location assign", kpAreaAssign},
        {245, "Training mode", kpAccBCPBC}, {246, "Clock in(Clerk)", kpClockOn},
        {247, "Clock off(Clerk)", kpAccBCPBC}, {248, "Table (Split)", kpAccBCPBC}, {249, "Report", kpReport},
        {251, nullptr, kpNext}, {252, nullptr, kpNext}, {253, "00 string", kpOOString},
        {254, "Table (Transfer)", kpAccBCPBC}, {257, "Report (Reset)", kpStored},
        {258, "Report (Consolidated)", kpStored}, {259, "Custom key", kpCustomKey},
        {260, "Report (Time & Attendance)", kpStored}, {261, "Keypad change", kpKeypadChange},
        {262, "Kitchen monitor mode", kpRecall}, {264, "Multi Media key", kpMultiMedia},
        {265, "Print Group", kpGroupPrint}, {268, "Clock in(Clerk)-Job override", kpAccBCPBC},
    };
    return types;
}

const TKeyTypeInfo* FindKeyType(int type)
{
    const auto& types = KeyTypeCatalogue();
    const auto it = std::find_if(types.begin(), types.end(), [type](const TKeyTypeInfo& t) { return t.Type == type; });
    return it == types.end() ? nullptr : &*it;
}

int KeyTypePage(int type)
{
    const TKeyTypeInfo* info = FindKeyType(type);
    return info ? info->Page : kpNone;
}

std::vector<std::pair<QString, int>> KeyTypeListFor(int kind)
{
    std::vector<std::pair<QString, int>> list;
    if (kind == 10) {
        for (int type : {11, 12, 13, 31, 32, 33})
            list.emplace_back(TranslateText(QString::fromLatin1(FindKeyType(type)->Name)), type);
        list.emplace_back(QStringLiteral(" <None>"), 0);
        return list;
    }
    for (const TKeyTypeInfo& t : KeyTypeCatalogue())
        if (t.Name)
            list.emplace_back(TranslateText(QString::fromLatin1(t.Name)), t.Type);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    return list;
}

TKeyTypeDefaults KeyTypeDefaultsOf(int type)
{
    auto d = [](const char* caption, quint8 colour, quint8 size, const char* prompt = nullptr,
                std::optional<int> data = std::nullopt, bool box = false) {
        return TKeyTypeDefaults{caption, colour, size, prompt, data, box};
    };
    switch (type) {
    case 0: return d("", 15, 8);
    case 1: return d("Fast product", 119, 8);
    case 2: return d("Char", 254, 12);
    case 3: return d("PLU", 119, 8, "Enter PLU", std::nullopt, true);
    case 4: return d("Media", 2, 12, nullptr, std::nullopt, true);
    case 5: return d("Quantity", 6, 12);
    case 6: return d("No sale", 71, 8, "No sale", 99);
    case 7: return d("Clear", 71, 8, nullptr, 65280);
    case 8: return d("Inc quantity", 155, 8);
    case 9: return d("Subtotal", 155, 8, "Subtotal");
    case 10: return d("Delete", 71, 8, nullptr, 65280);
    case 11: return d("Priority1", 155, 8, "Priority", 2);
    case 12: return d("Priority2", 155, 8, "Priority", 2);
    case 13: return d("Priority3", 155, 8, "Priority", 2);
    case 14: return d("Stored1", 155, 8, "Special", 2, true);
    case 15: return d("Recall/Hold", 155, 8);
    case 16: return d("Next item", 155, 8, "");
    case 17: return d("Previous item", 155, 8, "");
    case 18: return d("Price level", 155, 8, "Price change", 1001);
    case 19: return d("Ok", 166, 8);
    case 20: return d("Table", 2, 12, "Table number", std::nullopt, true);
    case 22: return d("Stored2", 155, 8, "Special", 2, true);
    case 23: return d("Stored3", 155, 8, "Special", 2, true);
    case 24: return d("Cancel sale", 71, 8, "Sale cleared", 0);
    case 25: return d("Fast media", 166, 8);
    case 26: return d("String", 155, 8, "", 255);
    case 27: return d("Receipt mode", 155, 8, "Print mode");
    case 28: return d("Print receipt", 155, 8, "Printing...");
    case 29: return d("Barcode entry", 6, 12, "Enter barcode", std::nullopt, true);
    case 30: return d("Currency", 155, 8);
    case 31: return d("Priority4", 155, 8, "Priority", 2, true);
    case 32: return d("Priority5", 155, 8, "Priority", 2, true);
    case 33: return d("Priority6", 155, 8, "Priority", 2, true);
    case 34: return d("Show", 155, 8, "Show", 0);
    case 35: return d("Down", 155, 8, "Rounding", 110);
    case 36: return d("Discount %", 155, 8, "Discount %", std::nullopt, true);
    case 37: return d("Discount amount", 155, 8, "Discount amount", std::nullopt, true);
    case 38: return d("Print journal", 155, 8, "Printing...", 0);
    case 40: return d("Account charge", 166, 8, "Account number", std::nullopt, true);
    case 41: return d("Account balance", 155, 8, "Account number", std::nullopt, true);
    case 42: return d("Account payment", 166, 8, "Account number", std::nullopt, true);
    case 50: return d("Credit sale", 166, 8, "Credit sale", 0);
    case 51: return d("Credit item", 166, 8, "Credit item", 0);
    case 60: return d("Multi key", 119, 8);
    case 62: return d("", 119, 8);
    case 63: return d("", 119, 8);
    case 65: return d("Loyalty", 6, 12, "Loyalty number", std::nullopt, true);
    case 66: return d("Log on(Clerk)", 155, 8, "Log on", std::nullopt, true);
    case 67: return d("Fast clerk", 155, 8, "Cash1", 0);
    case 68: return d("Log off(Clerk)", 155, 8, "Log off");
    case 74: return d("Category", 119, 8, "Category", 0);
    case 79: return d("Setup", 6, 8);
    case 80: return d("Stock entry", 155, 8, "Stock entry");
    case 82: return d("Multi PLU", 119, 8, nullptr, 60000);
    case 83: return d("Upsize", 155, 8);
    case 100: return d("Fast cash", 166, 8, "20", 255);
    case 200: return d("Receipt feed", 155, 8, "Receipt feed");
    case 201: return d("Journal feed", 155, 8, "Journal feed");
    case 244: return d("Location assign", 6, 12, "Enter location #", 0, true);
    case 245: return d("Training mode", 155, 8, "Training mode");
    case 246: return d("Clock in(Clerk)", 155, 8, "Clock in", std::nullopt, true);
    case 247: return d("Clock off(Clerk)", 155, 8, "Clock off", std::nullopt, true);
    case 248: return d("Table (Split)", 6, 12, "Split to table", std::nullopt, true);
    case 249: return d("Report", 155, 8, "Report", 0);
    case 253: return d("00 String", 254, 12, "00", 255);
    case 254: return d("Table (Transfer)", 6, 12, "table transfer", std::nullopt, true);
    case 257: return d("Report (Reset)", 155, 8, "Report (Reset)");
    case 258: return d("Report (Consolidated)", 155, 8, "Report (Consolidated)");
    case 259: return d("Custom key", 254, 12, "Custom key");
    case 260: return d("Report (Time & Attendance)", 155, 8, "Report (time & Attendance)");
    case 261: return d("Keypad change", 155, 8);
    case 262: return d("Kitchen monitor mode", 155, 8);
    case 264: return d("Multi Media", 119, 8, nullptr, 65535);
    case 265: return d("Print Group", 155, 8);
    case 268: return d("Enter Clerk#", 6, 12, "Enter Clerk#", std::nullopt, true);
    default: return d("", 15, 8);
    }
}

void ApplyKeyTypeDefaults(KeypadKeyStruct& key, int type, bool menuKeypad)
{
    const TKeyTypeDefaults d = KeyTypeDefaultsOf(type);
    key.Type = qint16(type);
    key.Data2 = 0;
    key.Group &= 0x7F;
    if (!menuKeypad) {
        key.Colour = d.Colour;
        key.FontSize = d.FontSize;
        key.Bold = d.FontSize == 12 ? 1 : 0;
    }
    if (type != 16 && type != 17)
        SetKeyCaption(key, TranslateText(QString::fromLatin1(d.Caption)));
    if (d.Prompt)
        SetKeyPrompt(key, QString::fromLatin1(d.Prompt));
    switch (type) {
    case 11: case 12: case 13: case 31: case 32: case 33:
        key.Data = 1; // "User Defined"
        break;
    case 60:
        ClearMultiSlots(key);
        key.Data = 0;
        break;
    case 82:
        key.Data = 0;
        break;
    default:
        break;
    }
    if (d.Data)
        key.Data2 = quint16(*d.Data);
}

void SetKeyCaption(KeypadKeyStruct& key, const QString& text)
{
    WriteField(key.Label, text);
}

QString KeyCaption(const KeypadKeyStruct& key)
{
    return ReadField(key.Label);
}

void SetKeyPrompt(KeypadKeyStruct& key, const QString& text)
{
    WriteField(key.Prompt, text);
}

QString KeyPrompt(const KeypadKeyStruct& key)
{
    return ReadField(key.Prompt);
}

std::optional<quint16> LeadingUnsigned16(const QString& text)
{
    int i = 0;
    quint32 value = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = std::min<quint32>(value * 10 + quint32(text[i].unicode() - '0'), 0xFFFFFFu / 10);
        ++i;
    }
    if (i == 0)
        return std::nullopt;
    return quint16(std::min<quint32>(value, 65535));
}

void EditOOString(KeypadKeyStruct& key, const QString& text)
{
    if (key.Type == 253)
        key.Data2 = 255;
    else if (const auto n = LeadingUnsigned16(text))
        key.Data2 = *n;
    SetKeyPrompt(key, text);
}

void EditAccountPrompt(KeypadKeyStruct& key, const QString& text)
{
    if (key.Type == 6) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        key.Data2 = ok ? quint16(n) : 0;
    } else if (key.Type == 50) {
        key.Data2 = 0;
    } else if (const auto n = LeadingUnsigned16(text)) {
        key.Data2 = *n;
    }
    SetKeyPrompt(key, text);
}

void ApplyRoundingMode(KeypadKeyStruct& key, int mode, const QString& amount)
{
    const int typed = LeadingUnsigned16(amount).value_or(0) % 100;
    key.Data2 = mode == 2 ? quint16(100 + typed) : mode == 3 ? quint16(typed) : 0;
}

int RoundingModeOf(quint16 data)
{
    return data == 0 ? 0 : data < 100 ? 2 : 1;
}

bool EditExchangeRate(KeypadKeyStruct& key, const QString& text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    key.Data2 = EncodeScaledValue(rate);
    return true;
}

void EditDiscountAmount(KeypadKeyStruct& key, const QString& text)
{
    bool ok = false;
    const double amount = text.trimmed().toDouble(&ok);
    key.Amount = ok ? RoundHalfUp(amount * 100) : 0;
}

void SetReportBit(KeypadKeyStruct& key, quint16 bit, bool on)
{
    quint16 data = key.Data2;
    data = on ? quint16(data | bit) : quint16(data & ~bit);
    if (bit == 0x0100 && on)
        data &= quint16(~0x0004);
    key.Data2 = data;
}

void SetActiveForTables(KeypadKeyStruct& key, bool on)
{
    const quint16 high = key.Data2 >> 8;
    const quint16 low = high == 255 ? (on ? 1 : 0) : (on ? 3 : 2);
    key.Data2 = quint16(high << 8 | low);
}

void SetPriceLevelMode(KeypadKeyStruct& key, int modeId)
{
    key.Data2 = quint16(key.Data2 % 1000 + (modeId - 1) * 1000);
}

void SetPriceLevel(KeypadKeyStruct& key, int levelId)
{
    key.Data2 = quint16(key.Data2 / 1000 * 1000 + levelId);
}

// ---- Multi keys ----

quint16 MultiSlot(const KeypadKeyStruct& key, int slot)
{
    if (slot == 0)
        return key.Data2;
    quint16 value = 0;
    std::memcpy(&value, key.Prompt + 2 * (slot - 1), 2);
    return value;
}

void SetMultiSlot(KeypadKeyStruct& key, int slot, quint16 value)
{
    if (slot == 0)
        key.Data2 = value;
    else
        std::memcpy(key.Prompt + 2 * (slot - 1), &value, 2);
}

void ClearMultiSlots(KeypadKeyStruct& key)
{
    for (int slot = 0; slot < 9; ++slot)
        SetMultiSlot(key, slot, kNoKey);
}

int AddMultiSlot(KeypadKeyStruct& key, quint16 number)
{
    for (int slot = 0; slot < 9; ++slot)
        if (MultiSlot(key, slot) == kNoKey) {
            SetMultiSlot(key, slot, number);
            return slot;
        }
    return -1;
}

void DeleteMultiSlot(KeypadKeyStruct& key, int index)
{
    if (index < 0 || index > 8)
        return;
    for (int slot = index; slot < 8; ++slot)
        SetMultiSlot(key, slot, MultiSlot(key, slot + 1));
    SetMultiSlot(key, 8, kNoKey);
}

std::vector<quint16> MultiKeys(const KeypadKeyStruct& key)
{
    std::vector<quint16> keys;
    for (int slot = 0; slot < 9; ++slot) {
        const quint16 n = MultiSlot(key, slot);
        if (n == kNoKey || n >= 300)
            break;
        keys.push_back(n);
    }
    return keys;
}

// ---- Next keys ----

bool HasNextKey(int type)
{
    return type == 100 || type == 26 || type == 7 || type == 10 || type == 67;
}

std::optional<quint16> NextKeyOf(const KeypadStruct& keypad, const KeypadKeyStruct& key)
{
    switch (key.Type) {
    case 100:
    case 26:
        return key.Data2 == kNoKey ? std::nullopt : std::optional<quint16>(key.Data2);
    case 7:
    case 10:
        return (key.Data2 & 2) && (key.Data2 >> 8) != kNoKey ? std::optional<quint16>(key.Data2 >> 8) : std::nullopt;
    case 67:
        return keypad.NextKey == kNoKey || keypad.NextKey == 0 || keypad.NextKey >= 300
                   ? std::nullopt
                   : std::optional<quint16>(keypad.NextKey);
    default:
        return std::nullopt;
    }
}

void ClearNextKey(KeypadStruct& keypad, KeypadKeyStruct& key)
{
    switch (key.Type) {
    case 100:
    case 26: key.Data2 = kNoKey; break;
    case 67: keypad.NextKey = kNoKey; break;
    case 7:
    case 10: key.Data2 = quint16(kNoKey << 8 | (key.Data2 & 0xFF)); break;
    default: break;
    }
}

void SetNextKey(KeypadStruct& keypad, KeypadKeyStruct& key, quint16 number)
{
    switch (key.Type) {
    case 100:
    case 26: key.Data2 = number; break;
    case 67: keypad.NextKey = number; break;
    case 7:
    case 10: key.Data2 = quint16(number << 8 | (key.Data2 & 0xFF) | 2); break;
    default: break;
    }
}

void SwapKeyReferences(KeypadStruct& keypad, quint16 a, quint16 b)
{
    // 255 also means "no key" in these words: it never follows a swap.
    auto other = [a, b](quint16 n) { return n == kNoKey ? n : n == a ? b : n == b ? a : n; };
    for (KeypadKeyStruct& key : keypad.Keys) {
        switch (key.Type) {
        case 26:
        case 100:
            key.Data2 = other(key.Data2);
            break;
        case 7:
        case 10:
            key.Data2 = quint16(other(key.Data2 >> 8) << 8 | (key.Data2 & 0xFF));
            break;
        case 60:
            for (int slot = 0; slot < 9; ++slot)
                SetMultiSlot(key, slot, other(MultiSlot(key, slot)));
            break;
        default:
            break;
        }
    }
    keypad.NextKey = other(keypad.NextKey);
}

} // namespace bv
