#pragma once
// Texts of the sale journals: amounts from whole hundredths, the currency symbol, card
// numbers masked, and the names the journal lines print (media, locations, products).

#include "core/record_layouts.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace bv {

// Whole hundredths as text with two decimals ("-0.05", "12.34"), exact and locale-free.
QString Hundredths(qint64 cents);
// The same right-aligned in `width` characters.
QString Hundredths(qint64 cents, int width);

// The site's currency symbol ("$" until a site sets another).
QString CurrencySymbol();
void SetCurrencySymbol(const QString& symbol);
// Puts the symbol into the blank(s) just before a right-aligned amount: one blank for a
// one-character symbol, two blanks for a longer one; nothing when there is no room.
void InsertCurrencySymbol(QString& line, const QString& symbol = CurrencySymbol());

// A card number as receipts show it: the first six and last four digits, the rest '*';
// track data (after '=' or '^') is dropped. Numbers of ten digits or fewer are all '*'.
QString MaskCardNumber(const QString& text);

// What a text entry may put in a journal: card numbers masked, expiry texts never.
enum class EntryTextKind { Plain, CardNumber, CardExpiry, TagBandId, TagBandAmount };
EntryTextKind TextKindOfPLU(quint32 plu);
QString JournalSafeText(EntryTextKind kind, const QString& text);

// Names of the journal lines, from the master tables.
QString MediaNameText(quint32 mediaId);       // 0 -> 9995; 0xFFD8-0xFFDF -> id - 8; "Unknown"
QString AreaNameText(quint32 location);       // "Area <n>" when missing
const AreaStruct* FindArea(quint32 location); // null when missing

// The product line's name: the product's name, "{name}" for a modifier (20001-40000),
// "Tag ID" / "Tag Status" / "PLU" when missing. `indent` from the category's
// instruction flag; `drinks` grows by the quantity for a drink at a drink-counting location.
QString TagLineText(const AreaStruct* location, double& drinks, quint16 plu, float quantity, bool& indent);

// The counted price-level list of a location (count byte, then up to ten levels).
using PriceLevelList = std::array<quint8, 11>;
PriceLevelList LocationPriceLevels(const AreaStruct* location);
quint32 IndexToKeyCode(quint32 value, const PriceLevelList& list);
quint32 IndexToDepartmentKeyCode(quint32 value, const PriceLevelList& list);
qint32 KeyCodeToIndex(qint32 code, const PriceLevelList& list);

// Keypad keys of the selling terminal: a kind-67 key's parameter + 1 (0 otherwise), and
// a kind-30 key's text and value (1 and empty otherwise).
quint32 KeypadKeyParameter(quint32 index, quint16 terminal);
void KeypadKeyText(quint32 index, quint16 terminal, quint16& value, QString& text);

// The member's flag (its member type), 0 when unknown.
quint8 MemberFlag(quint32 member);

} // namespace bv
