#pragma once
// The links host: the non-visual owner of the till links. It holds the process queue and
// its thread, the send queue with the port slots, the tills on line, the traffic
// counters, the site-link listener and the link timer, and carries the handlers the
// links report to (hand-off, dispatcher, device and delivery events). The main window
// creates one and shows what it signals; without a window the server runs headless.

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

class QTcpServer;
class QTimer;

namespace bv {

class TTcpSrvClient;

struct TLinksOptions {
    quint16 SiteLinkPort = 8885; // "SiteLinkPort"; 0 picks a free port (tests)
    QHostAddress BindAddress = QHostAddress::AnyIPv4; // "LinkBindAddress"
    QString AllowedPeers = TPeerFilter::DefaultList(); // "LinkAllowedPeers"
    int EthernetMode = 1;      // "SystemSupportECMs"
    int Timer2Interval = 500;  // ms
    int DrainPerTick = 500;    // messages per site-link connection per tick
    int EthernetSlot = 0;      // slot index of the Ethernet slot until the links are opened
    bool RunProcessThread = true; // off: records stay queued (tests look at the queue)
};

class TLinksHost : public QObject {
    Q_OBJECT
public:
    explicit TLinksHost(QObject* parent = nullptr);
    ~TLinksHost() override;

    // Reads the link settings of "System Settings" in the machine hive.
    static TLinksOptions ReadOptions();
    // Creates the Ethernet slot when none exists, installs the send queue, starts the
    // process-queue thread, the site-link listener and Timer2. False when the listener failed (logged).
    bool Start(const TLinksOptions& options);
    void Stop();
    quint16 SiteLinkPort() const;

    // Hand-off and dispatcher.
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
    QString PortStatusText(int index) const;
    void UpdatePortStatus(int index);
    void ShowTerminalsOnline();

    // Terminal check and update counters.
    std::optional<TTerminalFields> CheckTerminal(quint16 tillNum, quint8* reportMsg, QString& name,
                                                 quint16& locationID, QString& locationName, bool resetFlags,
                                                 bool clearCounter23, bool priority);
    void ResetTillFlags(TTerminalFields& record);
    bool SyncUpdateFlags(TTerminalFields* record); // true when it changed the record
    void SyncTerminalUpdateFlags(quint16 tillNum);
    bool StartPendingCodeDownload(TTerminalFields& record);

    // Site link.
    void Timer2Timer();
    // The connection-closed handler shared by the site link and the Ethernet terminal
    // link, run for a connection already marked closing (Tag 1).
    void TcpConnectionClosed(const QString& peer, qint32 siteID);
    bool SendTCPClientQueue(TTcpSrvClient* client);
    QList<TTcpSrvClient*> SiteLinkClients() const { return siteClients_; }

    // The owners fill these at start-up (see link_services.h).
    TLinkServices Services;
    // Replace with the core's terminal table once it is there; the memory table until then.
    ITerminalTable* Terminals = nullptr;
    // Work of other links on each Timer2 tick (the Ethernet terminal supervision).
    std::vector<std::function<void()>> Timer2Hooks;

    TSendQueue Sends;
    TActiveTills TillsOnline{true};
    TActiveTills LastKnownTills{false};
    TTraffic Traffic;
    TPeerFilter Peers;
    std::unique_ptr<TThreadProcessMsg> ProcessMsgThread;
    QTcpServer* WTCPIPServer = nullptr;
    QTimer* Timer2 = nullptr;

signals:
    void PortStatusChanged(int index, const QString& text);
    void TerminalsOnlineChanged(const QString& text);
    void TerminalListChanged(); // terminal dialogs and the update manager refresh
    void PortGridChanged();
    void Beep();

private:
    bool DatabaseMode() const { return Services.DatabaseMode && Services.DatabaseMode(); }
    int EthernetPort() const { return Sends.EthernetSlotIndex(); }
    void LogUnhandled(const char* what, const Process_Struct& record);
    bool RunHandler(const DispatchHandler& handler, const char* what, TDispatchContext& ctx);
    bool HandOffImmediate(ProcessRecord& record, const KDMStruct& entry, bool online);
    void ColdBootAnswer(Process_Struct& record);
    bool BootReport(Process_Struct& record);
    bool DispatchSecondStage(TDispatchContext& ctx);
    void PendingListReset(TTerminalFields& record, int kind, bool& changed);

    // Site link.
    void WTCPIPServerNewConnection();
    void WTCPIPServerClientConnect(TTcpSrvClient* client);
    void TcpServerClientDataAvailable(TTcpSrvClient* client);
    void ActOnSiteMessage(TTcpSrvClient* client);
    void WTCPIPServerClientDisconnect(TTcpSrvClient* client);
    void CloseClient(TTcpSrvClient* client);

    TLinksOptions options_;
    std::unique_ptr<TMemoryTerminalTable> memoryTable_;
    QList<TTcpSrvClient*> siteClients_;
    int queueRotation_ = 0; // shared by every site-link connection
};

} // namespace bv
