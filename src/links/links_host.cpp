#include "links/links_host.h"

#include "core/activity_log.h"
#include "core/module_libraries.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "links/link_log.h"
#include "links/site_link.h"
#include "links/site_link_server.h"
#include "links/till_dispatcher.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <mutex>

namespace bv {

namespace {

// Requests no module serves: the first of each kind is logged, the rest counted, so a seam
// hit on every tick or every message leaves one line and a count, not a flood.
struct TNoHandlerTally {
    std::mutex lock;
    QStringList order;           // kinds in the order first met
    QHash<QString, qint64> more; // further requests of each kind, not logged
};

TNoHandlerTally& NoHandlerTally()
{
    static TNoHandlerTally tally;
    return tally;
}

// True for the first request of its kind since the last report.
bool FirstOfKind(const char* what)
{
    TNoHandlerTally& t = NoHandlerTally();
    const QString kind = QLatin1String(what);
    std::lock_guard guard(t.lock);
    auto it = t.more.find(kind);
    if (it == t.more.end()) {
        t.order << kind;
        t.more.insert(kind, 0);
        return true;
    }
    ++*it;
    return false;
}

} // namespace

void LogNoHandler(const char* what, const Process_Struct& record)
{
    if (!FirstOfKind(what))
        return;
    LogActivity(QStringLiteral("No handler for %1, Msg Type %2, Length %3, Terminal %4")
                    .arg(QLatin1String(what))
                    .arg(record.Msg[0])
                    .arg(record.Length)
                    .arg(record.TillID));
}

void LogNoHandler(const char* what, quint16 till)
{
    if (!FirstOfKind(what))
        return;
    LogActivity(QStringLiteral("No handler for %1, Terminal %2").arg(QLatin1String(what)).arg(till));
}

void LogNoHandler(const char* what, const QString& detail)
{
    if (FirstOfKind(what))
        LogActivity(QStringLiteral("No handler for %1, %2").arg(QLatin1String(what), detail));
}

void ReportNoHandlerCounts()
{
    TNoHandlerTally& t = NoHandlerTally();
    QStringList lines;
    {
        std::lock_guard guard(t.lock);
        for (const QString& kind : std::as_const(t.order))
            if (const qint64 n = t.more.value(kind); n > 0)
                lines << QStringLiteral("No handler for %1: %2 more not handled").arg(kind).arg(n);
        t.order.clear();
        t.more.clear();
    }
    for (const QString& line : std::as_const(lines))
        LogActivity(line);
}

TLinksHost::TLinksHost(QObject* parent)
    : QObject(parent),
      memoryTable_(std::make_unique<TMemoryTerminalTable>()),
      terminals_(memoryTable_.get()),
      dispatcher_(std::make_unique<TTillDispatcher>(*this)),
      siteLink_(std::make_unique<TSiteLinkServer>(*this))
{
    tillsOnline_.SetLastKnown(&lastKnownTills_);
    TActiveTillsHooks hooks;
    hooks.HasTerminalRecord = [this](quint16 n) {
        TTerminalFields r;
        return terminals_->Load(n, r) && r.TillNum != 0;
    };
    hooks.AddDefaultTerminalRecord = [this](quint16 n) {
        terminals_->Store(terminals_->Defaults(n));
        QMetaObject::invokeMethod(
            this, [this, n] {
                if (TerminalAdded)
                    TerminalAdded(n);
            },
            Qt::QueuedConnection);
    };
    hooks.SendInfoRequest = [](quint16 n, const KDMStruct& entry) { SendInfoRequest(n, &entry, 1); };
    hooks.MatchSiteID = [this] { return sends_.EthernetMode.load() == 2; };
    hooks.ReportDataPacket = [](const QString& packet) {
        if (IsDatabaseMode())
            CallXMLTillOnline(packet);
    };
    hooks.Changed = [this] {
        QMetaObject::invokeMethod(this, [this] { ShowTerminalsOnline(); }, Qt::QueuedConnection);
    };
    tillsOnline_.SetHooks(hooks);
    sends_.RefreshPortWindow = [this](int slot) {
        QMetaObject::invokeMethod(this, [this, slot] { UpdatePortStatus(slot); }, Qt::QueuedConnection);
    };
}

TLinksHost::~TLinksHost()
{
    Stop();
}

void TLinksHost::SetTerminalTable(ITerminalTable* table)
{
    terminals_ = table ? table : memoryTable_.get();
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
    auto number = [&key](const char* name, qint64 def, qint64 least) {
        return qMax<qint64>(least, RegReadInteger(QLatin1String(name), key, RegistryHive::Machine, int(def)));
    };
    o.SiteLinkMaxConnections = int(number("SiteLinkMaxConnections", o.SiteLinkMaxConnections, 1));
    o.SiteLinkIdleLimit = int(number("SiteLinkIdleLimit", o.SiteLinkIdleLimit, 0));
    o.SiteLinkFirstFrameLimit = int(number("SiteLinkFirstFrameLimit", o.SiteLinkFirstFrameLimit, 1));
    o.SiteLinkUnframedPerAddress = int(number("SiteLinkUnframedPerAddress", o.SiteLinkUnframedPerAddress, 1));
    o.QueueMaxMessages = int(number("LinkQueueMaxMessages", o.QueueMaxMessages, 1));
    o.QueueMaxBytes = number("LinkQueueMaxBytes", o.QueueMaxBytes, kMaxPayload + kTcpHeaderSize);
    o.RefusalLogInterval = int(number("LinkRefusalLogInterval", o.RefusalLogInterval, 1));
    return o;
}

bool TLinksHost::Start(const TLinksOptions& options)
{
    options_ = options;
    sends_.EthernetMode = options.EthernetMode;
    peers_.SetAllowed(options.AllowedPeers);
    sends_.MaxQueuedMessages = options.QueueMaxMessages;
    sends_.MaxQueuedBytes = options.QueueMaxBytes;
    siteLink_->MaxConnections = options.SiteLinkMaxConnections;
    siteLink_->IdleLimitSeconds = options.SiteLinkIdleLimit;
    siteLink_->FirstFrameSeconds = options.SiteLinkFirstFrameLimit;
    siteLink_->UnframedPerAddress = options.SiteLinkUnframedPerAddress;
    SetRefusalLogInterval(options.RefusalLogInterval);
    if (sends_.EthernetSlotIndex() < 0)
        sends_.SetEthernetSlot(options.EthernetSlot);
    SetSendQueue(&sends_);

    if (!processThread_)
        processThread_ = std::make_unique<TThreadProcessMsg>(
            [this](Process_Struct* r) { return dispatcher_->ProcessTillMessage(r); });
    if (options.RunProcessThread)
        processThread_->Resume();

    if (!timer2_) {
        timer2_ = new QTimer(this);
        timer2_->setInterval(options.Timer2Interval);
        connect(timer2_, &QTimer::timeout, this, &TLinksHost::Timer2Timer);
        timer2_->start();
    }
    if (options.OpenSiteLink && !siteLink_->IsListening())
        return siteLink_->Open(options.BindAddress, options.SiteLinkPort);
    return true;
}

void TLinksHost::Stop()
{
    if (timer2_)
        timer2_->stop();
    if (processThread_) {
        processThread_->Terminate();
        if (processThread_->Running())
            processThread_->WaitFor();
        processThread_.reset(); // frees what is still queued, undispatched
    }
    siteLink_->Stop();
    if (SendQueue() == &sends_)
        SetSendQueue(nullptr);
    ReportNoHandlerCounts();
}

quint16 TLinksHost::SiteLinkPort() const
{
    return siteLink_->Port();
}

void TLinksHost::ReceiveTerminalMessage(qint32 PortNum, qint32 TillID, const quint8* Data, qint32 Length,
                                        quint8 SocketNum, const QString& PeerAddr, qint32 SiteID)
{
    dispatcher_->ReceiveTerminalMessage(PortNum, TillID, Data, Length, SocketNum, PeerAddr, SiteID);
}

bool TLinksHost::ProcessTillMessage(Process_Struct* record)
{
    return dispatcher_->ProcessTillMessage(record);
}

void TLinksHost::RequestPendingUpdates()
{
    if (IsDatabaseMode())
        RequestPendingTillUpdates();
}

void TLinksHost::Timer2Timer()
{
    timer2_->stop();
    siteLink_->Drain(options_.DrainPerTick);
    siteLink_->CloseIdle();
    FlushRefusals();
    UpdatePortStatus(sends_.EthernetSlotIndex());
    for (const auto& hook : timer2Hooks_)
        hook();
    timer2_->start();
}

void TLinksHost::TcpConnectionClosed(const QString& peer, qint32 siteID)
{
    LogShown(QStringLiteral("Ethernet offline ") + peer);
    const bool byID = sends_.EthernetMode.load() == 2;

    int live = 0;
    int queued = 0;
    int siteMatches = 0;
    for (TTcpSrvClient* c : siteLink_->Clients()) {
        if (c->Peer() != peer || (byID && c->Queues->SiteID.load() != siteID))
            continue;
        ++siteMatches;
        if (c->Queues->Tag.load() == 0) {
            ++live;
            queued += c->Queues->QueuedCount();
        }
    }
    if (siteMatches == 1)
        tillsOnline_.SetOffline(peer, siteID);
    int terminalMatches = 0;
    for (const TcpLinkHandle& c : sends_.Connections(TTcpLinkQueues::Link::EthernetTerminal)) {
        if (c->Peer != peer || (byID && c->SiteID.load() != siteID))
            continue;
        ++terminalMatches;
        if (c->Tag.load() == 0) {
            ++live;
            queued += c->QueuedCount();
        }
    }
    const int eth = sends_.EthernetSlotIndex();
    if (eth >= 0)
        emit PortStatusChanged(eth, live ? QStringLiteral("Ethernet - %1:%2").arg(live).arg(queued)
                                         : QStringLiteral("Ethernet - %1").arg(live));
    if (terminalMatches < 2)
        tillsOnline_.SetOffline(peer, siteID);
    emit TerminalListChanged();
}

} // namespace bv
