#pragma once
// Key types and key data of a keypad: the catalogue offered in the designer, the property page
// each type is edited on, the look a freshly chosen type gets, and the encoders through which the
// pages write a key's data words. The numbers and encodings are the terminal's own.

#include "core/record_layouts.h"

#include <QString>
#include <optional>
#include <vector>

namespace bv {

// Property pages, in the order of the designer's page control.
enum TKeyPage {
    kpOOString, kpAccBCPBC, kpCanSale, kpCategory, kpChar, kpClear, kpCItem, kpCurrency, kpDelete, kpDiscount,
    kpFCash, kpFClerk, kpFMedia, kpFProduct, kpGrand, kpMedia, kpModBase, kpModKey, kpMultiKey, kpMultiPLU,
    kpPriceLevel, kpPMDis, kpPJournal, kpPriority, kpReport, kpRounding, kpStored, kpString, kpNone, kpRecall,
    kpNext, kpCustomKey, kpUpSize, kpClockOn, kpAreaAssign, kpTable, kpKeypadChange, kpLoyalty, kpMultiMedia,
    kpGroupPrint, kpPageCount
};
const char* KeyPageName(int page);

struct TKeyTypeInfo {
    int Type;
    const char* Name; // the key-type list's text; null for types the list does not offer
    int Page;
};
// Every type in numeric order.
const std::vector<TKeyTypeInfo>& KeyTypeCatalogue();
const TKeyTypeInfo* FindKeyType(int type);
// The page of a type; kpNone for types without one.
int KeyTypePage(int type);
// The types of the key-type list for a keypad kind: loyalty keypads get the six priority
// types and " <None>" in that order, every other kind every listed type by name.
std::vector<std::pair<QString, int>> KeyTypeListFor(int kind);

// What choosing a type puts into a key before the page's own choices.
struct TKeyTypeDefaults {
    const char* Caption = "";
    quint8 Colour = 15;
    quint8 FontSize = 8;
    const char* Prompt = nullptr; // null: the prompt keeps its text
    std::optional<int> Data;      // set after the caption and prompt
    bool KeypadEntryBox = false;
};
TKeyTypeDefaults KeyTypeDefaultsOf(int type);

// A chosen type on a key: type, data 0, keypad entry on, the caption, look and prompt of the
// defaults (menu keypads keep their colour and size); the caption and prompt otherwise stay.
void ApplyKeyTypeDefaults(KeypadKeyStruct& key, int type, bool menuKeypad);

// ---- Field encoders (Windows-1252 texts, cut to the 40 characters a field holds) ----
void SetKeyCaption(KeypadKeyStruct& key, const QString& text);
QString KeyCaption(const KeypadKeyStruct& key);
void SetKeyPrompt(KeypadKeyStruct& key, const QString& text);
QString KeyPrompt(const KeypadKeyStruct& key);
// The leading decimal digits of a text as an unsigned 16-bit number; none when it does not start with one.
std::optional<quint16> LeadingUnsigned16(const QString& text);
// The OO String page's prompt: data from the text's number (255 for a 00 string key).
void EditOOString(KeypadKeyStruct& key, const QString& text);
// The display prompt of the account / barcode / PLU page.
void EditAccountPrompt(KeypadKeyStruct& key, const QString& text);
// Rounding: mode 1 " <None>", 2 "Down", 3 "Up/Down"; the amount as typed.
void ApplyRoundingMode(KeypadKeyStruct& key, int mode, const QString& amount);
int RoundingModeOf(quint16 data); // the mode's list row: 0 none, 1 down, 2 up/down
// An exchange rate typed: false (data kept) when the text is not a number.
bool EditExchangeRate(KeypadKeyStruct& key, const QString& text);
// A discount amount typed: the second value in hundredths, 0 for a text that is no number.
void EditDiscountAmount(KeypadKeyStruct& key, const QString& text);
// Report switches: bits 0x0001 media ... 0x0010 reset, 0x0100 clerk individual (clears 0x0004).
void SetReportBit(KeypadKeyStruct& key, quint16 bit, bool on);
// "Active for tables" of a Clear or Delete key; the next key in the high byte stays.
void SetActiveForTables(KeypadKeyStruct& key, bool on);
// Price level: mode ids 1-5, level ids 1-50, 499, 500 and 500 + discount type.
void SetPriceLevelMode(KeypadKeyStruct& key, int modeId);
void SetPriceLevel(KeypadKeyStruct& key, int levelId);

// ---- Multi keys and next keys ----
inline constexpr quint16 kNoKey = 255;
// Slot 0 is the data word, slots 1-8 the eight words at the start of the prompt field.
quint16 MultiSlot(const KeypadKeyStruct& key, int slot);
void SetMultiSlot(KeypadKeyStruct& key, int slot, quint16 value);
void ClearMultiSlots(KeypadKeyStruct& key);
// Puts a key number into the first empty slot: its slot, or -1 when all nine are taken.
int AddMultiSlot(KeypadKeyStruct& key, quint16 number);
// Removes slot `index`, the later ones moving down and slot 8 becoming empty.
void DeleteMultiSlot(KeypadKeyStruct& key, int index);
// The recorded keys: the slots up to the first empty one.
std::vector<quint16> MultiKeys(const KeypadKeyStruct& key);

// Next keys of types 100, 26 (data word), 7, 10 (high byte, bit 1 of the low byte set) and
// 67 (the keypad's one fast-clerk next key).
bool HasNextKey(int type);
std::optional<quint16> NextKeyOf(const KeypadStruct& keypad, const KeypadKeyStruct& key);
void ClearNextKey(KeypadStruct& keypad, KeypadKeyStruct& key);
void SetNextKey(KeypadStruct& keypad, KeypadKeyStruct& key, quint16 number);

// After keys `a` and `b` swapped places: every next key, multi-key slot and the keypad's
// fast-clerk next key naming one names the other.
void SwapKeyReferences(KeypadStruct& keypad, quint16 a, quint16 b);

} // namespace bv
