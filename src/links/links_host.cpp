#include "links/links_host.h"

#include "core/activity_log.h"
#include "links/link_log.h"
#include "links/site_link.h"
#include "platform/exception.h"
#include "core/module_libraries.h"
#include "core/registry_helpers.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>

namespace bv {

namespace {

bool IsCardCode(quint16 code)
{
    return code != 0xF00D && ((code >= 9000 && code <= 10000) || (code >= 0xF000 && code <= 0xF100));
}

} // namespace

TLinksHost::TLinksHost(QObject* parent)
    : QObject(parent), memoryTable_(std::make_unique<TMemoryTerminalTable>())
{
    Terminals = memoryTable_.get();
    TillsOnline.SetLastKnown(&LastKnownTills);
    TActiveTillsHooks hooks;
    hooks.HasTerminalRecord = [this](quint16 n) {
        TTerminalFields r;
        return Terminals && Terminals->Load(n, r) && r.TillNum != 0;
    };
    hooks.AddDefaultTerminalRecord = [this](quint16 n) {
        if (Terminals)
            Terminals->Store(Terminals->Defaults(n));
    };
    hooks.SendInfoRequest = [](quint16 n, const KDMStruct& entry) { SendInfoRequest(n, &entry, 1); };
    hooks.MatchSiteID = [this] { return Sends.EthernetMode.load() == 2; };
    hooks.ReportDataPacket = [this](const QString& packet) {
        if (DatabaseMode() && Services.TillOnlinePacket)
            Services.TillOnlinePacket(packet);
    };
    hooks.Changed = [this] {
        QMetaObject::invokeMethod(this, [this] { ShowTerminalsOnline(); }, Qt::QueuedConnection);
    };
    TillsOnline.SetHooks(hooks);
    Sends.DatabaseMode = [this] { return DatabaseMode(); };

    // The data-access and banquet modules; each call does nothing while its library is absent.
    Services.AddTillUpdate = [](quint16 till, int kind, bool priority, const QString& data) {
        CallAddTillUpdate(till, kind, priority, data, false);
    };
    Services.SetTillUpdate2 = [](quint16 till, int kind, const QString& data, bool priority) {
        CallSetTillUpdate2(till, kind, data, priority);
    };
    Services.FinishUpdateRequest = [](quint32 dbTag, bool done) {
        CallUpdateClose2(static_cast<int32_t>(dbTag), done ? 1 : 0);
    };
    Services.RequestPendingTillUpdates = [] { bv::RequestPendingTillUpdates(); };
    Services.TillInformationSet = [](quint16 till, const QStringList& texts) { CallTillInformationSet(till, texts); };
    Services.TillOnlinePacket = [](const QString& packet) { CallXMLTillOnline(packet); };
    Services.BanquetTillNotify = [](quint16 till) { BanquetTillNotify(till, true); };
    Services.BanquetMessage = [](TDispatchContext& ctx) {
        BanquetMessageReceived(ctx.Record.TillID, ctx.Record.Msg, std::min<qint32>(ctx.Record.Length, kProcessMsgSize));
        return true;
    };
    Sends.RefreshPortWindow = [this](int slot) {
        QMetaObject::invokeMethod(this, [this, slot] { UpdatePortStatus(slot); }, Qt::QueuedConnection);
    };
}

TLinksHost::~TLinksHost()
{
    Stop();
}

TLinksOptions TLinksHost::ReadOptions()
{
    TLinksOptions o;
    const QString& key = SystemSettingsKey();
    o.EthernetMode = RegReadInteger(QStringLiteral("SystemSupportECMs"), key, RegistryHive::Machine, 1);
    o.SiteLinkPort =
        static_cast<quint16>(RegReadInteger(QStringLiteral("SiteLinkPort"), key, RegistryHive::Machine, 8885));
    const QString bind = RegReadString(QStringLiteral("LinkBindAddress"), key, RegistryHive::Machine);
    if (!bind.isEmpty() && !o.BindAddress.setAddress(bind)) {
        LogShown(QStringLiteral("LinkBindAddress \"%1\" is not an address, using 0.0.0.0").arg(bind));
        o.BindAddress = QHostAddress::AnyIPv4;
    }
    const QString peers = RegReadString(QStringLiteral("LinkAllowedPeers"), key, RegistryHive::Machine);
    if (!peers.isEmpty())
        o.AllowedPeers = peers;
    return o;
}

bool TLinksHost::Start(const TLinksOptions& options)
{
    options_ = options;
    Sends.EthernetMode = options.EthernetMode;
    Peers.SetAllowed(options.AllowedPeers);
    if (Sends.EthernetSlotIndex() < 0)
        Sends.SetEthernetSlot(options.EthernetSlot);
    SetSendQueue(&Sends);

    if (!ProcessMsgThread)
        ProcessMsgThread =
            std::make_unique<TThreadProcessMsg>([this](Process_Struct* r) { return ProcessTillMessage(r); });
    if (options.RunProcessThread)
        ProcessMsgThread->Resume();

    if (!Timer2) {
        Timer2 = new QTimer(this);
        Timer2->setInterval(options.Timer2Interval);
        connect(Timer2, &QTimer::timeout, this, &TLinksHost::Timer2Timer);
        Timer2->start();
    }

    bool ok = true;
    if (!WTCPIPServer) {
        WTCPIPServer = new QTcpServer(this);
        connect(WTCPIPServer, &QTcpServer::newConnection, this, &TLinksHost::WTCPIPServerNewConnection);
        connect(WTCPIPServer, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
            LogShown(QStringLiteral("Server exception occured: QTcpServer: ") + WTCPIPServer->errorString());
        });
        if (!WTCPIPServer->listen(options.BindAddress, options.SiteLinkPort)) {
            LogShown(QStringLiteral("Exception opening WTCPIPServer: ") + WTCPIPServer->errorString());
            ok = false;
        }
    }
    return ok;
}

