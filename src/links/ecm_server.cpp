#include "links/ecm_server.h"


#include "core/activity_log.h"
#include "core/record_defaults.h"
#include "core/till_map.h"
#include "links/byte_scrambler.h"
#include "links/ecm_frame.h"
#include "links/ecm_record.h"
#include "links/link_log.h"
#include "links/listener_guard.h"
#include "links/message_kinds.h"
#include "links/site_link.h"
#include "platform/exception.h"
#include "platform/text8.h"
#include "platform/threads.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>

namespace bv {

namespace {

// Shown lines and journal-only debug lines, as the link logs them.
void Log(const QString& text)
{
    LogShown(text);
}

void Debug(const QString& text)
{
    LogActivity(text);
}

qint32 I32(const QByteArray& b, int at)
{
    qint32 v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The failure text of a 'Z' reply: from its third byte to its end or a zero byte.
QString FailureText(const QByteArray& msg)
{
    if (msg.size() <= 2)
        return {};
    const QByteArray rest = msg.mid(2);
    const int nul = rest.indexOf('\0');
    return FromWin1252(nul < 0 ? rest : rest.left(nul));
}

} // namespace

qint64 LinkTick()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t.elapsed();
}

// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------

TTcpECMClient::TTcpECMClient(TEcmServer* server, QTcpSocket* socket, quint32 number)
    : QObject(server), server_(server), socket_(socket), number_(number), ackTimer_(new QTimer(this))
{
    socket_->setParent(this);
    peer_ = PeerText(socket_);
    link_ = std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::EthernetTerminal, peer_);
    IdleLimit = server->Settings.IdleLimit;
    AckInterval = server->Settings.AckIntervalNew;
    ackTimer_->setSingleShot(true);
    ackTimer_->setInterval(AckInterval);
}

bool TTcpECMClient::AckWaiting() const
{
    return ackTimer_->isActive();
}

TTcpECMClient::~TTcpECMClient() = default;

// ---------------------------------------------------------------------------------------

TEcmServer::TEcmServer(TSendQueue& sends, TEthernetModuleTable& table, QObject* parent)
    : QObject(parent),
      sends_(sends),
      table_(table),
      listener_(new QTcpServer(this)),
      guard_(new TListenerGuard(listener_, QStringLiteral("Ethernet terminal listener")))
{
    clock_.start();
    connect(listener_, &QTcpServer::newConnection, this, &TEcmServer::ClientConnect);
}

TEcmServer::~TEcmServer()
{
    Close();
}

void TEcmServer::Listen(quint16 port, const QHostAddress& address)
{
    if (listener_->isListening())
        listener_->close();
    if (!listener_->listen(address, port))
        throw Exception(listener_->errorString());
}

bool TEcmServer::IsListening() const
{
    return listener_->isListening();
}

quint16 TEcmServer::ListeningPort() const
{
    return listener_->isListening() ? listener_->serverPort() : quint16(Settings.ConnectPort);
}

void TEcmServer::Close()
{
    const auto clients = clients_;
    for (auto* c : clients)
        CloseClient(c);
    listener_->close();
}

int TEcmServer::ConnectionCount() const
{
    return int(clients_.size());
}

int TEcmServer::RegisteredCount() const
{
    int n = 0;
    for (const TTcpECMClient* c : clients_)
        n += c->Registered && !c->Closing() ? 1 : 0;
    return n;
}

void TEcmServer::Refresh()
{
    if (Hooks.RefreshPortWindow)
        Hooks.RefreshPortWindow(Port);
}

void TEcmServer::CloseClient(TTcpECMClient* c)
{
    // The disconnected signal runs the closed handler; a socket that is down already
    // sends none, so the handler runs here.
    c->link_->Tag = 1;
    const bool wasUp = c->socket_->state() != QAbstractSocket::UnconnectedState;
    c->socket_->close();
    if (c->socket_->state() != QAbstractSocket::UnconnectedState)
        c->socket_->abort();
    if (!wasUp)
        Disconnected(c);
}

