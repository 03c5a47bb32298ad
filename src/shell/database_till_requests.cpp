#include "shell/database_till_requests.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/till_update_kinds.h"
#include "links/message_kinds.h"
#include "links/terminal_requests.h"
#include "links/terminal_texts.h"
#include "objects/sales/clerk_clock.h"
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

// The till's list printout, through the request services.
void PrintList(TTillRequest::Kind kind, const TDispatchContext& m)
{
    const TTillRequest request{.What = kind, .Till = m.Record.Terminal(), .Entry = m.Sender};
    if (IRequestServices* requests = Services().Get<IRequestServices>())
        requests->StartRequest(request);
    else
        LogNoHandler(TillRequestName(kind), request.Till);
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
        case FunctionCode::KeypadAssignment: LogNoHandler("database-mode keypad assignment", message.Record); return;
        case FunctionCode::PrinterAssignment: LogNoHandler("database-mode printer assignment", message.Record); return;
        default: LogNoHandler("database-mode set-up request", message.Record); return;
        }
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Set-up request %1 of terminal %2 failed: %3")
                        .arg(code, 4, 16, QLatin1Char('0'))
                        .arg(message.Record.TillID)
                        .arg(QString::fromUtf8(e.what())));
    }
}

} // namespace bv
