#pragma once
// The device net's link layer on one serial line (`TVemraNet`): the server is the master
// of the line. ENQ bursts bring it on line, then ENQ asks whether a device has a message
// and DLE asks which devices are on the line. One framed message at a time goes to one
// device and waits for its answer; frames from devices are checked and acknowledged.
// Everything runs on the main thread; the queueing layer above hands it one message at a
// time (`SendMsg`) and hears everything through the events.

#include "links/serial_line.h"

#include <QByteArray>
#include <QObject>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;

namespace bv {

namespace DevNet {
constexpr quint8 SOH = 0x01, STX = 0x02, ETX = 0x03, ENQ = 0x05, ACK = 0x06, DLE = 0x10, DC1 = 0x11, DC2 = 0x12,
                 DC3 = 0x13, NAK = 0x15, SYN = 0x16;
constexpr int kMaxPayload = 256;
constexpr int kStatusRecord = 257; // N, then up to 128 device numbers
} // namespace DevNet

enum TState { sClosed, sOpen, sIdle, sEtxStx, sRcvPkt, sAckNak, sDLE, sBufferFull };
enum TFailSend { fsBufferFull, fsUnknownID, fsIllegalID, fsNack, fsTimeout, fsStrange, fsNoHighAck };
enum TjBaudRate { b9600, b19200, b38400, b57600, b115200 };
enum TMsgStatus { msBuilding = 0, msGood = 1, msBad = 2, msNoData = 3 };

// SOH, length (0 for 256), device low and high byte, payload, sum of the body bytes.
QByteArray BuildDeviceNetFrame(quint16 deviceID, const QByteArray& payload, quint8 start = DevNet::SOH);

// The receive buffer: one frame body without its STX. It never holds more than one body:
// bytes beyond the length the first byte announces make the frame bad and are dropped.
class TMsgIn {
public:
    static constexpr int kSize = 266;

    TMsgStatus AddBytes(const QByteArray& bytes);
    quint8 GetChecksum() const;
    void Clear();
    bool GetEmpty() const { return Length == 0; }
    quint16 GetDeviceID() const;
    quint8 GetMsgType() const { return Buffer[3]; }
    quint8 BytePos(int p) const { return p + 2 >= 0 && p + 2 < kSize ? Buffer[p + 2] : 0; }
    QByteArray GetRawString() const { return QByteArray(reinterpret_cast<const char*>(Buffer), Length); }

    quint16 Length = 0;
    quint8 Buffer[kSize]{};
};

class TVemraNet : public QObject {
    Q_OBJECT
public:
    explicit TVemraNet(QObject* parent = nullptr);
    ~TVemraNet() override;

    // Settings, with the stored-value rules of the line.
    quint8 ComPort() const { return comPort_; }
    void SetComPort(quint8 port);
    TjBaudRate BaudRate() const { return baud_; }
    void SetBaudRate(TjBaudRate rate);
    quint16 MessagePollRate() const { return messagePollRate_; }
    void SetMessagePollRate(quint16 ms);
    quint16 AttemptCount() const { return attemptCount_; }
    void SetAttemptCount(quint16 n) { attemptCount_ = n == 0 ? 1 : n; }
    quint16 StatusPollRate() const { return statusPollRate_; }
    void SetStatusPollRate(quint16 ms) { statusPollRate_ = std::clamp<quint16>(ms, 10, 5000); }
    quint16 AckResponseTimeOut() const { return ackResponseTimeOut_; }
    void SetAckResponseTimeOut(quint16 ms) { ackResponseTimeOut_ = ms; }
    quint8 TimeoutFactor() const { return timeoutFactor_; }
    void SetTimeoutFactor(quint8 f);
    quint8 TimeoutThreshold() const { return timeoutThreshold_; }
    void SetTimeoutThreshold(quint8 n) { timeoutThreshold_ = std::clamp<quint8>(n, 1, 100); }
    quint8 BufferFullThreshold() const { return bufferFullThreshold_; }
    void SetBufferFullThreshold(quint8 n) { bufferFullThreshold_ = std::clamp<quint8>(n, 1, 100); }
    bool ICMplus() const { return icmPlus_; }

