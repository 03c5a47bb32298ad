#include "links/vemra_net.h"

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace bv {

namespace {

std::atomic<int> g_total{0};

quint32 SteadyTick()
{
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<quint32>(since.elapsed());
}

constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200};

quint8 Sum(const quint8* bytes, int n)
{
    quint8 sum = 0;
    for (int i = 0; i < n; ++i)
        sum = static_cast<quint8>(sum + bytes[i]);
    return sum;
}

} // namespace

QByteArray BuildDeviceNetFrame(quint16 deviceID, const QByteArray& payload, quint8 start)
{
    QByteArray frame;
    frame.reserve(payload.size() + 5);
    frame.append(char(start));
    frame.append(char(payload.size() & 0xFF));
    frame.append(char(deviceID & 0xFF));
    frame.append(char(deviceID >> 8));
    frame.append(payload);
    frame.append(char(Sum(reinterpret_cast<const quint8*>(frame.constData()) + 1, int(frame.size()) - 1)));
    return frame;
}

// ---------------------------------------------------------------------------------------

TMsgStatus TMsgIn::AddBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return msNoData;
    const quint8 first = Length > 0 ? Buffer[0] : static_cast<quint8>(bytes[0]);
    const int expected = first == 0 ? 260 : first + 4;
    if (Length + bytes.size() > expected)
        return msBad; // more than one body: never stored past the announced length
    std::memcpy(Buffer + Length, bytes.constData(), size_t(bytes.size()));
    Length = static_cast<quint16>(Length + bytes.size());
    if (Length < expected)
        return msBuilding;
    return GetChecksum() == Buffer[Length - 1] ? msGood : msBad;
}

quint8 TMsgIn::GetChecksum() const
{
    return Length > 0 ? Sum(Buffer, Length - 1) : 0;
}

void TMsgIn::Clear()
{
    std::memset(Buffer, 0, sizeof Buffer);
    Length = 0;
}

quint16 TMsgIn::GetDeviceID() const
{
    return Length >= 3 ? static_cast<quint16>(Buffer[1] | (Buffer[2] << 8)) : 0;
}

// ---------------------------------------------------------------------------------------

TVemraNet::TVemraNet(QObject* parent)
    : QObject(parent), Clock(SteadyTick), heartbeat_(new QTimer(this)), timeout_(new QTimer(this))
{
    ++g_total;
    heartbeat_->setObjectName(QStringLiteral("HEARTBEAT"));
    heartbeat_->setSingleShot(true);
    heartbeat_->setInterval(messagePollRate_);
    timeout_->setObjectName(QStringLiteral("TIMEOUT"));
    timeout_->setSingleShot(true);
    timeout_->setInterval(timeoutFactor_ * 100);
    connect(heartbeat_, &QTimer::timeout, this, &TVemraNet::HeartbeatTick);
    connect(timeout_, &QTimer::timeout, this, &TVemraNet::TimeoutTick);
}

TVemraNet::~TVemraNet()
{
    if (line_) {
        line_->OnData = nullptr;
        line_->OnCtsChanged = nullptr;
    }
}

int TVemraNet::GetTotal()
{
    return g_total.load();
}

ISerialLine* TVemraNet::Line()
{
    if (!line_) {
        line_ = CreateSerialLine(comPort_);
        if (!line_)
            throw std::runtime_error("no serial line for port " + std::to_string(comPort_));
        line_->SetBaudRate(kBaudRates[baud_]);
        line_->SetHardwareFlow(true);
        line_->OnData = [this](const QByteArray& bytes) { BytesReceived(bytes); };
        line_->OnCtsChanged = [this] { CtsChanged(); };
    }
    return line_.get();
}

ISerialLine* TVemraNet::GetApdComPort()
{
    return Line();
}

void TVemraNet::SetComPort(quint8 port)
{
    if (port == 0 || port > 20 || port == comPort_)
        return;
    const bool wasOpen = state_ != sClosed;
    const bool tapi = line_ && line_->TapiMode;
    if (wasOpen)
        SetOpen(false);
    comPort_ = port;
    line_.reset();
    Line()->TapiMode = tapi;
    if (wasOpen)
        SetOpen(true);
}

void TVemraNet::SetBaudRate(TjBaudRate rate)
{
    if (rate < b9600 || rate > b115200)
        rate = b115200;
    if (rate == baud_)
        return;
    const bool wasOpen = state_ != sClosed;
    if (wasOpen)
        SetOpen(false);
    baud_ = rate;
    if (line_)
        line_->SetBaudRate(kBaudRates[baud_]);
    if (wasOpen)
        SetOpen(true);
}

