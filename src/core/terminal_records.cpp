#include "core/terminal_records.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "platform/text8.h"

#include <QTime>
#include <algorithm>
#include <cstring>
#include <vector>

namespace bv {

namespace {

// Walks a terminal table up to the first record numbered 0; a record for which `change`
// returns true is written through.
template <typename Change>
void ForEachTerminal(ListStruct* terminals, Change change)
{
    if (!terminals)
        return;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        if (change(*till))
            terminals->PutRecord(till->Number, till, 0, 0, true);
    }
}

void SetFlagOnAll(ListStruct* terminals, int flag)
{
    ForEachTerminal(terminals, [flag](TillStruct& till) {
        till.Flags[flag] = 1;
        return true;
    });
}

const AreaStruct* AreaOf(const TillStruct& till, const ListStruct* areas)
{
    if (!areas || till.LocationID <= 0)
        return nullptr;
    return reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(till.LocationID), areas));
}

// The pending lists sit at odd offsets of the packed record: entries are copied, never
// read or written through a qint32 pointer.
qint32 PendingAt(const void* list, int n)
{
    qint32 v;
    std::memcpy(&v, static_cast<const char*>(list) + 4 * n, 4);
    return v;
}

void SetPendingAt(void* list, int n, qint32 v)
{
    std::memcpy(static_cast<char*>(list) + 4 * n, &v, 4);
}

void AddPending(void* list, qint32 id)
{
    if (PendingAt(list, 0) == kPendingAll)
        return;
    for (int n = 0; n < 100; ++n) {
        const qint32 entry = PendingAt(list, n);
        if (entry == id)
            return;
        if (entry == 0) {
            SetPendingAt(list, n, id);
            return;
        }
    }
    SetPendingAll(list);
}

} // namespace

TerminalRecordHooks& TerminalHooks()
{
    static TerminalRecordHooks hooks;
    return hooks;
}

// ---- Look-up ----

TillStruct* ExistingTerminalRecord(quint16 number)
{
    if (ListStruct* table = Tables().Terminals) {
        for (quint32 cursor = 0; char* r = table->GetNextPtr(cursor);) {
            auto* till = reinterpret_cast<TillStruct*>(r);
            if (till->Number == number)
                return till;
            if (till->Number == 0)
                return nullptr;
        }
    }
    return nullptr;
}

TillStruct* FindTerminalRecord(TillStruct*& record, quint16 number, ListStruct* table)
{
    record = nullptr;
    if (!table || number == 0)
        return nullptr;
    auto search = [&]() -> TillStruct* {
        for (quint32 cursor = 0; char* r = table->GetNextPtr(cursor);) {
            auto* till = reinterpret_cast<TillStruct*>(r);
            if (till->Number == 0)
                return nullptr;
            if (till->Number == number)
                return till;
        }
        return nullptr;
    };
    record = search();
    ListStruct* live = Tables().Terminals;
    if (!record && IsDatabaseMode() && live) {
        auto added = std::make_unique<TillStruct>();
        std::memset(added.get(), 0, sizeof(TillStruct));
        added->Number = number;
        ResetTillRecord(*added);
        if (live->AddRecord(added.get(), true) && table == live)
            record = search();
    }
    return record;
}

bool LoadTerminalRecord(TillStruct& buffer)
{
    TillStruct* stored = nullptr;
    if (FindTerminalRecord(stored, buffer.Number, Tables().Terminals)) {
        std::memcpy(&buffer, stored, sizeof buffer);
        return true;
    }
    buffer.Number = 0;
    return false;
}

