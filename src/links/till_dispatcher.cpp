#include "links/till_dispatcher.h"

#include "core/ajl_journal.h"
#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/till_update_kinds.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/message_kinds.h"

#include <QDate>
#include <QTime>
#include <cstring>
#include <type_traits>

namespace bv {

namespace {

bool IsCardCode(quint16 code)
{
    using namespace FunctionCode;
    return code != BalanceEnquiry &&
           ((code >= CardFirst && code <= CardLast) || (code >= CardPriorityFirst && code <= CardPriorityLast));
}

// Stock kinds served at the hand-off; in database mode the others are queued.
bool StockAtOnce(const Process_Struct& r)
{
    const quint8 code = r.Msg[1];
    return !IsDatabaseMode() || code == 10 || code == 5 || code == 6 || code == 7 || code == 8 || code == 12 ||
           code == 14 || code == 16 || code == 17;
}

bool DatabaseMode(const Process_Struct&)
{
    return IsDatabaseMode();
}

bool CardPayment(const Process_Struct& r)
{
    return IsCardCode(r.Word(1));
}

bool FromModule(const Process_Struct& r)
{
    return r.TillID == 0;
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
        priority = code >= FunctionCode::CardPriorityFirst && code <= FunctionCode::CardPriorityLast ? 2 : 1;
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

// The routing of every kind. Within a stage the first row of the kind that applies serves it.
const TTillDispatcher::TRoute* TTillDispatcher::FindRoute(const Process_Struct& r, TStage stage)
{
    using T = TTillDispatcher;
    using S = TLinkServices;
    constexpr TStage HandOff = TStage::HandOff, First = TStage::First, Second = TStage::Second;
    constexpr bool OnLine = true;
    constexpr bool Any = false;
    static const TRoute routes[] = {
        // kind                    stage    applies when   on line  what                          served by
        {TillMsg::Poll,            HandOff, nullptr,       OnLine, "poll",                        &T::PollAnswer},
        {TillMsg::StockRequest,    HandOff, StockAtOnce,   Any,    "stock request",               &T::StockKind},
        {TillMsg::ReportRequest,   HandOff, DatabaseMode,  OnLine, "report request",
         &T::Serve<&S::Requests, &IRequestServices::ReportRequest>},
        {TillMsg::ColdBootAnswer,  HandOff, nullptr,       Any,    "cold-boot answer",            &T::ColdBootAnswerStep},
        {TillMsg::Snapshot,        HandOff, nullptr,       OnLine, "snapshot or member list",     &T::SnapshotOrMemberList},
        {TillMsg::MemberList,      HandOff, nullptr,       OnLine, "member list request",         &T::SnapshotOrMemberList},
        {TillMsg::FunctionRequest, HandOff, CardPayment,   Any,    "card payment request",  &T::CardPaymentStep},
        {TillMsg::PortMessage,     HandOff, nullptr,       Any,    "port message",
         &T::Serve<&S::Traffic, &ITerminalTraffic::PortMessage>},

        {TillMsg::TypeZero,        First,   nullptr,       Any,    "type-0 message",
         &T::Serve<&S::Traffic, &ITerminalTraffic::TypeZero>},
        {TillMsg::Banquet,         First,   nullptr,       Any,    "banquet message",             &T::BanquetMessage},
        {TillMsg::Kitchen,         First,   nullptr,       Any,    "kitchen-monitor message",
         &T::Serve<&S::KitchenMonitor, &IKitchenMonitor::KitchenMessage>},
        {TillMsg::Kitchen2,        First,   nullptr,       Any,    "kitchen-monitor message",
         &T::Serve<&S::KitchenMonitor, &IKitchenMonitor::KitchenMessage>},
        {TillMsg::TableBackup,     First,   nullptr,       Any,    "table backup",
         &T::Serve<&S::Traffic, &ITerminalTraffic::TableBackup>},
        {TillMsg::VersionReport,   First,   nullptr,       Any,    "version report",              &T::BootReportStep},
        {TillMsg::PowerUp,         First,   nullptr,       Any,    "power up",                    &T::BootReportStep},
        {TillMsg::ColdBoot,        First,   nullptr,       Any,    "cold boot",                   &T::BootReportStep},
        {TillMsg::ColdBootNotify,  First,   nullptr,       Any,    "cold boot",                   &T::BootReportStep},
        {TillMsg::NotPrinted,      First,   nullptr,       Any,    "unprinted print job",
         &T::Serve<&S::Traffic, &ITerminalTraffic::PrintNotPrinted>},

        {TillMsg::KitchenSaleNew,  Second,  nullptr,       Any,    "kitchen-monitor sale block",  &T::KitchenSaleBlock},
        {TillMsg::KitchenSaleOld,  Second,  nullptr,       Any,    "kitchen-monitor sale block",  &T::KitchenSaleBlock},
        {TillMsg::ScreenData,      Second,  nullptr,       Any,    "screen data",
         &T::Serve<&S::Traffic, &ITerminalTraffic::ScreenData>},
        {TillMsg::KeypadJournal,   Second,  nullptr,       Any,    "keypad journal line",         &T::KeypadJournalLine},
        {TillMsg::FunctionRequest, Second,  nullptr,       Any,    "function request",
         &T::Serve<&S::Traffic, &ITerminalTraffic::FunctionRequest>},
        {TillMsg::TipsTakings,     Second,  nullptr,       Any,    "tips, takings or clock-in",
         &T::Serve<&S::Traffic, &ITerminalTraffic::TipsTakings>},
        {TillMsg::SaleBlock,       Second,  nullptr,       Any,    "sale block",                  &T::SaleBlock},
        {TillMsg::Rec90,           Second,  nullptr,       Any,    "rec 90",                      &T::Rec90},
        {TillMsg::SaleBufferStatus, Second, nullptr,       Any,    "sale-buffer status",          &T::SaleBufferStatus},
        {TillMsg::Idle,            Second,  nullptr,       Any,    "idle",                        &T::Idle},
        {TillMsg::ModuleReport,    Second,  FromModule,    Any,    "module report",               &T::ModuleReport},
    };
    for (const TRoute& route : routes)
        if (route.Kind == r.Msg[0] && route.Stage == stage && (!route.When || route.When(r)))
            return &route;
    return nullptr;
}

template <auto Service, auto Call>
bool TTillDispatcher::Serve(const TRoute& route, TDispatchContext& ctx, bool)
{
    auto* service = host_.Services().*Service;
    using I = std::remove_pointer_t<decltype(service)>;
    if (!service) {
        LogNoHandler(route.What, ctx.Record);
        return true;
    }
    if constexpr (std::is_invocable_v<decltype(Call), I&, TDispatchContext&>) {
        return (service->*Call)(ctx);
    } else if constexpr (std::is_invocable_v<decltype(Call), I&, const Process_Struct&, const KDMStruct&>) {
        (service->*Call)(ctx.Record, ctx.Sender);
        return true;
    } else {
        (service->*Call)(ctx.Record);
        return true;
    }
}

// Serves the kinds handled at once; true when the record was consumed.
bool TTillDispatcher::HandOffImmediate(Process_Struct& r, const KDMStruct& entry, bool online)
{
    const TRoute* route = FindRoute(r, TStage::HandOff);
    if (!route)
        return false; // queued for the dispatcher
    if (route->NeedsOnLine && !online)
        return true;
    TDispatchContext ctx{r, entry, {}, 0, {}};
    (this->*route->Serve)(*route, ctx, online);
    return true;
}

bool TTillDispatcher::PollAnswer(const TRoute&, TDispatchContext& ctx, bool)
{
    const quint8 reply = ReplyByte::PollAnswer;
    SendReply(ctx.Record.Terminal(), ctx.Sender, &reply, 1, SendPriority::Highest);
    return true;
}

// 1 with 08 FF: a screen snapshot block; 1 and '1' up to 9: the member list.
bool TTillDispatcher::SnapshotOrMemberList(const TRoute&, TDispatchContext& ctx, bool)
{
    const Process_Struct& r = ctx.Record;
    const TLinkServices& s = host_.Services();
    if (r.Msg[0] == TillMsg::Snapshot && r.Msg[1] == 8 && r.Msg[2] == 0xFF)
        CallService(s.Traffic, "snapshot block", r, [&](ITerminalTraffic& t) { t.SnapshotBlock(r, ctx.Sender); });
    else if (r.Msg[1] <= 9)
        CallService(s.Requests, "member list request", r, [&](IRequestServices& q) { q.MemberList(r, ctx.Sender); });
    return true;
}

// A card request marks its till on line on the link it spoke on; the payment thread answers
// through that route.
bool TTillDispatcher::CardPaymentStep(const TRoute& route, TDispatchContext& ctx, bool online)
{
    Process_Struct& r = ctx.Record;
    if (r.Terminal() != 0)
        host_.TillsOnline().SetOnline(ctx.Sender, r.Terminal(), static_cast<qint16>(r.PortNum), true, r.SocketNum,
                                      r.PeerAddr.ToString(), r.SiteID);
    return Serve<&TLinkServices::Payments, &IPayments::StartCardThread>(route, ctx, online);
}

bool TTillDispatcher::ColdBootAnswerStep(const TRoute&, TDispatchContext& ctx, bool)
{
    ColdBootAnswer(ctx.Record);
    return true;
}

// Kind 7 served at once: stock requests, the clerk update and the outside stock node.
bool TTillDispatcher::StockKind(const TRoute&, TDispatchContext& ctx, bool online)
{
    Process_Struct& r = ctx.Record;
    const KDMStruct& entry = ctx.Sender;
    const TLinkServices& s = host_.Services();
    const quint16 terminal = r.Terminal();
    const quint8 code = r.Msg[1];
    if (IsDatabaseMode()) {
        if (code == 10) {
            CallAddTillUpdate(terminal, TillUpdateKind::Clerks, true, QString(), false);
            CallService(s.UpdateRequests, "Request Updates action", r,
                        [](IUpdateRequests& u) { u.RequestUpdates(); });
        } else if (online) {
            if (code == 5 && r.Length < 8)
                r.Msg[4] = r.Msg[5] = 0;
            if (code == 6 && r.Length < 3)
                std::memset(r.Msg + 2, 0, 4);
            CallService(s.Requests, "stock request", r, [&](IRequestServices& q) { q.StockRequest(r, entry); });
        }
        return true;
    }
    if (code == 10) {
        TTerminalFields rec;
        if (host_.Terminals()->Load(terminal, rec)) {
            rec.Counters[kFlagClerks] = 1;
            host_.Terminals()->Store(rec);
        }
    } else if (SystemSettings().OutsideStockSwitch != 0) {
        CallService(s.Requests, "outside stock request", r, [&](IRequestServices& q) { q.OutsideStock(r, entry); });
    }
    return true;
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

    if (const TRoute* route = FindRoute(r, TStage::First))
        return (this->*route->Serve)(*route, ctx, true);

    host_.CheckTerminal(terminal, nullptr, ctx.TerminalName, ctx.LocationID, ctx.LocationName,
                        {.ClearCounter23 = true, .Priority = true});
    return DispatchSecondStage(ctx);
}

bool TTillDispatcher::DispatchSecondStage(TDispatchContext& ctx)
{
    Process_Struct& r = ctx.Record;
    if (const TRoute* route = FindRoute(r, TStage::Second))
        return (this->*route->Serve)(*route, ctx, true);
    LogShown(QStringLiteral("Unexpected Msg, Msg Type %1, Length %2, Terminal %3")
                 .arg(r.Msg[0])
                 .arg(r.Length)
                 .arg(r.TillID));
    return true;
}

bool TTillDispatcher::BanquetMessage(const TRoute&, TDispatchContext& ctx, bool)
{
    const Process_Struct& r = ctx.Record;
    BanquetMessageReceived(r.TillID, r.Msg, std::min<qint32>(r.Length, kProcessMsgSize));
    return true;
}

bool TTillDispatcher::BootReportStep(const TRoute&, TDispatchContext& ctx, bool)
{
    return BootReport(ctx.Record);
}

bool TTillDispatcher::Rec90(const TRoute&, TDispatchContext& ctx, bool)
{
    LogShown(QStringLiteral("Rec 90 %1").arg(ctx.Record.TillID));
    return true;
}

bool TTillDispatcher::Idle(const TRoute&, TDispatchContext&, bool)
{
    return true;
}

bool TTillDispatcher::KitchenSaleBlock(const TRoute& route, TDispatchContext& ctx, bool)
{
    Process_Struct& r = ctx.Record;
    const bool flagA = r.Msg[3] & 128;
    const bool flagB = r.Msg[3] & 64;
    const int extra = r.Msg[0] == TillMsg::KitchenSaleNew ? r.Msg[4] : -1;
    const int length = std::min<int>(r.Length, kProcessMsgSize);
    const int count = (length - 8) / 8; // truncating toward zero, as the till counts
    r.Msg[3] = static_cast<quint8>(count & 0xFF);
    r.Msg[4] = static_cast<quint8>((count >> 8) & 0xFF);
    CallService(host_.Services().KitchenMonitor, route.What, r, [&](IKitchenMonitor& k) {
        k.KitchenSale(r.TillID, r.Msg + 1, static_cast<quint8>(count % 256), count < 28, flagA, flagB, extra);
    });
    return true;
}

// The 'Q' goes first; the line is written only when the reply was queued. Until a sale
// has opened the day's journals, the first keypad line opens them, so it is not lost.
bool TTillDispatcher::KeypadJournalLine(const TRoute&, TDispatchContext& ctx, bool)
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
    // Written through (and flushed) only when it changes, not for every block of every sale.
    if (host_.Terminals()->Load(terminal, rec) && rec.TillNum != 0 && rec.SaleReceived != value) {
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

bool TTillDispatcher::SaleBlock(const TRoute& route, TDispatchContext& ctx, bool)
{
    Process_Struct& r = ctx.Record;
    MarkSaleReceived(r.Terminal(), 1);
    if (!SalesIntakeOn())
        return true;
    try {
        // Never acknowledged unless stored: without sale intake the block is refused.
        return CallService(host_.Services().SaleIntake, route.What, r, false,
                           [&](ISaleIntake& intake) { return intake.HandleSaleBlock(r, SaleSender(ctx)); });
    } catch (const std::exception&) {
        LogActivity(QStringLiteral("Exception in Store Sales %1").arg(TickCount()));
        return true;
    }
}

bool TTillDispatcher::SaleBufferStatus(const TRoute& route, TDispatchContext& ctx, bool)
{
    Process_Struct& r = ctx.Record;
    if (r.Msg[1] != 0) {
        LogActivity(QStringLiteral("%1 Still has sale, To %2").arg(TickCount()).arg(r.TillID));
        return true;
    }
    ISaleIntake* intake = host_.Services().SaleIntake;
    if (!intake) {
        LogNoHandler(route.What, r);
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
bool TTillDispatcher::ModuleReport(const TRoute&, TDispatchContext& ctx, bool)
{
    const Process_Struct& r = ctx.Record;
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