// Connect ---------------------------------------------------------------------------------

void TEcmServer::ClientConnect()
{
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        if (!guard_->Admit()) {
            const QString peer = PeerText(socket);
            LogRefusal(QStringLiteral("Ethernet terminal link, descriptors"), peer,
                       QStringLiteral("Connection refused from %1: the server is short of file descriptors").arg(peer));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (Hooks.AllowPeer && !Hooks.AllowPeer(socket->peerAddress())) {
            const QString peer = PeerText(socket);
            LogRefusal(QStringLiteral("Ethernet terminal link"), peer,
                       QStringLiteral("Connection refused from %1: address not allowed on the Ethernet terminal link")
                           .arg(peer));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Frames are small and each waits for its answer: send them at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* c = new TTcpECMClient(this, socket, nextNumber_++);
        c->ConnectedAt = LinkClockMs();
        clients_.append(c);
        // Called under the send-queue lock on the sender's thread: the send starts later,
        // in the main thread, and is dropped with the connection if that goes first.
        c->link_->OnQueued = [this, c] {
            QMetaObject::invokeMethod(c, [this, c] { SendNextECMMessage(c); }, Qt::QueuedConnection);
        };
        c->link_->OnOverflow = [this, c] {
            QMetaObject::invokeMethod(c, [this, c] { CloseClient(c); }, Qt::QueuedConnection);
        };
        sends_.AddConnection(c->link_);
        connect(socket, &QTcpSocket::readyRead, c, [this, c] { DataAvailable(c); });
        connect(socket, &QTcpSocket::bytesWritten, c, [this, c] { DataSent(c); });
        connect(socket, &QTcpSocket::disconnected, c, [this, c] { Disconnected(c); });
        connect(socket, &QTcpSocket::errorOccurred, c, [this, c](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError || c->Closing())
                return;
            Log(QStringLiteral("Winsock error: %1").arg(int(e)));
            c->socket_->abort();
        });
        connect(c->ackTimer_, &QTimer::timeout, c, [this, c] { AckTimeout(c, sfNoHighAck); });

        if (Settings.Mode == EthernetByIP &&
            !SupersedeOlder(c, [c](const TTcpECMClient* old) { return old->peer_ == c->peer_; },
                            QStringLiteral("Ignoring existing Ethernet connection{ECM} (DUP connection): %1, Addresses {New}%2, {Old}%3")))
            continue;
        Debug(QStringLiteral("Ethernet online %1, Address %2").arg(c->peer_).arg(c->number_));
        Log(QStringLiteral("Ethernet online ") + c->peer_);
        Refresh();
        if (Hooks.RefreshEthernetGrid)
            Hooks.RefreshEthernetGrid();
        if (c->socket_->bytesAvailable() > 0)
            DataAvailable(c);
    }
}

void TEcmServer::Disconnected(TTcpECMClient* c)
{
    if (!clients_.contains(c))
        return;
    c->ackTimer_->stop();
    if (Hooks.ClientDisconnect)
        Hooks.ClientDisconnect(c);
    else
        Log(QStringLiteral("Ethernet offline ") + c->peer_);
    c->link_->Tag = 1;
    // Once out of the send queue no sender reaches the connection (removal waits for the lock).
    sends_.RemoveConnection(c->link_);
    c->link_->OnQueued = nullptr;
    c->link_->OnOverflow = nullptr;
    clients_.removeOne(c);
    Refresh();
    c->deleteLater();
}

