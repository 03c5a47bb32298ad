#include "links/till_dispatcher.h"

#include "core/ajl_journal.h"
#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/message_kinds.h"

#include <QDate>
#include <QTime>
#include <cstring>

namespace bv {

namespace {

bool IsCardCode(quint16 code)
{
    return code != 0xF00D && ((code >= 9000 && code <= 10000) || (code >= 0xF000 && code <= 0xF100));
}

bool SalesIntakeOn()
{
    return SystemSettings().SalesIntake != 0;
}

// The sender as sale intake sees it.
TSaleSender SaleSender(const TDispatchContext& ctx)
{
    TSaleSender s;
    s.TerminalID = ctx.Record.Terminal();
    s.TerminalName = ctx.TerminalName;
    s.LocationID = ctx.LocationID;
    s.LocationName = ctx.LocationName;
    s.Route = ctx.Sender;
    return s;
}

} // namespace

TTillDispatcher::TTillDispatcher(TLinksHost& host) : host_(host) {}

// ---- Hand-off ----

void TTillDispatcher::ReceiveTerminalMessage(qint32 PortNum, qint32 TillID, const quint8* Data, qint32 Length,
                                             quint8 SocketNum, const QString& PeerAddr, qint32 SiteID)
{
    // The record holds 275 bytes; a longer message is refused whole rather than stored cut.
    if (Length <= 0 || Length > kProcessMsgSize || !Data) {
        LogShown(QStringLiteral("Message refused, Length %1 (at most %2), Terminal %3")
                     .arg(Length)
                     .arg(kProcessMsgSize)
                     .arg(TillID));
        return;
    }
    auto record = std::make_unique<Process_Struct>();
    record->Length = Length;
    record->PortNum = PortNum;
    record->SocketNum = SocketNum;
    record->TillID = TillID;
    std::memcpy(record->Msg, Data, Length);
    record->PeerAddr = TPeerAddr(PeerAddr);
    record->SiteID = SiteID;
    Process_Struct& r = *record;

    if (r.Msg[0] == TillMsg::SaleBlock)
        LogActivity(QString::number(TickCount()) + QStringLiteral("Push Sale %1 Sale ID %2, RawItems %3, RawItems %4")
                                                   .arg(TillID)
                                                   .arg(r.Word(1))
                                                   .arg(r.Word(3))
                                                   .arg(r.Msg[3]));
    host_.Traffic().Count(r.Word(0), r.Msg[0] == TillMsg::SaleBlock && r.Msg[5] == 0);

    int priority = 0;
    if (r.Msg[0] == TillMsg::FunctionRequest) {
        const quint16 code = r.Word(1);
        priority = code >= 0xF000 && code <= 0xF100 ? 2 : 1;
        if (priority == 2)
            LogActivity(QString::number(TickCount()) + QStringLiteral(" Push CC Msg"));
    }
    if (r.Msg[0] == TillMsg::SaleBlock && !SalesIntakeOn())
        return; // sales intake switched off: dropped unanswered

    KDMStruct entry;
    const bool online = host_.TillsOnline().Find(r.Terminal(), entry);
    if (HandOffImmediate(r, entry, online))
        return;

    TProcessQueue* queue = host_.ProcessQueue();
    if (!queue) {
        LogNoHandler("queued message (links not started)", r);
        return;
    }
    queue->Push(record, priority); // a refused record is freed here
}

// Serves the kinds handled at once; true when the record was consumed.
bool TTillDispatcher::HandOffImmediate(Process_Struct& r, const KDMStruct& entry, bool online)
{
    const TLinkServices& s = host_.Services();
    switch (r.Msg[0]) {
    case TillMsg::Poll:
        if (online) {
            const quint8 reply = ReplyByte::PollAnswer;
            SendReply(r.Terminal(), entry, &reply, 1, SendPriority::Highest);
        }
        return true;
    case TillMsg::StockRequest:
        if (IsDatabaseMode() && !(r.Msg[1] == 10 || r.Msg[1] == 5 || r.Msg[1] == 6 || r.Msg[1] == 7 ||
                                  r.Msg[1] == 8 || r.Msg[1] == 12 || r.Msg[1] == 14 || r.Msg[1] == 16 ||
                                  r.Msg[1] == 17))
            return false; // queued for the dispatcher
        StockKind(r, entry, online);
        return true;
    case TillMsg::ReportRequest:
        if (!IsDatabaseMode())
            return false;
        if (online)
            CallService(s.Requests, "report request", r, [&](IRequestServices& q) { q.ReportRequest(r, entry); });
        return true;
    case TillMsg::ColdBootAnswer:
        ColdBootAnswer(r);
        return true;
    case TillMsg::Snapshot:
    case TillMsg::MemberList:
        if (r.Msg[0] == TillMsg::Snapshot && r.Msg[1] == 8 && r.Msg[2] == 0xFF) {
            if (online)
                CallService(s.Traffic, "snapshot block", r, [&](ITerminalTraffic& t) { t.SnapshotBlock(r, entry); });
        } else if (r.Msg[1] <= 9 && online) {
            CallService(s.Requests, "member list request", r, [&](IRequestServices& q) { q.MemberList(r, entry); });
        }
        return true;
    case TillMsg::FunctionRequest:
        if (!IsCardCode(r.Word(1)))
            return false;
        CallService(s.Payments, "card payment request", r, [&](IPayments& p) { p.StartCardThread(r, entry); });
        return true;
    case TillMsg::PortMessage:
        CallService(s.Traffic, "port message", r, [&](ITerminalTraffic& t) { t.PortMessage(r, entry); });
        return true;
    default:
        return false;
    }
}

// Kind 7 served at once: stock requests, the clerk update and the outside stock node.
void TTillDispatcher::StockKind(Process_Struct& r, const KDMStruct& entry, bool online)
{
    const TLinkServices& s = host_.Services();
    const quint16 terminal = r.Terminal();
    const quint8 code = r.Msg[1];
    if (IsDatabaseMode()) {
        if (code == 10) {
            CallAddTillUpdate(terminal, 12, true, QString(), false);
            CallService(s.UpdateRequests, "Request Updates action", r,
                        [](IUpdateRequests& u) { u.RequestUpdates(); });
        } else if (online) {
            if (code == 5 && r.Length < 8)
                r.Msg[4] = r.Msg[5] = 0;
            if (code == 6 && r.Length < 3)
                std::memset(r.Msg + 2, 0, 4);
            CallService(s.Requests, "stock request", r, [&](IRequestServices& q) { q.StockRequest(r, entry); });
        }
        return;
    }
    if (code == 10) {
        TTerminalFields rec;
        if (host_.Terminals()->Load(terminal, rec)) {
            rec.Counters[12] = 1;
            host_.Terminals()->Store(rec);
        }
    } else if (SystemSettings().OutsideStockSwitch != 0) {
        CallService(s.Requests, "outside stock request", r, [&](IRequestServices& q) { q.OutsideStock(r, entry); });
    }
}

// ---- Dispatcher ----

bool TTillDispatcher::ProcessTillMessage(Process_Struct* record)
{
    if (!record)
        return true;
    Process_Struct& r = *record;
    const quint16 terminal = r.Terminal();
    TDispatchContext ctx{r, {}, {}, 0, {}};
    if (terminal != 0 && (r.Msg[0] == TillMsg::SaleBlock || r.Msg[0] == TillMsg::SaleBufferStatus) &&
        OnLineElsewhere(r))
        return false;
    if (terminal != 0)
        host_.TillsOnline().SetOnline(ctx.Sender, terminal, static_cast<qint16>(r.PortNum), true, r.SocketNum,
                                      r.PeerAddr.ToString(), r.SiteID);

    const TLinkServices& s = host_.Services();
    switch (r.Msg[0]) {
    case TillMsg::TypeZero:
        return CallService(s.Traffic, "type-0 message", r, true, [&](ITerminalTraffic& t) { return t.TypeZero(ctx); });
    case TillMsg::Banquet:
        BanquetMessageReceived(r.TillID, r.Msg, std::min<qint32>(r.Length, kProcessMsgSize));
        return true;
    case TillMsg::Kitchen:
    case TillMsg::Kitchen2:
        CallService(s.KitchenMonitor, "kitchen-monitor message", r, [&](IKitchenMonitor& k) { k.KitchenMessage(r); });
        return true;
    case TillMsg::TableBackup:
        return CallService(s.Traffic, "table backup", r, true, [&](ITerminalTraffic& t) { return t.TableBackup(ctx); });
    case TillMsg::VersionReport:
    case TillMsg::PowerUp:
    case TillMsg::ColdBoot:
    case TillMsg::ColdBootNotify:
        return BootReport(r);
    case TillMsg::NotPrinted:
        return CallService(s.Traffic, "unprinted print job", r, true,
                           [&](ITerminalTraffic& t) { return t.PrintNotPrinted(ctx); });
    default:
        break;
    }

    host_.CheckTerminal(terminal, nullptr, ctx.TerminalName, ctx.LocationID, ctx.LocationName,
                        {.ClearCounter23 = true, .Priority = true});
    return DispatchSecondStage(ctx);
}

bool TTillDispatcher::DispatchSecondStage(TDispatchContext& ctx)
{
    Process_Struct& r = ctx.Record;
    const TLinkServices& s = host_.Services();
    switch (r.Msg[0]) {
    case TillMsg::KitchenSaleNew:
    case TillMsg::KitchenSaleOld:
        return KitchenSaleBlock(r);
    case TillMsg::ScreenData:
        return CallService(s.Traffic, "screen data", r, true, [&](ITerminalTraffic& t) { return t.ScreenData(ctx); });
    case TillMsg::KeypadJournal:
        return KeypadJournalLine(ctx);
    case TillMsg::FunctionRequest:
        return CallService(s.Traffic, "function request", r, true,
                           [&](ITerminalTraffic& t) { return t.FunctionRequest(ctx); });
    case TillMsg::TipsTakings:
        return CallService(s.Traffic, "tips, takings or clock-in", r, true,
                           [&](ITerminalTraffic& t) { return t.TipsTakings(ctx); });
    case TillMsg::SaleBlock:
        return SaleBlock(ctx);
    case TillMsg::Rec90:
        LogShown(QStringLiteral("Rec 90 %1").arg(r.TillID));
        return true;
    case TillMsg::SaleBufferStatus:
        return SaleBufferStatus(ctx);
    case TillMsg::Idle:
        return true;
    default:
        break;
    }
    if (r.Msg[0] == TillMsg::ModuleReport && r.TillID == 0)
        return ModuleReport(r);
    LogShown(QStringLiteral("Unexpected Msg, Msg Type %1, Length %2, Terminal %3")
                 .arg(r.Msg[0])
                 .arg(r.Length)
                 .arg(r.TillID));
    return true;
}

bool TTillDispatcher::KitchenSaleBlock(Process_Struct& r)
{
    const bool flagA = r.Msg[3] & 128;
    const bool flagB = r.Msg[3] & 64;
    const int extra = r.Msg[0] == TillMsg::KitchenSaleNew ? r.Msg[4] : -1;
    const int length = std::min<int>(r.Length, kProcessMsgSize);
    const int count = (length - 8) / 8; // truncating toward zero, as the till counts
    r.Msg[3] = static_cast<quint8>(count & 0xFF);
    r.Msg[4] = static_cast<quint8>((count >> 8) & 0xFF);
    CallService(host_.Services().KitchenMonitor, "kitchen-monitor sale block", r, [&](IKitchenMonitor& k) {
        k.KitchenSale(r.TillID, r.Msg + 1, static_cast<quint8>(count % 256), count < 28, flagA, flagB, extra);
    });
    return true;
}

// The 'Q' goes first; the line is written only when the reply was queued. Until a sale
// has opened the day's journals, the first keypad line opens them, so it is not lost.
bool TTillDispatcher::KeypadJournalLine(TDispatchContext& ctx)
{
    const quint8 reply = ReplyByte::Ack;
    if (!SendReply(ctx.Record.Terminal(), ctx.Sender, &reply, 1))
        return false;
    if (OpenJournals()[0] < 0)
        OpenAJLFiles(QTime::currentTime(), QDate::currentDate(), OpenJournals(), ctx.LocationName, Tables().AJLs);
    if (WriteKeypadJournalLine(ctx.Record.Terminal(), ctx.Record.Msg[1]))
        return true;
    LogActivity(QStringLiteral("Keypad journal line not written, Terminal %1").arg(ctx.Record.TillID));
    return false;
}

void TTillDispatcher::MarkSaleReceived(quint16 terminal, qint32 value)
{
    TTerminalFields rec;
    if (host_.Terminals()->Load(terminal, rec) && rec.TillNum != 0) {
        rec.SaleReceived = value;
        host_.Terminals()->Store(rec);
    }
}

// A till's sales come through the connection it is on line on (its module's device-up
// report, or its own earlier traffic, put it there). Sale traffic that claims it from
// another connection is refused, and the till's route stays as it is.
bool TTillDispatcher::OnLineElsewhere(const Process_Struct& r)
{
    KDMStruct online;
    if (!host_.TillsOnline().Find(r.Terminal(), online))
        return false;
    const QString peer = r.PeerAddr.ToString();
    if (online.PortNum == r.PortNum && online.Ethernet.Host == peer && online.Ethernet.Port == r.SocketNum)
        return false;
    LogActivity(QStringLiteral("Sale traffic refused, Msg Type %1, Terminal %2 is on line on Port %3 %4 %5, sent on Port %6 %7 %8")
                    .arg(r.Msg[0])
                    .arg(r.Terminal())
                    .arg(online.PortNum)
                    .arg(online.Ethernet.Host)
                    .arg(online.Ethernet.Port)
                    .arg(r.PortNum)
                    .arg(peer)
                    .arg(r.SocketNum));
    return true;
}

bool TTillDispatcher::SaleBlock(TDispatchContext& ctx)
{
    Process_Struct& r = ctx.Record;
    MarkSaleReceived(r.Terminal(), 1);
    if (!SalesIntakeOn())
        return true;
    try {
        // Never acknowledged unless stored: without sale intake the block is refused.
        return CallService(host_.Services().SaleIntake, "sale block", r, false,
                           [&](ISaleIntake& intake) { return intake.HandleSaleBlock(r, SaleSender(ctx)); });
    } catch (const std::exception&) {
        LogActivity(QStringLiteral("Exception in Store Sales %1").arg(TickCount()));
        return true;
    }
}

bool TTillDispatcher::SaleBufferStatus(TDispatchContext& ctx)
{
    Process_Struct& r = ctx.Record;
    if (r.Msg[1] != 0) {
        LogActivity(QStringLiteral("%1 Still has sale, To %2").arg(TickCount()).arg(r.TillID));
        return true;
    }
    ISaleIntake* intake = host_.Services().SaleIntake;
    if (!intake) {
        LogNoHandler("sale-buffer status", r);
        return true;
    }
    const auto till = r.TillID;
    const quint16 terminal = r.Terminal();
    intake->RecoverLostSaleThen(SaleSender(ctx), [this, till, terminal](bool cleared) {
        if (cleared) {
            LogActivity(QStringLiteral("%1 Cleared sale buffer, Terminal %2").arg(TickCount()).arg(till));
            MarkSaleReceived(terminal, 0);
        } else {
            LogActivity(QStringLiteral("%1 Failed: Clearing sale buffer, Terminal %2").arg(TickCount()).arg(till));
        }
    });
    return true;
}

// An interface module on line (type 9 from terminal 0).
bool TTillDispatcher::ModuleReport(Process_Struct& r)
{
    if (r.Msg[3] == 0) {
        KDMStruct module;
        module.PortNum = static_cast<qint16>(r.PortNum);
        module.Check_Sale = 1;
        module.Ethernet.Host = r.PeerAddr.ToString();
        module.Ethernet.Port = r.SocketNum;
        module.Ethernet.SiteID = r.SiteID;
        const quint8 reply[2] = {ReplyByte::ModuleAccepted, 1};
        SendReply(0, module, reply, 2);
    }
    const QString version = QString::number(r.Word(1) * 0.01, 'f', 2);
    const QString peer = r.PeerAddr.ToString();
    if (!peer.isEmpty())
        LogShown(QStringLiteral("online, ECM Vemranet v") + version + QStringLiteral(", IP: ") + peer);
    else
        LogShown(QStringLiteral("online, ICM Vemranet v") + version);
    return true;
}

} // namespace bv