void TLinksHost::Stop()
{
    if (Timer2)
        Timer2->stop();
    if (ProcessMsgThread) {
        ProcessMsgThread->Terminate();
        if (ProcessMsgThread->Running())
            ProcessMsgThread->WaitFor();
        ProcessMsgThread.reset(); // frees what is still queued, undispatched
    }
    if (WTCPIPServer)
        WTCPIPServer->close();
    const QList<TTcpSrvClient*> clients = siteClients_;
    for (TTcpSrvClient* c : clients) {
        Sends.RemoveConnection(c->Queues);
        c->Socket()->disconnect(this);
        c->Socket()->abort();
        delete c;
    }
    siteClients_.clear();
    if (SendQueue() == &Sends)
        SetSendQueue(nullptr);
}

quint16 TLinksHost::SiteLinkPort() const
{
    return WTCPIPServer ? WTCPIPServer->serverPort() : 0;
}

void TLinksHost::LogUnhandled(const char* what, const Process_Struct& record)
{
    LogActivity(QStringLiteral("No handler for %1, Msg Type %2, Length %3, Terminal %4")
                    .arg(QLatin1String(what))
                    .arg(record.Msg[0])
                    .arg(record.Length)
                    .arg(record.TillID));
}

bool TLinksHost::RunHandler(const DispatchHandler& handler, const char* what, TDispatchContext& ctx)
{
    if (handler)
        return handler(ctx);
    LogUnhandled(what, ctx.Record);
    return true;
}

// ---- Hand-off ----

void TLinksHost::ReceiveTerminalMessage(qint32 PortNum, qint32 TillID, const quint8* Data, qint32 Length,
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

    if (r.Msg[0] == 'S')
        LogActivity(QString::number(TickCount()) + QStringLiteral("Push Sale %1 Sale ID %2, RawItems %3, RawItems %4")
                                                   .arg(TillID)
                                                   .arg(r.Word(1))
                                                   .arg(r.Word(3))
                                                   .arg(r.Msg[3]));
    Traffic.Count(r.Word(0), r.Msg[0] == 'S' && r.Msg[5] == 0);

    int priority = 0;
    if (r.Msg[0] == 'F') {
        const quint16 code = r.Word(1);
        priority = code >= 0xF000 && code <= 0xF100 ? 2 : 1;
        if (priority == 2)
            LogActivity(QString::number(TickCount()) + QStringLiteral(" Push CC Msg"));
    }
    if (r.Msg[0] == 'S' && Services.SalesIntakeOn && !Services.SalesIntakeOn())
        return; // sales intake switched off: dropped unanswered

    KDMStruct entry;
    const bool online = TillsOnline.Find(r.Terminal(), entry);
    if (HandOffImmediate(record, entry, online))
        return;

    if (!ProcessMsgThread) {
        LogUnhandled("queued message (links not started)", r);
        return;
    }
    ProcessMsgThread->Queue()->Push(record, priority); // a refused record is freed here
}