bool TEcmServer::SupersedeOlder(TTcpECMClient* c, const std::function<bool(const TTcpECMClient*)>& same,
                                const QString& dupLine)
{
    // Modules registered, with this one; the ones closed below still count. Connections that
    // have not registered hold no module's place.
    const int held = RegisteredCount() + (c->Registered ? 0 : 1);
    for (int i = clients_.size() - 1; i >= 0; --i) {
        TTcpECMClient* old = clients_[i];
        if (old == c || old->Closing() || !same(old))
            continue;
        old->link_->Tag = 1;
        Log(dupLine.arg(c->peer_).arg(c->number_).arg(old->number_));
        CloseClient(old);
    }
    if (held <= Settings.MaxConnections)
        return true;
    LogRefusal(QStringLiteral("Ethernet terminal link, too many"), c->peer_,
               QStringLiteral("Closing existing Ethernet connection (Too many ECM connections): ") + c->peer_);
    CloseClient(c);
    return false;
}

QList<quint32> TEcmServer::CloseConnectionsFrom(const QString& address, const QString& logPrefix)
{
    QList<quint32> closed;
    for (int i = clients_.size() - 1; i >= 0; --i) {
        TTcpECMClient* c = clients_[i];
        if (c->peer_ != address)
            continue;
        Log(logPrefix + address + QStringLiteral(", {Old}") + QString::number(c->number_));
        closed.append(c->number_);
        CloseClient(c);
    }
    return closed;
}

// Receive ---------------------------------------------------------------------------------

void TEcmServer::DataAvailable(TTcpECMClient* c)
{
    if (c->Closing())
        return;
    const bool began = c->recv_.isEmpty();
    const QByteArray arrived = c->socket_->readAll();
    c->bytesRead_ += arrived.size();
    c->recv_.append(arrived);
    if (began && !c->recv_.isEmpty()) {
        c->LastTraffic = wallClock_();
        c->IdleTicks = 0;
    }
    // Everything whole is acted on now; a partial message waits for the next data event.
    while (!c->recv_.isEmpty() && !c->Closing()) {
        const EcmInMessage m = SplitEcmMessage(c->recv_);
        if (m.status == EcmInMessage::Incomplete)
            return;
        if (m.status == EcmInMessage::Oversize) {
            // Only the frame header (type and length bytes) is logged: the body may carry card data.
            QString dump = QStringLiteral("ECMDEBUG: ReceivedData: Length %1, Data: ").arg(m.BodyLength);
            const int n = qMin<int>(c->recv_.size(), 3);
            for (int i = 0; i < n; ++i)
                dump += QLatin1Char('|') + QString::number(quint8(c->recv_[i]));
            c->recv_.clear();
            c->socket_->abort();
            Debug(dump);
            return;
        }
        c->recv_.remove(0, m.Consumed);
        try {
            Act(c, m.Type, m.Body);
        } catch (const std::exception& e) {
            Debug(QStringLiteral("Exception in WECMServerDataAvailable: ") + QString::fromUtf8(e.what()));
        }
        if (!c->recv_.isEmpty()) {
            c->LastTraffic = wallClock_();
            c->IdleTicks = 0;
        }
    }
}

void TEcmServer::Act(TTcpECMClient* c, quint8 type, const QByteArray& body)
{
    switch (type) {
    case EcmDeviceUp: {
        const quint32 word = quint32(I32(body, 0));
        if (c->SiteID() == 0)
            c->link_->SiteID = qint32(word);
        if (Hooks.DeviceUp)
            Hooks.DeviceUp(Port, quint16(word & 0xFFFF), 1, c->peer_, c->SiteID());
        break;
    }
    case EcmDeviceDown:
        if (Hooks.DeviceDown)
            Hooks.DeviceDown(quint16(quint8(body[0]) | (quint8(body[1]) << 8)));
        break;
    case EcmScrambledMessage:
    case EcmMessage: {
        QByteArray msg = body.mid(4);
        if (type == EcmScrambledMessage)
            UnscrambleBuffer(msg.data(), size_t(msg.size()), c->ScrambleKey, Settings.ScrambleC1,
                             Settings.ScrambleC2);
        Match(c, I32(body, 0), msg);
        break;
    }
    case EcmFailure:
        if (c->ReadyToSend) {
            // Nothing in flight: the report cannot concern a frame still unsettled.
            Debug(QStringLiteral("ECMDEBUG: Failure report with nothing in flight ignored, %1, reason %2")
                      .arg(c->peer_).arg(quint8(body[4])));
            break;
        }
        AckTimeout(c, quint8(body[4]));
        break;
    case EcmSyncRequest:
        WriteAll(c, QByteArray(1, char(EcmSyncByte)));
        break;
    case EcmRegister:
    case EcmRegisterExtended:
        Register(c, type, body);
        break;
    default:
        break;
    }
}

