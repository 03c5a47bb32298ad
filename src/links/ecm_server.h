#pragma once
// The Ethernet terminal link: the listener the modules connect to, their registration,
// the framing of what they send, and the sending of one acknowledged frame at a time.
// Main thread only; other threads reach a connection through the send queue.

#include "links/ecm_settings.h"
#include "links/send_fail.h"
#include "links/send_queue.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <map>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace bv {

struct ECMStruct;
struct EcmRegistration;
struct KDMStruct;
class TEthernetModuleTable;
class TTcpECMClient;

// What the link reports to the rest of the links; every hook may be left empty.
struct EcmLinkHooks {
    std::function<void(int port, qint32 tillId, const QByteArray& msg, quint8 socketNum, const QString& peer,
                       qint32 siteId)>
        ReceiveTerminalMessage;
    std::function<void(int port, quint16 terminal, quint16 socketSlot, const QString& peer, qint32 siteId)> DeviceUp;
    std::function<void(quint16 terminal)> DeviceDown;
    std::function<void(int port, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 deviceId, quint32 lowLag,
                       quint32 highLag, quint8 slot, const QString& peer, qint32 siteId)>
        MessageSent;
    std::function<void(int port, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 deviceId, int reason,
                       const QString& text)>
        MessageSendFailed;
    // The shared connection-closed handler; without it only "Ethernet offline" is logged.
    std::function<void(TTcpECMClient* client)> ClientDisconnect;
    std::function<void(int port)> RefreshPortWindow;
    // Which peers may connect or ask by UDP; every peer when unset.
    std::function<bool(const QHostAddress& peer)> AllowPeer;
    std::function<void(const ECMStruct& record)> UpdateEthernetModule;
    std::function<void()> RefreshEthernetGrid;
};

class TEcmServer;

// One module's connection.
class TTcpECMClient : public QObject {
    Q_OBJECT
public:
    TTcpECMClient(TEcmServer* server, QTcpSocket* socket, quint32 number);
    ~TTcpECMClient() override;

    QString Peer() const { return peer_; }
    quint32 Number() const { return number_; }
    QTcpSocket* Socket() const { return socket_; }
    // The connection's queue as the send queue sees it; its Tag (1: superseded or
    // closing) and SiteID are the connection's.
    const TcpLinkHandle& Link() const { return link_; }
    qint32 SiteID() const { return link_->SiteID.load(); }
    bool Closing() const { return link_->Tag.load() != 0; }
    // Whether the ack timer runs for the frame in flight.
    bool AckWaiting() const;
    // Bytes read from the module since it connected.
    qint64 BytesRead() const { return bytesRead_; }
    quint32 ModuleID = 0;
    // Registered and admitted: only these count against the module limit.
    bool Registered = false;
    qint64 ConnectedAt = 0; // the link clock (ms) when accepted
    int IdleTicks = 0;
    int SiteNumber = 1;
    int AckInterval = 4000;
    bool ReadyToSend = true;
    bool AckExpected = false;
    bool ResendAllowed = false;
    int ResendCount = 0;
    int BufferFullWaits = 0;
    quint32 SentTag = 0, SentDBTag = 0, SentTypeTag = 0;
    qint32 SentTillID = 0;
    QByteArray SendFrame;
    qint64 SentTick = 0;
    int SentLength = 0;
    qint64 LastTraffic = 0;          // ms since the epoch when the last message began; 0 until one did
    int IdleLimit = 31;
    quint16 ScrambleKey = 0;
    int SentType = -1, SentSubtype = -1;
    bool TestSelected = false; // ticked for the terminal communication test

private:
    friend class TEcmServer;
    TEcmServer* server_;
    QTcpSocket* socket_;
    quint32 number_;
    QString peer_;
    TcpLinkHandle link_;
    QTimer* ackTimer_;
    QByteArray recv_;           // what arrived and is not yet a whole message
    bool framePending_ = false; // the frame written last waits for its data-sent event
    qint64 bytesRead_ = 0;
};

class TEcmServer : public QObject {
    Q_OBJECT
public:
    TEcmServer(TSendQueue& sends, TEthernetModuleTable& table, QObject* parent = nullptr);
    ~TEcmServer() override;

