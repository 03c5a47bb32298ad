#pragma once
// The room interface: a sale charged to a room or account goes to the hotel system on a serial
// line as a 147-byte message (STX, fixed-width fields, ETX, an exclusive-or check byte), one at
// a time. The hotel system answers ACK (06), which releases it; a NAK (15) or silence sends it
// again, at most three times, then it is journaled undelivered and the next one goes.

#include "core/record_layouts.h"
#include "core/till_map.h"

#include "intake/room_charge.h"

#include <atomic>
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

class QSerialPort;

namespace bv {

constexpr int kRoomMessageLength = 147;

// The exclusive-or of `message[1]` up to, not including, `message[length - 1]`.
quint8 RoomMessageCheckByte(const quint8* message, int length);

struct zOutMessage {
    qint32 Length = kRoomMessageLength;
    TillStruct Terminal{};
    KDMStruct Entry;
    quint8 Buffer[256] = {};
    // None when a value does not fit its field (an account of more than six digits, a till
    // above 9999).
    static std::optional<zOutMessage> Build(const TillStruct& terminal, const KDMStruct& entry, quint32 sequence,
                                            quint32 account, bool belowThreshold, quint32 amount);
    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char*>(Buffer), Length); }
};

class RoomInterfaceSender : public QObject {
    Q_OBJECT
public:
    // `port` is opened here (9600 8N1 unless set); IsOpen() tells whether it could be.
    explicit RoomInterfaceSender(const QString& portName, qint32 baud = 9600, int replyWaitMs = 3000,
                                 QObject* parent = nullptr);
    ~RoomInterfaceSender() override;
    bool IsOpen() const;

    // Queues a charge of `amount` (its magnitude, hundredths) to `account` for the selling till.
    void QueueRoomMessage(const TillStruct& terminal, const KDMStruct& entry, qint32 amount, quint32 account);

    void SendNextIfIdle();
    bool SendNext();
    bool PopNext();
    bool SendCurrent();
    bool WaitForDrain();
    void SetState(quint8 state);
    void Log(const QString& text);

    quint8 State() const { return state_; }
    int Queued() const { return int(queue_.size()); }
    bool InFlight() const { return current_ != nullptr; }
    // The message in flight and the waiting ones, in order (tests).
    QList<QByteArray> Messages() const;
    static constexpr int kMaxResends = 3;

private:
    void Received();
    void TimedOut();
    void Resend(const char* why);

    QTimer timer_;
    std::unique_ptr<QSerialPort> port_;
    quint8 state_ = 1;
    quint8 pending_ = 1;
    qint32 retries_ = 0;
    quint32 sequence_ = 0;
    std::unique_ptr<zOutMessage> current_;
    std::deque<std::unique_ptr<zOutMessage>> queue_;
};

// The program's sender (none when no port is set); main thread only.
RoomInterfaceSender* RoomSender();
// Creates the sender when the "RoomInterfacePort" setting names a port; the sale writer's
// charges go to it from then until the stop.
void StartRoomInterface();
void StopRoomInterface();

// The sale writer's IRoomCharges (the payments' module provides it): queued to the sender in
// the main thread while the room interface runs, else dropped.
class TRoomCharges final : public IRoomCharges {
public:
    void Charge(quint16 till, qint32 amount, quint32 account) override;
    std::atomic<bool> running{false};
};
TRoomCharges& RoomCharges();

} // namespace bv