// Registration ----------------------------------------------------------------------------

// The record of a registering module; an unknown one is recorded only while the site takes
// new modules, the table holds fewer than "SystemECMCount" and its address has not used its
// new ids of the minute. Refused: nothing is written and null comes back.
ECMStruct* TEcmServer::AdmitModule(TTcpECMClient* c, quint32 moduleId)
{
    ECMStruct* record = table_.FindRecordById(moduleId);
    if (record)
        return record;
    if (!Settings.AllowNewModules || table_.Count() >= Settings.MaxConnections) {
        LogRefusal(Settings.AllowNewModules ? QStringLiteral("Ethernet terminal link, module table full")
                                            : QStringLiteral("Ethernet terminal link, new module"),
                   c->peer_,
                   QStringLiteral("Closing existing Ethernet connection (not accepting new connections): ") + c->peer_);
        CloseClient(c);
        return nullptr;
    }
    if (!TakeNewModulePlace(c->peer_)) {
        // The connection stays as it was: unregistered, it is closed at the registration time-out.
        LogRefusal(QStringLiteral("Ethernet terminal link, new module ids"), c->peer_,
                   QStringLiteral("Registration refused from %1: module %2 not recorded, %3 new modules from this "
                                  "address in the last minute")
                       .arg(c->peer_)
                       .arg(moduleId)
                       .arg(Settings.NewIdsPerMinute));
        return nullptr;
    }
    ECMStruct fresh;
    InitECMRecord(fresh);
    fresh.ID = moduleId;
    table_.AddRecord(fresh);
    return table_.FindRecordById(moduleId);
}

bool TEcmServer::TakeNewModulePlace(const QString& peer)
{
    const qint64 now = LinkClockMs();
    // Entries come only with recorded modules, so the table's own bound keeps this small.
    for (auto it = newIds_.begin(); it != newIds_.end();) {
        while (!it->second.empty() && now - it->second.front() >= 60000)
            it->second.pop_front();
        it = it->second.empty() ? newIds_.erase(it) : std::next(it);
    }
    auto found = newIds_.find(peer);
    if (found != newIds_.end() && int(found->second.size()) >= Settings.NewIdsPerMinute)
        return false;
    newIds_[peer].push_back(now);
    return true;
}

void TEcmServer::CopyRegistration(ECMStruct& r, const EcmRegistration& reg)
{
    r.Version = reg.Version;
    std::memcpy(r.Address, reg.Address, 4);
    r.DHCP = (reg.Address[0] | reg.Address[1] | reg.Address[2] | reg.Address[3]) == 0 ? 1 : 0;
    std::memcpy(r.Subnet, reg.SubnetMask, 4);
    std::memcpy(r.Gateway, reg.Gateway, 4);
    std::memcpy(r.Host, reg.HostAddress, 4);
    std::memcpy(r.SecondaryHost, reg.HostAddress2, 4);
    r.Broadcast = reg.Broadcast;
    WriteField(r.Name, ReadField(reg.Name, sizeof reg.Name));
}

void TEcmServer::StoreCurrentAddress(TTcpECMClient* c, ECMStruct& record)
{
    ParseAddress(c->peer_, record.Current);
    if (Hooks.UpdateEthernetModule)
        Hooks.UpdateEthernetModule(record);
}

