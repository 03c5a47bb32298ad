#include "ecm_sim_module.h"

#include "links/byte_scrambler.h"
#include "links/ecm_frame.h"
#include "support/wait_until.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstring>

namespace bv::sim {

namespace {

const int kNoAck[] = {4, 10, 57, 65, 66, 81, 129, 138};

QByteArray U16(quint16 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 2);
}

QByteArray U32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

} // namespace

bool SpinUntil(const std::function<bool()>& done, int timeoutMs)
{
    return test::WaitUntil(done, std::chrono::milliseconds(timeoutMs));
}

bool ConnectFrom(QTcpSocket* socket, const QHostAddress& local, quint16 port, int timeoutMs)
{
    socket->abort();
    socket->bind(local, 0);
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    const bool up = SpinUntil([socket] { return socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    if (up)
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return up;
}

EcmSimModule::EcmSimModule(quint32 moduleId, const EcmSettings& settings, const QHostAddress& local, QObject* parent)
    : QObject(parent), moduleId_(moduleId), settings_(settings), local_(local), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::readyRead, this, &EcmSimModule::DataAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { ++Disconnects; });
}

QByteArray EcmSimModule::Discover(quint16 udpPort, int timeoutMs)
{
    QUdpSocket udp;
    if (!udp.bind(local_, 0))
        return {};
    QByteArray req(1, char(14));
    req += U32(moduleId_);
    // A module repeats its request until answered: a datagram may be dropped when the
    // server's receive buffer is full.
    QByteArray reply;
    QElapsedTimer sinceSent;
    SpinUntil([&] {
        if (!sinceSent.isValid() || sinceSent.elapsed() >= 500) {
            udp.writeDatagram(req, QHostAddress(QHostAddress::LocalHost), udpPort);
            sinceSent.start();
        }
        if (udp.hasPendingDatagrams())
            reply = udp.receiveDatagram().data();
        return !reply.isEmpty();
    }, timeoutMs);
    return reply;
}

QString EcmSimModule::ReplyPassword(const QByteArray& reply) const
{
    if (reply.size() < 23)
        return {};
    QByteArray field = reply.mid(7, 16);
    UnscrambleBuffer(field.data(), 16, settings_.DiscoveryKey, settings_.ScrambleC1, settings_.ScrambleC2);
    return QString::fromLatin1(field);
}

bool EcmSimModule::Connect(quint16 port, int timeoutMs)
{
    recv_.clear();
    return ConnectFrom(socket_, local_, port, timeoutMs);
}

void EcmSimModule::Disconnect()
{
    socket_->disconnectFromHost();
}

bool EcmSimModule::IsConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void EcmSimModule::Register(bool extended, quint16 scrambleKey, int site, const QString& name)
{
    EcmRegistration reg;
    std::memset(&reg, 0, sizeof reg);
    reg.Version = Version;
    reg.ModuleID = moduleId_;
    const QByteArray n = name.toLatin1().left(16);
    std::memcpy(reg.Name, n.constData(), size_t(n.size()));
    reg.SubnetMask[0] = reg.SubnetMask[1] = reg.SubnetMask[2] = 255;
    reg.HostAddress[0] = 127;
    reg.HostAddress[3] = 1;
    reg.Broadcast = 1;
    reg.ScrambleKey = scrambleKey;
    reg.SiteNumber = quint8(qMax(site, 0));
    const char* raw = reinterpret_cast<const char*>(&reg);
    if (!extended) {
        SendRaw(QByteArray(1, char(11)) + QByteArray(raw, 43));
        key_ = 0;
        return;
    }
    const int length = site >= 0 ? 46 : 45;
    SendRaw(QByteArray(1, char(18)) + U16(quint16(length)) + QByteArray(raw, length));
    key_ = scrambleKey;
}

void EcmSimModule::DeviceUp(quint32 deviceWord)
{
    SendRaw(QByteArray(1, char(4)) + U32(deviceWord));
}

void EcmSimModule::DeviceDown(quint16 terminal)
{
    SendRaw(QByteArray(1, char(5)) + U16(terminal) + QByteArray(2, '\0'));
}

void EcmSimModule::SendMessage(qint32 tillId, const QByteArray& msg)
{
    QByteArray body = msg.left(256);
    if (key_)
        ScrambleBuffer(body.data(), size_t(body.size()), key_, settings_.ScrambleC1, settings_.ScrambleC2);
    SendRaw(QByteArray(1, char(key_ ? 19 : 6)) + U16(quint16(body.size() == 256 ? 0 : body.size())) +
            U32(quint32(tillId)) + body);
}

void EcmSimModule::SendFailure(quint8 reason)
{
    SendRaw(QByteArray(1, char(7)) + QByteArray(4, '\0') + QByteArray(1, char(reason)));
}

void EcmSimModule::SendRaw(const QByteArray& bytes)
{
    socket_->write(bytes);
    socket_->flush();
}

void EcmSimModule::DataAvailable()
{
    recv_ += socket_->readAll();
    for (;;) {
        if (recv_.isEmpty())
            return;
        const quint8 kind = quint8(recv_[0]);
        if (kind == EcmSyncByte) {
            ++SyncBytes;
            recv_.remove(0, 1);
            continue;
        }
        if (kind == 12) { // programming: the module's new settings, then the server closes
            if (recv_.size() < 54)
                return;
            Programs.append(recv_.left(54));
            recv_.remove(0, 54);
            continue;
        }
        if (recv_.size() < int(sizeof(EcmFrameHeader)))
            return;
        EcmFrameHeader h;
        std::memcpy(&h, recv_.constData(), sizeof h);
        if (recv_.size() < int(sizeof h) + h.Length)
            return;
        SimFrame f;
        f.Kind = kind;
        f.TillID = h.TillID;
        f.Payload = recv_.mid(sizeof h, h.Length);
        recv_.remove(0, int(sizeof h) + h.Length);
        if (kind == EcmFrameScrambled)
            UnscrambleBuffer(f.Payload.data(), size_t(f.Payload.size()), key_, settings_.ScrambleC1,
                             settings_.ScrambleC2);
        Frames.append(f);
        const int type = f.Payload.isEmpty() ? 0 : quint8(f.Payload[0]);
        const bool waits = f.TillID != 0 && std::find(std::begin(kNoAck), std::end(kNoAck), type) == std::end(kNoAck);
        if (AutoAck && waits)
            SendMessage(f.TillID, QByteArray(1, char(74)));
        if (OnFrame)
            OnFrame(f);
    }
}

} // namespace bv::sim
