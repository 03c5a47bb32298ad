#pragma once
// The site-link listener (`WTCPIPServer`, TCP 8885): accepts relay servers, frames what
// they send, hands each frame to the links host, and drains their send queues on Timer2.

#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpServer;

namespace bv {

class TLinksHost;
class TTcpSrvClient;

class TSiteLinkServer : public QObject {
    Q_OBJECT
public:
    explicit TSiteLinkServer(TLinksHost& host, QObject* parent = nullptr);
    ~TSiteLinkServer() override;

    // Listens; a failure is one line "Exception opening WTCPIPServer: ..." and false.
    bool Open(const QHostAddress& address, quint16 port);
    // Stops listening and closes the connections' sockets (the links are being reopened).
    void Close();
    // Aborts and frees every connection (shutdown).
    void Stop();
    bool IsListening() const;
    quint16 Port() const; // 0 when not listening

    QList<TTcpSrvClient*> Clients() const { return clients_; }
    // Timer2: writes up to `perTick` queued records to each connection that has written everything.
    void Drain(int perTick);
    bool SendTCPClientQueue(TTcpSrvClient* client);
    // Timer2: closes the connections that have sent no whole frame for `IdleLimitSeconds`,
    // and those that sent none at all within `FirstFrameSeconds` of connecting.
    void CloseIdle();

    int MaxConnections = 64;    // past it a connection that never framed gives way, else the new one is refused
    int IdleLimitSeconds = 300; // 0: never closed for silence
    int FirstFrameSeconds = 10; // a connection must send its first whole frame within this
    int UnframedPerAddress = 4; // connections from one address that have not framed yet

private:
    void WTCPIPServerNewConnection();
    void WTCPIPServerClientConnect(TTcpSrvClient* client);
    void TcpServerClientDataAvailable(TTcpSrvClient* client);
    void ActOnSiteMessage(TTcpSrvClient* client);
    void WTCPIPServerClientDisconnect(TTcpSrvClient* client);
    void CloseClient(TTcpSrvClient* client);
    void SupersedeOlder(TTcpSrvClient* client, bool byID, const char* kind);
    int UnframedFrom(const QString& peer) const;
    bool MakeRoom(const QString& peer);

    TLinksHost& host_;
    QTcpServer* server_;
    class TListenerGuard* guard_;
    QList<TTcpSrvClient*> clients_;
    int queueRotation_ = 0; // shared by every connection
};

} // namespace bv
