#pragma once
// A simulated Ethernet terminal module over real sockets: discovers the server by UDP,
// connects, registers, reports its terminals up and down, sends their messages and
// acknowledges the frames it receives, as a module in the field does.

#include "links/ecm_settings.h"
#include "till_carrier.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QTcpSocket;

namespace bv::sim {

struct SimFrame {
    quint8 Kind = 0;   // 9 or 20 as received
    qint32 TillID = 0;
    QByteArray Payload; // unscrambled
};

class EcmSimModule : public QObject, public TillCarrier {
    Q_OBJECT
public:
    // `local`: the loopback address the module's sockets use (127.0.0.x keeps modules apart).
    EcmSimModule(quint32 moduleId, const EcmSettings& settings = {},
                 const QHostAddress& local = QHostAddress(QHostAddress::LocalHost), QObject* parent = nullptr);

    // Sends {14, id} to the port and waits for the reply; empty when none came.
    QByteArray Discover(quint16 udpPort, int timeoutMs = 5000);
    // Decodes the password field of a discovery reply.
    QString ReplyPassword(const QByteArray& reply) const;

    bool Connect(quint16 port, int timeoutMs = 2000);
    void Disconnect();
    bool IsConnected() const override;

    // Type 11, or type 18 with a scramble key and, when `site` >= 0, a site byte.
    void Register(bool extended = false, quint16 scrambleKey = 0, int site = -1, const QString& name = "SimECM");
    void DeviceUp(quint32 deviceWord);
    void DeviceDown(quint16 terminal);
    // A terminal's message: type 6, or type 19 scrambled when registered with a key.
    void SendMessage(qint32 tillId, const QByteArray& msg) override;
    void SendFailure(quint8 reason);
    void SendRaw(const QByteArray& bytes);

    // Frames that wait for an acknowledgement get {74} back at once when set.
    bool AutoAck = true;
    // Called for every frame received (after any automatic acknowledgement).
    std::function<void(const SimFrame&)> OnFrame;

    // The firmware version the module registers with (hundredths).
    quint32 Version = 213;
    // Programming messages (kind 12, 54 bytes) received whole.
    QList<QByteArray> Programs;

    QList<SimFrame> Frames;
    int SyncBytes = 0;
    int Disconnects = 0;
    quint32 ModuleID() const { return moduleId_; }
    QTcpSocket* Socket() const { return socket_; }

private:
    void DataAvailable();

    quint32 moduleId_;
    EcmSettings settings_;
    QHostAddress local_;
    QTcpSocket* socket_;
    quint16 key_ = 0;
    QByteArray recv_;
};

// Connects `socket` from `local` to the server's `port` on this machine (low delay on);
// false when not connected in time.
bool ConnectFrom(QTcpSocket* socket, const QHostAddress& local, quint16 port, int timeoutMs);

// Runs the event loop until `done` or the time is up (the tests' WaitUntil).
bool SpinUntil(const std::function<bool()>& done, int timeoutMs);

} // namespace bv::sim