void TVemraNet::SetMessagePollRate(quint16 ms)
{
    messagePollRate_ = ms == 0 ? 1 : ms;
    SetTimerInterval(heartbeat_, messagePollRate_);
}

void TVemraNet::SetTimeoutFactor(quint8 f)
{
    timeoutFactor_ = std::clamp<quint8>(f, 1, 50);
    SetTimerInterval(timeout_, timeoutFactor_ * 100);
}

bool TVemraNet::Open() const
{
    return line_ && line_->IsOpen();
}

bool TVemraNet::SendMsg(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 deviceID, const QByteArray& payload,
                        bool awaitReply)
{
    std::lock_guard lock(sendLock_);
    if (pending_ || payload.isEmpty() || payload.size() > DevNet::kMaxPayload)
        return false;
    Attempt = 0;
    failSwallowed_ = 0;
    GraceUsed = false;
    tag_ = tag;
    dbTag_ = dbTag;
    typeTag_ = typeTag;
    deviceID_ = deviceID;
    payload_ = payload;
    pending_ = true;
    AwaitReply = awaitReply;
    return true;
}

void TVemraNet::dleRecord(quint8* out) const
{
    std::memcpy(out, status_, sizeof status_);
}

bool TVemraNet::RamCodeMsg() const
{
    return pending_ && !payload_.isEmpty() && payload_[0] == '#';
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void TVemraNet::Initialise()
{
    lastBurst_ = 0;
    openCount_ = 0;
    lastStatusPoll_ = 0;
    pollRef_ = 0;
    framesSincePoll_ = 0;
    timeoutsInRow_ = 0;
    bufferFullCount_ = 0;
    pending_ = false;
    AwaitReply = false;
    badStates_ = 0;
    icmPlus_ = false;
    ctsChanges_ = 0;
}

void TVemraNet::OpenInitialise()
{
    ISerialLine* line = Line();
    if (line->TapiMode) {
        modemAck_ = true;
        line->SetHardwareFlow(true); // the modem connection owns the port
    } else {
        modemAck_ = false;
        line->SetHardwareFlow(false);
        if (!line->Open())
            throw std::runtime_error(line->ErrorString().toStdString());
    }
    if (line->IsOpen())
        line->ArmCtsWatch(true);
}

void TVemraNet::SetOpen(bool open)
{
    if (open) {
        Initialise();
        OpenInitialise();
        ChangeState(sOpen);
        return;
    }
    StopTimer(heartbeat_);
    StopTimer(timeout_);
    if (line_ && line_->IsOpen()) {
        line_->FlushInput();
        line_->FlushOutput();
        line_->ArmCtsWatch(false);
        line_->Close();
    }
    DoOffline();
    ChangeState(sClosed);
    icmPlus_ = false;
}

// ---------------------------------------------------------------------------------------
// Timers and states

void TVemraNet::StartTimer(QTimer* t)
{
    t->stop();
    t->start();
}

void TVemraNet::StopTimer(QTimer* t)
{
    t->stop();
}

void TVemraNet::SetTimerInterval(QTimer* t, int ms)
{
    if (t->interval() != ms)
        t->setInterval(ms);
}

void TVemraNet::ChangeState(TState next)
{
    if (state_ == sDLE && next == sIdle) {
        myFlushIn();
        SetTimerInterval(heartbeat_, messagePollRate_ + 10);
    }
    state_ = next;
    switch (next) {
    case sOpen: stateOpen(); break;
    case sIdle:
    case sBufferFull: StartTimer(heartbeat_); break;
    case sEtxStx:
    case sRcvPkt:
    case sAckNak:
    case sDLE: StartTimer(timeout_); break;
    case sClosed: break;
    }
}

void TVemraNet::stateOpen()
{
    myFlushOut();
    lastBurst_ = Now();
    ++openCount_;
    const bool tapi = line_ && line_->TapiMode;
    jPutString(QByteArray(tapi ? 12 : 8, char(DevNet::ENQ)));
    const int factor = timeoutFactor_;
    SetTimerInterval(timeout_, openCount_ % 5 == 0 ? (10 / std::min(factor, 10)) * 100 : factor * 100);
    StartTimer(timeout_);
}

void TVemraNet::stateIdle()
{
    StopTimer(heartbeat_);
    if (line_)
        line_->DrainOutput(0);
    if (OutputPending()) {
        if (++idleBusyCount_ >= 5) {
            idleBusyCount_ = 0;
            DoOffline();
        } else {
            ChangeState(sIdle);
        }
        return;
    }
    idleBusyCount_ = 0;
    const quint32 now = Now();
    if (OnReadyForMessage)
        OnReadyForMessage(this);
    if (state_ != sIdle)
        return; // the line went off line or closed under the event
    if (framesSincePoll_ % 3 != 0 && pending_) {
        jSendMsg();
        return;
    }
    if (!RamCodeMsg() && !AwaitReply && !pending_ &&
        (now > lastStatusPoll_ + statusPollRate_ || now < lastStatusPoll_)) {
        jSendDLE();
        lastStatusPoll_ = now;
        return;
    }
    if (now >= pollRef_ + ackResponseTimeOut_ + messagePollRate_) {
        jSendEnq();
        return;
    }
    if (dlePollDone_ || now < pollRef_ + ackResponseTimeOut_) {
        dlePollDone_ = false;
        jSendEnq();
        return;
    }
    SetTimerInterval(heartbeat_, messagePollRate_);
    StartTimer(heartbeat_);
}

void TVemraNet::stateBad()
{
    ++badStates_;
    ChangeState(sIdle);
}

// ---------------------------------------------------------------------------------------
// Writing

void TVemraNet::jSendEnq()
{
    jPutChar(DevNet::ENQ);
    ++pollCount_;
    framesSincePoll_ = 1;
    dlePollDone_ = false;
    extendUsed_ = 0;
    ChangeState(sEtxStx);
}

void TVemraNet::jSendMsg()
{
    jPutString(BuildDeviceNetFrame(deviceID_, payload_));
    sentTick_ = Now();
    ++framesSincePoll_;
    ChangeState(sAckNak);
}

void TVemraNet::jSendDLE()
{
    statusCount_ = 0;
    std::memset(status_, 0, sizeof status_);
    jPutChar(DevNet::DLE);
    ++pollCount_;
    ChangeState(sDLE);
}

void TVemraNet::jPutChar(quint8 b)
{
    myFlushIn();
    if (line_)
        line_->Write(QByteArray(1, char(b)));
    jWaitForOutBuffEmpty();
}

void TVemraNet::jPutString(const QByteArray& s)
{
    std::lock_guard lock(sendLock_);
    myFlushIn();
    if (line_)
        line_->Write(s);
    jWaitForOutBuffEmpty();
}

bool TVemraNet::jWaitForOutBuffEmpty()
{
    for (int round = 0; round < 21 && OutputPending(); ++round)
        line_->DrainOutput(2);
    return !OutputPending();
}

void TVemraNet::myFlushIn()
{
    if (line_ && line_->IsOpen())
        line_->FlushInput();
}

void TVemraNet::myFlushOut()
{
    if (OutputPending() && line_->IsOpen())
        line_->FlushOutput();
}

bool TVemraNet::OutputPending() const
{
    return line_ && line_->BytesToWrite() > 0;
}

void TVemraNet::SendAck()
{
    if (!line_)
        return;
    line_->Write(modemAck_ ? QByteArray("\x06\x16", 2) : QByteArray(1, char(DevNet::ACK)));
    jWaitForOutBuffEmpty();
}

// ---------------------------------------------------------------------------------------
// Reading

void TVemraNet::BytesReceived(const QByteArray& bytes)
{
    StopTimer(timeout_);
    myFlushOut();
    switch (state_) {
    case sClosed:
    case sBufferFull: break;
    case sOpen: OpenAnswer(bytes); break;
    case sIdle: jSendEnq(); break; // unasked bytes: dropped, and a poll at once
    case sEtxStx: EnqAnswer(bytes); break;
    case sRcvPkt: FrameBytes(bytes); break;
    case sAckNak: FrameAnswer(bytes); break;
    case sDLE: StatusBytes(bytes); break;
    }
}

void TVemraNet::OpenAnswer(const QByteArray& bytes)
{
    const quint8 first = static_cast<quint8>(bytes[0]);
    if (first != DevNet::STX && first != DevNet::ETX) {
        SetTimerInterval(heartbeat_, messagePollRate_);
        StartTimer(heartbeat_);
        return;
    }
    answerTimeout_ = static_cast<quint16>(std::max(timeoutFactor_ * 100, 100));
    SetTimerInterval(timeout_, answerTimeout_);
    pending_ = false;
    AwaitReply = false;
    if (OnOnline)
        OnOnline(this, answerTimeout_);
    ctsChanges_ = 0;
    icmPlus_ = false;
    if (line_)
        line_->ArmCtsWatch(true);
    timeoutsInRow_ = 0;
    ChangeState(sIdle);
}

void TVemraNet::EnqAnswer(const QByteArray& bytes)
{
    const quint8 first = static_cast<quint8>(bytes[0]);
    const quint32 now = Now();
    if (first == DevNet::STX) {
        pollRef_ = now - 5;
        timeoutsInRow_ = 0;
        msgIn_.Clear();
        if (bytes.size() < 2)
            ChangeState(sRcvPkt);
        else
            FrameBytes(bytes.mid(1));
        return;
    }
    if (first == DevNet::ETX) {
        timeoutsInRow_ = 0;
        if (now - ackResponseTimeOut_ > pollRef_)
            pollRef_ = now - ackResponseTimeOut_;
        if (OutputPending()) {
            pollRef_ = now + ackResponseTimeOut_ + messagePollRate_;
            SetTimerInterval(heartbeat_, ackResponseTimeOut_);
            ChangeState(sIdle);
            return;
        }
        ChangeState(sIdle);
        if (AwaitReply) {
            SetTimerInterval(heartbeat_, 7);
            StartTimer(heartbeat_);
        } else {
            stateIdle();
        }
        return;
    }
    // Noise: whatever else is in the buffers goes, and the next poll starts clean.
    if (line_) {
        line_->FlushInput();
        line_->FlushOutput();
    }
    ChangeState(sIdle);
}

void TVemraNet::FrameBytes(const QByteArray& bytes)
{
    GraceUsed = true;
    timeoutsInRow_ = 0;
    const TState before = state_;
    switch (msgIn_.AddBytes(bytes)) {
    case msBuilding:
    case msNoData: ChangeState(sRcvPkt); break;
    case msGood:
        SendAck();
        if (OnMessage)
            OnMessage(this, msgIn_);
        msgIn_.Clear();
        if (state_ != before)
            return; // the line was closed or reopened under the event
        if (!OutputPending()) {
            ChangeState(sIdle);
            stateIdle();
        } else {
            SetTimerInterval(heartbeat_, messagePollRate_ + 6);
            ChangeState(sIdle);
        }
        break;
    case msBad:
        ++badFrames_;
        jPutChar(DevNet::NAK);
        msgIn_.Clear();
        ChangeState(sIdle);
        break;
    }
}

void TVemraNet::FrameAnswer(const QByteArray& bytes)
{
    evTag_ = tag_;
    evDBTag_ = dbTag_;
    evTypeTag_ = typeTag_;
    const quint32 now = Now();
    TState next = sIdle;
    switch (static_cast<quint8>(bytes[0])) {
    case DevNet::ACK:
        bufferFullCount_ = 0;
        pending_ = false;
        DoSendOK(now - sentTick_);
        SetTimerInterval(heartbeat_, ackResponseTimeOut_);
        if (OutputPending())
            pollRef_ = now + 1000;
        else if (!payload_.isEmpty() && payload_[0] == 'z')
            pollRef_ = now + ackResponseTimeOut_;
        else
            pollRef_ = now;
        break;
    case DevNet::DC1:
        if (++bufferFullCount_ < bufferFullThreshold_) {
            next = sBufferFull;
            break;
        }
        pending_ = false;
        DoSendFail(fsBufferFull);
        DoOffline();
        return;
    case DevNet::DC2:
        pending_ = false;
        DoSendFail(fsUnknownID);
        break;
    case DevNet::DC3:
        pending_ = false;
        DoSendFail(fsIllegalID);
        break;
    case DevNet::NAK:
        SetTimerInterval(heartbeat_, heartbeat_->interval() + 10);
        DoSendFail(fsNack);
        break;
    default:
        if (line_) {
            line_->FlushInput();
            line_->FlushOutput();
        }
        pending_ = false;
        DoSendFail(fsStrange);
        if (state_ == sAckNak)
            ChangeState(sIdle);
        return;
    }
    if (state_ != sAckNak)
        return; // the line was closed or reopened under an event
    timeoutsInRow_ = 0;
    { std::lock_guard lock(sendLock_); } // a SendMsg in progress completes first
    ChangeState(next);
    if (next == sIdle) {
        if (AwaitReply) {
            SetTimerInterval(heartbeat_, 7);
            StartTimer(heartbeat_);
        } else {
            stateIdle();
        }
    }
}

void TVemraNet::StatusBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        ChangeState(sIdle);
    } else {
        for (char c : bytes) {
            if (statusCount_ >= DevNet::kStatusRecord) {
                ChangeState(sIdle);
                return;
            }
            status_[statusCount_++] = static_cast<quint8>(c);
        }
        const int expected = 2 * status_[0] + 1;
        if (statusCount_ < expected) {
            ChangeState(sDLE);
        } else if (statusCount_ == expected) {
            if (OnDLE)
                OnDLE(this);
            if (state_ != sDLE)
                return;
            ChangeState(sIdle);
        } else {
            ChangeState(sIdle);
        }
    }
    if (state_ == sIdle) {
        dlePollDone_ = true;
        pollRef_ += Now() - lastStatusPoll_;
        stateIdle();
    }
}

