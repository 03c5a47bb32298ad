#pragma once
// The links host: the non-visual owner of the till links. It holds the process queue and
// its thread, the send queue with the port slots, the tills on line, the traffic
// counters, the dispatcher, the site-link listener and the link timer, and the
// interfaces of the subsystems the links hand messages to. The main window shows what it
// signals; without a window the server runs headless.

#include "core/active_tills.h"
#include "links/link_services.h"
#include "links/peer_filter.h"
#include "links/process_queue.h"
#include "links/send_queue.h"
#include "links/terminal_table.h"
#include "links/traffic.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <optional>

class QTimer;

namespace bv {

class TSiteLinkServer;
class TTillDispatcher;

struct TLinksOptions {
    quint16 SiteLinkPort = 8885; // "SiteLinkPort"; 0 picks a free port (tests)
    QHostAddress BindAddress = QHostAddress::AnyIPv4; // "LinkBindAddress"
    QString AllowedPeers = TPeerFilter::DefaultList(); // "LinkAllowedPeers"
    int EthernetMode = 1;      // "SystemSupportECMs"
    int Timer2Interval = 500;  // ms
    int DrainPerTick = 500;    // messages per site-link connection per tick
    int EthernetSlot = 0;      // slot index of the Ethernet slot until the links are opened
    bool RunProcessThread = true; // off: records stay queued (tests look at the queue)
    // Off when the opening of the links (`TEthernetLinks::OpenCommunications`) opens the site link.
    bool OpenSiteLink = true;
    // Bounds on what a peer can make the server hold.
    int SiteLinkMaxConnections = 64;      // "SiteLinkMaxConnections"
    int SiteLinkIdleLimit = 300;          // "SiteLinkIdleLimit", s without a whole frame; 0 off
    int SiteLinkFirstFrameLimit = 10;     // "SiteLinkFirstFrameLimit", s from connecting to the first whole frame
    int SiteLinkUnframedPerAddress = 4;   // "SiteLinkUnframedPerAddress", connections from one address not framed yet
    int QueueMaxMessages = 20000;         // "LinkQueueMaxMessages", per connection
    qint64 QueueMaxBytes = 8 * 1024 * 1024; // "LinkQueueMaxBytes", per connection
    int RefusalLogInterval = 60;          // "LinkRefusalLogInterval", s
};

// What the terminal check does besides looking the terminal up.
struct TCheckOptions {
    bool ResetFlags = false;     // a boot: every update kind pending again
    bool ClearCounter23 = false;
    bool Priority = false;       // database mode: the reset row's priority
};

class TLinksHost : public QObject {
    Q_OBJECT
public:
    explicit TLinksHost(QObject* parent = nullptr);
    ~TLinksHost() override;

    // Reads the link settings of "System Settings" in the machine hive.
    static TLinksOptions ReadOptions();
    // Creates the Ethernet slot when none exists, installs the send queue, starts the
    // process-queue thread, Timer2 and (when the options say so) the site-link listener.
    // False when the listener failed (logged).
    bool Start(const TLinksOptions& options);
    void Stop();
    const TLinksOptions& Options() const { return options_; }
    quint16 SiteLinkPort() const;

    // Start-up registration of the subsystems the links hand messages to, once each.
    void SetSaleIntake(ISaleIntake* service) { services_.SaleIntake = service; }
    void SetPayments(IPayments* service) { services_.Payments = service; }
    void SetRequestServices(IRequestServices* service) { services_.Requests = service; }
    void SetStockTillRequests(IStockTillRequests* service) { services_.StockRequests = service; }
    void SetDownloads(IDownloads* service) { services_.Downloads = service; }
    void SetKitchenMonitor(IKitchenMonitor* service) { services_.KitchenMonitor = service; }
    void SetTerminalTraffic(ITerminalTraffic* service) { services_.Traffic = service; }
    void SetTerminalTests(ITerminalTests* service) { services_.TerminalTests = service; }
    void SetBootLog(IBootLog* service) { services_.BootLog = service; }
    void SetUpdateRequests(IUpdateRequests* service) { services_.UpdateRequests = service; }
    void SetTipsTakings(ITipsTakings* service) { services_.TipsTakings = service; }
    void SetDatabaseTillRequests(IDatabaseTillRequests* service) { services_.DatabaseRequests = service; }
    void SetSnoopPanels(ISnoopPanels* service) { services_.SnoopPanels = service; }
    void SetSnapshotWindows(ISnapshotWindows* service) { services_.SnapshotWindows = service; }
    const TLinkServices& Services() const { return services_; }

