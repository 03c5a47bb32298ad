// The site link (TCP 8885) of the links host: accepting relays, framing what they send,
// the connection-closed handling, and the drain of their queues on Timer2.

#include "core/activity_log.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/site_link.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>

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

void TLinksHost::WTCPIPServerNewConnection()
{
    while (QTcpSocket* socket = WTCPIPServer->nextPendingConnection()) {
        if (!Peers.Allows(socket->peerAddress())) {
            LogShown(QStringLiteral("Connection refused from %1: address not allowed on the site link")
                         .arg(PeerText(socket)));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        WTCPIPServerClientConnect(new TTcpSrvClient(socket, this));
    }
}

void TLinksHost::WTCPIPServerClientConnect(TTcpSrvClient* client)
{
    const QString peer = client->Peer();
    if (Sends.EthernetMode.load() == 1) {
        for (int i = siteClients_.size() - 1; i >= 0; --i) {
            TTcpSrvClient* old = siteClients_[i];
            if (old->Peer() != peer || old->Queues->Tag.load() != 0)
                continue;
            old->Queues->Tag = 1;
            LogShown(QStringLiteral("Ignoring existing Ethernet connection{TCP} (DUP connection): %1, "
                                    "Addresses {New}%2, {Old}%3")
                         .arg(peer)
                         .arg(client->Number())
                         .arg(old->Number()));
            QMetaObject::invokeMethod(old->Socket(), &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
        }
    }
    LogShown(QStringLiteral("ROVIzuvuz Online ") + peer);
    siteClients_.append(client);
    Sends.AddConnection(client->Queues);
    QTcpSocket* socket = client->Socket();
    connect(socket, &QTcpSocket::readyRead, this, [this, client] { TcpServerClientDataAvailable(client); });
    connect(socket, &QTcpSocket::disconnected, this, [this, client] { WTCPIPServerClientDisconnect(client); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, client](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnect handler follows
        LogShown(QStringLiteral("Winsock error: %1").arg(static_cast<int>(error)));
        client->Socket()->abort();
    });
    UpdatePortStatus(EthernetPort());
}

void TLinksHost::TcpServerClientDataAvailable(TTcpSrvClient* client)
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
                if (parser.RecvBuffer[0] == 6)
                    dump += QStringLiteral("|%1|%2").arg(parser.LengthBytes[0]).arg(parser.LengthBytes[1]);
                LogShown(QStringLiteral("WTCPDEBUG: ReceivedData: Length %1, Data: ").arg(parser.BodyLength) + dump);
                parser.Reset();
                socket->abort();
                return;
            }
            // Complete: the frame is consumed before it is acted on, so a failure while acting
            // drops this one message and leaves the stream in step.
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

void TLinksHost::ActOnSiteMessage(TTcpSrvClient* client)
{
    const TSiteLinkParser& p = client->Receive;
    const quint8* body = p.Body();
    const int port = EthernetPort();
    TTcpLinkQueues& link = *client->Queues;
    switch (p.Type()) {
    case 4: {
        const qint32 word = static_cast<qint32>(U32(body));
        if (link.SiteID.load() == 0) {
            link.SiteID = word - 0x10000;
            if (Sends.EthernetMode.load() == 2 && link.SiteID.load() != 0) {
                for (int i = siteClients_.size() - 1; i >= 0; --i) {
                    TTcpSrvClient* old = siteClients_[i];
                    if (old == client || old->Queues->Tag.load() != 0 ||
                        old->Queues->SiteID.load() != link.SiteID.load())
                        continue;
                    old->Queues->Tag = 1;
                    LogShown(QStringLiteral("Ignoring existing ROVIzuvuz connection (DUP ID connection): %1, "
                                            "Addresses {New}%2, {Old}%3")
                                 .arg(client->Peer())
                                 .arg(client->Number())
                                 .arg(old->Number()));
                    QMetaObject::invokeMethod(old->Socket(), &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
                }
            }
        }
        DeviceUp(port, static_cast<quint16>(word & 0xFFFF), body[4], client->Peer(), link.SiteID.load());
        break;
    }
    case 5:
        DeviceDown(U16(body));
        break;
    case 6: {
        const int length = p.BodyLength - 6;
        ReceiveTerminalMessage(port, static_cast<qint32>(U32(body)), body + 4, length, body[length + 5],
                               client->Peer(), link.SiteID.load());
        break;
    }
    case 7:
        MessageSendFailed(port, U32(body), U32(body + 4), U32(body + 8), U16(body + 12), body[16], QString());
        break;
    case 8:
        MessageSent(port, U32(body), U32(body + 4), U32(body + 8), U16(body + 12), U32(body + 17), U32(body + 21),
                    body[16], client->Peer(), link.SiteID.load());
        break;
    case 11:
        link.ServerVersion = U16(body);
        if (link.ServerVersion.load() < 200)
            LogShown(QStringLiteral("Unable to do Code upgrades with this version of VEZEzedov. Requires v2.0.13+ or "
                                    "v2.1.0.1+"));
        break;
    case 14:
        if (DatabaseMode() && Services.RequestPendingTillUpdates)
            Services.RequestPendingTillUpdates();
        break;
    default:
        break;
    }
}

void TLinksHost::WTCPIPServerClientDisconnect(TTcpSrvClient* client)
{
    if (!siteClients_.contains(client))
        return;
    client->Queues->Tag = 1;
    TcpConnectionClosed(client->Peer(), client->Queues->SiteID.load());
    CloseClient(client);
}

void TLinksHost::TcpConnectionClosed(const QString& peer, qint32 siteID)
{
    LogShown(QStringLiteral("Ethernet offline ") + peer);
    const bool byID = Sends.EthernetMode.load() == 2;

    int live = 0;
    int queued = 0;
    int siteMatches = 0;
    for (TTcpSrvClient* c : siteClients_) {
        if (c->Peer() != peer || (byID && c->Queues->SiteID.load() != siteID))
            continue;
        ++siteMatches;
        if (c->Queues->Tag.load() == 0) {
            ++live;
            queued += c->Queues->QueuedCount();
        }
    }
    if (siteMatches == 1)
        TillsOnline.SetOffline(peer, siteID);
    int terminalMatches = 0;
    for (const TcpLinkHandle& c : Sends.Connections(TTcpLinkQueues::Link::EthernetTerminal)) {
        if (c->Peer != peer || (byID && c->SiteID.load() != siteID))
            continue;
        ++terminalMatches;
        if (c->Tag.load() == 0) {
            ++live;
            queued += c->QueuedCount();
        }
    }
    const int eth = EthernetPort();
    if (eth >= 0)
        emit PortStatusChanged(eth, live ? QStringLiteral("Ethernet - %1:%2").arg(live).arg(queued)
                                         : QStringLiteral("Ethernet - %1").arg(live));
    if (terminalMatches < 2)
        TillsOnline.SetOffline(peer, siteID);
    emit TerminalListChanged();
}

void TLinksHost::CloseClient(TTcpSrvClient* client)
{
    siteClients_.removeOne(client);
    Sends.RemoveConnection(client->Queues); // senders holding the handle keep the queues alive
    client->Socket()->disconnect(this);
    client->deleteLater();
}

bool TLinksHost::SendTCPClientQueue(TTcpSrvClient* client)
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

void TLinksHost::Timer2Timer()
{
    Timer2->stop();
    const QList<TTcpSrvClient*> clients = siteClients_;
    for (TTcpSrvClient* client : clients) {
        if (!siteClients_.contains(client))
            continue;
        QTcpSocket* socket = client->Socket();
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            continue;
        for (int i = 0; i < options_.DrainPerTick; ++i)
            if (!SendTCPClientQueue(client))
                break;
    }
    UpdatePortStatus(EthernetPort());
    for (const auto& hook : Timer2Hooks)
        hook();
    Timer2->start();
}

} // namespace bv
