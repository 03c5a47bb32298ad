// Keypad keys (K, KC, KL, D, E, W, WC), their security levels (KO, KCO, KLO, DO, EO, WO) and
// the handheld terminals' menu keypads (WK, WM, WD, WP).

#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "updatefiles/rpl_common.h"
#include "updatefiles/rpl_positions.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <memory>

namespace bv {

namespace {

constexpr int kHeaderSize = 34;
constexpr int kKeySize = 146;
constexpr int kMaxKey = 300;

struct TKeypadKind {
    quint8 Kind;
    int Rows, Columns; // limits of the multi-key entries
    std::vector<qint32> TRPLKeyTables::*Table; // null: no table (touch keypads)
    TRPLKeyMap Map = TRPLKeyMap::K;
};

const TKeypadKind kKadrimel{1, 11, 11, &TRPLKeyTables::Kadrimel, TRPLKeyMap::K};
const TKeypadKind kSanyo645{3, 10, 17, &TRPLKeyTables::Sanyo645, TRPLKeyMap::D};
const TKeypadKind kSanyo445{5, 10, 18, &TRPLKeyTables::Sanyo445, TRPLKeyMap::E};
const TKeypadKind kTouch{7, 10, 10, nullptr};
const TKeypadKind kConcession{21, 11, 7, &TRPLKeyTables::Concession, TRPLKeyMap::KC};
const TKeypadKind kLoyalty{10, 2, 3, &TRPLKeyTables::Loyalty, TRPLKeyMap::KL};

bool WriteThrough(const ListStruct* table)
{
    return !table->MemoryOnly && !table->DataFile().isEmpty();
}

// A keypad record of the table, found by name or made at the first free id.
struct TFoundKeypad {
    std::unique_ptr<KeypadStruct> Record = std::make_unique<KeypadStruct>();
    bool New = false;
};

KeypadStruct* FindKeypadByName(ListStruct* keypads, const QByteArray& name)
{
    for (quint32 cursor = 0; char* r = keypads->GetNextPtr(cursor);) {
        auto* keypad = reinterpret_cast<KeypadStruct*>(r);
        if (keypad->ID != 0 && qstrncmp(keypad->Name, name.constData(), 17) == 0)
            return keypad;
    }
    return nullptr;
}

bool FindOrAssignKeypad(ListStruct* keypads, const QByteArray& name, TFoundKeypad& found)
{
    if (const KeypadStruct* stored = FindKeypadByName(keypads, name)) {
        std::memcpy(found.Record.get(), stored, sizeof(KeypadStruct));
        return true;
    }
    KeypadStruct& k = *found.Record;
    std::memset(&k, 0, sizeof k);
    k.ID = NextFreeKeypadId(keypads);
    std::memcpy(k.Name, name.constData(), std::size_t(std::min<qsizetype>(name.size(), 16)));
    found.New = true;
    return k.ID != 0;
}

// Stores a found keypad with its kind: a new one whole with cleared keys, else its header.
bool StoreFoundKeypad(ListStruct* keypads, TFoundKeypad& found, quint8 kind)
{
    KeypadStruct& k = *found.Record;
    k.Kind = kind;
    if (found.New) {
        k.NextKey = 255;
        ClearKeypadKeys(k);
        return keypads->PutRecord(k.ID, &k, 0, 0, WriteThrough(keypads));
    }
    return keypads->PutRecord(k.ID, &k, 0, kHeaderSize, WriteThrough(keypads));
}

bool StoreBytes(ListStruct* keypads, quint16 id, quint32 offset, const void* bytes, quint32 size)
{
    return keypads->PutRecord(id, bytes, offset, size, WriteThrough(keypads));
}

// A text into a fixed field of `max` characters and its terminator.
void PutText(char* field, const QByteArray& text, int max)
{
    const int n = int(std::min<qsizetype>(text.size(), max));
    std::memcpy(field, text.constData(), std::size_t(n));
    std::memset(field + n, 0, std::size_t(max + 1 - n));
}

// A d line: a negative first field empties the table, otherwise the named keypad goes.
bool DeleteKeypads(FieldCursor c, quint16 line, TRPLFileState& state)
{
    MasterTables& t = state.T();
    FieldCursor copy = c;
    qint32 first = 0;
    ParseSignedField(first, copy, 20000);
    if (first < 0) {
        WipeRPLTable(t.Keypads, "keypad", line);
        ClearAllTillKeypads(t.Terminals);
        return true;
    }
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    if (const KeypadStruct* keypad = FindKeypadByName(t.Keypads, name)) {
        const quint16 id = keypad->ID;
        DeleteRPLRecord(t.Keypads, id);
        ClearTillKeypad(t.Terminals, id);
    }
    return true;
}

// "R<row>" and the like after the separators: the letter, then digits up to `max`.
bool ReadLetterNumber(FieldCursor& c, char letter, int max, int& out)
{
    if (!SkipFieldSeparator(c))
        return false;
    if ((*c | 0x20) != letter)
        return false;
    ++c;
    int value = 0, digits = 0;
    for (; *c >= '0' && *c <= '9'; ++c, ++digits) {
        if (digits >= 6)
            return false;
        value = value * 10 + (*c - '0');
    }
    if (digits == 0 || value > max)
        return false;
    out = value;
    return true;
}

bool PositionAllowed(quint8 kind, int r, int col, int l)
{
    if (r == 0)
        return kind == 7 && col != 0 && l != 0;
    switch (kind) {
    case 3: return r <= 10 && col <= 17 && l <= 2;
    case 5:
    case 6: return r <= 10 && col <= 18 && l <= 2;
    case 21: return r <= 11 && col <= 7 && l <= 2;
    case 10: return r <= 2 && col <= 3 && l <= 2;
    case 7:
        return r <= 10 && col <= 10 && l <= (r >= 7 ? 1 : 6);
    case 9:
        return false;
    default: // the Kadrimel layout
        if (r > 11 || col > 11 || l > 3)
            return false;
        return l < 3 || r == 1 || (r == 2 && col <= 4);
    }
}

enum class TLookup { Key, Bad };

// The key number at a row, column and level of the line's keypad kind.
TLookup KeyAtPosition(const TKeypadKind& kind, const TRPLFileState& state, int r, int col, int l, int& key)
{
    if (!PositionAllowed(kind.Kind, r, col, l))
        return TLookup::Bad;
    if (kind.Kind == 7) {
        key = SelvarinKeyAt(r, col, l);
    } else {
        key = RPLMapEntry(state.KeyTables, kind.Map, r, col, l);
    }
    return key >= 0 && key <= 261 ? TLookup::Key : TLookup::Bad;
}

// The position rules of a keypad's kind (a key-properties line keeps the keypad's own kind).
TKeypadKind KindOfKeypad(quint8 kind)
{
    switch (kind) {
    case 3: return kSanyo645;
    case 5:
    case 6: return TKeypadKind{kind, 10, 18, &TRPLKeyTables::Sanyo445, TRPLKeyMap::E};
    case 7: return kTouch;
    case 9: return TKeypadKind{kind, 0, 0, nullptr}; // no position is allowed
    case 10: return kLoyalty;
    case 21: return kConcession;
    default: return TKeypadKind{kind, 11, 11, &TRPLKeyTables::Kadrimel, TRPLKeyMap::K};
    }
}

// The entries of a quoted list, split where fields are split, blanks trimmed.
QList<QByteArray> ListEntries(const QByteArray& list)
{
    QByteArray text = list;
    text.replace(';', ',').replace(':', ',');
    QList<QByteArray> entries = text.split(',');
    for (QByteArray& e : entries)
        e = e.trimmed();
    if (entries.size() == 1 && entries.front().isEmpty())
        entries.clear();
    return entries;
}

// A whole number of at most `max`; -1 when the entry is not one, -2 when above `max`.
qint64 EntryNumber(const QByteArray& entry, qint64 max)
{
    if (entry.isEmpty() || entry.size() > 10)
        return entry.isEmpty() ? -1 : (std::all_of(entry.begin(), entry.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ? -2 : -1);
    qint64 v = 0;
    for (char ch : entry) {
        if (ch < '0' || ch > '9')
            return -1;
        v = v * 10 + (ch - '0');
    }
    return v > max ? -2 : v;
}

void SetListKey(KeypadKeyStruct& key, int n, quint16 value) // n 1-9
{
    if (n == 1)
        key.Data2 = value;
    else
        std::memcpy(key.Prompt + 2 * (n - 2), &value, 2);
}

// Types 82 and 264: the first number into data, the others into keys 2 to 9; an entry that
// is not a number becomes `notNumber`, a missing or too large one keeps its key.
void ReadNumberList(KeypadKeyStruct& key, const QList<QByteArray>& entries, qint64 max, quint16 notNumber)
{
    for (int n = 1; n <= 9 && n <= entries.size(); ++n) {
        const QByteArray& e = entries[n - 1];
        if (e.isEmpty())
            continue;
        const qint64 v = EntryNumber(e, max);
        if (v >= 0)
            SetListKey(key, n, quint16(v));
        else if (v == -1 && n > 1)
            SetListKey(key, n, notNumber);
    }
}

// Type 60: entries of level, row and column. Every entry takes its three places, so the
// entries after an incomplete one keep theirs.
void ReadMultiKeys(KeypadKeyStruct& key, const QList<QByteArray>& entries, const TKeypadKind& kind,
                   const TRPLFileState& state)
{
    quint16 keys[9];
    for (int n = 0; n < 9; ++n) {
        auto at = [&](int i, qint64 max) {
            const int index = 3 * n + i;
            return index < entries.size() ? EntryNumber(entries[index], max) : -1;
        };
        const qint64 l = at(0, 2), r = at(1, kind.Rows), col = at(2, kind.Columns);
        keys[n] = 255;
        if (l <= 0 || r <= 0 || col <= 0) {
            if (n == 0)
                return; // nothing stored
            continue;
        }
        int number = 0;
        const TLookup found = KeyAtPosition(kind, state, int(r), int(col), int(l), number);
        if (found == TLookup::Key)
            keys[n] = quint16(number);
        else if (n == 0)
            return;
    }
    for (int n = 0; n < 9; ++n)
        SetListKey(key, n + 1, keys[n]);
}

// The key type: an empty field keeps it, a number out of range rejects the line.
bool ReadKeyType(FieldCursor& c, quint16& type)
{
    FieldCursor peek = c;
    const bool digits = SkipFieldSeparator(peek) && *peek >= '0' && *peek <= '9';
    uint32_t value = 0xFFFFFFFF;
    if (!ParseUInt32Field(value, c, 0xFFFF))
        return false;
    if (value == 0xFFFFFFFF)
        return !digits;
    type = quint16(value);
    return true;
}

// Steps shared by key and option lines: the keypad (stored), then the key number.
enum class TKeyStart { Key, Done, Reject };

TKeyStart StartKeyLine(FieldCursor& c, TRPLFileState& state, const TKeypadKind& kind, bool keepKind,
                       TFoundKeypad& found, int& key, bool nextKeyRecord)
{
    MasterTables& t = state.T();
    QByteArray name;
    if (!t.Keypads || !ParseTextField(name, c, 16) || name.isEmpty())
        return TKeyStart::Reject;
    if (!FindOrAssignKeypad(t.Keypads, name, found))
        return TKeyStart::Reject;
    KeypadStruct& k = *found.Record;
    const quint8 kindNow = keepKind && !found.New ? k.Kind : kind.Kind;
    if (!StoreFoundKeypad(t.Keypads, found, kindNow))
        return TKeyStart::Reject;

    key = -1;
    FieldCursor peek = c;
    if (SkipFieldSeparator(peek) && (*peek | 0x20) == 'r') {
        int r = 0, col = 0, l = 0;
        if (!ReadLetterNumber(c, 'r', 11, r) || !ReadLetterNumber(c, 'c', 18, col) || !ReadLetterNumber(c, 'l', 7, l))
            return TKeyStart::Reject;
        if (r == 0 && col == 0 && l == 0) {
            if (!nextKeyRecord)
                return TKeyStart::Done;
            quint16 next = 255;
            if (!ParseUInt16Field(next, c, 255))
                return TKeyStart::Reject;
            if (next != k.NextKey) {
                k.NextKey = next;
                if (!StoreBytes(t.Keypads, k.ID, 0, &k, kHeaderSize))
                    return TKeyStart::Reject;
                FlagTillsForKeypadUpdate(t.Terminals, k.ID);
            }
            return TKeyStart::Done;
        }
        const TKeypadKind lineKind = KindOfKeypad(kindNow);
        const TLookup at = KeyAtPosition(lineKind, state, r, col, l, key);
        if (at != TLookup::Key)
            return TKeyStart::Reject;
    } else {
        qint32 number = -1;
        if (!ParseSignedField(number, c, kMaxKey))
            return TKeyStart::Reject;
        key = number;
    }
    return key >= 0 && key <= kMaxKey ? TKeyStart::Key : TKeyStart::Reject;
}

KeypadKeyStruct& KeyOf(KeypadStruct& k, int key)
{
    return *reinterpret_cast<KeypadKeyStruct*>(reinterpret_cast<char*>(&k) + kHeaderSize + kKeySize * key);
}

bool StoreKey(TRPLFileState& state, KeypadStruct& k, int key, const KeypadKeyStruct& before)
{
    MasterTables& t = state.T();
    const KeypadKeyStruct& now = KeyOf(k, key);
    if (!StoreBytes(t.Keypads, k.ID, quint32(kHeaderSize + kKeySize * key), &now, kKeySize))
        return false;
    if (std::memcmp(&now, &before, sizeof now) != 0)
        FlagTillsForKeypadUpdate(t.Terminals, k.ID);
    return true;
}

bool ApplyKey(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state, const TKeypadKind& kind, bool properties)
{
    if (mode == TRPLMode::Delete)
        return properties || DeleteKeypads(c, line, state);
    TFoundKeypad found;
    int key = -1;
    const TKeyStart start = StartKeyLine(c, state, kind, properties, found, key, true);
    if (start != TKeyStart::Key)
        return start == TKeyStart::Done;
    KeypadStruct& k = *found.Record;
    KeypadKeyStruct& def = KeyOf(k, key);
    const KeypadKeyStruct before = def;

    if (properties) {
        quint16 font = quint16(def.FontSize), bold = def.Bold, size = def.Size;
        qint32 colour = def.Colour;
        if (!ParseUInt16Field(font, c, 0xFFFF) || !ParseUInt16Field(bold, c, 0xFFFF)
            || !ParseSignedField(colour, c, 0x7FFFFFFF) || !ParseUInt16Field(size, c, 0xFFFF))
            return false;
        def.FontSize = qint16(font);
        def.Bold = quint8(bold);
        def.Colour = quint8(colour); // its own byte: the security level beside it stays
        def.Size = quint8(size);
        return StoreKey(state, k, key, before);
    }

    quint16 type = quint16(def.Type);
    if (!ReadKeyType(c, type))
        return false;
    def.Type = qint16(type);
    const bool list = type == 60 || type == 82 || type == 264;
    if (list) {
        QByteArray text;
        FieldCursor peek = c;
        if (SkipFieldSeparator(peek) && *peek == '"') {
            if (!ParseQuotedTextField(text, c, 60))
                return false;
        }
        const QList<QByteArray> entries = ListEntries(text);
        if (type == 60) {
            ReadMultiKeys(def, entries, kind, state);
        } else if (type == 82) {
            ReadNumberList(def, entries, 60000, 60000);
        } else {
            ReadNumberList(def, entries, 65535, 65535);
        }
    } else {
        QByteArray prompt(def.Prompt, int(qstrnlen(def.Prompt, 16)));
        if (!ParseTextField(prompt, c, 16))
            return false;
        PutText(def.Prompt, prompt, 16);
    }
    QByteArray label(def.Label, int(qstrnlen(def.Label, 16)));
    if (!ParseTextField(label, c, 16))
        return false;
    PutText(def.Label, label, 16);
    if (!list) {
        quint16 data = def.Data2;
        if (!ParseUInt16Field(data, c, 0xFFFF))
            return false;
        def.Data2 = data;
    }
    QByteArray password(def.Password, int(qstrnlen(def.Password, 17)));
    if (!ParseTextField(password, c, 17))
        return false;
    PutText(def.Password, password.left(16), 16);
    def.PasswordFlag = password.toInt() != 0 ? 1 : 0;
    if (!list) {
        qint16 low = 0;
        std::memcpy(&low, &def.Amount, 2);
        qint32 value = low;
        if (!ParseSignedField(value, c, 0x7FFFFFFF))
            return false;
        low = qint16(value);
        std::memcpy(&def.Amount, &low, 2);
    }
    return StoreKey(state, k, key, before);
}

bool ApplyOptions(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state, const TKeypadKind& kind)
{
    if (mode == TRPLMode::Delete)
        return true;
    TFoundKeypad found;
    int key = -1;
    const TKeyStart start = StartKeyLine(c, state, kind, false, found, key, false);
    if (start != TKeyStart::Key)
        return start == TKeyStart::Done;
    KeypadStruct& k = *found.Record;
    KeypadKeyStruct& def = KeyOf(k, key);
    const KeypadKeyStruct before = def;
    quint8 level = def.Group;
    if (!ParseUInt8Field(level, c, 255))
        return false;
    def.Group = level;
    return StoreKey(state, k, key, before);
}

// ---- Handheld menu keypads ----

constexpr quint8 kMenuKind = 9;

// The keypad of the line's name as a menu keypad; `changed` when new or not a menu keypad before.
bool StartHandheld(FieldCursor& c, TRPLFileState& state, TFoundKeypad& found, bool& changed)
{
    MasterTables& t = state.T();
    QByteArray name;
    if (!t.Keypads || !ParseTextField(name, c, 16) || name.isEmpty())
        return false;
    if (!FindOrAssignKeypad(t.Keypads, name, found))
        return false;
    changed = found.New || found.Record->Kind != kMenuKind;
    return StoreFoundKeypad(t.Keypads, found, kMenuKind);
}

// A menu or item number; an empty field is 1, one out of range rejects the line.
bool ReadIndex(FieldCursor& c, int max, int& n)
{
    FieldCursor peek = c;
    const bool empty = !SkipFieldSeparator(peek) || *peek == ',' || *peek == '\r' || *peek == '\0';
    qint32 id = -1;
    if (!ParseSignedField(id, c, max))
        return false;
    if (empty)
        id = 1;
    if (id <= 0)
        return false;
    n = id;
    return true;
}

quint32 ItemOffset(int n)
{
    return quint32(kHeaderSize + offsetof(KeypadMenuLayout, Items) + sizeof(KeypadMenuItem) * std::size_t(n - 1));
}

} // namespace

bool ApplyRPLKadrimelKey(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kKadrimel, false); }
bool ApplyRPLConcessionKey(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kConcession, false); }
bool ApplyRPLLoyaltyNodeKey(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kLoyalty, false); }
bool ApplyRPLSanyo645Key(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kSanyo645, false); }
bool ApplyRPLSanyo445Key(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kSanyo445, false); }
bool ApplyRPLTouchKey(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kTouch, false); }
bool ApplyRPLTouchKeyProperties(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyKey(m, c, l, s, kTouch, true); }
bool ApplyRPLKadrimelKeyOptions(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyOptions(m, c, l, s, kKadrimel); }
bool ApplyRPLConcessionKeyOptions(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyOptions(m, c, l, s, kConcession); }
bool ApplyRPLLoyaltyNodeKeyOptions(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyOptions(m, c, l, s, kLoyalty); }
bool ApplyRPLSanyo645KeyOptions(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyOptions(m, c, l, s, kSanyo645); }
bool ApplyRPLSanyo445KeyOptions(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyOptions(m, c, l, s, kSanyo445); }
bool ApplyRPLTouchKeyOptions(TRPLMode m, FieldCursor c, quint16 l, TRPLFileState& s) { return ApplyOptions(m, c, l, s, kTouch); }

