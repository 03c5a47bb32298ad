// Locations (R), terminals (Z), the member-type price levels of a location (RP) and the terminals'
// prompt texts (N).

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/rpl_common.h"

#include <cstring>
#include <memory>

namespace bv {

namespace {

TillStruct* FindTerminalByNumber(ListStruct* terminals, qint32 number)
{
    if (!terminals || number <= 0)
        return nullptr;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        if (till->Number == number)
            return till;
    }
    return nullptr;
}

// The location of that name; a new one (defaults, first free id) when there is none.
quint16 FindOrAddLocationByName(ListStruct* areas, const QByteArray& name)
{
    for (quint32 cursor = 0; char* r = areas->GetNextPtr(cursor);) {
        const auto* area = reinterpret_cast<const AreaStruct*>(r);
        if (area->ID != 0 && qstrncmp(area->Name, name.constData(), sizeof area->Name) == 0)
            return area->ID;
    }
    auto record = std::make_unique<AreaStruct>();
    InitLocationRecord(*record);
    record->ID = NextFreeLocationId(areas);
    StoreText(record->Name, name);
    if (record->ID == 0 || !StoreRPLRecord(areas, record->ID, record.get(), sizeof(AreaStruct)))
        return 0;
    return record->ID;
}

// The keypad of that name; a new empty one at the first free id when there is none.
quint16 FindOrCreateKeypad(ListStruct* keypads, const QByteArray& name)
{
    for (quint32 cursor = 0; char* r = keypads->GetNextPtr(cursor);) {
        const auto* keypad = reinterpret_cast<const KeypadStruct*>(r);
        if (keypad->ID != 0 && qstrncmp(keypad->Name, name.constData(), 16) == 0)
            return keypad->ID;
    }
    auto keypad = std::make_unique<KeypadStruct>();
    keypad->ID = quint16(FirstFreeId(keypads));
    const QByteArray cut = name.left(16);
    std::memcpy(keypad->Name, cut.constData(), std::size_t(cut.size()));
    if (keypad->ID == 0 || !StoreRPLRecord(keypads, keypad->ID, keypad.get(), sizeof(KeypadStruct)))
        return 0;
    return keypad->ID;
}

} // namespace

namespace {

// Terminals of a location (every location: -1) go to location 0 and take a location update.
void DetachTerminalsFromLocation(ListStruct* terminals, qint32 location)
{
    if (!terminals)
        return;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        if (location >= 0 && till->LocationID != location)
            continue;
        till->LocationID = 0;
        till->Flags[kFlagLocation] = 1;
        terminals->PutRecord(till->Number, till, 0, 0, !terminals->MemoryOnly && !terminals->DataFile().isEmpty());
    }
}

// The levels of a mask (bit n = level n, n 1-10) into `bytes`, at most `count`.
void LevelsOfMask(quint32 mask, quint8* bytes, int count)
{
    int at = 0;
    for (int n = 1; n <= 10 && at < count; ++n)
        if (mask & (1u << n))
            bytes[at++] = quint8(n);
}

bool ReadActiveLevels(AreaStruct& area, FieldCursor& c)
{
    FieldCursor m = c;
    SkipFieldSeparator(m);
    quint8* levels = area.PriceLevels;
    if (*m == 'A' || *m == 'a') {
        ++m;
        QByteArray list;
        std::memset(levels, 0, 10);
        if (!ParseQuotedTextField(list, m, 200)) {
            const quint8 fallback[10] = {1, 2, 3, 4};
            std::memcpy(levels, fallback, 10);
            c = m;
            return true;
        }
        levels[0] = 1;
        int at = 0;
        for (const QByteArray& item : list.replace(';', ',').split(',')) {
            bool ok = false;
            const int level = item.trimmed().toInt(&ok);
            if (ok && level >= 0 && level <= 50 && at < 10)
                levels[at++] = quint8(level);
        }
        c = m;
        return true;
    }
    if (*m == 'E' || *m == 'e') {
        ++m;
        quint32 value = 0;
        if (!ParseUInt32Field(value, m, 0xFFFFFFFFu))
            return false;
        std::memset(levels + 4, 0, 6);
        std::memcpy(levels, &value, 4);
        c = m;
        return true;
    }
    quint16 mask = 0;
    if (!ParseUInt16Field(mask, c, 0xFFFF))
        return false;
    std::memset(levels, 0, 10);
    levels[0] = 1;
    if (mask != 0)
        LevelsOfMask(mask, levels, 10);
    return true;
}

