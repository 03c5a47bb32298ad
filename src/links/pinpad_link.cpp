#include "links/pinpad_link.h"

#include "core/activity_log.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "links/link_log.h"
#include "links/links_host.h"
#include "links/terminal_texts.h"
#include "platform/exception.h"
#include "platform/registry.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

namespace bv {

namespace {

constexpr int kReceiveBuffer = 401;

int ReadSetting(const char* name, int def)
{
    return RegReadInteger(QLatin1String(name), SystemSettingsKey(), RegistryHive::Machine, def);
}

bool IsPinpadStart(char byte)
{
    return byte == 2 || byte == 6 || byte == 21;
}

qint32 TillOf(const QByteArray& four)
{
    return qFromBigEndian<qint32>(four.constData()) % 100000;
}

TPinpadLink* installed = nullptr;

} // namespace

void SetPinpadLink(TPinpadLink* link)
{
    installed = link;
}

TPinpadLink* PinpadLink()
{
    return installed;
}

QByteArray MaskDigitBytes(const QByteArray& data)
{
    QByteArray out = data;
    qsizetype i = 0;
    while (i < out.size()) {
        if (out[i] < '0' || out[i] > '9') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9')
            ++end;
        if (end - i >= 13)
            for (qsizetype k = i + 6; k < end - 4; ++k)
                out[k] = '*';
        i = end;
    }
    return out;
}

TPinpadLink::TPinpadLink(TLinksHost& host, QObject* parent)
    : QObject(parent), host_(host), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &TPinpadLink::Accept);
}

TPinpadLink::~TPinpadLink()
{
    Close();
}

void TPinpadLink::Open(quint16 port)
{
    Close();
    if (!server_->listen(QHostAddress::Any, port))
        throw Exception(QStringLiteral("Pinpad listener on port %1: %2").arg(port).arg(server_->errorString()));
}

void TPinpadLink::Close()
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

quint16 TPinpadLink::Port() const
{
    return server_->isListening() ? server_->serverPort() : 0;
}

void TPinpadLink::Debug(const QString& line)
{
    if (!DebugLog)
        return;
    try {
        DebugLog(line);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Pinpad debug log: ") + QString::fromUtf8(e.what()));
    }
}

// The byte lines of a dump, only when switched on; digit runs of card length masked.
void TPinpadLink::Dump(const QString& head, const QByteArray& data)
{
    Debug(head);
    if (ReadSetting("CC_DEBUG_DUMP", 0) == 0)
        return;
    const QByteArray shown = MaskDigitBytes(data);
    QString bytes = QStringLiteral("Byte Data:"), text = QStringLiteral("ASCII  :");
    for (const char c : shown) {
        bytes += QLatin1Char('|') + QString::number(quint8(c));
        text += QLatin1Char('|') + QChar(quint8(c));
    }
    Debug(bytes);
    Debug(text);
}

TPinpadLink::TClient* TPinpadLink::Find(QTcpSocket* socket)
{
    for (TClient& c : clients_)
        if (c.Socket == socket)
            return &c;
    return nullptr;
}

void TPinpadLink::Drop(QTcpSocket* socket)
{
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        if (it->Socket == socket) {
            clients_.erase(it);
            break;
        }
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TPinpadLink::Accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        if (!host_.Peers().Allows(socket->peerAddress())) {
            LogActivity(QStringLiteral("Pinpad connection refused from %1").arg(socket->peerAddress().toString()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        clients_.push_back({socket, 0});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { DataAvailable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            Debug(QString::number(TickCount()) + QStringLiteral("SDCDEBUG: Socket disconnected"));
            Drop(socket);
        });
        Debug(QString::number(TickCount()) + QStringLiteral("SDCDEBUG: Socket Connected"));
    }
}

void TPinpadLink::DataAvailable(QTcpSocket* socket)
{
    // What waits is read in pieces of the receive buffer's size, each a data event.
    while (socket->bytesAvailable() > 0) {
        TClient* client = Find(socket);
        if (!client)
            return;
        const QByteArray data = socket->read(kReceiveBuffer);
        if (data.isEmpty())
            return;
        try {
            Received(*client, data);
        } catch (...) {
            Debug(QStringLiteral("SDCDEBUG: Exception in WSDCClientDataAvailable"));
        }
        if (!Find(socket))
            return; // closed by the event
    }
}

void TPinpadLink::Received(TClient& client, QByteArray data)
{
    Dump(QString::number(TickCount()) + QStringLiteral("SDCDEBUG: ReceivedData: Length ") +
             QString::number(data.size()),
         data);
    QTcpSocket* socket = client.Socket;
    qsizetype at = 0;
    if (client.ModuleID == 0) {
        if (data.size() < 4)
            return;
        client.ModuleID = TillOf(data.left(4));
        at = 4;
    }
    if (at < data.size() && !IsPinpadStart(data[at])) {
        if (data.size() - at < 4)
            return;
        const qint32 till = TillOf(data.mid(at, 4));
        at += 4;
        Debug(QStringLiteral("SDC: Not First message with potential device id."));
        if (till != client.ModuleID) {
            // One connection speaks for one till only.
            LogActivity(QStringLiteral("Pinpad connection from %1 closed: it named Terminal#%2, then Terminal#%3")
                            .arg(socket->peerAddress().toString())
                            .arg(client.ModuleID)
                            .arg(till));
            Drop(socket);
            return;
        }
    }
    if (at >= data.size())
        return;
    if (!IsPinpadStart(data[at])) {
        Debug(QStringLiteral("SDCDEBUG: Invalid Msg Type"));
        return;
    }
    KDMStruct entry;
    if (!host_.TillsOnline().Find(quint16(client.ModuleID & 0xFFFF), entry)) {
        Debug(QStringLiteral("Closing SDC Socket: Terminal not online"));
        Drop(socket);
        return;
    }
    const quint8 port = quint8(ReadSetting("CC_GLOBAL_TILLPORT", 2) + 1);
    SendDataInChunks(entry, port, data.mid(at), 2);
}

void TPinpadLink::Relay(const Process_Struct& m)
{
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) {
        if (it->ModuleID != m.TillID)
            continue;
        QTcpSocket* socket = it->Socket;
        const QByteArray bytes(reinterpret_cast<const char*>(m.Msg + 2), std::max(0, m.Length - 2));
        if (bytes.isEmpty() || socket->write(bytes) <= 0) {
            Debug(QStringLiteral("Closing SDC connection (Not responding to pinpad respose): ") +
                  socket->peerAddress().toString());
            Drop(socket);
        } else {
            Dump(QString::number(TickCount()) + QStringLiteral("SDCDEBUG: SentData: Length ") +
                     QString::number(bytes.size()),
                 bytes);
        }
        return;
    }
}

} // namespace bv
