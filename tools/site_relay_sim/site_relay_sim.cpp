#include "site_relay_sim.h"

#include "links/message_kinds.h"
#include "links/tcp_queue.h"

#include <QTcpSocket>
#include <cstring>

namespace bv::sim {

namespace {

template <typename T>
QByteArray Le(T v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

} // namespace

SiteRelaySim::SiteRelaySim(const QHostAddress& local, QObject* parent)
    : QObject(parent), local_(local), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::readyRead, this, &SiteRelaySim::DataAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { ++Disconnects; });
}

bool SiteRelaySim::Connect(quint16 port, int timeoutMs)
{
    recv_.clear();
    OutOfStep = false;
    return ConnectFrom(socket_, local_, port, timeoutMs);
}

void SiteRelaySim::Disconnect()
{
    socket_->disconnectFromHost();
}

bool SiteRelaySim::IsConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void SiteRelaySim::DeviceUp(quint16 till, quint8 slot)
{
    slots_[till] = slot;
    // The server takes the first device word, less 0x10000, as the relay's site.
    SendRaw(QByteArray(1, char(SiteFrame::DeviceUp)) + Le(quint32(0x10000u | till)) + QByteArray(1, char(slot)));
}

void SiteRelaySim::DeviceDown(quint16 till)
{
    slots_.remove(till);
    SendRaw(QByteArray(1, char(SiteFrame::DeviceDown)) + Le(till) + QByteArray(3, '\0'));
}

void SiteRelaySim::SendMessage(qint32 tillId, const QByteArray& msg)
{
    const QByteArray body = msg.left(kMaxPayload);
    const quint8 slot = slots_.value(quint16(tillId), 0);
    SendRaw(QByteArray(1, char(SiteFrame::Message)) + Le(quint16(body.size() == kMaxPayload ? 0 : body.size())) +
            Le(tillId) + body + QByteArray(1, '\0') + QByteArray(1, char(slot)));
}

void SiteRelaySim::SendVersion(quint16 version)
{
    SendRaw(QByteArray(1, char(SiteFrame::Version)) + Le(version));
}

void SiteRelaySim::SendRaw(const QByteArray& bytes)
{
    socket_->write(bytes);
    socket_->flush();
}

void SiteRelaySim::DataAvailable()
{
    recv_ += socket_->readAll();
    int at = 0;
    while (at < recv_.size()) {
        const quint8 kind = quint8(recv_[at]);
        if (kind == kTcpKindDrop) {
            if (recv_.size() - at < kTcpDropSize)
                break;
            ++DropNotices;
            at += kTcpDropSize;
            continue;
        }
        if (kind != kTcpKindMessage) {
            OutOfStep = true;
            recv_.clear();
            socket_->abort();
            return;
        }
        if (recv_.size() - at < kTcpHeaderSize)
            break;
        TcpQueueMsg h;
        std::memcpy(static_cast<void*>(&h), recv_.constData() + at, kTcpHeaderSize);
        if (recv_.size() - at < kTcpHeaderSize + h.Length)
            break;
        SimFrame f;
        f.Kind = kind;
        f.TillID = qint32(h.TillID);
        f.Payload = recv_.mid(at + kTcpHeaderSize, h.Length);
        at += kTcpHeaderSize + h.Length;
        Frames.append(f);
        if (ReportDelivery)
            SendRaw(QByteArray(1, char(SiteFrame::Delivered)) + Le(h.Count) + Le(h.DBTag) + Le(h.Type) +
                    Le(quint16(h.TillID)) + QByteArray(2, '\0') + QByteArray(1, char(slots_.value(quint16(h.TillID)))) +
                    Le(quint32(0)) + Le(quint32(0)));
        if (OnFrame)
            OnFrame(f);
    }
    recv_.remove(0, at);
}

} // namespace bv::sim