bool ApplyRPLHandheldKeypad(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return DeleteKeypads(c, line, state);
    TFoundKeypad found;
    bool changed = false;
    if (!StartHandheld(c, state, found, changed))
        return false;
    if (changed)
        FlagTillsForKeypadUpdate(state.T().Terminals, found.Record->ID);
    return true;
}

bool ApplyRPLHandheldMenu(TRPLMode, FieldCursor c, quint16, TRPLFileState& state)
{
    TFoundKeypad found;
    bool changed = false;
    int n = 0;
    if (!StartHandheld(c, state, found, changed) || !ReadIndex(c, 255, n))
        return false;
    KeypadMenuEntry& entry = found.Record->Menu.Menus[n - 1];
    const KeypadMenuEntry before = entry;
    entry.MenuID = quint8(n);
    QByteArray label(entry.Label, int(qstrnlen(entry.Label, 16)));
    quint8 sticky = entry.Sticky;
    qint32 sort = entry.Sorted;
    if (!ParseTextField(label, c, 16) || !ParseUInt8Field(sticky, c, 1) || !ParseSignedField(sort, c, 2))
        return false;
    PutText(entry.Label, label, 16);
    entry.Sticky = sticky;
    entry.Sorted = sort;
    MasterTables& t = state.T();
    if (!StoreBytes(t.Keypads, found.Record->ID, quint32(kHeaderSize + sizeof(KeypadMenuEntry) * std::size_t(n - 1)), &entry,
                    sizeof entry))
        return false;
    if (changed || std::memcmp(&entry, &before, sizeof entry) != 0)
        FlagTillsForKeypadUpdate(t.Terminals, found.Record->ID);
    return true;
}