// Serves the kinds handled at once; true when the record was consumed.
bool TLinksHost::HandOffImmediate(ProcessRecord& record, const KDMStruct& entry, bool online)
{
    Process_Struct& r = *record;
    const quint16 terminal = r.Terminal();
    const bool db = DatabaseMode();
    auto serve = [&](const ImmediateHandler& handler, const char* what) {
        if (handler)
            handler(r, entry);
        else
            LogUnhandled(what, r);
    };

    switch (r.Msg[0]) {
    case 10:
        if (online) {
            const quint8 reply = 0x8A;
            PushMsgToQueue(19, 0, 0, terminal, 1, &reply, &entry, 2, 1);
        }
        return true;
    case 7: {
        const quint8 code = r.Msg[1];
        if (db) {
            if (code == 10) {
                if (Services.AddTillUpdate)
                    Services.AddTillUpdate(terminal, 12, true, QString());
                else
                    LogUnhandled("clerk update row", r);
                if (Services.RequestUpdates)
                    Services.RequestUpdates();
                return true;
            }
            if (code == 5 || code == 6 || code == 7 || code == 8 || code == 12 || code == 14 || code == 16 ||
                code == 17) {
                if (online) {
                    if (code == 5 && r.Length < 8)
                        r.Msg[4] = r.Msg[5] = 0;
                    if (code == 6 && r.Length < 3)
                        std::memset(r.Msg + 2, 0, 4);
                    serve(Services.StockRequest, "stock request");
                }
                return true;
            }
            return false; // queued
        }
        if (code == 10) {
            TTerminalFields rec;
            if (Terminals && Terminals->Load(terminal, rec)) {
                rec.Counters[12] = 1;
                Terminals->Store(rec);
            }
        } else if (Services.OutsideStockOn && Services.OutsideStockOn()) {
            serve(Services.OutsideStock, "outside stock request");
        }
        return true;
    }
    case 8:
        if (!db)
            return false;
        if (online)
            serve(Services.ReportRequest, "report request");
        return true;
    case 161:
        ColdBootAnswer(r);
        return true;
    case 1:
    case 49:
        if (r.Msg[0] == 1 && r.Msg[1] == 8 && r.Msg[2] == 0xFF) {
            if (online)
                serve(Services.SnapshotBlock, "snapshot block");
        } else if (r.Msg[1] <= 9 && online) {
            serve(Services.MemberList, "member list request");
        }
        return true;
    case 'F':
        if (!IsCardCode(r.Word(1)))
            return false;
        serve(Services.StartCardThread, "card payment request");
        return true;
    case 'D':
        serve(Services.PortMessage, "port message");
        return true;
    default:
        return false;
    }
}

void TLinksHost::ColdBootAnswer(Process_Struct& r)
{
    if (r.Length < 11)
        r.Msg[9] = r.Msg[10] = 0;
    const quint16 terminal = r.Terminal();
    TTerminalFields rec;
    const bool found = Terminals && Terminals->Load(terminal, rec) && rec.TillNum != 0;
    if (!found)
        rec = TTerminalFields{};
    rec.FirmwareLow = r.Word(1);
    rec.FirmwareHigh = r.Word(9);
    if (found) {
        rec.Counters[14] = 0;
        rec.LastSale = 0;
        Terminals->Store(rec);
    }
    const QString firmware = Terminals ? Terminals->FirmwareText(rec.FirmwareLow, rec.FirmwareHigh) : QString();
    LogShown(QStringLiteral("cold boot %1 (v%2)").arg(static_cast<quint32>(r.TillID)).arg(firmware));
    if (DatabaseMode() && Services.TillInformationSet) {
        QStringList texts(8);
        texts[0] = QString::number(static_cast<quint32>(rec.FirmwareHigh) * 65536u + rec.FirmwareLow);
        Services.TillInformationSet(terminal, texts);
    }
}

// ---- Dispatcher ----

bool TLinksHost::ProcessTillMessage(Process_Struct* record)
{
    if (!record)
        return true;
    Process_Struct& r = *record;
    const quint16 terminal = r.Terminal();
    TDispatchContext ctx{r, {}, {}, 0, {}};
    if (terminal != 0)
        TillsOnline.SetOnline(ctx.Sender, terminal, static_cast<qint16>(r.PortNum), true, r.SocketNum,
                              r.PeerAddr.ToString(), r.SiteID);

    auto seam = [&](const DispatchHandler& handler, const char* what) { return RunHandler(handler, what, ctx); };

    switch (r.Msg[0]) {
    case 0: return seam(Services.TypeZero, "type-0 message");
    case 4: return seam(Services.BanquetMessage, "banquet message");
    case 5:
    case 133: return seam(Services.KitchenMessage, "kitchen-monitor message");
    case '3': return seam(Services.TableBackup, "table backup");
    case 'R':
    case 'T':
    case 'U':
    case 192: return BootReport(r);
    case 127: return seam(Services.PrintNotPrinted, "unprinted print job");
    default: break;
    }

    CheckTerminal(terminal, nullptr, ctx.TerminalName, ctx.LocationID, ctx.LocationName, false, true, true);
    return DispatchSecondStage(ctx);
}

