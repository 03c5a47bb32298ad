#pragma once
// A simulated site-link relay over a real socket: a remote comms server whose tills sit on
// its socket slots 0 to 8. It reports its tills up and down, passes on their messages
// (type 6, naming the till and its slot), takes the server's queued records (20-byte
// header and payload, or a 17-byte drop notice) and reports each message delivered, as a
// relay in the field does.

#include "ecm_sim_module.h"
#include "till_carrier.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <functional>

class QTcpSocket;

namespace bv::sim {

class SiteRelaySim : public QObject, public TillCarrier {
    Q_OBJECT
public:
    // `local`: the loopback address the relay's socket uses; the server tells relays apart by it.
    explicit SiteRelaySim(const QHostAddress& local = QHostAddress(QHostAddress::LocalHost), QObject* parent = nullptr);

    bool Connect(quint16 port, int timeoutMs = 2000);
    void Disconnect();
    bool IsConnected() const override;

    // Type 4: the till is up on socket slot `slot`; its messages go out on that slot.
    void DeviceUp(quint16 till, quint8 slot);
    // Type 5.
    void DeviceDown(quint16 till);
    // Type 6 on the till's slot (0 for a till not reported up).
    void SendMessage(qint32 tillId, const QByteArray& msg) override;
    // Type 11.
    void SendVersion(quint16 version);
    void SendRaw(const QByteArray& bytes);

    // Each message received is reported delivered (type 8) when set.
    bool ReportDelivery = true;
    // Called for every message received (Kind 9), after its delivery report.
    std::function<void(const SimFrame&)> OnFrame;

    QList<SimFrame> Frames;
    int DropNotices = 0;
    int Disconnects = 0;
    // Bytes that began no record the relay knows: the stream is out of step and was closed.
    bool OutOfStep = false;
    QTcpSocket* Socket() const { return socket_; }

private:
    void DataAvailable();

    QHostAddress local_;
    QTcpSocket* socket_;
    QMap<quint16, quint8> slots_;
    QByteArray recv_;
};

} // namespace bv::sim
