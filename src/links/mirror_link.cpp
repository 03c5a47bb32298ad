#include "links/mirror_link.h"

#include "core/active_tills.h"
#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/till_update_kinds.h"
#include "links/link_log.h"
#include "links/link_services.h"
#include "links/links_host.h"
#include "links/message_kinds.h"
#include "links/send_queue.h"
#include "links/site_link.h"
#include "platform/exception.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>

namespace bv {

namespace {

constexpr quint8 kRegister = 1;
constexpr quint8 kKeyPress = 2;

TMirrorLink* installed = nullptr;

void Journal(const QString& line)
{
    LogActivity(QString::number(TickCount()) + line);
}

} // namespace

void SetMirrorLink(TMirrorLink* link)
{
    installed = link;
}

TMirrorLink* MirrorLink()
{
    return installed;
}

TMirrorLink::TMirrorLink(TLinksHost& host, QObject* parent)
    : QObject(parent), host_(host), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &TMirrorLink::Accept);
}

TMirrorLink::~TMirrorLink()
{
    Close();
}

void TMirrorLink::Open(quint16 port)
{
    Close();
    if (!server_->listen(QHostAddress::Any, port))
        throw Exception(QStringLiteral("Mirror listener on port %1: %2").arg(port).arg(server_->errorString()));
}

void TMirrorLink::Close()
{
    server_->close();
    std::vector<TClient> clients;
    clients.swap(clients_);
    for (TClient& c : clients) {
        c.Socket->disconnect(this);
        c.Socket->abort();
        c.Socket->deleteLater();
    }
}

quint16 TMirrorLink::Port() const
{
    return server_->isListening() ? server_->serverPort() : 0;
}

TMirrorLink::TClient* TMirrorLink::Find(QTcpSocket* socket)
{
    for (TClient& c : clients_)
        if (c.Socket == socket)
            return &c;
    return nullptr;
}

void TMirrorLink::Drop(QTcpSocket* socket)
{
    std::erase_if(clients_, [socket](const TClient& c) { return c.Socket == socket; });
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TMirrorLink::Accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (!host_.Peers().Allows(socket->peerAddress())) {
            LogActivity(QStringLiteral("Mirror connection refused from %1").arg(PeerText(socket)),
                        {.ReplaceLast = true, .Show = true});
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        clients_.push_back({.Socket = socket});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { DataAvailable(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                return; // the disconnect follows
            LogActivity(QStringLiteral("Winsock error: ") + QString::number(int(error)),
                        {.ReplaceLast = true, .Show = true});
            Drop(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            Journal(QStringLiteral("SWexmoorDEBUG: Socket disconnected"));
            Drop(socket);
        });
        Journal(QStringLiteral("SWexmoorDEBUG: Socket Connected"));
    }
}

// Each request is a type byte and a body of fixed length; what is short waits for more.
void TMirrorLink::DataAvailable(QTcpSocket* socket)
{
    while (TClient* client = Find(socket)) {
        if (!client->TypeRead) {
            if (socket->read(reinterpret_cast<char*>(client->Buffer), 1) != 1)
                return;
            client->TypeRead = true;
        }
        const quint8 type = client->Buffer[0];
        client->Expected = type == kRegister ? 4 : type == kKeyPress ? 2 : 0;
        if (client->Received < client->Expected) {
            const qint64 got = socket->read(reinterpret_cast<char*>(client->Buffer) + 1 + client->Received,
                                            client->Expected - client->Received);
            if (got > 0)
                client->Received += int(got);
            if (client->Received < client->Expected)
                return;
        }
        Handle(*client);
        if (TClient* still = Find(socket)) {
            still->TypeRead = false;
            still->Expected = 0;
            still->Received = 0;
        }
    }
}

void TMirrorLink::Handle(TClient& client)
{
    if (client.Buffer[0] == kRegister) {
        Register(client, qFromLittleEndian<qint32>(client.Buffer + 1));
    } else if (client.Buffer[0] == kKeyPress) {
        KDMStruct entry;
        if (client.Till == 0 || !host_.TillsOnline().Find(quint16(client.Till & 0xFFFF), entry))
            return;
        const quint8 key[3] = {0x69, client.Buffer[1], client.Buffer[2]};
        PushMsgToQueue(SendType::Reply, 0, 0, entry.TillNum, 3, key, &entry, 2, 1);
    }
}

void TMirrorLink::Register(TClient& client, qint32 till)
{
    client.Till = till;
    const QString peer = PeerText(client.Socket);
    const quint16 number = quint16(till & 0xFFFF);
    TActiveTills& online = host_.TillsOnline();
    KDMStruct entry;
    if (!online.Find(number, entry)) {
        LogActivity(QStringLiteral("Snoop request for Terminal %1 from Workstation %2: terminal not on line")
                        .arg(till)
                        .arg(peer));
        return;
    }
    auto setMode = [&](qint32 mode, const QString& host) {
        online.Modify(number, [&](KDMStruct& e) {
            e.SnoopMode = mode;
            e.RemoteHost = host;
        });
    };
    setMode(1, peer);
    if (IsDatabaseMode())
        CallRemoveTillUpdate(number, TillUpdateKind::Snoop); // till updates are kept in the database
    static constexpr quint8 kStart[3] = {0x70, 0x56, 0x0A};
    if (!PushMsgToQueue(SendType::Reply, 0, 0, entry.TillNum, 3, kStart, &entry, 1, 1)) {
        setMode(0, QString());
        return;
    }
    LogActivity(QStringLiteral("Enabled snoop feature, Terminal %1, Workstation %2").arg(till).arg(peer),
                {.ReplaceLast = true, .Show = true});
    setMode(1, peer);
    if (!IsDatabaseMode()) {
        TillStruct* record = nullptr;
        if (FindTerminalRecord(record, number, Tables().Terminals))
            record->Snoop = 1;
    } else if (RecordSnoopSwitch) {
        RecordSnoopSwitch(till);
    } else {
        LogNoHandler("till snoop switch", number);
    }
}

bool TMirrorLink::SendScreen(const Process_Struct& m)
{
    for (TClient& c : clients_) {
        if (c.Till == 0 || quint16(c.Till & 0xFFFF) != m.Terminal())
            continue;
        const int n = std::clamp<int>(m.Length, 0, kProcessMsgSize);
        QByteArray out(13 + n, '\0');
        qToLittleEndian<qint32>(n, out.data());
        qToLittleEndian<qint32>(m.PortNum, out.data() + 4);
        out[8] = char(m.SocketNum);
        qToLittleEndian<qint32>(m.TillID, out.data() + 9);
        std::copy_n(m.Msg, n, out.data() + 13);
        c.Socket->write(out);
        return true;
    }
    return false;
}

} // namespace bv
