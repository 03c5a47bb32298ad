#include "links/udp_discovery.h"


#include "core/activity_log.h"
#include "core/record_defaults.h"
#include "links/byte_scrambler.h"
#include "links/ecm_frame.h"
#include "links/ecm_record.h"
#include "links/link_log.h"
#include "links/ecm_server.h"
#include "platform/exception.h"
#include "platform/text8.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cstring>

namespace bv {

QHostAddress HostNameAddress()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return QHostAddress(QHostAddress::LocalHost);
}

TEcmDiscoveryResponder::TEcmDiscoveryResponder(TEcmServer& server, TEthernetModuleTable& table, QObject* parent)
    : QObject(parent), server_(server), table_(table), socket_(new QUdpSocket(this))
{
    connect(socket_, &QUdpSocket::readyRead, this, &TEcmDiscoveryResponder::DataAvailable);
}

void TEcmDiscoveryResponder::Listen(quint16 port, const QHostAddress& address)
{
    Close();
    // Looked up once here: a name look-up may block, and the answer is needed per datagram.
    serverAddress_ = HostNameAddress();
    if (!socket_->bind(address, port))
        throw Exception(socket_->errorString());
}

void TEcmDiscoveryResponder::Close()
{
    socket_->abort();
}

bool TEcmDiscoveryResponder::IsListening() const
{
    return socket_->state() == QAbstractSocket::BoundState;
}

quint16 TEcmDiscoveryResponder::BoundPort() const
{
    return socket_->localPort();
}

void TEcmDiscoveryResponder::DataAvailable()
{
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram(1024);
        if (!d.isValid())
            continue;
        if (server_.Hooks.AllowPeer && !server_.Hooks.AllowPeer(d.senderAddress()))
            continue; // not a peer of ours: no answer, no line per datagram
        const QByteArray reply = Answer(d.data(), d.senderAddress());
        if (!reply.isEmpty())
            socket_->writeDatagram(reply, d.senderAddress(), quint16(d.senderPort()));
    }
}

QByteArray TEcmDiscoveryResponder::Answer(const QByteArray& request, const QHostAddress& sender)
{
    const EcmSettings& s = server_.Settings;
    if (server_.ConnectionCount() > s.MaxConnections)
        return {};
    if (request.isEmpty() || quint8(request[0]) != 14)
        return {};
    bool v4 = false;
    const quint32 senderV4 = sender.toIPv4Address(&v4);
    const QString from = v4 ? QHostAddress(senderV4).toString() : sender.toString();
    if (request.size() < int(sizeof(EcmDiscoveryRequest))) {
        // The module id is not all there: never read past the datagram.
        LogActivity(QStringLiteral("ECMDEBUG: Discovery request too short ignored, %1 bytes from %2")
                        .arg(request.size()).arg(from));
        return {};
    }
    EcmDiscoveryRequest req;
    std::memcpy(&req, request.constData(), sizeof req);
    const quint32 id = req.ModuleID;

    ECMStruct* record = table_.FindRecordById(id);
    if (record && record->Allow == 0) {
        LogShown(QStringLiteral("ECM Connection refused (Not an allowed ECM), ID: ") + QString::number(id));
        return {};
    }
    if (!record && !s.AllowNewModules) {
        LogActivity(QStringLiteral("ECM Connection refused (not accepting new connections), ID: ") + QString::number(id),
                    0, 1, 1);
        return {};
    }

    EcmDiscoveryReply reply;
    std::memset(&reply, 0, sizeof reply);
    reply.Kind = 15;
    reply.Port = server_.ListeningPort();
    const quint32 self = serverAddress_.toIPv4Address();
    reply.Address[0] = quint8(self >> 24);
    reply.Address[1] = quint8(self >> 16);
    reply.Address[2] = quint8(self >> 8);
    reply.Address[3] = quint8(self);

    if (!record) {
        ECMStruct fresh;
        InitECMRecord(fresh);
        fresh.ID = id;
        table_.AddRecord(fresh);
        record = table_.FindRecordById(id);
        if (!record)
            return {};
    }

    if (s.Mode == EthernetByIP &&
        !server_.CloseConnectionsFrom(from, QStringLiteral("UDP Response, Closing existing Ethernet connection{ECM} (DUP connection): "))
             .isEmpty())
        return {};

    const QByteArray password = ToWin1252(ReadField(record->Password)).left(16).leftJustified(16, ' ');
    std::memcpy(reply.Password, password.constData(), 16);
    ScrambleBuffer(reply.Password, 16, s.DiscoveryKey, s.ScrambleC1, s.ScrambleC2);
    LogActivity(QStringLiteral("UDP Response Sent to : ") + from);
    return QByteArray(reinterpret_cast<const char*>(&reply), sizeof reply);
}

} // namespace bv