void TEcmServer::QueueAcceptance(TTcpECMClient* c, qint32 site)
{
    if (c->Closing())
        return; // closed above: nobody to accept
    static const quint8 accept[2] = {ReplyByte::ModuleAccepted, 1};
    KDMStruct entry;
    entry.TillNum = 0;
    entry.PortNum = qint16(Port);
    entry.Ethernet.Host = c->peer_;
    entry.Ethernet.Port = 1;
    entry.Ethernet.SiteID = site;
    sends_.Reply(0, entry, accept, 2);
}

void TEcmServer::Register(TTcpECMClient* c, quint8 type, const QByteArray& body)
{
    EcmRegistration reg;
    QString why;
    if (!ReadRegistration(type, body, reg, why)) {
        Debug(QStringLiteral("ECMDEBUG: Registration too short ignored, %1: %2").arg(c->peer_, why));
        return;
    }
    // Admitted first: a refused registration changes nothing on the connection.
    ECMStruct* record = AdmitModule(c, reg.ModuleID);
    if (!record)
        return;
    c->AckInterval = Settings.AckInterval;
    c->ModuleID = reg.ModuleID;
    const bool extended = type == EcmRegisterExtended;
    if (extended) {
        c->SiteNumber = body.size() > 45 ? reg.SiteNumber : 0;
        if (c->SiteID() == 0)
            c->link_->SiteID = qint32(quint32(c->SiteNumber) * 65536u + reg.ModuleID);
        c->ScrambleKey = reg.ScrambleKey;
        if (c->ScrambleKey)
            Debug(QString::number(LinkTick()) + QStringLiteral("ECMDEBUG: Encrypted ECM, ID: ") +
                  QString::number(reg.ModuleID));
    } else {
        c->SiteNumber = 0;
    }

    CopyRegistration(*record, reg);
    c->Registered = true;

    if (record->Allow == 0) {
        LogRefusal(QStringLiteral("Ethernet terminal link, not allowed"), c->peer_,
                   QStringLiteral("Closing existing Ethernet connection (Flagged not to be accepted): ") + c->peer_);
        CloseClient(c);
    } else if (extended && Settings.Mode == EthernetByID) {
        const auto sameSite = [c](const TTcpECMClient* old) { return old->SiteID() != 0 && old->SiteID() == c->SiteID(); };
        if (!SupersedeOlder(c, sameSite,
                            QStringLiteral("Ignoring existing Ethernet connection{Ethernet Device} (DUP ID connection): %1, Addresses {New}%2, {Old}%3")))
            return;
    } else if (RegisteredCount() > Settings.MaxConnections) {
        bool sameAddress = false;
        for (auto* other : clients_)
            sameAddress = sameAddress || (other != c && other->Registered && other->peer_ == c->peer_);
        if (!sameAddress) {
            LogRefusal(QStringLiteral("Ethernet terminal link, too many"), c->peer_,
                       QStringLiteral("Closing existing Ethernet connection (Too many connections): ") + c->peer_);
            CloseClient(c);
        }
    }
    StoreCurrentAddress(c, *record);
    if (!extended)
        QueueAcceptance(c, 0);
    else if (c->SiteNumber == 0)
        QueueAcceptance(c, c->SiteID());
}

// Sending ---------------------------------------------------------------------------------

TTcpECMClient* TEcmServer::FirstLive(const std::function<bool(const TTcpECMClient*)>& match) const
{
    for (TTcpECMClient* c : clients_)
        if (c && !c->Closing() && match(c))
            return c;
    return nullptr;
}

bool TEcmServer::SendToPeer(const QString& peer, const QByteArray& bytes)
{
    TTcpECMClient* c = FirstLive([&peer](const TTcpECMClient* c) { return c->peer_ == peer; });
    return c && WriteAll(c, bytes);
}

