// Tips, takings and clock-in ('H'), type 0 and table backups ('3'); the traffic the screen
// links serve later.

#include "links/terminal_requests.h"

#include "core/activity_log.h"
#include "core/dates.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/till_update_kinds.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/local_tables.h"
#include "links/message_kinds.h"
#include "links/mirror_link.h"
#include "links/send_queue.h"
#include "links/terminal_texts.h"
#include "platform/text8.h"

#include <cstring>

namespace bv {

namespace {

constexpr int kTipClerkAt = 35;
constexpr int kTipTextEnd = 35; // the text runs from byte 3 to the clerk id at most

} // namespace

TTerminalRequests::TTerminalRequests(TLinksHost& host) : host_(host) {}

// A part of a till's screen picture: the header (block 0) or a block of 62 words; each one
// drawn whole is acknowledged.
void TTerminalRequests::SnapshotBlock(const Process_Struct& m, const KDMStruct& entry)
{
    ISnapshotWindows* windows = host_.Services().SnapshotWindows;
    if (!windows) {
        LogNoHandler("snapshot block", m);
        return;
    }
    constexpr int kHeaderEnd = 1 + 11;    // the type byte, then the header
    constexpr int kBlockEnd = 1 + 4 + 248; // the type byte, then 4 bytes and 62 words
    const int length = std::clamp<int>(m.Length, 0, kProcessMsgSize);
    const quint16 block = length >= 5 ? m.Word(3) : 0;
    if (length < (block == 0 ? kHeaderEnd : kBlockEnd)) {
        LogActivity(QStringLiteral("Snapshot block too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        return;
    }
    bool drawn = true;
    if (block == 0)
        windows->ShowHeader(m.TillID, m.Word(7), m.Word(9), m.Msg[11], m.Word(5));
    else
        drawn = windows->DrawBlock(m.TillID, block, m.Msg + 5);
    if (drawn) {
        static const quint8 ack[] = {0x81, 0x08};
        PushMsgToQueue(SendType::Reply, 0, 0, m.Terminal(), 2, ack, &entry, 1, 12);
    }
}

// A copy of a watched till's screen: shown here, passed to the workstation that watches it,
// or mirrored to another till, by the till's snoop mode.
bool TTerminalRequests::ScreenData(TDispatchContext& ctx)
{
    const Process_Struct& m = ctx.Record;
    const quint16 till = m.Terminal();
    const int length = std::clamp<int>(m.Length, 0, kProcessMsgSize);
    TillStruct* record = nullptr;
    FindTerminalRecord(record, till, Tables().Terminals);
    if (!IsDatabaseMode() && record && record->Number != 0 && record->Snoop == 0) {
        TovalexRemove(till);
        return true;
    }
    TActiveTills& online = host_.TillsOnline();
    const qint32 mode = ctx.Sender.SnoopMode;
    if (mode == 0) {
        if (length < 1 || !TovalexDisplay(till, quint16(length - 1), m.Msg + 1))
            return true;
        const QString caption = IsDatabaseMode() ? QString::number(m.TillID)
                                : record      ? ReadField(record->Name).trimmed()
                                              : QString();
        const int type = record ? record->Type : 1;
        if (ISnoopPanels* panels = host_.Services().SnoopPanels)
            panels->ShowSnoopPanel(till, type, caption);
        else
            LogNoHandler("keypad snoop panel", m);
        return true;
    }
    // The destination is gone: the till stops being routed there.
    auto clearMode = [&] {
        online.Modify(till, [](KDMStruct& e) { e.SnoopMode = 0; });
        if (IsDatabaseMode())
            CallSetTillUpdate2(till, TillUpdateKind::Snoop, QStringLiteral("0"), true);
    };
    if (mode == 1) {
        TMirrorLink* link = MirrorLink();
        if (!link || !link->SendScreen(m))
            clearMode(); // no workstation connection is registered for the till here
        return true;
    }
    KDMStruct mirror;
    if (online.Find(quint16(mode & 0xFFFF), mirror))
        PushMsgToQueue(SendType::Reply, 0, 0, mirror.TillNum, length, m.Msg, &mirror, 1, 1);
    else
        clearMode();
    return true;
}

// A print job for another terminal's printer that could not be printed there (bytes 1-2 the
// printer terminal, 4 its port, the job from 5): to the printer's backup, the terminal of the
// secondary printer of that port, when it is on line; else to the printer error window.
bool TTerminalRequests::PrintNotPrinted(TDispatchContext& ctx)
{
    const Process_Struct& m = ctx.Record;
    const int length = std::clamp<int>(m.Length, 0, kProcessMsgSize);
    if (length < 5) {
        LogActivity(QStringLiteral("Unprinted print job too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        return true;
    }
    if (RedirectPrintJob(host_.TillsOnline(), m.Msg, length))
        return true;
    // The window reads the request block: the till id, then the message; the mode (the
    // message's type) tells it from a port's piece.
    QByteArray block(reinterpret_cast<const char*>(&m.TillID), 4);
    block.append(reinterpret_cast<const char*>(m.Msg), length);
    StartRequest({.What = TTillRequest::PrinterError, .Till = m.Terminal(), .Mode = TillMsg::NotPrinted, .Text = block,
                  .Entry = ctx.Sender});
    return true;
}

// ---- Tips, takings and clock-in ----

bool TTerminalRequests::TipsTakings(TDispatchContext& ctx)
{
    const Process_Struct& m = ctx.Record;
    const quint16 till = m.Terminal();
    if (!Ack(ctx, 0))
        return false;
    const int length = std::min<int>(m.Length, kProcessMsgSize);
    const quint16 sub = length >= 3 ? m.Word(1) : 0xFFFF;
    // Fields past the end of a short message are not read: such a request is invalid.
    const bool whole = length >= kTipClerkAt + 4;
    const QByteArray body(reinterpret_cast<const char*>(m.Msg + 3), std::max(0, std::min(length, kTipTextEnd) - 3));
    const QByteArray text = body.left(body.indexOf('\0') < 0 ? body.size() : body.indexOf('\0'));
    qint32 clerk = 0;
    if (whole)
        std::memcpy(&clerk, m.Msg + kTipClerkAt, 4);
    if (!whole && sub <= 2)
        LogActivity(QStringLiteral("Tips message too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));

    TActiveTills& online = host_.TillsOnline();
    ITipsTakings* store = host_.Services().TipsTakings;
    switch (sub) {
    case 0:
        if (whole && !store) {
            LogNoHandler("cash tip", m);
        } else if (!whole || !store->SaveTipsFromTill(ctx.LocationID, till, clerk, text)) {
            SendPagerMessage(online, till, "Invalid Cash Tip Entered. Action aborted!");
        } else {
            SendTerminalTextLine(online, till, 1, quint32(clerk), "Enter Takings?", 1);
        }
        return true;
    case 1: {
        if (whole && !store) {
            LogNoHandler("takings", m);
            return true;
        }
        if (!whole || !store->SaveTakingsFromTill(ctx.LocationID, till, clerk, text)) {
            SendPagerMessage(online, till, "Invalid Takings Entered. Action aborted!");
            return true;
        }
        const QDateTime now = CoreNow();
        SendPagerMessage(online, till, "Successful");
        if (ISaleIntake* intake = host_.Services().SaleIntake)
            intake->AppendClockRecord(0, now, quint16(clerk));
        else
            LogNoHandler("clock record", m);
        SendPagerMessage(online, till, QByteArray());
        TTillRequest report{.What = TTillRequest::ConsolidatedReport, .Till = till, .A = clerk, .Entry = ctx.Sender};
        StartRequest(report);
        return true;
    }
    case 2: {
        if (!whole) {
            SendPagerMessage(online, till, "Invalid clerk!");
            return true;
        }
        const qint32 job = RequestNumber(text);
        if (IsDatabaseMode()) {
            IDatabaseTillRequests* objects = host_.Services().DatabaseRequests;
            if (!objects) {
                LogNoHandler("database-mode clock-in", m);
                return true;
            }
            const QString answer = objects->ClockIn(clerk, m.TillID, job, CoreNow());
            if (!answer.isEmpty()) {
                SendPrinterLine(till, ctx.Sender, ToWin1252(answer));
                SendTextMessage(till, ctx.Sender, 1, 1, kTextDisplay, "1234567890123456789012345678901234567890");
            }
            RequestPendingTillUpdates();
            return true;
        }
        ISaleIntake* intake = host_.Services().SaleIntake;
        const int result = intake ? intake->InsertClerkClockData(0, job, CoreNow(), quint16(clerk), ctx.LocationID, m.TillID)
                                  : -1;
        if (result < 0) {
            if (!intake)
                LogNoHandler("clerk clock data", m);
        } else if (result == 0) {
            SendPagerMessage(online, till, "Successful");
        } else if (result == 1) {
            SendPagerMessage(online, till, "Already clocked in!");
            LogActivity(QStringLiteral("Already clocked in, clerk %1").arg(clerk));
        } else {
            SendPagerMessage(online, till, "Invalid clerk!");
            LogActivity(QStringLiteral("Invalid clerk, clerk %1").arg(clerk));
        }
        return true;
    }
    default:
        return true;
    }
}

// ---- Type 0 ----

bool TTerminalRequests::TypeZero(TDispatchContext& ctx)
{
    Process_Struct& m = ctx.Record;
    const TLinkServices& s = host_.Services();
    if (m.Length < 4) {
        LogActivity(QStringLiteral("Type 0 message too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        return true;
    }
    const quint16 destination = m.Word(1);
    const quint8 sub = m.Msg[3];
    if (sub == 'D') {
        CallService(s.Requests, "remote print job", m, [&](IRequestServices& q) { q.PrintJob(ctx); });
    } else if (sub == '4') {
        CallService(s.Payments, "EFTPOS-link frame", m, [&](IPayments& p) { p.EftposFrame(ctx); });
    } else if (destination > 255) {
        LogActivity(QStringLiteral("Redirect Table Msg# %1, From %2, To %3").arg(sub).arg(m.TillID).arg(destination));
        if (m.Length > 256) // more than one message holds: refused, never sent cut
            LogActivity(QStringLiteral("Redirect refused, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        else
            BounceMessage(host_.TillsOnline(), m.Terminal(), m.Msg, m.Length, ctx.Sender);
    } else if (sub == '5' || sub == '=' || sub == '>' || sub == 'n' || sub == 'o' || sub == 'q') {
        CallService(s.Requests, "table request", m, [&](IRequestServices& q) { q.TableRequest(sub, ctx); });
    }
    return true;
}

// ---- Table backup ----

bool TTerminalRequests::TableBackup(TDispatchContext& ctx)
{
    const Process_Struct& m = ctx.Record;
    TillStruct* record = nullptr;
    if (!FindTerminalRecord(record, m.Terminal(), Tables().Terminals))
        return true;
    if (m.Length < 8) {
        LogActivity(QStringLiteral("Table backup too short, Length %1, Terminal %2").arg(m.Length).arg(m.TillID));
        return true;
    }
    IDatabaseTillRequests* objects = IsDatabaseMode() ? host_.Services().DatabaseRequests : nullptr;
    if (IsDatabaseMode() && !objects) {
        LogNoHandler("database-mode table backup", m);
        return true;
    }
    const int length = std::min<int>(m.Length, kProcessMsgSize);
    const quint16 order = m.Word(6);
    const int groups = (length - 8) / 8;
    QByteArray message("nQ\xFF\0\0", 5);
    message.append(reinterpret_cast<const char*>(m.Msg + 8), groups * 8);

    // The same rows in the local store (file mode) or the till message queue (database mode).
    TLocalTables tables(LocalStore);
    if (order == 1) {
        const quint8 next = quint8((record->TableBackupProfile + 1) % 100);
        const bool cleared = objects ? objects->DeleteTableBackup(m.TillID, next + 1)
                                     : tables.DeleteTableBackup(m.TillID, next + 1);
        if (!cleared) {
            LogActivity(QStringLiteral("Table backup not stored, Terminal %1").arg(m.TillID));
            return true;
        }
        record->TableBackupProfile = next;
        StoreTerminal(record);
    }
    const int profile = record->TableBackupProfile + 1;
    const bool stored = objects ? objects->InsertTableBackup(CoreNow(), m.TillID, order, profile, message)
                                : tables.InsertTableBackup(CoreNow(), m.TillID, order, profile, message);
    if (!stored)
        LogActivity(QStringLiteral("Table backup not stored, Terminal %1").arg(m.TillID));
    return true;
}

} // namespace bv
