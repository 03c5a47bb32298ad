// The site link (TCP 8885): accepting relays, framing what they send and draining their
// queues on Timer2. What a frame means is acted on by the links host.

#include "links/site_link_server.h"

#include "links/link_log.h"
#include "links/listener_guard.h"
#include "links/links_host.h"
#include "links/message_kinds.h"
#include "links/site_link.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace bv {

namespace {

quint32 U32(const quint8* p)
{
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) | (static_cast<quint32>(p[2]) << 16) |
           (static_cast<quint32>(p[3]) << 24);
}

quint16 U16(const quint8* p)
{
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

} // namespace

TSiteLinkServer::TSiteLinkServer(TLinksHost& host, QObject* parent)
    : QObject(parent),
      host_(host),
      server_(new QTcpServer(this)),
      guard_(new TListenerGuard(server_, QStringLiteral("Site link listener")))
{
    connect(server_, &QTcpServer::newConnection, this, &TSiteLinkServer::WTCPIPServerNewConnection);
}

TSiteLinkServer::~TSiteLinkServer()
{
    Stop();
}

bool TSiteLinkServer::Open(const QHostAddress& address, quint16 port)
{
    if (server_->isListening())
        server_->close();
    if (server_->listen(address, port))
        return true;
    LogShown(QStringLiteral("Exception opening WTCPIPServer: ") + server_->errorString());
    return false;
}

void TSiteLinkServer::Close()
{
    for (TTcpSrvClient* c : clients_)
        c->Socket()->close();
    server_->close();
}

void TSiteLinkServer::Stop()
{
    server_->close();
    const QList<TTcpSrvClient*> clients = clients_;
    for (TTcpSrvClient* c : clients) {
        host_.Sends().RemoveConnection(c->Queues);
        c->Socket()->disconnect(this);
        c->Socket()->abort();
        delete c;
    }
    clients_.clear();
}

bool TSiteLinkServer::IsListening() const
{
    return server_->isListening();
}

quint16 TSiteLinkServer::Port() const
{
    return server_->isListening() ? server_->serverPort() : 0;
}

void TSiteLinkServer::WTCPIPServerNewConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const QString peer = PeerText(socket);
        QString refusal;
        if (!guard_->Admit())
            refusal = QStringLiteral("the server is short of file descriptors");
        else if (!host_.Peers().Allows(socket->peerAddress()))
            refusal = QStringLiteral("address not allowed on the site link");
        else if (UnframedFrom(peer) >= UnframedPerAddress)
            refusal = QStringLiteral("%1 connections from it have sent no whole message yet").arg(UnframedFrom(peer));
        else if (clients_.size() >= MaxConnections && !MakeRoom(peer))
            refusal = QStringLiteral("%1 site-link connections already").arg(clients_.size());
        if (!refusal.isEmpty()) {
            LogRefusal(QStringLiteral("site link"), peer,
                       QStringLiteral("Connection refused from %1: %2").arg(peer, refusal));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        WTCPIPServerClientConnect(new TTcpSrvClient(socket, this));
    }
}

int TSiteLinkServer::UnframedFrom(const QString& peer) const
{
    int n = 0;
    for (const TTcpSrvClient* c : clients_)
        n += !c->Framed && c->Queues->Tag.load() == 0 && c->Peer() == peer ? 1 : 0;
    return n;
}

// The cap is full: the oldest connection that has never sent a whole message gives its
// place, so connections that only hold places never keep a relay out. False when every
// connection has framed.
bool TSiteLinkServer::MakeRoom(const QString& peer)
{
    for (TTcpSrvClient* old : clients_) {
        if (old->Framed)
            continue;
        LogRefusal(QStringLiteral("site link, place given up"), old->Peer(),
                   QStringLiteral("Closing site-link connection %1 (%2): no whole message yet, its place goes to "
                                  "a new connection from %3")
                       .arg(old->Peer())
                       .arg(old->Number())
                       .arg(peer));
        old->Queues->Tag = 1;
        old->Socket()->abort();
        if (clients_.contains(old))
            WTCPIPServerClientDisconnect(old);
        return true;
    }
    return false;
}