bool CheckTerminal(quint16 number, QString& name, qint32& locationId, QString& locationName)
{
    name.clear();
    locationName.clear();
    locationId = 0;
    ListStruct* terminals = Tables().Terminals;
    const TillStruct* till = nullptr;
    if (terminals) {
        for (quint32 cursor = 0; const char* r = terminals->GetNextPtr(cursor);) {
            const auto* t = reinterpret_cast<const TillStruct*>(r);
            if (t->Number == 0)
                break;
            if (t->Number == number) {
                till = t;
                break;
            }
        }
    }
    if (!till)
        return false;
    name = ReadField(till->Name);
    locationId = till->LocationID;
    if (const AreaStruct* area = AreaOf(*till, Tables().Areas))
        locationName = ReadField(area->Name);
    return true;
}

QString TillDisplayName(const TillStruct* record, quint16 number)
{
    const QString name = record ? ReadField(record->Name) : QStringLiteral("Unknown");
    return name + QStringLiteral("(#") + QString::number(number) + QLatin1Char(')');
}

// ---- Defaults ----

void ResetPortSettings(TillPortEntry& entry)
{
    std::memset(&entry, 0, sizeof entry);
    entry.Baud = 9600;
    entry.Timeout = 9;
    entry.Categories[0] = 128; // bit 0 only
}

void ResetTillRecord(TillStruct& record)
{
    const quint16 number = record.Number;
    std::memset(&record, 0, sizeof record);
    record.Number = number;
    record.Type = 1;
    WriteField(record.Name, NumberedName(QStringLiteral("Terminal"), number));
    record.MagStripe = 1;
    record.DoorDelay = 500;
    record.ScheduledPriceLevel = -1;
    for (TillPortEntry& entry : record.Ports)
        ResetPortSettings(entry);
    ResetTillPorts(record);
}

// ---- Update flags and pending lists ----

void SetPendingAll(void* list)
{
    SetPendingAt(list, 0, kPendingAll);
    std::memset(static_cast<char*>(list) + 4, 0, 99 * 4);
}

void ResetTillPorts(TillStruct& record)
{
    if (TerminalHooks().DropTillMessages && record.Number != 0)
        TerminalHooks().DropTillMessages(record.Number);
    for (int flag : std::initializer_list<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kWordForceUpdate, kWordAllProducts})
        record.Flags[flag] = 1;
    for (int flag : std::initializer_list<int>{1, 14, 15, kWordSalesPending, kWordControl100})
        record.Flags[flag] = 0;
    SetPendingAll(record.PendingPLUs);
    SetPendingAll(record.PendingMembers);
    SetPendingAll(record.PendingClerks);
}

void ClearTillCounters(TillStruct& record)
{
    for (int flag = 0; flag <= 12; ++flag)
        record.Flags[flag] = 0;
    record.Flags[kFlagCodeReset] = 0;
    record.Flags[kFlagKeypadChange] = 0;
    for (int word = kWordForceUpdate; word <= kWordAllProducts; ++word)
        record.Flags[word] = 0;
}

void AddPendingPLU(TillStruct& record, qint32 product)
{
    AddPending(record.PendingPLUs, product);
}

void AddPendingMember(TillStruct& record, qint32 member)
{
    AddPending(record.PendingMembers, member);
}

void AddPendingClerk(TillStruct& record, qint32 clerk)
{
    if (clerk != 0)
        AddPending(record.PendingClerks, clerk);
}

void ResetPLUFlags(ListStruct* terminals)
{
    ForEachTerminal(terminals, [](TillStruct& till) {
        for (int flag : std::initializer_list<int>{kFlagProducts, kFlagCategories, kFlagMembers, kFlagClerks, kWordAllProducts})
            till.Flags[flag] = 1;
        SetPendingAll(till.PendingPLUs);
        SetPendingAll(till.PendingMembers);
        SetPendingAll(till.PendingClerks);
        LogActivity(QStringLiteral("ResetPLUFlags - all_f, Terminal %1").arg(till.Number));
        return true;
    });
}

void FlagTillsForPromptUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagPrompts); }
void FlagTillsForTaxUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagTax); }
void FlagTillsForButtonUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagButton); }
void FlagTillsForLevyUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagLevy); }
void FlagTillsForSystemUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagSystem); }
void FlagTillsForTerminalUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagTerminal); }
void FlagTillsForCategoryUpdate(ListStruct* terminals) { SetFlagOnAll(terminals, kFlagCategories); }

void FlagTillsForLocationUpdate(qint32 locationId, ListStruct* terminals)
{
    ForEachTerminal(terminals, [locationId](TillStruct& till) {
        if (locationId != 0 && till.LocationID != locationId)
            return false;
        till.Flags[kFlagLocation] = 1;
        return true;
    });
}

void FlagTillsForLocationUpdateAll(ListStruct* terminals, const ListStruct* areas)
{
    ForEachTerminal(terminals, [areas](TillStruct& till) {
        const AreaStruct* area = AreaOf(till, areas);
        if (!area || area->DrinkMode == 0)
            return false;
        till.Flags[kFlagLocation] = 1;
        return true;
    });
}

void FlagTillsOfLocation(qint32 seatId, ListStruct* terminals, const ListStruct* areas)
{
    ForEachTerminal(terminals, [seatId, areas](TillStruct& till) {
        const AreaStruct* area = AreaOf(till, areas);
        if (!area || area->SeatID != seatId)
            return false;
        till.Flags[kFlagLocation] = 1;
        return true;
    });
}

void FlagTillsForKeypadUpdate(ListStruct* terminals, qint32 keypadId)
{
    ForEachTerminal(terminals, [keypadId](TillStruct& till) {
        if (till.KeypadID != keypadId)
            return false;
        till.Flags[kFlagKeypad] = 1;
        return true;
    });
}

void FlagTillTypesForKeypadUpdate(ListStruct* terminals, quint8 type1, quint8 type2)
{
    ForEachTerminal(terminals, [type1, type2](TillStruct& till) {
        const bool all = type1 == 0 && type2 == 0;
        if (!all && till.Type != type1 && till.Type != type2)
            return false;
        till.Flags[kFlagKeypad] = 1;
        return true;
    });
}

int FlagTillsUsingKeypad(KeypadStruct& keypad, ListStruct* keypads, ListStruct* terminals)
{
    if (keypad.ID == 0)
        return 1;
    if (keypad.Modified) {
        std::vector<qint32> ids{keypad.ID};
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, keypads);) {
            const auto* other = reinterpret_cast<const KeypadStruct*>(r);
            if (other->MasterID == keypad.ID && other->ID != keypad.ID)
                ids.push_back(other->ID);
        }
        ForEachTerminal(terminals, [&ids](TillStruct& till) {
            if (std::find(ids.begin(), ids.end(), till.KeypadID) == ids.end())
                return false;
            till.Flags[kFlagKeypad] = 1;
            return true;
        });
        keypad.Modified = 0;
    }
    return keypads && keypads->PutRecord(keypad.ID, &keypad, 0, 0, true) ? 1 : 0;
}

void ClearAllTillKeypads(ListStruct* terminals)
{
    ForEachTerminal(terminals, [](TillStruct& till) {
        till.KeypadID = 0;
        till.Flags[kFlagKeypad] = 1;
        return true;
    });
}

void ClearTillKeypad(ListStruct* terminals, qint32 keypadId)
{
    ForEachTerminal(terminals, [keypadId](TillStruct& till) {
        if (till.KeypadID != keypadId)
            return false;
        till.KeypadID = 0;
        till.Flags[kFlagKeypad] = 1;
        return true;
    });
}

void FlagTillsForProductUpdate(quint16 product, ListStruct* terminals)
{
    ForEachTerminal(terminals, [product](TillStruct& till) {
        till.Flags[kFlagProducts] = 1;
        AddPendingPLU(till, product);
        return true;
    });
}

void FlagTillsForMemberUpdate(ListStruct* terminals, qint32 member, bool loyalty)
{
    Q_UNUSED(loyalty);
    ForEachTerminal(terminals, [member](TillStruct& till) {
        till.Flags[kFlagMembers] = 1;
        AddPendingMember(till, member);
        return true;
    });
}