// The optional last field: E and four level bytes, or a mask for the first four levels.
bool ReadFirstFourLevels(AreaStruct& area, FieldCursor& c)
{
    FieldCursor m = c;
    if (!SkipFieldSeparator(m) || *m == '\n' || *m == 0)
        return true;
    if (*m == 'E' || *m == 'e') {
        ++m;
        quint32 value = 0;
        if (!ParseUInt32Field(value, m, 0xFFFFFFFFu))
            return false;
        std::memcpy(area.PriceLevels, &value, 4);
        c = m;
        return true;
    }
    quint16 mask = 0;
    if (!ParseUInt16Field(mask, c, 0xFFFF))
        return false;
    if (mask != 0) {
        std::memset(area.PriceLevels, 0, 4);
        LevelsOfMask(mask, area.PriceLevels, 4);
    }
    return true;
}

template <std::size_t N>
bool ReadText(char (&field)[N], FieldCursor& c, int max)
{
    QByteArray text(field, qstrnlen(field, N));
    if (!ParseTextField(text, c, max))
        return false;
    StoreText(field, text);
    return true;
}

} // namespace

bool ApplyRPLLocation(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    MasterTables& t = state.T();
    if (!t.Areas)
        return false;
    qint32 id = 0;
    FieldCursor copy = c;
    if (!ParseSignedField(id, copy, 1000))
        id = 0;
    if (id != 0)
        c = copy;
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            DetachTerminalsFromLocation(t.Terminals, -1);
            WipeRPLTable(t.Areas, "location", line);
            SQLDeleteAllLocations(db);
            return true;
        }
        if (id == 0) {
            QByteArray name;
            if (!ParseTextField(name, c, 16) || name.isEmpty())
                return false;
            id = FindOrAddLocationByName(t.Areas, name);
        }
        DeleteRPLRecord(t.Areas, quint32(id));
        DetachTerminalsFromLocation(t.Terminals, id);
        auto empty = std::make_unique<AreaStruct>();
        SQLMirrorLocation(db, *empty, quint32(id));
        return true;
    }
    auto area = std::make_unique<AreaStruct>();
    QByteArray name;
    if (id > 0) {
        if (const char* stored = GetListRecord(quint32(id), t.Areas))
            std::memcpy(area.get(), stored, sizeof(AreaStruct));
        area->ID = quint16(id);
        if (!ParseTextField(name, c, 16) || name.isEmpty())
            return false;
    } else {
        if (!ParseTextField(name, c, 16) || name.isEmpty())
            return false;
        id = FindOrAddLocationByName(t.Areas, name);
        const char* stored = GetListRecord(quint32(id), t.Areas);
        if (!stored)
            return false;
        std::memcpy(area.get(), stored, sizeof(AreaStruct));
    }
    const auto before = std::make_unique<AreaStruct>(*area);
    AreaStruct& a = *area;
    StoreText(a.Name, name);
    quint16 masterTerminal = a.MasterTerminal, family = a.Family;
    qint32 idleDelay = a.IdleDelay, scrollRate = a.ScrollRate;
    if (!ParseUInt8Field(a.RunningSubtotal, c, 1) || !ParseUInt8Field(a.ClerkMode, c, 4) || !ReadActiveLevels(a, c)
        || !ParseUInt8Field(a.DefaultPriceLevel, c, 232) || !ParseUInt8Field(a.MemberLookup, c, 4)
        || !ReadText(a.InputMask, c, 40) || !ParseUInt16Field(masterTerminal, c, 0xFFFF)
        || !ReadText(a.IdleText, c, 108) || !ParseSignedField(idleDelay, c, 255)
        || !ParseUInt8Field(a.Scrollable, c, 1) || !ParseSignedField(scrollRate, c, 255)
        || !ParseUInt8Field(a.DisplayMode, c, 2) || !ReadText(a.ReceiptHeader, c, 256)
        || !ReadText(a.ReceiptTrailer, c, 256) || !ReadText(a.InstructionHighlight, c, 40)
        || !ReadText(a.NormalHighlight, c, 40) || !ParseUInt16Field(family, c, 255) || !ReadFirstFourLevels(a, c))
        return false;
    a.MasterTerminal = masterTerminal;
    a.Family = family;
    a.IdleDelay = idleDelay;
    a.ScrollRate = scrollRate;
    for (char* text : {a.IdleText, a.ReceiptHeader, a.ReceiptTrailer}) {
        QByteArray expanded(text);
        ExpandCRLFEscapes(expanded);
        std::strcpy(text, expanded.constData()); // never longer
    }
    if (!StoreRPLRecord(t.Areas, quint32(id), &a, sizeof(AreaStruct)))
        return false;
    if (std::memcmp(&a, before.get(), sizeof(AreaStruct)) != 0) {
        FlagTillsForLocationUpdate(id, t.Terminals);
        SQLMirrorLocation(db, a, quint32(id));
    }
    return true;
}

