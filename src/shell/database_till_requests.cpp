#include "shell/database_till_requests.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/module_libraries.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "core/till_update_kinds.h"
#include "framework/bo_sql.h"
#include "links/local_tables.h"
#include "links/message_kinds.h"
#include "links/terminal_requests.h"
#include "links/terminal_texts.h"
#include "objects/sales/clerk_clock.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_department.h"
#include "objects/venue/department.h"
#include "objects/venue/organization.h"
#include "objects/venue/till_update.h"
#include "objects/venue/keypad.h"
#include "objects/venue/location.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/till.h"
#include "objects/venue/till_messages.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

namespace bv {

namespace {

void Tell(const TDispatchContext& m, const QByteArray& text)
{
    SendPrinterLine(m.Record.Terminal(), m.Sender, text);
}

void Tell(const TDispatchContext& m, const char* text, const QString& more)
{
    Tell(m, QByteArray(text) + ToWin1252(more));
}

// The requesting till; one the database does not hold is made with its number, so it is
// there afterwards.
bool LoadRequestingTill(quint16 number, TTill& till)
{
    till.LogicalID = number;
    FindOrLoadTill(till);
    if (till.DB()->IsLoaded())
        return true;
    till.Clear();
    till.LogicalID = number;
    till.SetNew();
    return till.Save();
}

// A location by its number; nothing loaded for number 0 or one the database does not hold.
bool LoadLocation(int number, TLocation& location)
{
    if (number <= 0)
        return false;
    location.LogicalID = number;
    location.LoadByKey = true;
    location.Load();
    location.LoadByKey = false;
    return location.DB()->IsLoaded();
}

bool TillPrinterPort(TTill& till, quint16& printerTill, qint32& printerPort, int kind, int& ownPorts);

// The keypads of the till's kind, or the locations, on the till's report printer (its own, or
// the on-line till it is routed to).
void PrintList(TTillRequest::Kind kind, const TDispatchContext& m)
{
    TTill till;
    till.LogicalID = m.Record.Terminal();
    FindOrLoadTill(till);
    if (!till.DB()->IsLoaded())
        return;
    std::vector<std::pair<int, QByteArray>> rows;
    if (kind == TTillRequest::KeypadList) {
        TmgrKeypad keypads;
        keypads.Flt()->TermTypeIDList = QString::number(ExpectedKeypadKind(quint8(till.GetTerminalType()->ID)));
        keypads.Load();
        for (int i = 0; i < keypads.GetCount(); ++i)
            rows.emplace_back(keypads.GetItem(i)->LogicalID, ToWin1252(keypads.GetItem(i)->Description));
    } else {
        TmgrLocation locations;
        locations.Load();
        for (int i = 0; i < locations.GetCount(); ++i)
            rows.emplace_back(locations.GetItem(i)->LogicalID, ToWin1252(locations.GetItem(i)->Description));
    }
    quint16 printerTill = 0;
    qint32 port = 0;
    int ownPorts = 0;
    if (!TillPrinterPort(till, printerTill, port, 0, ownPorts) || port == 0) {
        LogActivity(QStringLiteral("No printer for terminal %1").arg(till.LogicalID));
        return;
    }
    KDMStruct to = m.Sender;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (printerTill != 0 && printerTill != till.LogicalID && !(online && online->FindOnline(printerTill, to))) {
        LogActivity(QStringLiteral("Remote printer not online,%1").arg(printerTill));
        return;
    }
    SendTillPrintJob(to, port, NumberedListText(kind == TTillRequest::KeypadList ? "Keypad List" : "Location List", rows));
}

bool Swap(const QByteArray& text, const TDispatchContext& m)
{
    const qint32 other = RequestNumber(text);
    if (other == 0)
        Tell(m, "Swap: Invalid terminal id: " + text);
    switch (SwapTill(m.Record.Terminal(), other)) {
    case strSuccess: Tell(m, "Swap: Successful"); break;
    case strSuccessFirmware: Tell(m, "Swap: Firmware mismatch"); break;
    case strFailedSameTill: Tell(m, "Swap: Same terminal"); return false;
    case strFailedTerminalType: Tell(m, "Swap: Invalid terminal type"); return false;
    default: Tell(m, "Swap: Terminal doesn't exist"); return false;
    }
    LogActivity(QStringLiteral("Terminal %1 swapped with %2").arg(m.Record.Terminal()).arg(other));
    return true;
}

void AssignLocation(const QByteArray& text, const TDispatchContext& m)
{
    TTill till;
    if (!LoadRequestingTill(m.Record.Terminal(), till))
        return;
    const qint32 number = RequestNumber(text);
    TLocation location;
    if (number == 0) {
        Tell(m, "Location: Invalid location id");
        PrintList(TTillRequest::LocationList, m);
        return;
    }
    if (!LoadLocation(number, location)) {
        Tell(m, "Location: Printing location list");
        PrintList(TTillRequest::LocationList, m);
        return;
    }
    till.LocationID = location.ID;
    till.SetChanged();
    if (till.Save())
        Tell(m, "Location:", location.Description);
}

void AssignIndex(const QByteArray& text, const TDispatchContext& m)
{
    TTill till;
    if (!LoadRequestingTill(m.Record.Terminal(), till))
        return;
    const qint32 index = RequestNumber(text);
    if (index == 0) {
        Tell(m, "Terminal Index: Invalid Index, " + text);
        return;
    }
    if (till.LocationID == 0) {
        Tell(m, "Terminal Index: No Location Assigned!");
        return;
    }
    TLocation location;
    location.ID = till.LocationID;
    location.Load();
    const QByteArray name = TerminalIndexName(ToWin1252(location.Description), index);
    till.Description = FromWin1252(name);
    till.SetChanged();
    if (!till.Save())
        return;
    Tell(m, "Terminal Index: " + name);
    CallSetTillUpdate2(m.Record.Terminal(), TillUpdateKind::Terminal, QString(), true);
    RequestPendingTillUpdates();
}

void AssignKeypad(const QByteArray& text, const TDispatchContext& m)
{
    TTill till;
    if (!LoadRequestingTill(m.Record.Terminal(), till))
        return;
    const qint32 number = RequestNumber(text);
    if (number == 0) {
        Tell(m, "Keypad: Invalid keypad id!");
        PrintList(TTillRequest::KeypadList, m);
        return;
    }
    TmgrKeypad keypads;
    keypads.Flt()->LogicalIDList = QString::number(number);
    keypads.Load();
    TKeypad* keypad = keypads.GetCount() > 0 ? keypads.GetItem(0) : nullptr;
    if (!keypad) {
        Tell(m, "Keypad: Printing keypad list");
        PrintList(TTillRequest::KeypadList, m);
        return;
    }
    if (keypad->GetTerminalType()->ID != ExpectedKeypadKind(quint8(till.GetTerminalType()->ID))) {
        Tell(m, "Keypad: Invalid keypad type");
        PrintList(TTillRequest::KeypadList, m);
        return;
    }
    till.KeypadID = keypad->ID;
    till.SetChanged();
    if (till.Save())
        Tell(m, "Keypad:", keypad->Description);
}

// The till's first port serving printers for `kind` (1 its own ports only, 2 routes and
// Windows printers only), read as the terminal table's look-up reads a record's port entries.
// `ownPorts` receives the terminal type's own-port count.
bool TillPrinterPort(TTill& till, quint16& printerTill, qint32& printerPort, int kind, int& ownPorts)
{
    constexpr quint32 kPrinter = 1;
    ownPorts = PrinterKindOfTillType(till.GetTerminalType()->ID);
    till.ActivateSubjects(true, false);
    if (!till.Ports)
        return false;
    if (!till.Ports->IsLoaded())
        till.Ports->Load();
    for (int i = 0; i < till.Ports->GetCount(); ++i) {
        const TTillPort* port = till.Ports->GetItem(i);
        if (port->IsRemoved())
            continue;
        const quint32 word = quint32(port->PortType->ID);
        if (kind != 1 && port->PortNumber > ownPorts + 1) {
            if ((word & 0xFFFF) == kPrinter) {
                printerTill = 1;
                printerPort = port->PortNumber;
                return true;
            }
        } else if (kind != 1 && port->PortNumber == ownPorts + 1) {
            if (((word >> 16) & 0xFF) == kPrinter) {
                printerTill = quint16(word & 0xFFFF);
                printerPort = qint32(word >> 24);
                return true;
            }
        } else if (kind != 2 && (word & 0xFF) == kPrinter) {
            printerTill = quint16(till.LogicalID);
            printerPort = port->PortNumber;
            return true;
        }
    }
    return false;
}

// A new port at the end of the till's list printing category `category`.
void AddPrinterPort(TTill& till, quint32 portType, int portNumber, int category)
{
    TTillPort* port = till.Ports->Add();
    port->ActivateSubjects(true, false);
    port->ListPosition = till.Ports->GetCount();
    port->PortType->ID = int(portType);
    port->PortNumber = portNumber;
    port->BaudRate = 9600;
    TTillPortCategory* printed = port->Categories->Add();
    printed->Port = port;
    printed->CategoryID = category;
    printed->Selected = true;
    port->Categories->SetChanged();
    till.Ports->SetChanged();
    till.SetChanged();
}

void AssignPrinter(const QByteArray& text, const TDispatchContext& m)
{
    TTill mine;
    if (!LoadRequestingTill(m.Record.Terminal(), mine))
        return;
    mine.ReceiptMode = rmAuto;
    mine.SetChanged();
    if (!mine.Save())
        return;
    if (mine.LocationID == 0) {
        Tell(m, "Printer: No Location Assigned!");
        return;
    }
    TmgrTill tills;
    tills.Flt()->LocationID = mine.LocationID;
    tills.Load();
    if (tills.GetCount() == 0) {
        Tell(m, "Printer: No Terminals in Location");
        return;
    }
    const int index = RequestNumber(text);
    TTill* found = nullptr;
    for (int i = 0; i < tills.GetCount() && !found; ++i)
        if (TrailingNumber(ToWin1252(tills.GetItem(i)->Description)) == index)
            found = tills.GetItem(i);
    if (!found) {
        Tell(m, "Printer: No Terminal Index " + QByteArray::number(index));
        return;
    }
    const bool self = found->LogicalID == mine.LogicalID;
    TTill& printer = self ? mine : *found;
    const QByteArray printerName = ToWin1252(printer.Description);
    quint16 printerTill = 0;
    qint32 printerPort = 0;
    int ownPorts = 0;
    if (!TillPrinterPort(printer, printerTill, printerPort, 1, ownPorts)) {
        AddPrinterPort(printer, 1, 1, 4);
        if (!printer.Save())
            return;
        printerPort = 1;
    }
    if (!self) {
        quint16 routeTill = 0;
        qint32 routePort = 0;
        if (!TillPrinterPort(mine, routeTill, routePort, 2, ownPorts)) {
            const quint32 route = (quint32(printerPort) << 24) + (1u << 16) + quint32(printer.LogicalID);
            AddPrinterPort(mine, route, ownPorts + 1, 1);
            if (!mine.Save())
                return;
        }
    }
    KDMStruct entry = m.Sender;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (!self && !(online && online->FindOnline(quint16(printer.LogicalID), entry))) {
        Tell(m, "Remote printer not online," + QByteArray::number(printer.LogicalID));
        return;
    }
    TLocation location;
    location.ID = mine.LocationID;
    location.Load();
    const quint32 version = quint32(mine.Version);
    SendTillPrintJob(entry, printerPort,
                     TerminalStatusText(quint16(mine.LogicalID), FormatFirmwareVersion(quint16(version & 0xFFFF), quint16(version >> 16)),
                                        ToWin1252(mine.Description),
                                        location.DB()->IsLoaded() ? ToWin1252(location.Description) : QByteArray(), printerName));
    Tell(m, "Printer: " + printerName);
    CallSetTillUpdate2(m.Record.Terminal(), TillUpdateKind::Terminal, QString(), true);
    RequestPendingTillUpdates();
}

} // namespace

QString TDatabaseTillRequests::ClockIn(qint32 clerk, qint32 till, qint32 jobCode, const QDateTime& when)
{
    QString text;
    try {
        TTill t;
        t.LogicalID = till;
        TLocation location;
        FindOrLoadTill(t, &location);
        AddClerkClockOn(clerk, t.DB()->IsLoaded() ? location.LogicalID : 0, till, jobCode, when, text);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Clock in of clerk %1 at terminal %2 not stored: %3")
                        .arg(clerk)
                        .arg(till)
                        .arg(QString::fromUtf8(e.what())));
    }
    return text;
}

