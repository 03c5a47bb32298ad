#include "links/core_terminal_table.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "links/links_host.h"
#include "platform/text8.h"

#include <QPointer>
#include <cstring>
#include <memory>

namespace bv {

namespace {

void ToFields(const TillStruct& t, TTerminalFields& f)
{
    f.TillNum = t.Number;
    f.Name = ReadField(t.Name);
    f.Snoop = t.Snoop;
    std::memcpy(f.Counters.data(), t.Flags, sizeof t.Flags);
    std::memcpy(f.PendingLists[plProducts].data(), t.PendingPLUs, sizeof t.PendingPLUs);
    std::memcpy(f.PendingLists[plMembers].data(), t.PendingMembers, sizeof t.PendingMembers);
    std::memcpy(f.PendingLists[plClerks].data(), t.PendingClerks, sizeof t.PendingClerks);
    f.PageFlag = t.NextGraphicSlot;
    std::memcpy(f.Pages.data(), t.GraphicList, sizeof t.GraphicList);
    f.Type = t.Type;
    f.LocationID = static_cast<quint16>(t.LocationID);
    f.FirmwareLow = t.Version;
    f.FirmwareHigh = t.Revision;
    f.TotalMemory = t.MemoryTotal;
    f.AvailMemory = t.MemoryFree;
    f.LastSale = t.LastSaleID;
    f.SaleReceived = t.Flags[kWordSalesPending];
    f.PendingCodeID = t.CodeDownloadRequest;
}

void FromFields(const TTerminalFields& f, TillStruct& t)
{
    std::memcpy(t.Flags, f.Counters.data(), sizeof t.Flags);
    t.Flags[kWordSalesPending] = f.SaleReceived; // the sale-data mark is the sale-received flag
    t.Snoop = f.Snoop;
    std::memcpy(t.PendingPLUs, f.PendingLists[plProducts].data(), sizeof t.PendingPLUs);
    std::memcpy(t.PendingMembers, f.PendingLists[plMembers].data(), sizeof t.PendingMembers);
    std::memcpy(t.PendingClerks, f.PendingLists[plClerks].data(), sizeof t.PendingClerks);
    t.NextGraphicSlot = f.PageFlag;
    std::memcpy(t.GraphicList, f.Pages.data(), sizeof t.GraphicList);
    t.Type = f.Type;
    t.Version = f.FirmwareLow;
    t.Revision = f.FirmwareHigh;
    t.MemoryTotal = f.TotalMemory;
    t.MemoryFree = f.AvailMemory;
    t.LastSaleID = f.LastSale;
    t.CodeDownloadRequest = f.PendingCodeID;
}

std::unique_ptr<TillStruct> NewRecord(quint16 tillNum)
{
    auto t = std::make_unique<TillStruct>();
    std::memset(t.get(), 0, sizeof(TillStruct));
    t->Number = tillNum;
    ResetTillRecord(*t);
    return t;
}

} // namespace

TCoreTerminalTable::TCoreTerminalTable(ListStruct* terminals, ListStruct* areas)
    : terminals_(terminals), areas_(areas)
{
}

ListStruct* TCoreTerminalTable::Terminals() const
{
    return terminals_ ? terminals_ : Tables().Terminals;
}

bool TCoreTerminalTable::Load(quint16 tillNum, TTerminalFields& record)
{
    TillStruct* stored = nullptr;
    if (!FindTerminalRecord(stored, tillNum, Terminals()))
        return false;
    ToFields(*stored, record);
    return true;
}

void TCoreTerminalTable::Store(const TTerminalFields& record)
{
    ListStruct* table = Terminals();
    if (!table || record.TillNum == 0)
        return;
    TillStruct* stored = nullptr;
    if (FindTerminalRecord(stored, record.TillNum, table)) {
        FromFields(record, *stored);
        table->AddRecord(stored, true);
        return;
    }
    auto added = NewRecord(record.TillNum);
    WriteField(added->Name, record.Name);
    added->LocationID = record.LocationID;
    FromFields(record, *added);
    table->AddRecord(added.get(), true);
}

TTerminalFields TCoreTerminalTable::Defaults(quint16 tillNum)
{
    TTerminalFields f;
    ToFields(*NewRecord(tillNum), f);
    return f;
}

QString TCoreTerminalTable::LocationName(quint16 locationID)
{
    ListStruct* areas = areas_ ? areas_ : Tables().Areas;
    AreaStruct area{};
    if (!areas || !areas->GetRecord(locationID, &area, 0, sizeof area) || area.ID == 0)
        return {};
    return ReadField(area.Name);
}

QString TCoreTerminalTable::FirmwareText(quint16 low, quint16 high)
{
    return FormatFirmwareVersion(low, high);
}

bool TCoreTerminalTable::NeedsCodeUpgrade(const TTerminalFields& record)
{
    TillStruct* stored = nullptr;
    if (!FindTerminalRecord(stored, record.TillNum, Terminals()))
        return false;
    TillStruct copy;
    std::memcpy(&copy, stored, sizeof copy);
    FromFields(record, copy);
    return TillNeedsCodeUpgrade(copy);
}

bool TCoreTerminalTable::ReloadFromDatabase(quint16 tillNum, TTerminalFields& record)
{
    if (!database_ || tillNum == 0)
        return false;
    ListStruct* table = Terminals();
    TillStruct* stored = nullptr;
    if (table && FindTerminalRecord(stored, tillNum, table)) {
        TillStruct fresh;
        std::memcpy(&fresh, stored, sizeof fresh);
        if (!database_->LoadTerminalRecord(tillNum, fresh))
            return false;
        std::memcpy(stored, &fresh, sizeof fresh);
        table->AddRecord(stored, true);
        ToFields(*stored, record);
        return true;
    }
    auto scratch = NewRecord(tillNum);
    if (!database_->LoadTerminalRecord(tillNum, *scratch))
        return false;
    ToFields(*scratch, record);
    return true;
}

bool TCoreTerminalTable::TillFacts(quint16 tillNum, quint32& version, int& terminalType)
{
    return database_ && database_->TillFacts(tillNum, version, terminalType);
}

void UseCoreRecords(TLinksHost& host, TCoreTerminalTable& table)
{
    host.SetTerminalTable(&table);
    // Resetting a terminal's ports drops what is queued for it.
    TerminalHooks().DropTillMessages = [guard = QPointer<TLinksHost>(&host)](quint16 till) {
        KDMStruct entry;
        if (!guard || !guard->TillsOnline().Find(till, entry))
            return;
        guard->Sends().DeviceDeQueue(entry.PortNum, entry, 1);
        QMetaObject::invokeMethod(guard, [guard, port = entry.PortNum] {
            if (guard)
                guard->UpdatePortStatus(port);
        }, Qt::QueuedConnection);
    };
}

} // namespace bv