    // A terminal first seen on line got a default record (main thread; the terminal dialogs).
    std::function<void(quint16 till)> TerminalAdded;

    // The terminal records; null gives back the host's memory table. `table` outlives the host.
    void SetTerminalTable(ITerminalTable* table);
    ITerminalTable* Terminals() const { return terminals_; }

    TSendQueue& Sends() { return sends_; }
    const TSendQueue& Sends() const { return sends_; }
    TActiveTills& TillsOnline() { return tillsOnline_; }
    TActiveTills& LastKnownTills() { return lastKnownTills_; }
    TTraffic& Traffic() { return traffic_; }
    TPeerFilter& Peers() { return peers_; }
    TTillDispatcher& Dispatcher() { return *dispatcher_; }
    TSiteLinkServer& SiteLink() { return *siteLink_; }
    // The process queue; null before Start and after Stop.
    TProcessQueue* ProcessQueue() { return processThread_ ? processThread_->Queue() : nullptr; }
    // Work of other links on each Timer2 tick (the Ethernet terminal supervision).
    void AddTimer2Hook(std::function<void()> hook) { timer2Hooks_.push_back(std::move(hook)); }

    // The hand-off of every link, and the dispatcher (see till_dispatcher.h).
    void ReceiveTerminalMessage(qint32 PortNum, qint32 TillID, const quint8* Data, qint32 Length, quint8 SocketNum,
                                const QString& PeerAddr, qint32 SiteID);
    bool ProcessTillMessage(Process_Struct* record);

    // Port and terminal events.
    void PortOnline(int slot);
    void PortOffline(int slot);
    void PortICMplus(int slot);
    void DeviceUp(int Port, quint16 DeviceID, quint8 SocketSlot, const QString& Peer, qint32 SiteID);
    void DeviceDown(quint16 DeviceID);
    void MessageSendFailed(int Port, quint32 Tag, quint32 DBTag, quint32 TypeTag, quint16 DeviceID, qint32 Reason,
                           const QString& Text);
    void MessageSent(int Port, quint32 Tag, quint32 DBTag, quint32 TypeTag, quint16 DeviceID, quint32 LowLag,
                     quint32 HighLag, quint8 SocketSlot = 0, const QString& Peer = {}, qint32 SiteID = 0);
    // A frame body from a device-net line: length byte (0 for 256), device number, message.
    void OnSlotMessage(int slot, const QByteArray& body);
    QString PortStatusText(int index) const;
    void UpdatePortStatus(int index);
    void ShowTerminalsOnline();
    // A relay asks for the pending till updates (database mode).
    void RequestPendingUpdates();

    // Terminal check and update counters.
    std::optional<TTerminalFields> CheckTerminal(quint16 tillNum, quint8* reportMsg, QString& name,
                                                 quint16& locationID, QString& locationName,
                                                 const TCheckOptions& options);
    void ResetTillFlags(TTerminalFields& record);
    bool SyncUpdateFlags(TTerminalFields* record); // true when it changed the record
    void SyncTerminalUpdateFlags(quint16 tillNum);
    bool StartPendingCodeDownload(TTerminalFields& record);

    // Timer2: drains the site-link queues, refreshes the Ethernet panel, runs the hooks.
    void Timer2Timer();
    // The connection-closed handler shared by the site link and the Ethernet terminal
    // link, run for a connection already marked closing (Tag 1).
    void TcpConnectionClosed(const QString& peer, qint32 siteID);

signals:
    void PortStatusChanged(int index, const QString& text);
    void TerminalsOnlineChanged(const QString& text);
    void TerminalListChanged(); // terminal dialogs and the update manager refresh
    void PortGridChanged();
    void Beep();

private:
    bool HasSelectedUpdates(quint16 till);
    void PendingListReset(TTerminalFields& record, int kind, bool& changed);

    TLinksOptions options_;
    TLinkServices services_;
    std::unique_ptr<TMemoryTerminalTable> memoryTable_;
    ITerminalTable* terminals_ = nullptr;
    std::vector<std::function<void()>> timer2Hooks_;
    TSendQueue sends_;
    TActiveTills tillsOnline_{true};
    TActiveTills lastKnownTills_{false};
    TTraffic traffic_;
    TPeerFilter peers_;
    std::unique_ptr<TTillDispatcher> dispatcher_;
    std::unique_ptr<TThreadProcessMsg> processThread_;
    std::unique_ptr<TSiteLinkServer> siteLink_;
    QTimer* timer2_ = nullptr;
};

} // namespace bv