void TVemraNet::HeartbeatTick()
{
    StopTimer(heartbeat_);
    myFlushOut();
    if (!Open())
        return;
    switch (state_) {
    case sOpen: stateOpen(); break;
    case sIdle: stateIdle(); break;
    case sEtxStx:
    case sRcvPkt:
    case sAckNak: stateBad(); break;
    case sBufferFull: jSendEnq(); break;
    case sClosed:
    case sDLE: break;
    }
}

void TVemraNet::TimeoutTick()
{
    if (!Open()) {
        if (state_ != sClosed && state_ != sOpen)
            ChangeState(state_);
        return;
    }
    StopTimer(timeout_);
    if (state_ == sOpen) {
        myFlushOut();
        ChangeState(sOpen);
        return;
    }
    ++timeoutsInRow_;
    if (payload_.isEmpty())
        payload_ = QByteArray(1, ' ');
    const bool longJob = pending_ && state_ == sAckNak &&
                         (payload_[0] == '#' || payload_.startsWith(QByteArray("\x01\x04", 2)));
    if (extendUsed_ < 1 && (OutputPending() || longJob)) {
        ++extendUsed_;
        ChangeState(state_);
        return;
    }
    if (timeoutsInRow_ < timeoutThreshold_) {
        if (GraceUsed) {
            ChangeState(sIdle);
            myFlushIn();
        } else {
            GraceUsed = true;
            StartTimer(timeout_);
        }
        return;
    }
    myFlushOut();
    timeoutsInRow_ = 0;
    evTag_ = tag_;
    evDBTag_ = dbTag_;
    evTypeTag_ = typeTag_;
    if (state_ == sAckNak) {
        DoSendFail(fsTimeout);
        if (state_ == sAckNak)
            ChangeState(sIdle);
    } else if (state_ == sEtxStx || state_ == sDLE) {
        DoSendFail(fsTimeout);
        DoOffline();
    } else {
        // A frame cut off at the threshold: drop it, so the line never stalls here.
        msgIn_.Clear();
        ChangeState(sIdle);
    }
}

void TVemraNet::CtsChanged()
{
    if (icmPlus_)
        return;
    if (++ctsChanges_ > 15) {
        icmPlus_ = true;
        if (line_) {
            line_->SetHardwareFlow(true);
            line_->ArmCtsWatch(false);
        }
        if (OnICMplus)
            OnICMplus(this);
    }
}

// ---------------------------------------------------------------------------------------
// Events

void TVemraNet::DoOffline()
{
    Initialise();
    if (OnOffline)
        OnOffline(this);
    if (Open())
        ChangeState(sOpen);
}

void TVemraNet::DoSendOK(quint32 lowLag)
{
    if (OnSendOk)
        OnSendOk(this, evTag_, evDBTag_, evTypeTag_, lowLag);
}

void TVemraNet::DoSendFail(TFailSend reason)
{
    if ((reason == fsNack || reason == fsTimeout || reason == fsNoHighAck) && failSwallowed_ == 0) {
        failSwallowed_ = 1; // the held message goes once more on a later idle pass
        return;
    }
    pending_ = false;
    AwaitReply = false;
    if (OnSendFail)
        OnSendFail(this, evTag_, evDBTag_, evTypeTag_, reason);
}

} // namespace bv
