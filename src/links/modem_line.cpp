#include "links/modem_line.h"

#include <QTimer>

namespace bv {

TModemLine::TModemLine(ISerialLine* line, QObject* parent) : QObject(parent), line_(line), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        switch (state_) {
        case TTapiState::Initialising:
        case TTapiState::Dialling: Fail(ModemFail::NoAnswer); break;
        case TTapiState::HangingUp:
            if (!escaped_) { // the guard time after "+++" passed: now the hang-up
                escaped_ = true;
                Command("ATH");
                timer_->start(HangupTimeoutMs);
            } else {
                HangupDone();
            }
            break;
        default: break;
        }
    });
    dataSink_ = line_->OnData;
    line_->OnData = [this](const QByteArray& bytes) { Incoming(bytes); };
}

TModemLine::~TModemLine()
{
    if (line_)
        line_->OnData = dataSink_;
}

bool TModemLine::OpenPort()
{
    if (line_->IsOpen())
        return true;
    line_->TapiMode = true;
    if (!line_->Open())
        return false;
    line_->SetDtr(true);
    if (OnTapiPortOpen)
        OnTapiPortOpen(this);
    return true;
}

void TModemLine::Command(const QByteArray& text)
{
    line_->Write(text + '\r');
    line_->DrainOutput(50);
}

void TModemLine::Dial(const QString& number)
{
    cancelled_ = false;
    if (!OpenPort()) {
        Fail(ModemFail::Error);
        return;
    }
    number_ = number;
    next_ = Next::Dial;
    state_ = TTapiState::Initialising;
    text_.clear();
    Command(InitString.toLatin1());
    timer_->start(DialTimeoutMs);
}

void TModemLine::AutoAnswer()
{
    cancelled_ = false;
    if (!OpenPort()) {
        Fail(ModemFail::Error);
        return;
    }
    next_ = Next::Answer;
    state_ = TTapiState::Initialising;
    text_.clear();
    Command(InitString.toLatin1());
}

void TModemLine::CancelCall()
{
    cancelled_ = true;
    switch (state_) {
    case TTapiState::Idle:
    case TTapiState::HangingUp: return;
    case TTapiState::Initialising:
    case TTapiState::Answering:
        // No call yet: the modem just stops waiting for one.
        timer_->stop();
        state_ = TTapiState::Idle;
        return;
    case TTapiState::Connected:
        // Back to command mode first: DTR drops, then the escape after a quiet guard time.
        state_ = TTapiState::HangingUp;
        escaped_ = false;
        text_.clear();
        line_->SetDtr(false);
        line_->Write("+++");
        line_->DrainOutput(50); // out now, before the device net's next flush can drop it
        timer_->start(EscapeGuardMs);
        return;
    default:
        state_ = TTapiState::HangingUp;
        escaped_ = true;
        text_.clear();
        Command("ATH");
        timer_->start(HangupTimeoutMs);
        return;
    }
}

void TModemLine::Incoming(const QByteArray& bytes)
{
    if (state_ == TTapiState::Connected) {
        // A carrier lost is told in the data stream when the line has no carrier-detect wire.
        carrierTail_ = (carrierTail_ + bytes).right(32);
        if (carrierTail_.contains("NO CARRIER")) {
            carrierTail_.clear();
            failure_ = ModemFail::Normal;
            state_ = TTapiState::Idle;
            line_->Close();
            if (OnTapiPortClose)
                OnTapiPortClose(this);
            return;
        }
        if (dataSink_)
            dataSink_(bytes);
        return;
    }
    text_ += bytes;
    if (text_.size() > 512)
        text_ = text_.right(512); // noise without line ends never grows without bound
    int end;
    while ((end = int(text_.indexOf('\r'))) >= 0 || (end = int(text_.indexOf('\n'))) >= 0) {
        const QString line = QString::fromLatin1(text_.left(end)).trimmed();
        text_.remove(0, end + 1);
        if (!line.isEmpty())
            Response(line);
        if (state_ == TTapiState::Connected) {
            if (!text_.isEmpty() && dataSink_) {
                const QByteArray rest = text_;
                text_.clear();
                dataSink_(rest);
            }
            return;
        }
    }
}

void TModemLine::Response(const QString& text)
{
    if (text == QLatin1String("OK")) {
        if (state_ == TTapiState::Initialising) {
            if (next_ == Next::Dial) {
                state_ = TTapiState::Dialling;
                Command("ATD" + number_.toLatin1());
            } else {
                state_ = TTapiState::Answering;
                Command("ATS0=0");
            }
        } else if (state_ == TTapiState::HangingUp) {
            if (!escaped_) {
                escaped_ = true;
                Command("ATH");
                timer_->start(HangupTimeoutMs);
            } else {
                HangupDone();
            }
        }
        return;
    }
    if (text == QLatin1String("RING")) {
        if (state_ == TTapiState::Answering && AnswerOnRing > 0)
            Command("ATA");
        return;
    }
    if (text.startsWith(QLatin1String("CONNECT"))) {
        if (state_ != TTapiState::Dialling && state_ != TTapiState::Answering)
            return;
        timer_->stop();
        bool ok = false;
        const int bps = text.mid(7).trimmed().section(QLatin1Char('/'), 0, 0).toInt(&ok);
        bps_ = ok ? bps : 300;
        state_ = TTapiState::Connected;
        carrierTail_.clear();
        if (OnTapiConnect)
            OnTapiConnect(this);
        return;
    }
    if (state_ == TTapiState::HangingUp) {
        if (text == QLatin1String("NO CARRIER"))
            HangupDone();
        return;
    }
    if (text == QLatin1String("BUSY"))
        Fail(ModemFail::Busy);
    else if (text == QLatin1String("NO ANSWER") || text == QLatin1String("NO CARRIER"))
        Fail(ModemFail::NoAnswer);
    else if (text.startsWith(QLatin1String("NO DIAL")))
        Fail(ModemFail::NoDialTone);
    else if (text == QLatin1String("ERROR"))
        Fail(ModemFail::Error);
}

void TModemLine::Fail(qint32 code)
{
    timer_->stop();
    failure_ = code;
    state_ = TTapiState::Idle;
    line_->Close();
    if (OnTapiFail)
        OnTapiFail(this);
}

void TModemLine::HangupDone()
{
    timer_->stop();
    state_ = TTapiState::Idle;
    line_->SetDtr(true);
    line_->Close();
    if (OnTapiPortClose)
        OnTapiPortClose(this);
}

QStringList ModemDeviceNames()
{
    QStringList names;
    for (int port : PresentSerialPorts())
        names << QStringLiteral("Modem on ") + SerialDevicePath(port);
    return names;
}

} // namespace bv