void FlagTillsForAllMembers(ListStruct* terminals)
{
    ForEachTerminal(terminals, [](TillStruct& till) {
        till.Flags[kFlagMembers] = 1;
        SetPendingAll(till.PendingMembers);
        return false;
    });
    if (terminals)
        terminals->SaveToFile();
}

void FlagTillsForClerkUpdate(ListStruct* terminals, qint32 clerk)
{
    ForEachTerminal(terminals, [clerk](TillStruct& till) {
        till.Flags[kFlagClerks] = 1;
        AddPendingClerk(till, clerk);
        return true;
    });
}

void FlagTillsForAllClerks(ListStruct* terminals)
{
    ForEachTerminal(terminals, [](TillStruct& till) {
        till.Flags[kFlagClerks] = 1;
        SetPendingAll(till.PendingClerks);
        return true;
    });
}

void FlagLocationTillsForPriceLevel(const PriceLevelChangeStruct& schedule, qint32 level, ListStruct* terminals,
                                    const ListStruct* areas)
{
    ForEachTerminal(terminals, [&](TillStruct& till) {
        if (till.LocationID != schedule.AreaID)
            return false;
        qint32 target = level;
        if (target == -1) {
            const AreaStruct* area = AreaOf(till, areas);
            target = area ? area->DefaultPriceLevel : -1;
        }
        till.ScheduledPriceLevel = target;
        till.Flags[kFlagPriceLevelChange] = 1;
        return true;
    });
}

void FlagLocationTillsForKeypadChange(const KeypadChangeStruct& schedule, qint32 keypad, ListStruct* terminals)
{
    const qint32 target = keypad < 1 ? 0 : keypad;
    ForEachTerminal(terminals, [&](TillStruct& till) {
        if (till.LocationID != schedule.AreaID || till.ScheduledKeypad == target)
            return false;
        till.ScheduledKeypad = target;
        till.Flags[kFlagKeypadChange] = 1;
        return true;
    });
}

void FlagTillsForSalesUpdate(ListStruct* terminals)
{
    if (IsDatabaseMode()) {
        CallSetTillUpdate(0, kFlagSales, QString());
        RequestPendingTillUpdates();
        return;
    }
    SetFlagOnAll(terminals, kFlagSales);
}

void FlagTillsOfType(ListStruct* terminals, quint8 type)
{
    ForEachTerminal(terminals, [type](TillStruct& till) {
        if (type != 0 && till.Type != type)
            return false;
        till.Flags[kWordExclusiveUpdate] = 1;
        return true;
    });
}

void FlagTillsForLocationData(bool deleted, quint16 familyId, quint16 product, ListStruct* terminals,
                              const ListStruct* areas)
{
    ForEachTerminal(terminals, [&](TillStruct& till) {
        if (familyId != 0) {
            const AreaStruct* area = AreaOf(till, areas);
            if (!area || area->Family != familyId)
                return false;
        }
        if (deleted) {
            till.Flags[kWordForceUpdate] = 1;
            return true;
        }
        if (till.Type == 15 || till.Type == 9)
            till.Flags[kFlagKeypad] = 1;
        till.Flags[kFlagCategories] = 1;
        till.Flags[kFlagProducts] = 1;
        if (product == 0)
            SetPendingAll(till.PendingPLUs);
        else
            AddPendingPLU(till, product);
        return true;
    });
}

void RemoveTillListEntry(ListStruct* terminals, quint8 graphicId, quint16 terminal)
{
    ForEachTerminal(terminals, [&](TillStruct& till) {
        if (terminal != 0 && till.Number != terminal)
            return false;
        int kept = 0;
        bool changed = false;
        for (int n = 0; n < 50; ++n) {
            if (till.GraphicList[n][0] == graphicId && graphicId != 0) {
                changed = true;
                continue;
            }
            if (kept != n)
                std::memcpy(till.GraphicList[kept], till.GraphicList[n], 3);
            ++kept;
        }
        for (int n = kept; n < 50; ++n)
            std::memset(till.GraphicList[n], 0, 3);
        return changed;
    });
}