bool TEcmServer::CloseConnectionByPeer(const QString& peer)
{
    TTcpECMClient* c = FirstLive([&peer](const TTcpECMClient* c) { return c->peer_ == peer; });
    if (c)
        CloseClient(c);
    return c != nullptr;
}

bool TEcmServer::SendToModule(quint32 moduleId, const QByteArray& bytes)
{
    TTcpECMClient* c = FirstLive([moduleId](const TTcpECMClient* c) { return c->Registered && c->ModuleID == moduleId; });
    return c && WriteAll(c, bytes);
}

bool TEcmServer::CloseConnectionByModule(quint32 moduleId)
{
    TTcpECMClient* c = FirstLive([moduleId](const TTcpECMClient* c) { return c->Registered && c->ModuleID == moduleId; });
    if (c)
        CloseClient(c);
    return c != nullptr;
}

bool TEcmServer::IsModuleOnline(quint32 moduleId) const
{
    return FirstLive([moduleId](const TTcpECMClient* c) {
               return c->Registered && c->ModuleID == moduleId && c->SiteNumber == 0;
           }) != nullptr;
}

bool TEcmServer::WriteAll(TTcpECMClient* c, const QByteArray& bytes)
{
    if (c->Closing() || c->socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    if (c->socket_->write(bytes) != bytes.size())
        return false;
    // Handed to the system now: a reply never waits for the loop's next turn, which a sale's
    // store may take. Not from inside a flush (its bytesWritten handler sending the next
    // frame): Qt would not signal that write, so it goes with the loop as before.
    static bool flushing = false;
    if (!flushing) {
        flushing = true;
        c->socket_->flush();
        flushing = false;
    }
    return true;
}

void TEcmServer::SendNextECMMessage(TTcpECMClient* c)
{
    while (c->ReadyToSend && !c->Closing()) {
        if (SendECMMessage(c))
            return;
    }
}

bool TEcmServer::SendECMMessage(TTcpECMClient* c)
{
    TcpRecord msg;
    if (c->link_->Queues.empty() || c->link_->Queues[0]->Pop(msg) == 0 || !msg)
        return true;
    try {
        const int length = qMin<int>(msg->Length, EcmMaxPayload);
        c->ResendCount = 0;
        c->BufferFullWaits = 0;
        c->ReadyToSend = false;
        c->IdleLimit = Settings.IdleLimit;
        const quint8 b = length > 0 ? msg->Data[0] : 0;
        c->AckExpected = msg->TillID != 0 && !NoAckTypes.contains(int(b));
        c->SentTag = quint32(msg->Count);
        c->SentDBTag = quint32(msg->DBTag);
        c->SentTypeTag = quint32(msg->Type);
        c->SentTillID = qint32(msg->TillID);
        QByteArray payload(reinterpret_cast<const char*>(msg->Data), length);
        c->SentLength = length;
        c->SentTick = LinkTick();
        if (b == 0) {
            c->ResendAllowed = false;
        } else if (b == 6 && length == 4 && quint8(payload[1]) == 126) {
            c->ResendAllowed = false;
        } else if (b > 128 && b != 129 && b != 138) {
            payload[0] = char(b - 128);
            c->ResendAllowed = false;
        } else {
            c->ResendAllowed = true;
        }
        quint8 kind = msg->Kind;
        if (kind == kTcpKindMessage) {
            c->SentType = b;
            c->SentSubtype = length > 1 ? msg->Data[1] : 0;
            if (c->ScrambleKey) {
                kind = EcmFrameScrambled;
                ScrambleBuffer(payload.data(), size_t(length), c->ScrambleKey, Settings.ScrambleC1,
                               Settings.ScrambleC2);
            }
        } else {
            c->SentType = c->SentSubtype = -1;
        }
        c->SendFrame = BuildEcmFrame(kind, c->SentTillID, payload.constData(), length);
        c->framePending_ = true;
        const bool whole = WriteAll(c, c->SendFrame);
        Refresh();
        if (whole)
            return true;
        // A frame the socket did not take whole never reaches the terminal: report it.
        c->framePending_ = false;
        Log(QStringLiteral("Error: Ethernet frame not sent whole, Terminal#:%1, %2").arg(c->SentTillID).arg(c->peer_));
        ReportFailed(c, sfTimeout, {});
        c->ReadyToSend = true;
        return false;
    } catch (const std::exception& e) {
        Log(QStringLiteral("Exception in WECMServerSendData: ") + QString::fromUtf8(e.what()));
        c->ReadyToSend = true;
        return false;
    }
}

void TEcmServer::DataSent(TTcpECMClient* c)
{
    if (!c->framePending_ || c->socket_->bytesToWrite() > 0)
        return;
    c->framePending_ = false;
    if (c->ReadyToSend)
        return;
    if (!c->AckExpected) {
        // A test message's first byte (10) is one the terminal never acknowledges: the module
        // taking it whole is its delivery, else the communication test over a module never ends.
        if (c->SentTypeTag == quint32(SendType::TerminalTest) && c->SentTillID != 0)
            ReportSent(c);
        Release(c);
        return;
    }
    int interval = c->AckInterval;
    if (c->SentType == 0)
        interval = 300;
    else if (c->SentType == 33 || c->SentType == 64)
        interval = 2 * c->AckInterval;
    else if (c->SentType == 6 && c->SentSubtype == 126 && c->SentLength == 4)
        interval = 30000;
    c->ackTimer_->start(interval);
}

void TEcmServer::Release(TTcpECMClient* c)
{
    c->ReadyToSend = true;
    SendNextECMMessage(c);
}

void TEcmServer::ReportSent(TTcpECMClient* c)
{
    if (Hooks.MessageSent)
        Hooks.MessageSent(Port, c->SentTag, c->SentDBTag, c->SentTypeTag, quint16(c->SentTillID & 0xFFFF), 0,
                          quint32(LinkTick() - c->SentTick), 0, c->peer_, c->SiteID());
}

void TEcmServer::ReportFailed(TTcpECMClient* c, int reason, const QString& text)
{
    if (Hooks.MessageSendFailed)
        Hooks.MessageSendFailed(Port, c->SentTag, c->SentDBTag, c->SentTypeTag, quint16(c->SentTillID & 0xFFFF),
                                reason, text);
}

void TEcmServer::PassOn(TTcpECMClient* c, qint32 tillId, const QByteArray& msg)
{
    if (Hooks.ReceiveTerminalMessage)
        Hooks.ReceiveTerminalMessage(Port, tillId, msg, 1, c->peer_, c->SiteID());
}

void TEcmServer::Match(TTcpECMClient* c, qint32 tillId, QByteArray msg)
{
    const int t = msg.isEmpty() ? -1 : quint8(msg[0]);
    if (c->ReadyToSend || tillId != c->SentTillID) {
        // Nothing in flight, or another till's message: it says nothing about the frame in
        // flight, so a 'Z' here is passed on like any other message, never a second failure.
        PassOn(c, tillId, msg);
        if (c->ReadyToSend)
            SendNextECMMessage(c);
        return;
    }
    QTimer* timer = c->ackTimer_;
    switch (t) {
    case 57: case 70:
        PassOn(c, tillId, msg);
        break;
    case 82: case 84: case 85: case 133:
        if (!c->AckExpected)
            break;
        timer->stop();
        if (c->SentType == 33)
            msg[0] = char(161);
        else if (c->SentType == 64)
            msg[0] = char(192);
        PassOn(c, tillId, msg);
        ReportSent(c);
        Release(c);
        break;
    case 83: case 104:
        PassOn(c, tillId, msg);
        if (!c->AckExpected)
            break;
        timer->stop();
        if (c->SentType == 104) {
            ReportSent(c);
            Release(c);
        } else {
            timer->start(c->AckInterval);
        }
        break;
    case 90:
        if (!c->AckExpected)
            break;
        timer->stop();
        ReportFailed(c, sfBadHighAck, FailureText(msg));
        Release(c);
        break;
    default:
        if (t == 1 || t == 74 || t >= 128) {
            if (!c->AckExpected)
                break;
            timer->stop();
            ReportSent(c);
            Release(c);
            break;
        }
        PassOn(c, tillId, msg);
        if (c->AckExpected)
            timer->start(c->AckInterval);
        break;
    }
}

void TEcmServer::AckTimeout(TTcpECMClient* c, int reason)
{
    c->ackTimer_->stop();
    if (c->ReadyToSend)
        return; // settled already
    const qint32 till = c->SentTillID;
    if (reason == sfBufferFull && c->BufferFullWaits < 2) {
        ++c->BufferFullWaits;
        Debug(QStringLiteral("%1ECMDEBUG: Buffer Full, Wait another timeout, Data: %2, Terminal %3")
                  .arg(LinkTick()).arg(c->SentType).arg(till));
        c->ackTimer_->start(c->AckInterval);
        if (c->SentType == 0)
            c->ResendAllowed = true;
        return;
    }
    if (c->ResendAllowed && c->ResendCount < 2) {
        ++c->ResendCount;
        const quint8 kind = c->SendFrame.isEmpty() ? 0 : quint8(c->SendFrame[0]);
        bool written = true;
        if (kind == EcmFramePlain || kind == EcmFrameScrambled)
            written = WriteAll(c, c->SendFrame);
        else
            Log(QStringLiteral("Corrupt Resend Msg Type") + QString::number(kind));
        if (c->SentType == 0)
            c->ResendAllowed = false;
        Debug(QStringLiteral("%1ECMDEBUG: Resent Data: %2, Terminal %3").arg(LinkTick()).arg(c->SentType).arg(till));
        if (written) {
            c->ackTimer_->start();
            return;
        }
        reason = sfTimeout; // the resend never left: settle the frame as failed
        ReportFailed(c, reason, {});
        Release(c);
        return;
    }
    if (c->SentType != 0) {
        Log(QStringLiteral("Error waiting for Hi Ack from Msg Type%1, Terminal#:%2").arg(c->SentType).arg(till));
        ReportFailed(c, reason, {});
    }
    Release(c);
}

// Supervision -----------------------------------------------------------------------------

void TEcmServer::OnLinkTimer()
{
    const qint64 now = wallClock_();
    const auto clients = clients_;
    const qint64 since = LinkClockMs();
    for (auto* c : clients) {
        if (c->Closing())
            continue;
        if (!c->Registered && since - c->ConnectedAt >= qint64(Settings.RegisterTimeout) * 1000) {
            // Not a module, or one that never finished: it must not hold a place or a descriptor.
            LogRefusal(QStringLiteral("Ethernet terminal link, unregistered"), c->peer_,
                       QStringLiteral("Closing Ethernet connection (Not registered within %1 s): %2, Address %3")
                           .arg(Settings.RegisterTimeout)
                           .arg(c->peer_)
                           .arg(c->number_));
            CloseClient(c);
            continue;
        }
        if (c->IdleTicks > Settings.IdleCheckTicks) {
            if (c->LastTraffic != 0 && c->LastTraffic + qint64(c->IdleLimit) * 1000 < now) {
                Log(QStringLiteral("Closing Ethernet connection (No traffic on connection): %1, Address %2")
                        .arg(c->peer_).arg(c->number_));
                CloseClient(c);
                continue;
            }
            if (c->link_->QueuedCount() == 0 && !WriteAll(c, QByteArray(1, char(EcmSyncByte)))) {
                Log(QStringLiteral("Closing Ethernet connection (Not responding to sync byte): ") + c->peer_);
                CloseClient(c);
                continue;
            }
            c->IdleTicks = 0;
        }
        ++c->IdleTicks;
    }
}

} // namespace bv
