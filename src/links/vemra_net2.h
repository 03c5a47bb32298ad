#pragma once
// Device-net message queueing (`TVemraNet2`): three priority queues of outgoing commands
// on one line, one command in flight at a time, matched to the device's acknowledgement
// or reply, retried, and reported with its tags; the devices on the line; every frame a
// device sends is passed up as its raw body. `SendRx` may be called from any thread;
// everything else runs on the main thread.

#include "links/device_list.h"
#include "links/device_net_driver.h"
#include "links/vemra_net.h"
#include "links/vn_messages.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;

namespace bv {

class TVemraNet2 : public QObject, public IDeviceNetDriver {
    Q_OBJECT
public:
    explicit TVemraNet2(QObject* parent = nullptr);
    ~TVemraNet2() override;

    // Settings, passed to the line.
    void SetComPort(quint8 port) { net_->SetComPort(port); }
    quint8 ComPort() const { return net_->ComPort(); }
    void SetBaudRate(TjBaudRate rate) { net_->SetBaudRate(rate); }
    void SetMessagePollRate(quint16 ms) { net_->SetMessagePollRate(ms); }
    void SetAttempts(quint16 n) { net_->SetAttemptCount(n); }
    quint16 Attempts() const { return net_->AttemptCount(); }
    void SetAckResponseTimeout(quint16 ms) { net_->SetAckResponseTimeOut(ms); }
    void SetStatusPollRate(quint16 ms) { net_->SetStatusPollRate(ms); }
    void SetTimeoutFactor(quint8 f) { net_->SetTimeoutFactor(f); }
    void SetTimeoutRetries(quint8 n) { net_->SetTimeoutThreshold(n); }
    void SetBufferFullRetries(quint8 n) { net_->SetBufferFullThreshold(n); }
    bool ICMplus() const { return net_->ICMplus(); }
    // The reply wait after the line's ACK (2000 ms; 6000 for the code commands).
    int ReplyTimeout = 2000;
    int CodeReplyTimeout = 6000;

    // The device net runs on the line (a modem may hold the port while it waits for a call).
    bool GetOpen() const { return net_->State() != sClosed; }
    void SetOpen(bool open);

    // IDeviceNetDriver
    bool SendRx(qint32 count, qint32 dbTag, qint32 type, quint16 tillID, int priority, quint16 length,
                const quint8* data) override;
    void DeviceDeQueue(quint16 tillID, quint8 flag) override;
    void DeviceTagDeQueue(quint16 tillID, qint32 type, quint8 flag) override;
    void DeQueueAll() override;
    int GetMessageCount() const override;

    bool Send(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 deviceID, QByteArray msg, bool retry);
    void PopMessage();
    bool DeviceIsOn(quint16 id) const { return devices_.IsOn(id); }
    int GetDeviceCount() const { return devices_.GetCount(); }
    ISerialLine* GetApdComPort() { return net_->GetApdComPort(); }
    TVemraNet& Line() { return *net_; }
    bool Ready() const { return ready_; }
    static int GetTotal();

    // Events.
    std::function<void(TVemraNet2*, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint32 lowLag,
                       quint32 highLag)> OnSendOK;
    std::function<void(TVemraNet2*, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, int reason)>
        OnSendFail;
    std::function<void(TVemraNet2*)> OnMsgCountRefresh;
    std::function<void(TVemraNet2*, const QByteArray& body)> OnMessage;
    std::function<void(TVemraNet2*)> OnOnline;
    std::function<void(TVemraNet2*)> OnOffline;
    std::function<void(TVemraNet2*)> OnICMplus;
    std::function<void(TVemraNet2*, const TDeviceList& up, const TDeviceList& down, const TDeviceList& online)>
        OnDevice;
    std::function<void(TVemraNet2*, quint16 device)> OnDeviceUp;
    std::function<void(TVemraNet2*, quint16 device)> OnDeviceDown;

private:
    using Queue = std::deque<std::unique_ptr<TvnmGeneric>>;
    struct LockedQueue {
        mutable std::mutex Lock;
        Queue Items;
    };

    void LineMessage(const TMsgIn& msg);
    void LineOnline();
    void LineOffline();
    void LineDLE();
    void LineSendOK(quint32 lowLag);
    void LineSendFail(TFailSend reason);
    void ReplyTimerTick();
    void Succeed();
    void GiveUp(int reason);
    void DeviceWentDown(quint16 id);
    void Resend();
    void PassUp(const QByteArray& body);
    void Remove(const std::function<bool(const TvnmGeneric&)>& drop);

    TVemraNet* net_;
    QTimer* replyTimer_;
    LockedQueue queues_[3]; // normal, medium, high
    mutable std::mutex queueLock_;
    TMyDeviceList devices_;

    // The message in flight.
    bool ready_ = true;
    bool highAck_ = false;
    bool retry_ = false;
    quint32 tag_ = 0, dbTag_ = 0, typeTag_ = 0;
    quint16 deviceID_ = 0;
    QByteArray msg_;
    quint32 sentAt_ = 0;
    quint32 lowLag_ = 0;
};

} // namespace bv