// ---- Working copies ----

bool MergeListStruct(ListStruct* copy, ListStruct* live)
{
    if (!copy || !live)
        return true;
    // Byte ranges the live record owns while a dialog edits its copy.
    struct Span {
        int offset;
        int size;
    };
    static constexpr Span kRunTime[] = {
        {19, 1}, {5595, 6}, {5603, 36}, {5639, 2}, {5662, 2},
    };
    for (quint32 cursor = 0; char* r = copy->GetNextPtr(cursor);) {
        auto* edited = reinterpret_cast<TillStruct*>(r);
        if (edited->Number == 0)
            break;
        TillStruct* current = nullptr;
        for (quint32 c = 0; char* l = live->GetNextPtr(c);) {
            auto* t = reinterpret_cast<TillStruct*>(l);
            if (t->Number == 0)
                break;
            if (t->Number == edited->Number) {
                current = t;
                break;
            }
        }
        if (!current)
            continue;
        for (int flag = 0; flag < kUpdateFlagCount; ++flag) {
            if (edited->Flags[flag] == 0)
                edited->Flags[flag] = current->Flags[flag];
        }
        for (int word : std::initializer_list<int>{kWordForceUpdate, kWordSalesPending, kWordAllProducts, kWordSnoopSetting})
            edited->Flags[word] |= current->Flags[word];
        for (const Span& span : kRunTime)
            std::memcpy(reinterpret_cast<char*>(edited) + span.offset, reinterpret_cast<const char*>(current) + span.offset,
                        size_t(span.size));
        copy->PutRecord(edited->Number, edited, 0, 0, true);
    }
    return true;
}

bool MergeAndSwapListStructs(ListStruct*& copy, ListStruct*& live)
{
    MergeListStruct(copy, live);
    SwapListStructs(copy, live);
    return true;
}

void ClearListFlags(ListStruct* terminals)
{
    if (!terminals)
        return;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            continue;
        for (int flag = 0; flag < kUpdateFlagCount; ++flag)
            till->Flags[flag] = 0;
        till->Flags[kWordForceUpdate] = 0;
        till->Flags[kWordAllProducts] = 0;
    }
}

QString UpdateTypeName(int kind)
{
    static const char* const names[] = {
        "Terminal prompts", "Code upgrade", "Tax", "Button", "Wristband", "Location", "Keypad", "System", "Terminal",
        nullptr, "Category", "Member", "Clerk", "Price level change", "Code reset", "Sales", "Keypad change",
    };
    QString name;
    if (kind == 9)
        name = IsDatabaseMode() ? QStringLiteral("Stock") : QStringLiteral("Product");
    else if (kind == 18)
        return QStringLiteral("#4-Levy");
    else if (kind >= 0 && kind < kUpdateFlagCount)
        name = QString::fromLatin1(names[kind]);
    else
        name = QStringLiteral("Unknown");
    return QStringLiteral("#%1-%2").arg(kind).arg(name);
}

// ---- Terminal types ----

bool HasKeypadType(int type)
{
    return !(type == 7 || (type >= 9 && type <= 11) || type == 17 || (type >= 251 && type <= 255));
}

bool IsPrinterTillType(int type)
{
    return type == 7 || type == 12 || type == 14 || type == 17;
}

bool IsKitchenPrinterType(int type)
{
    return type == 7 || type == 17;
}

bool IsSerialDisplayType(int type)
{
    return type == 15 || type == 16 || type == 18;
}

bool IsTouchKeypadType(int type)
{
    return type >= 12 && type <= 14;
}