bool TLinksHost::DispatchSecondStage(TDispatchContext& ctx)
{
    Process_Struct& r = ctx.Record;
    const quint16 terminal = r.Terminal();
    auto seam = [&](const DispatchHandler& handler, const char* what) { return RunHandler(handler, what, ctx); };

    switch (r.Msg[0]) {
    case '/':
    case '~': {
        const bool flagA = r.Msg[3] & 128;
        const bool flagB = r.Msg[3] & 64;
        const int extra = r.Msg[0] == '/' ? r.Msg[4] : -1;
        const int length = std::min<int>(r.Length, kProcessMsgSize);
        const int count = (length - 8) / 8; // truncating toward zero, as the till counts
        r.Msg[3] = static_cast<quint8>(count & 0xFF);
        r.Msg[4] = static_cast<quint8>((count >> 8) & 0xFF);
        if (Services.KitchenSale)
            Services.KitchenSale(r.TillID, r.Msg + 1, static_cast<quint8>(count % 256), count < 28, flagA, flagB,
                                 extra);
        else
            LogUnhandled("kitchen-monitor sale block", r);
        return true;
    }
    case '9': return seam(Services.ScreenData, "screen data");
    case 'E': {
        if (!Services.WriteKeypadJournalLine) {
            LogUnhandled("keypad journal line", r);
            return false;
        }
        const quint8 reply = 'Q';
        if (!PushMsgToQueue(19, 0, 0, terminal, 1, &reply, &ctx.Sender, 0, 1))
            return false;
        return Services.WriteKeypadJournalLine(terminal, r.Msg[1]);
    }
    case 'F': return seam(Services.FunctionRequest, "function request");
    case 'H': return seam(Services.TipsTakings, "tips, takings or clock-in");
    case 'S': {
        TTerminalFields rec;
        if (Terminals && Terminals->Load(terminal, rec) && rec.TillNum != 0) {
            rec.SaleReceived = 1;
            Terminals->Store(rec);
        }
        if (Services.SalesIntakeOn && !Services.SalesIntakeOn())
            return true;
        if (!Services.HandleSaleBlock) {
            LogUnhandled("sale block", r); // never acknowledged unless stored
            return false;
        }
        try {
            return Services.HandleSaleBlock(r.RequestBlock(), ctx.TerminalName, ctx.LocationID, ctx.LocationName,
                                            ctx.Sender, false);
        } catch (const std::exception&) {
            LogActivity(QStringLiteral("Exception in Store Sales %1").arg(TickCount()));
            return true;
        }
    }
    case 'Z':
        LogShown(QStringLiteral("Rec 90 %1").arg(r.TillID));
        return true;
    case 'h': {
        if (r.Msg[1] != 0) {
            LogActivity(QStringLiteral("%1 Still has sale, To %2").arg(TickCount()).arg(r.TillID));
            return true;
        }
        if (!Services.RecoverLostSale) {
            LogUnhandled("sale-buffer status", r);
            return true;
        }
        if (Services.RecoverLostSale(terminal, ctx.TerminalName, ctx.LocationID, ctx.LocationName)) {
            LogActivity(QStringLiteral("%1 Cleared sale buffer, Terminal %2").arg(TickCount()).arg(r.TillID));
            TTerminalFields rec;
            if (Terminals && Terminals->Load(terminal, rec) && rec.TillNum != 0) {
                rec.SaleReceived = 0;
                Terminals->Store(rec);
            }
        } else {
            LogActivity(QStringLiteral("%1 Failed: Clearing sale buffer, Terminal %2").arg(TickCount()).arg(r.TillID));
        }
        return true;
    }
    case 'y': return true;
    default: break;
    }

    if (r.Msg[0] == 9 && r.TillID == 0) {
        if (r.Msg[3] == 0) {
            KDMStruct module;
            module.PortNum = static_cast<qint16>(r.PortNum);
            module.Check_Sale = 1;
            module.Ethernet.Host = r.PeerAddr.ToString();
            module.Ethernet.Port = r.SocketNum;
            module.Ethernet.SiteID = r.SiteID;
            const quint8 reply[2] = {10, 1};
            PushMsgToQueue(19, 0, 0, 0, 2, reply, &module, 0, 1);
        }
        const QString version = QString::number(r.Word(1) * 0.01, 'f', 2);
        const QString peer = r.PeerAddr.ToString();
        if (!peer.isEmpty())
            LogShown(QStringLiteral("online, ECM Vemranet v") + version + QStringLiteral(", IP: ") + peer);
        else
            LogShown(QStringLiteral("online, ICM Vemranet v") + version);
        return true;
    }
    LogShown(QStringLiteral("Unexpected Msg, Msg Type %1, Length %2, Terminal %3")
                 .arg(r.Msg[0])
                 .arg(r.Length)
                 .arg(r.TillID));
    return true;
}

} // namespace bv