    bool Open() const;
    // Opening raises std::runtime_error when the port cannot be opened.
    void SetOpen(bool open);
    bool SendMsg(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 deviceID, const QByteArray& payload,
                 bool awaitReply);
    void dleRecord(quint8* out) const; // 257 bytes
    bool RamCodeMsg() const;
    // The serial line (the modem shares it); created with the port number on first use.
    ISerialLine* GetApdComPort();
    static int GetTotal();

    // Events.
    std::function<void(TVemraNet*, const TMsgIn&)> OnMessage;
    std::function<void(TVemraNet*, quint16 timeout)> OnOnline;
    std::function<void(TVemraNet*)> OnOffline;
    std::function<void(TVemraNet*)> OnDLE;
    std::function<void(TVemraNet*, quint32 tag, quint32 dbTag, quint32 typeTag, quint32 lowLag)> OnSendOk;
    std::function<void(TVemraNet*, quint32 tag, quint32 dbTag, quint32 typeTag, TFailSend reason)> OnSendFail;
    std::function<void(TVemraNet*)> OnICMplus;
    std::function<void(TVemraNet*)> OnReadyForMessage;

    // The millisecond tick (unsigned, wrapping); tests may set their own.
    std::function<quint32()> Clock;

    // Read and written by the queueing layer.
    bool GraceUsed = false;
    bool AwaitReply = false;
    quint8 Attempt = 0;

    TState State() const { return state_; }
    bool Pending() const { return pending_; }
    quint32 BadFrames() const { return badFrames_; }

private:
    quint32 Now() const { return Clock(); }
    ISerialLine* Line();
    void Initialise();
    void OpenInitialise();
    void ChangeState(TState next);
    void StartTimer(QTimer* t);
    void StopTimer(QTimer* t);
    void SetTimerInterval(QTimer* t, int ms);
    void stateOpen();
    void stateIdle();
    void stateBad();
    void jSendEnq();
    void jSendMsg();
    void jSendDLE();
    void jPutChar(quint8 b);
    void jPutString(const QByteArray& s);
    bool jWaitForOutBuffEmpty();
    void myFlushIn();
    void myFlushOut();
    bool OutputPending() const;
    void SendAck();

    void BytesReceived(const QByteArray& bytes);
    void OpenAnswer(const QByteArray& bytes);
    void EnqAnswer(const QByteArray& bytes);
    void FrameBytes(const QByteArray& bytes);
    void FrameAnswer(const QByteArray& bytes);
    void StatusBytes(const QByteArray& bytes);
    void HeartbeatTick();
    void TimeoutTick();
    void CtsChanged();

    void DoOffline();
    void DoSendOK(quint32 lowLag);
    void DoSendFail(TFailSend reason);

    std::unique_ptr<ISerialLine> line_;
    QTimer* heartbeat_;
    QTimer* timeout_;
    TMsgIn msgIn_;
    std::recursive_mutex sendLock_;

    quint8 comPort_ = 1;
    TjBaudRate baud_ = b115200;
    quint16 messagePollRate_ = 300;
    quint16 attemptCount_ = 2;
    quint16 statusPollRate_ = 500;
    quint16 ackResponseTimeOut_ = 100;
    quint8 timeoutFactor_ = 1;
    quint8 timeoutThreshold_ = 10;
    quint8 bufferFullThreshold_ = 5;

    bool pending_ = false;
    quint32 tag_ = 0, dbTag_ = 0, typeTag_ = 0;
    quint16 deviceID_ = 0;
    QByteArray payload_;
    quint32 evTag_ = 0, evDBTag_ = 0, evTypeTag_ = 0;
    quint32 sentTick_ = 0;
    TState state_ = sClosed;
    bool dlePollDone_ = false;
    qint32 openCount_ = 0;
    quint32 lastBurst_ = 0;
    quint32 lastStatusPoll_ = 0;
    quint32 pollRef_ = 0;
    quint16 framesSincePoll_ = 0;
    quint16 answerTimeout_ = 100;
    quint16 timeoutsInRow_ = 0;
    quint16 pollCount_ = 0;
    quint16 statusCount_ = 0;
    quint8 status_[DevNet::kStatusRecord]{};
    quint16 bufferFullCount_ = 0;
    quint16 badStates_ = 0;
    bool modemAck_ = false;
    quint32 ctsChanges_ = 0;
    bool icmPlus_ = false;
    qint32 extendUsed_ = 0;
    qint32 idleBusyCount_ = 0;
    quint8 failSwallowed_ = 0;
    quint32 badFrames_ = 0;
};

} // namespace bv