bool IsHandheldType(int type)
{
    return type == 2 || type == 19 || type == 20 || type == 39 || type == 40;
}

bool IsTouchOrHandheldType(int type)
{
    return IsTouchKeypadType(type) || IsHandheldType(type) || type == 15;
}

int PrinterKindOfTillType(int type)
{
    switch (type) {
    case 7: case 17: case 26: case 27:
        return 4;
    case 10: case 11: case 15: case 16: case 18:
        return 1;
    case 253:
        return 0;
    default:
        return 3;
    }
}

int TillTypeClass(int type)
{
    if (IsPrinterTillType(type))
        return 7;
    switch (type) {
    case 4:
        return 1;
    case 5: case 6:
        return 5;
    case 21: case 24: case 26: case 27:
        return 21;
    case 2: case 8: case 11: case 13: case 253:
        return 2;
    case 9: case 15: case 255:
        return 9;
    case 10:
        return 10;
    case 28:
        return 28;
    default:
        return 1;
    }
}

// ---- Firmware ----

QString FormatFirmwareVersion(quint16 version, quint16 build)
{
    QString text;
    if (build >= 10000)
        text = QStringLiteral("%1.%2.%3(")
                   .arg(build / 10000)
                   .arg(build / 100 % 100, 2, 10, QLatin1Char('0'))
                   .arg(build % 100, 2, 10, QLatin1Char('0'));
    text += version == 0 ? QStringLiteral("ROM") : QString::number(version / 100.0, 'f', 2);
    if (build >= 1 && build <= 9999) {
        text += QChar(QLatin1Char(char(build & 0xFF)));
        if (build >= 256) {
            static const char* const variants[] = {nullptr, "(Sanyo)", "(AUS&NZ)", "(US)", "(ZivorOrevo)"};
            const int variant = build >> 8;
            if (variant >= 1 && variant <= 4)
                text += QString::fromLatin1(variants[variant]);
        }
    }
    if (build >= 10000)
        text += QLatin1Char(')');
    return text;
}

QString GetTillFirmwareText(const TillStruct& record)
{
    return FormatFirmwareVersion(record.Version, record.Revision);
}

bool TillNeedsCodeUpgrade(const TillStruct& record)
{
    if (!HasKeypadType(record.Type) || record.RamVersion == 0)
        return false;
    if (record.RamVersionHigh == 0 || record.RamVersionHigh == 32)
        return record.Version != record.RamVersion;
    const quint16 revision = record.Revision > 9999 ? record.Revision : quint16(record.Revision & 0xFF);
    return record.Version != record.RamVersion || record.RamVersionHigh != revision;
}

bool LoadFileToMemory(const QString&, quint16&, quint16&, int, quint16&)
{
    return true;
}

// ---- Printer ports ----

const TillPortEntry* GetTillPrinterPorts(const TillStruct& record, quint16& printerTill, qint32& printerPort, int kind,
                                         int* ownPorts, QString* portName, int portType)
{
    const int count = PrinterKindOfTillType(record.Type);
    if (ownPorts)
        *ownPorts = count;
    for (const TillPortEntry& entry : record.Ports) {
        const quint32 word = quint32(entry.Kind);
        if (kind != 1 && entry.PortNumber > count + 1) {
            if (int(word & 0xFFFF) == portType) {
                printerTill = 1;
                printerPort = entry.PortNumber;
                if (portName)
                    *portName = ReadField(entry.PrinterName);
                return &entry;
            }
        } else if (kind != 1 && entry.PortNumber == count + 1) {
            if (int((word >> 16) & 0xFF) == portType) {
                printerTill = quint16(word & 0xFFFF);
                printerPort = qint32(word >> 24);
                return &entry;
            }
        } else if (kind != 2 && int(word & 0xFF) == portType) {
            printerTill = record.Number;
            printerPort = entry.PortNumber;
            return &entry;
        }
    }
    return nullptr;
}

} // namespace bv