bool ApplyRPLTerminal(TRPLMode mode, FieldCursor c, quint16 line, TRPLFileState& state)
{
    MasterTables& t = state.T();
    qint32 id = 0;
    if (!ParseSignedField(id, c, 65535))
        id = 0;
    QSqlDatabase db = RPLStore(state);
    if (mode == TRPLMode::Delete) {
        if (id < 0) {
            WipeRPLTable(t.Terminals, "terminal", line);
            SQLDeleteAllTills(db);
        } else if (id > 0) {
            DeleteRPLRecord(t.Terminals, quint32(id));
            TillStruct empty{};
            SQLMirrorTill(db, empty, quint32(id));
        }
        return true;
    }
    TillStruct* record = FindTerminalByNumber(t.Terminals, id);
    if (!record) {
        LogRPLText(QString::asprintf("Till %li is not available to be updated on this system, line #%hu", long(id), line));
        return true;
    }
    TillStruct till = *record;
    const TillStruct before = till;
    QByteArray name(till.Name, qstrnlen(till.Name, 16)), area, keypad;
    quint16 receipt = quint16(till.ReceiptMode), journal = quint16(till.JournalMode);
    if (!ParseTextField(name, c, 16) || !ParseTextField(area, c, 16) || !ParseTextField(keypad, c, 16)
        || !ParseUInt16Field(receipt, c, 3) || !ParseUInt16Field(journal, c, 3))
        return false;
    quint8 type = till.Type;
    ParseUInt8Field(type, c, 20);
    StoreText(till.Name, name);
    if (!area.isEmpty() && t.Areas)
        till.LocationID = FindOrAddLocationByName(t.Areas, area);
    if (!keypad.isEmpty() && t.Keypads)
        till.KeypadID = FindOrCreateKeypad(t.Keypads, keypad);
    till.ReceiptMode = receipt;
    till.JournalMode = journal;
    till.Type = type;
    if (till.LocationID != before.LocationID)
        till.Flags[kFlagLocation] = 1;
    if (till.KeypadID != before.KeypadID)
        till.Flags[kFlagKeypad] = 1;
    if (std::memcmp(till.Name, before.Name, sizeof till.Name) != 0 || till.LocationID != before.LocationID
        || till.KeypadID != before.KeypadID || till.ReceiptMode != before.ReceiptMode
        || till.JournalMode != before.JournalMode || till.Type != before.Type) {
        till.Flags[kFlagTerminal] = 1;
        *record = till;
        t.Terminals->PutRecord(till.Number, record, 0, 0,
                               !t.Terminals->MemoryOnly && !t.Terminals->DataFile().isEmpty());
        SQLMirrorTill(db, till, till.Number);
    }
    return true;
}

bool ApplyRPLMemberTypeLevel(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    if (mode == TRPLMode::Delete)
        return true;
    MasterTables& t = state.T();
    qint32 id = 0;
    if (!ParseSignedField(id, c, 1000) || id <= 0 || !t.Areas)
        return false;
    char* stored = GetListRecord(quint32(id), t.Areas);
    if (!stored)
        return false;
    auto* area = reinterpret_cast<AreaStruct*>(stored);
    quint16 memberType = 0;
    if (!ParseUInt16Field(memberType, c, 100))
        return false;
    if (memberType == 0)
        return true;
    qint32 level = -1;
    if (!ParseSignedField(level, c, 1000))
        level = -1;
    if (area->MemberPriceLevels[memberType] != level) {
        area->MemberPriceLevels[memberType] = level;
        for (quint32 cursor = 0; char* r = t.Terminals->GetNextPtr(cursor);) {
            auto* till = reinterpret_cast<TillStruct*>(r);
            if (till->Number == 0)
                break;
            if (till->LocationID != id)
                continue;
            till->Flags[kFlagMembers] = 1;
            SetPendingAll(till->PendingMembers);
            t.Terminals->PutRecord(till->Number, till, 0, 0,
                                   !t.Terminals->MemoryOnly && !t.Terminals->DataFile().isEmpty());
        }
    }
    return StoreRPLRecord(t.Areas, quint32(id), area, sizeof(AreaStruct));
}

bool ApplyRPLPrompt(TRPLMode mode, FieldCursor c, quint16, TRPLFileState& state)
{
    qint32 id = 0;
    if (!ParseSignedField(id, c, 65535))
        return false;
    if (mode == TRPLMode::Delete) {
        for (int n = 0; n < kTerminalTextCount; ++n) {
            if (id >= 0 && n != id)
                continue;
            char text[kTerminalTextSize] = {};
            TillPromptTextOld(n, text);
            WriteTerminalText(n, QString::fromLatin1(text, int(qstrnlen(text, kTerminalTextSize))));
        }
        FlagTillsForPromptUpdate(state.T().Terminals);
        return true;
    }
    if (id < 0 || id >= kTerminalTextCount)
        return false;
    const QByteArray stored = ReadTerminalText(id).toLatin1();
    QByteArray text = stored;
    if (!ParseTextField(text, c, kTerminalTextSize))
        return false;
    if (text == stored)
        return true;
    if (!WriteTerminalText(id, QString::fromLatin1(text)))
        return false;
    FlagTillsForPromptUpdate(state.T().Terminals);
    return true;
}

} // namespace bv