    EcmSettings Settings;
    EcmLinkHooks Hooks;
    int Port = 0;   // index of the Ethernet port slot
    // Message types that never wait for an acknowledgement.
    QList<int> NoAckTypes{4, 10, 57, 65, 66, 81, 129, 138};

    // Listens (`port` 0 picks a free one). Throws bv::Exception on failure.
    void Listen(quint16 port, const QHostAddress& address);
    bool IsListening() const;
    // The listener's port: the bound one while listening, else the configured one.
    quint16 ListeningPort() const;
    // Closes every connection, then the listener.
    void Close();

    int ConnectionCount() const;
    // Live connections of registered modules.
    int RegisteredCount() const;
    QList<TTcpECMClient*> Connections() const { return clients_; }

    // The Ethernet part of the link timer's run (every 500 ms).
    void OnLinkTimer();
    // The wall clock in milliseconds the idle supervision reads; tests give their own.
    void SetClock(std::function<qint64()> clock) { wallClock_ = std::move(clock); }

    // Closes the connections from an address; their numbers, for log lines.
    QList<quint32> CloseConnectionsFrom(const QString& address, const QString& logPrefix);

    // The setup dialog's commands on the first live connection of a peer address or of a
    // module id: raw bytes written as they are, or the connection closed. False when none.
    bool SendToPeer(const QString& peer, const QByteArray& bytes);
    bool CloseConnectionByPeer(const QString& peer);
    bool SendToModule(quint32 moduleId, const QByteArray& bytes);
    bool CloseConnectionByModule(quint32 moduleId);
    // A live main connection (sub-connection 0) of a registered module carries this id.
    bool IsModuleOnline(quint32 moduleId) const;

    void SendNextECMMessage(TTcpECMClient* c);
    bool SendECMMessage(TTcpECMClient* c);
    void AckTimeout(TTcpECMClient* c, int reason);

private:
    void ClientConnect();
    void DataAvailable(TTcpECMClient* c);
    void DataSent(TTcpECMClient* c);
    void Disconnected(TTcpECMClient* c);
    void Act(TTcpECMClient* c, quint8 type, const QByteArray& body);
    void Register(TTcpECMClient* c, quint8 type, const QByteArray& body);
    ECMStruct* AdmitModule(TTcpECMClient* c, quint32 moduleId);
    bool TakeNewModulePlace(const QString& peer);
    void CopyRegistration(ECMStruct& record, const EcmRegistration& reg);
    void StoreCurrentAddress(TTcpECMClient* c, ECMStruct& record);
    void QueueAcceptance(TTcpECMClient* c, qint32 site);
    void Match(TTcpECMClient* c, qint32 tillId, QByteArray msg);
    void PassOn(TTcpECMClient* c, qint32 tillId, const QByteArray& msg);
    void Release(TTcpECMClient* c);
    void ReportSent(TTcpECMClient* c);
    void ReportFailed(TTcpECMClient* c, int reason, const QString& text);
    void CloseClient(TTcpECMClient* c);
    // Closes the older connections `same` picks, then `c` itself when the listener holds
    // more connections than allowed. False when `c` was closed.
    bool SupersedeOlder(TTcpECMClient* c, const std::function<bool(const TTcpECMClient*)>& same,
                        const QString& dupLine);
    bool WriteAll(TTcpECMClient* c, const QByteArray& bytes);
    TTcpECMClient* FirstLive(const std::function<bool(const TTcpECMClient*)>& match) const;
    void Refresh();

    TSendQueue& sends_;
    TEthernetModuleTable& table_;
    QTcpServer* listener_;
    class TListenerGuard* guard_;
    QList<TTcpECMClient*> clients_; // list order
    quint32 nextNumber_ = 1;
    std::map<QString, std::deque<qint64>> newIds_; // per address: when its unknown modules were recorded (link clock)
    QElapsedTimer clock_;
    std::function<qint64()> wallClock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
};

// Tick count in ms for the link's debug lines.
qint64 LinkTick();

} // namespace bv