// Marks the older live connections that `client` replaces as closing and disconnects them.
void TSiteLinkServer::SupersedeOlder(TTcpSrvClient* client, bool byID, const char* kind)
{
    const qint32 site = client->Queues->SiteID.load();
    for (int i = clients_.size() - 1; i >= 0; --i) {
        TTcpSrvClient* old = clients_[i];
        if (old == client || old->Queues->Tag.load() != 0)
            continue;
        if (byID ? old->Queues->SiteID.load() != site : old->Peer() != client->Peer())
            continue;
        old->Queues->Tag = 1;
        LogShown(QStringLiteral("Ignoring existing %1: %2, Addresses {New}%3, {Old}%4")
                     .arg(QLatin1String(kind), client->Peer())
                     .arg(client->Number())
                     .arg(old->Number()));
        QMetaObject::invokeMethod(old->Socket(), &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
    }
}

void TSiteLinkServer::WTCPIPServerClientConnect(TTcpSrvClient* client)
{
    if (host_.Sends().EthernetMode.load() == 1)
        SupersedeOlder(client, false, "Ethernet connection{TCP} (DUP connection)");
    LogShown(QStringLiteral("ROVIzuvuz Online ") + client->Peer());
    clients_.append(client);
    // Called under the send lock on a sender's thread: the close happens in the main thread.
    client->Queues->OnOverflow = [this, client] {
        QMetaObject::invokeMethod(
            this,
            [this, client] {
                if (clients_.contains(client))
                    client->Socket()->abort();
            },
            Qt::QueuedConnection);
    };
    host_.Sends().AddConnection(client->Queues);
    QTcpSocket* socket = client->Socket();
    connect(socket, &QTcpSocket::readyRead, this, [this, client] { TcpServerClientDataAvailable(client); });
    connect(socket, &QTcpSocket::disconnected, this, [this, client] { WTCPIPServerClientDisconnect(client); });
    connect(socket, &QTcpSocket::errorOccurred, this, [client](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnect handler follows
        LogShown(QStringLiteral("Winsock error: %1").arg(static_cast<int>(error)));
        client->Socket()->abort();
    });
    host_.UpdatePortStatus(host_.Sends().EthernetSlotIndex());
}

void TSiteLinkServer::TcpServerClientDataAvailable(TTcpSrvClient* client)
{
    QTcpSocket* socket = client->Socket();
    while (socket->bytesAvailable() > 0 && socket->state() == QAbstractSocket::ConnectedState) {
        quint8 chunk[4096];
        const qint64 got = socket->read(reinterpret_cast<char*>(chunk), sizeof chunk);
        if (got <= 0)
            return;
        int used = 0;
        while (used < got) {
            TSiteLinkParser& parser = client->Receive;
            const TSiteLinkParser::Step step = parser.Feed(chunk, static_cast<int>(got), used);
            if (step == TSiteLinkParser::Step::NeedMore)
                break;
            if (step == TSiteLinkParser::Step::Oversize) {
                // Only the frame header is logged: the body may carry card data.
                QString dump;
                dump += QStringLiteral("|%1").arg(parser.RecvBuffer[0]);
                if (parser.RecvBuffer[0] == SiteFrame::Message)
                    dump += QStringLiteral("|%1|%2").arg(parser.LengthBytes[0]).arg(parser.LengthBytes[1]);
                LogShown(QStringLiteral("WTCPDEBUG: ReceivedData: Length %1, Data: ").arg(parser.BodyLength) + dump);
                parser.Reset();
                socket->abort();
                return;
            }
            // Complete: the frame is consumed before it is acted on, so a failure while acting
            // drops this one message and leaves the stream in step.
            client->LastWholeFrame = LinkClockMs();
            client->Framed = true;
            try {
                ActOnSiteMessage(client);
            } catch (const std::exception& e) {
                LogShown(QStringLiteral("Exception in ClientDataAvailable: ") + QString::fromUtf8(e.what()));
            }
            parser.Reset();
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
        }
    }
}

void TSiteLinkServer::ActOnSiteMessage(TTcpSrvClient* client)
{
    const TSiteLinkParser& p = client->Receive;
    const quint8* body = p.Body();
    const int port = host_.Sends().EthernetSlotIndex();
    TTcpLinkQueues& link = *client->Queues;
    switch (p.Type()) {
    case SiteFrame::DeviceUp: {
        const qint32 word = static_cast<qint32>(U32(body));
        if (link.SiteID.load() == 0) {
            link.SiteID = word - 0x10000;
            if (host_.Sends().EthernetMode.load() == 2 && link.SiteID.load() != 0)
                SupersedeOlder(client, true, "ROVIzuvuz connection (DUP ID connection)");
        }
        host_.DeviceUp(port, static_cast<quint16>(word & 0xFFFF), body[4], client->Peer(), link.SiteID.load());
        break;
    }
    case SiteFrame::DeviceDown:
        host_.DeviceDown(U16(body));
        break;
    case SiteFrame::Message: {
        const int length = p.BodyLength - 6;
        host_.ReceiveTerminalMessage(port, static_cast<qint32>(U32(body)), body + 4, length, body[length + 5],
                                     client->Peer(), link.SiteID.load());
        break;
    }
    case SiteFrame::SendFailed:
        host_.MessageSendFailed(port, U32(body), U32(body + 4), U32(body + 8), U16(body + 12), body[16], QString());
        break;
    case SiteFrame::Delivered:
        host_.MessageSent(port, U32(body), U32(body + 4), U32(body + 8), U16(body + 12), U32(body + 17),
                          U32(body + 21), body[16], client->Peer(), link.SiteID.load());
        break;
    case SiteFrame::Version:
        link.ServerVersion = U16(body);
        if (link.ServerVersion.load() < 200)
            LogShown(QStringLiteral("Unable to do Code upgrades with this version of VEZEzedov. Requires v2.0.13+ or "
                                    "v2.1.0.1+"));
        break;
    case SiteFrame::RequestUpdates:
        host_.RequestPendingUpdates();
        break;
    default:
        break;
    }
}

void TSiteLinkServer::WTCPIPServerClientDisconnect(TTcpSrvClient* client)
{
    if (!clients_.contains(client))
        return;
    client->Queues->Tag = 1;
    host_.TcpConnectionClosed(client->Peer(), client->Queues->SiteID.load());
    CloseClient(client);
}

void TSiteLinkServer::CloseClient(TTcpSrvClient* client)
{
    clients_.removeOne(client);
    host_.Sends().RemoveConnection(client->Queues); // senders holding the handle keep the queues alive
    client->Queues->OnOverflow = nullptr;
    client->Socket()->disconnect(this);
    client->deleteLater();
}

bool TSiteLinkServer::SendTCPClientQueue(TTcpSrvClient* client)
{
    try {
        TTcpLinkQueues& link = *client->Queues;
        for (int tried = 0; tried < kSiteLinkSlots; ++tried) {
            TTCPIPQueueNew& queue = *link.Queues[queueRotation_];
            queueRotation_ = (queueRotation_ + 1) % kSiteLinkSlots;
            TcpRecord record;
            const int size = queue.Pop(record);
            if (!record)
                continue;
            if (client->Socket()->write(record->Bytes(), size) != size) {
                client->Socket()->abort();
                return false;
            }
            return true;
        }
    } catch (const std::exception& e) {
        LogShown(QStringLiteral("Exception in WTCPIPServerSendData: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

void TSiteLinkServer::CloseIdle()
{
    const qint64 now = LinkClockMs();
    const QList<TTcpSrvClient*> clients = clients_;
    for (TTcpSrvClient* client : clients) {
        if (!clients_.contains(client) || client->Socket()->state() != QAbstractSocket::ConnectedState)
            continue;
        const qint64 silent = now - client->LastWholeFrame;
        if (!client->Framed && silent >= qint64(FirstFrameSeconds) * 1000) {
            LogRefusal(QStringLiteral("site link, no first message"), client->Peer(),
                       QStringLiteral("Closing site-link connection %1 (%2): no whole message within %3 s of "
                                      "connecting")
                           .arg(client->Peer())
                           .arg(client->Number())
                           .arg(FirstFrameSeconds));
            client->Socket()->abort();
            continue;
        }
        if (IdleLimitSeconds <= 0 || silent < qint64(IdleLimitSeconds) * 1000)
            continue;
        LogRefusal(QStringLiteral("site link idle"), client->Peer(),
                   QStringLiteral("Closing site-link connection %1 (%2): no whole message for %3 s")
                       .arg(client->Peer())
                       .arg(client->Number())
                       .arg(IdleLimitSeconds));
        client->Socket()->abort();
    }
}

void TSiteLinkServer::Drain(int perTick)
{
    const QList<TTcpSrvClient*> clients = clients_;
    for (TTcpSrvClient* client : clients) {
        if (!clients_.contains(client))
            continue;
        QTcpSocket* socket = client->Socket();
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            continue;
        for (int i = 0; i < perTick; ++i)
            if (!SendTCPClientQueue(client))
                break;
    }
}

} // namespace bv
