#pragma once
// A dial-up modem on a serial line, spoken to with AT commands (`TModemLine`, standing
// where a telephony device stood): dial, answer on ring, hang up, and the events the modem
// handlers of the links hear. Until a call connects the line's bytes are the modem's;
// once connected they go to the device net that shares the line.

#include "links/serial_line.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;

namespace bv {

enum class TTapiState { Idle, Initialising, Dialling, Answering, Connected, HangingUp };

// Failure codes as a call's end reports them (disconnect modes; negative: a request failed).
namespace ModemFail {
constexpr qint32 Normal = 0x1, Forwarded = 0x10, Busy = 0x20, NoAnswer = 0x40, Error = -1, NoDialTone = -2;
}

class TModemLine : public QObject {
    Q_OBJECT
public:
    TModemLine(ISerialLine* line, QObject* parent = nullptr);
    ~TModemLine() override;

    QString SelectedDevice; // the modem's name
    QString InitString = QStringLiteral("ATZ");
    int MaxAttempts = 1;
    int RetryWait = 5;
    int AnswerOnRing = 1;
    // Guard time around the "+++" escape, and the longest a dial or a hang-up may take.
    int EscapeGuardMs = 1000;
    int DialTimeoutMs = 90000;
    int HangupTimeoutMs = 5000;

    int ComNumber() const { return line_ ? line_->PortNumber : 0; }
    int BPSRate() const { return bps_; }
    qint32 FailureCode() const { return failure_; }
    bool Cancelled() const { return cancelled_; }
    TTapiState TapiState() const { return state_; }

    void Dial(const QString& number);
    void AutoAnswer();
    void CancelCall();

    std::function<void(TModemLine*)> OnTapiConnect;
    std::function<void(TModemLine*)> OnTapiPortOpen;
    std::function<void(TModemLine*)> OnTapiFail;
    std::function<void(TModemLine*)> OnTapiPortClose;

private:
    enum class Next { None, Dial, Answer };
    bool OpenPort();
    void Command(const QByteArray& text);
    void Incoming(const QByteArray& bytes);
    void Response(const QString& text);
    void Fail(qint32 code);
    void HangupDone();

    ISerialLine* line_;
    std::function<void(const QByteArray&)> dataSink_; // the device net's reader
    QTimer* timer_;
    TTapiState state_ = TTapiState::Idle;
    Next next_ = Next::None;
    QString number_;
    QByteArray text_;
    QByteArray carrierTail_;
    int bps_ = 0;
    qint32 failure_ = 0;
    bool cancelled_ = false;
    bool escaped_ = false;
};

// The modems the links can drive: an AT modem on each serial device present, named
// "Modem on <device>" (the name "Comm Settings" binds a remote port to).
QStringList ModemDeviceNames();

} // namespace bv