bool TDatabaseTillRequests::DeleteTableBackup(qint32 till, int profile)
{
    try {
        TmgrTillMessageQueue rows;
        rows.Flt()->TillLogicalID = till;
        rows.Flt()->ProfileID = profile;
        rows.Reload();
        rows.SetAllRemoved();
        rows.Save();
        return true;
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Table backup profile %1 of terminal %2 not cleared: %3")
                        .arg(profile)
                        .arg(till)
                        .arg(QString::fromUtf8(e.what())));
        return false;
    }
}

bool TDatabaseTillRequests::InsertTableBackup(const QDateTime& when, qint32 till, quint16 order, int profile,
                                              const QByteArray& message)
{
    try {
        // Each block is its own row object: nothing of an earlier block is kept or saved again.
        TTillMessageQueue row;
        row.TillLogicalID = till;
        row.OrderID = order;
        row.ProfileID = profile;
        row.MessageDate = when;
        row.MessageString = message;
        return row.Save();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Table backup block %1 of terminal %2: %3").arg(order).arg(till).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

void TDatabaseTillRequests::RemoveFromStockFamily(qint32 till, qint32 plu)
{
    auto q = BoRun(QStringLiteral("RemovePLUFromStockFamily"),
                   BoSql{QStringLiteral("delete from tblStockFamilyStock where StockFamilyID = (select L.StockFamilyID from tblTill T "
                                        "join tblLocation L on (L.ID = T.LocationID) where T.LogicalID = ?) and StockFamilyID <> 0 "
                                        "and StockID in (select ID from tblStock where PLU = ?)")}
                       .Bind(till)
                       .Bind(plu));
    if (!q || !q->IsSuccessful())
        LogActivity(QStringLiteral("PLU %1 not removed from the stock family of terminal %2").arg(plu).arg(till));
}

bool TDatabaseTillRequests::CentralLoyalty(quint16 till)
{
    try {
        const auto organisation = FindOrLoadTillOrganization(till);
        return organisation && organisation->Options && organisation->Options->ValueByOptionTypeIDAsString(184) == QLatin1String("L");
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Loyalty option of terminal %1 not read: %2").arg(till).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

QByteArray TDatabaseTillRequests::ProductNotesText(quint16 till, qint32 plu)
{
    TTill t;
    t.LogicalID = till;
    TLocation location;
    TDepartment department;
    FindOrLoadTill(t, &location, &department);
    TStock stock;
    stock.PLU = plu;
    stock.OrganizationID = department.OrganizationID;
    stock.LoadByKey = true;
    stock.Load();
    QString text;
    if (plu > 0 && stock.DB()->IsLoaded()) {
        stock.ActivateSubjects(true, false);
        const TStockDepartmentNotes* own =
            department.DB()->IsLoaded() && stock.DepartmentNotes ? stock.DepartmentNotes->ObjectByDepartment(&department) : nullptr;
        text = stock.Description + QStringLiteral(": \r\n") + (own && own->PLUNotesOverride ? own->PLUNotes : stock.PLUNotes) +
               QStringLiteral("\r\n\r\n\r\n\r\n");
    } else {
        text = QStringLiteral("PLU # %1: \r\n\r\n\r\n\r\n").arg(plu);
    }
    if (department.OrganizationID != 0) {
        TOrganization organisation;
        organisation.ID = department.OrganizationID;
        text += GetPrinterExcapeCharacterText(organisation.GetSystemOptionByID_Query(504), till);
    }
    return ToWin1252(text);
}

void TDatabaseTillRequests::SetUpRequest(quint16 code, const QByteArray& text, const TDispatchContext& message)
{
    try {
        switch (code) {
        case FunctionCode::Swap:
            if (Swap(text, message) && PrintTillStatus)
                PrintTillStatus(message.Record.Terminal(), message.Sender);
            return;
        case FunctionCode::LocationAssignment: AssignLocation(text, message); return;
        case FunctionCode::TerminalIndex: AssignIndex(text, message); return;
        case FunctionCode::KeypadAssignment: AssignKeypad(text, message); return;
        case FunctionCode::PrinterAssignment: AssignPrinter(text, message); return;
        default: LogNoHandler("database-mode set-up request", message.Record); return;
        }
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Set-up request %1 of terminal %2 failed: %3")
                        .arg(code, 4, 16, QLatin1Char('0'))
                        .arg(message.Record.TillID)
                        .arg(QString::fromUtf8(e.what())));
    }
}

namespace {

// Inserts one row whose columns are the time, the till, location and clerk by their logical
// numbers, the amount and `more` values; false (logged) when the amount is not one or the
// database refuses it.
bool InsertTillEntry(const char* what, const QString& insert, const QString& more, quint16 location, quint16 till,
                     qint32 clerk, const QByteArray& text)
{
    double amount = 0;
    if (!ParseTillAmount(text, amount))
        return false;
    try {
        BoExecute(QString::fromLatin1(what),
                  BoSql{insert,
                        QStringLiteral(" values (?, coalesce((select ID from tblTill where LogicalID = ?), 0),"),
                        QStringLiteral("  coalesce((select ID from tblLocation where LogicalID = ?), 0),"),
                        QStringLiteral("  coalesce((select ID from tblClerk where LogicalID = ?), 0), ?") + more +
                            QLatin1Char(')')}
                      .Bind(CoreNow())
                      .Bind(int(till))
                      .Bind(int(location))
                      .Bind(clerk)
                      .Bind(RoundHalfUp(amount * 100)));
        return true;
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("%1 of terminal %2 not stored: %3").arg(QLatin1String(what)).arg(till).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

} // namespace

bool TDatabaseTipsTakings::SaveTipsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount)
{
    // A till's cash tip is a declared tip (type 1), as the cash-up reads it.
    return InsertTillEntry("Cash tip",
                           QStringLiteral("insert into tblTips (DateTime, TillID, LocationID, ClerkID, TipAmount, TipType)"),
                           QStringLiteral(", 1"), locationID, till, clerk, amount);
}

bool TDatabaseTipsTakings::SaveTakingsFromTill(quint16 locationID, quint16 till, qint32 clerk, const QByteArray& amount)
{
    return InsertTillEntry("Takings", QStringLiteral("insert into tblTakings (DateTime, TillID, LocationID, ClerkID, Takings)"),
                           QString(), locationID, till, clerk, amount);
}

} // namespace bv
