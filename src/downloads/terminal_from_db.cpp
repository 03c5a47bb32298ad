#include "downloads/terminal_from_db.h"

#include "core/terminal_records.h"
#include "downloads/location_records.h"
#include "downloads/site_options.h"
#include "downloads/terminal_lookups.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "platform/text8.h"

#include <cstring>

namespace bv {

namespace {

void PutText(char* field, std::size_t size, const QString& text)
{
    const QByteArray bytes = ToWin1252(text).left(qsizetype(size) - 1);
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

// The organisation of a loaded location's department; none when a link is missing.
std::unique_ptr<TOrganization> OrganisationOfLocation(int locationID)
{
    if (locationID == 0)
        return nullptr;
    TLocation location;
    location.ID = locationID;
    location.Load();
    if (!location.DB()->IsLoaded() || location.DepartmentID == 0)
        return nullptr;
    TDepartment department;
    department.ID = location.DepartmentID;
    department.Load();
    if (!department.DB()->IsLoaded() || department.OrganizationID == 0)
        return nullptr;
    auto organisation = std::make_unique<TOrganization>();
    organisation->ID = department.OrganizationID;
    organisation->Load();
    if (!organisation->DB()->IsLoaded())
        return nullptr;
    return organisation;
}

} // namespace

void FillTerminalRecord(TTill* till, TillStruct* r)
{
    if (!till || !r)
        return;
    r->Number = quint16(till->LogicalID);
    PutText(r->Name, sizeof r->Name, till->Description.left(16));
    r->Snoop = till->Wexmoor ? 1 : 0;
    r->DoorDelay = till->DoorDelay;
    PutText(r->CodeFile, sizeof r->CodeFile, till->RAMFile);
    r->RamVersion = quint16(till->RAMVersion & 0xFFFF);
    r->RamVersionHigh = quint16((quint32(till->RAMVersion) >> 16) & 0xFFFF);
    r->KitchenMode = quint16(till->GetKitchenModeAsInteger());
    r->Type = quint8(till->TerminalType ? till->TerminalType->ID & 0xFF : 0);
    r->LocationID = till->LocationID != 0 ? LogicalIDOfRow("tblLocation", till->LocationID) : 0;
    r->KeypadID = till->KeypadID != 0 ? LogicalIDOfRow("tblKeypad", till->KeypadID) : 0;
    r->MagStripe = till->MagStripe ? 1 : 0;
    r->ReceiptMode = till->GetReceiptModeAsInteger();
    r->JournalMode = till->GetJournalModeAsInteger();
    r->Version = quint16(till->Version & 0xFFFF);
    r->Revision = quint16((quint32(till->Version) >> 16) & 0xFFFF);
    r->MemoryTotal = quint16(till->MemoryTotal);
    r->MemoryFree = quint16(till->MemoryAvailable);
    r->DrawerMode = till->GetDrawerModeAsInteger();
    r->SleepMode = quint8(till->GetSleepModeAsInteger());
    r->LocationOverride = till->LocationOverrideID;
}

void FillTerminalPortEntry(TTillPort* port, TillStruct* record, int position, QStringList* log)
{
    if (!port || !record || position < 1)
        return;
    const int index = (position - 1) % 10;
    TillPortEntry& e = record->Ports[index];
    e.Slot = quint16(index + 1);
    e.PortNumber = port->PortNumber;
    e.Kind = port->PortType ? port->PortType->ID : 0;
    e.Baud = port->BaudRate;
    e.Parity = quint16(port->PDS);
    e.ErrorDetection = port->ErrorDetection ? 1 : 0;
    e.Delay = qint16(port->Delay);
    e.Timeout = qint16(port->TimeOut);
    e.CTS = port->CTS ? 1 : 0;
    e.RTS = port->RTS ? 1 : 0;
    std::memset(e.Categories, 0, sizeof e.Categories);
    port->ActivateSubjects(true, false);
    if (port->Categories) {
        port->Categories->Load();
        for (int i = 0; i < port->Categories->GetCount(); ++i) {
            const TTillPortCategory* c = port->Categories->GetItem(i);
            if (!c)
                continue;
            const int n = LogicalIDOfRow("tblCategory", c->CategoryID);
            if (n < 0 || n > 255) {
                // The bitmap has room for categories 0 to 255 only.
                if (log)
                    *log << QStringLiteral("Category %1 of port %2 of terminal %3 is above 255, not sent")
                                .arg(n)
                                .arg(port->PortNumber)
                                .arg(record->Number);
                continue;
            }
            e.Categories[n / 8] |= quint8(128 >> (n % 8));
        }
    }
    const int second = port->PortType2 ? port->PortType2->ID : 0;
    e.SecondKind = second;
    e.MasterTerminal = quint16(second & 0xFFFF);
    e.GroupPrinting = quint16(port->GroupPrinting);
    e.StockFamily = port->StockFamilyID;
    PutText(e.PrinterName, sizeof e.PrinterName, port->WindowsPrinter);
}

bool LoadTerminalRecordFromDb(const char*, quint16 number, TillStruct& record, bool reload, int* locationKey,
                              bool withPorts, QStringList* log)
{
    TTill till;
    till.LogicalID = number;
    till.LoadByKey = true;
    if (reload)
        static_cast<TTillDB*>(till.DB())->IncludeOnline = true;
    till.Load();
    if (!till.DB()->IsLoaded() || till.IsDeleted)
        return false;
    if (locationKey)
        *locationKey = till.LocationID;
    FillTerminalRecord(&till, &record);
    for (TillPortEntry& entry : record.Ports)
        ResetPortSettings(entry);
    if (withPorts) {
        till.ActivateSubjects(true, false);
        if (till.Ports) {
            till.Ports->Load();
            for (int i = 0; i < till.Ports->GetCount(); ++i)
                FillTerminalPortEntry(till.Ports->GetItem(i), &record, i + 1, log);
        }
    }
    return true;
}

bool TerminalHasPort10FromDb(quint16 number)
{
    TillStruct record{};
    return LoadTerminalRecordFromDb("TerminalHasPort10", number, record, false, nullptr, true) &&
           TerminalRecordHasPort10(record);
}

int ObjectValueMod11(const TOrganization* organisation)
{
    if (!organisation || organisation->ID == 0)
        return 0;
    return organisation->LogicalID % 11;
}

bool IsTillCashupReset(quint16 number)
{
    if (number == 0)
        return false;
    try {
        TTill till;
        till.LogicalID = number;
        till.LoadByKey = true;
        till.Load();
        if (!till.DB()->IsLoaded())
            return false;
        std::unique_ptr<TOrganization> organisation = OrganisationOfLocation(till.LocationID);
        if (!organisation)
            return false;
        organisation->ActivateSubjects(true, false);
        return OrganisationOptions(*organisation).value(1) == QLatin1String("Y");
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace bv