bool ApplyRPLHandheldMenuItem(TRPLMode, FieldCursor c, quint16, TRPLFileState& state)
{
    TFoundKeypad found;
    bool changed = false;
    int n = 0;
    if (!StartHandheld(c, state, found, changed) || !ReadIndex(c, 1000, n))
        return false;
    KeypadMenuItem& item = found.Record->Menu.Items[n - 1];
    const KeypadMenuItem before = item;
    item.ItemNumber = quint16(n);
    quint8 menu = item.MenuID;
    quint16 target = item.ItemID, link = item.LinkID;
    if (!ParseUInt8Field(menu, c, 255) || !ParseUInt16Field(target, c, 60001) || !ParseUInt16Field(link, c, 2000))
        return false;
    item.MenuID = menu;
    item.ItemID = target;
    item.LinkID = link;
    MasterTables& t = state.T();
    if (!StoreBytes(t.Keypads, found.Record->ID, ItemOffset(n), &item, sizeof item))
        return false;
    if (changed || std::memcmp(&item, &before, sizeof item) != 0)
        FlagTillsForKeypadUpdate(t.Terminals, found.Record->ID);
    return true;
}

bool ApplyRPLHandheldKey(TRPLMode, FieldCursor c, quint16, TRPLFileState& state)
{
    TFoundKeypad found;
    bool changed = false;
    int n = 0;
    if (!StartHandheld(c, state, found, changed) || !ReadIndex(c, 1000, n))
        return false;
    // The key is rebuilt from zero bytes; the menu, target and link a WD line stored stay.
    const KeypadMenuItem& stored = found.Record->Menu.Items[n - 1];
    KeypadMenuItem item;
    std::memset(&item, 0, sizeof item);
    item.ItemNumber = quint16(n);
    item.MenuID = stored.MenuID;
    item.ItemID = stored.ItemID;
    item.LinkID = stored.LinkID;
    KeypadKeyStruct& def = item.Key;
    quint16 type = 0;
    if (!ReadKeyType(c, type))
        return false;
    def.Type = qint16(type);
    const bool list = type == 60 || type == 82 || type == 264;
    if (list) {
        QByteArray text;
        FieldCursor peek = c;
        if (SkipFieldSeparator(peek) && *peek == '"') {
            if (!ParseQuotedTextField(text, c, 60))
                return false;
        }
        const QList<QByteArray> entries = ListEntries(text);
        if (type == 60) {
            auto entry = [&](int i) { return i < entries.size() ? entries[i] : QByteArray(); };
            const qint64 first = EntryNumber(entry(0), 255);
            if (first >= 0)
                def.Data2 = quint16(first);
            qint64 level = 0;
            for (int k = 2; k <= 9; ++k) {
                const qint64 v = EntryNumber(entry(k - 1), 255);
                quint16 value = v >= 0 ? quint16(v) : (v == -1 && !entry(k - 1).isEmpty() ? 255 : 0);
                const qint64 l = EntryNumber(entry(k + 7), 2);
                if (l >= 0)
                    level = l;
                if (level == 0)
                    value = 255;
                SetListKey(def, k, value);
            }
        } else {
            const qint64 max = type == 82 ? 60000 : 65535;
            for (int k = 1; k <= 9 && k <= entries.size(); ++k) {
                const qint64 v = EntryNumber(entries[k - 1], max);
                if (v >= 0)
                    SetListKey(def, k, quint16(v));
                else if (v == -1 && k > 1 && !entries[k - 1].isEmpty())
                    SetListKey(def, k, quint16(max));
            }
        }
    } else {
        QByteArray prompt;
        if (!ParseTextField(prompt, c, 16))
            return false;
        PutText(def.Prompt, prompt, 16);
    }
    QByteArray label, password;
    if (!ParseTextField(label, c, 16))
        return false;
    PutText(def.Label, label, 16);
    if (!list) {
        quint16 data = 0;
        if (!ParseUInt16Field(data, c, 0xFFFF))
            return false;
        def.Data2 = data;
    }
    if (!ParseTextField(password, c, 17))
        return false;
    PutText(def.Password, password.left(16), 16);
    def.PasswordFlag = password.isEmpty() ? 0 : 1;
    if (!list) {
        qint32 value = 0;
        if (!ParseSignedField(value, c, 0x7FFFFFFF))
            return false;
        def.Amount = qint16(value);
    }
    MasterTables& t = state.T();
    if (!StoreBytes(t.Keypads, found.Record->ID, ItemOffset(n), &item, sizeof item))
        return false;
    FlagTillsForKeypadUpdate(t.Terminals, found.Record->ID);
    return true;
}

} // namespace bv
