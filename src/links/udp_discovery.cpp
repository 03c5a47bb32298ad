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

namespace {

QString SenderText(const QHostAddress& sender)
{
    bool v4 = false;
    const quint32 senderV4 = sender.toIPv4Address(&v4);
    return v4 ? QHostAddress(senderV4).toString() : sender.toString();
}

} // namespace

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
        if (server_.Hooks.AllowPeer && !server_.Hooks.AllowPeer(d.senderAddress())) {
            LogRefusal(QStringLiteral("discovery"), SenderText(d.senderAddress()),
                       QStringLiteral("Discovery request refused from %1: address not allowed")
                           .arg(SenderText(d.senderAddress())));
            continue;
        }
        const QByteArray reply = Answer(d.data(), d.senderAddress());
        if (!reply.isEmpty())
            socket_->writeDatagram(reply, d.senderAddress(), quint16(d.senderPort()));
    }
}

QByteArray TEcmDiscoveryResponder::Answer(const QByteArray& request, const QHostAddress& sender)
{
    const EcmSettings& s = server_.Settings;
    if (server_.RegisteredCount() > s.MaxConnections)
        return {};
    if (request.isEmpty() || quint8(request[0]) != 14)
        return {};
    const QString from = SenderText(sender);
    if (request.size() < int(sizeof(EcmDiscoveryRequest))) {
        // The module id is not all there: never read past the datagram.
        LogRefusal(QStringLiteral("discovery, short"), from,
                   QStringLiteral("ECMDEBUG: Discovery request too short ignored, %1 bytes from %2")
                       .arg(request.size())
                       .arg(from));
        return {};
    }
    EcmDiscoveryRequest req;
    std::memcpy(&req, request.constData(), sizeof req);
    const quint32 id = req.ModuleID;

    // An unknown module gets its record when it registers over TCP: a datagram writes
    // nothing, so made-up ids cannot fill the module table.
    const ECMStruct* record = table_.FindRecordById(id);
    if (record && record->Allow == 0) {
        LogRefusal(QStringLiteral("discovery, not allowed"), from,
                   QStringLiteral("ECM Connection refused (Not an allowed ECM), ID: ") + QString::number(id));
        return {};
    }
    if (!record && !s.AllowNewModules) {
        LogRefusal(QStringLiteral("discovery, new module"), from,
                   QStringLiteral("ECM Connection refused (not accepting new connections), ID: ") +
                       QString::number(id));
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

    // Only a known module's request replaces its connections: an unknown id has none.
    if (record && s.Mode == EthernetByIP &&
        !server_.CloseConnectionsFrom(from, QStringLiteral("UDP Response, Closing existing Ethernet connection{ECM} (DUP connection): "))
             .isEmpty())
        return {};

    // The password only for a module the site knows; an unknown one gets none (all spaces).
    const QByteArray password =
        (record ? ToWin1252(ReadField(record->Password)).left(16) : QByteArray()).leftJustified(16, ' ');
    std::memcpy(reply.Password, password.constData(), 16);
    ScrambleBuffer(reply.Password, 16, s.DiscoveryKey, s.ScrambleC1, s.ScrambleC2);
    LogRefusal(QStringLiteral("discovery reply"), from, QStringLiteral("UDP Response Sent to : ") + from);
    return QByteArray(reinterpret_cast<const char*>(&reply), sizeof reply);
}

} // namespace bv
