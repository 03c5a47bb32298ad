#include "links/port_slot.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "core/message_box.h"
#include "links/modem_line.h"
#include "links/vemra_net2.h"

#include <QTimer>

namespace bv {

TBVemraNet2::TBVemraNet2(QObject* parent) : QObject(parent) {}

TBVemraNet2::~TBVemraNet2()
{
    ReleaseModem();
    if (IdleTimer) {
        IdleTimer->stop();
        delete IdleTimer;
        IdleTimer = nullptr;
    }
    OnSendOK = nullptr;
    OnMsgCountRefresh = nullptr;
    OnMessage = nullptr;
    if (TVemraNet2* d = Driver()) {
        // Whoever hooked the events may be going too: a closing slot reports nothing.
        d->OnOnline = nullptr;
        d->OnOffline = nullptr;
        d->OnICMplus = nullptr;
        d->OnDeviceUp = nullptr;
        d->OnDeviceDown = nullptr;
        d->OnSendFail = nullptr;
        d->OnDevice = nullptr;
        d->OnSendOK = nullptr;
        d->OnMessage = nullptr;
        d->OnMsgCountRefresh = nullptr;
        try {
            if (d->GetOpen())
                d->SetOpen(false);
        } catch (const std::exception&) {
        }
    }
    Net.reset();
}

void TBVemraNet2::ReleaseModem()
{
    if (!TapiDevice)
        return;
    TModemLine* m = TapiDevice.get();
    m->OnTapiConnect = nullptr;
    m->OnTapiPortOpen = nullptr;
    m->OnTapiFail = nullptr;
    m->OnTapiPortClose = nullptr;
    m->CancelCall();
    TapiDevice.reset();
}

TVemraNet2* TBVemraNet2::Driver() const
{
    return dynamic_cast<TVemraNet2*>(Net.get());
}

void TBVemraNet2::CreateNet()
{
    if (Net)
        return;
    auto net = std::make_unique<TVemraNet2>();
    net->OnMessage = [this](TVemraNet2*, const QByteArray& body) { NetMessage(body); };
    net->OnSendOK = [this](TVemraNet2*, quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint32 low,
                           quint32 high) { NetSendOK(tag, dbTag, typeTag, device, low, high); };
    net->OnMsgCountRefresh = [this](TVemraNet2*) { NetMsgCountRefresh(); };
    Net = std::move(net);
}

void TBVemraNet2::SetComPort(quint8 n)
{
    CreateNet();
    ComPort = n;
    if (TVemraNet2* d = Driver())
        d->SetComPort(n);
}

quint8 TBVemraNet2::GetComPort() const
{
    const TVemraNet2* d = Driver();
    return d ? d->ComPort() : 0;
}

bool TBVemraNet2::GetOpen() const
{
    const TVemraNet2* d = Driver();
    return d && d->GetOpen();
}

ISerialLine* TBVemraNet2::GetApdComPort()
{
    TVemraNet2* d = Driver();
    return d ? d->GetApdComPort() : nullptr;
}

int TBVemraNet2::GetMessageCount() const
{
    return Net ? Net->GetMessageCount() : 0;
}

void TBVemraNet2::SetOpen(bool open)
{
    if (open)
        CreateNet();
    if (!open && TapiDevice) {
        if (TapiDevice->TapiState() == TTapiState::Connected)
            ReleaseModem();
    }
    TVemraNet2* d = Driver();
    if (!open && d)
        d->GetApdComPort()->TapiMode = true; // the next opening leaves the port to the modem
    if (d)
        d->SetOpen(open);
}

#define BV_SLOT_SETTER(Name, Type, Call)                                                                              \
    void TBVemraNet2::Name(Type v)                                                                                    \
    {                                                                                                                 \
        if (TVemraNet2* d = Driver())                                                                                 \
            d->Call(v);                                                                                               \
    }
BV_SLOT_SETTER(SetStatusPollRate, quint16, SetStatusPollRate)
BV_SLOT_SETTER(SetAckResponseTimeOut, quint16, SetAckResponseTimeout)
BV_SLOT_SETTER(SetMessagePollRate, quint16, SetMessagePollRate)
BV_SLOT_SETTER(SetAttempts, quint16, SetAttempts)
BV_SLOT_SETTER(SetTimeoutFactor, quint8, SetTimeoutFactor)
#undef BV_SLOT_SETTER

#define BV_SLOT_EVENT(Name, Event, Signature)                                                                         \
    void TBVemraNet2::Name(std::function<Signature> f)                                                                \
    {                                                                                                                 \
        if (TVemraNet2* d = Driver())                                                                                 \
            d->Event = std::move(f);                                                                                  \
    }
BV_SLOT_EVENT(SetOnOnline, OnOnline, void(TVemraNet2*))
BV_SLOT_EVENT(SetOnOffline, OnOffline, void(TVemraNet2*))
BV_SLOT_EVENT(SetOnICMplus, OnICMplus, void(TVemraNet2*))
BV_SLOT_EVENT(SetOnDeviceUp, OnDeviceUp, void(TVemraNet2*, quint16))
BV_SLOT_EVENT(SetOnDeviceDown, OnDeviceDown, void(TVemraNet2*, quint16))
#undef BV_SLOT_EVENT

void TBVemraNet2::SetOnSendFail(std::function<void(TVemraNet2*, quint32, quint32, quint32, quint16, int)> f)
{
    if (TVemraNet2* d = Driver())
        d->OnSendFail = std::move(f);
}

// ---------------------------------------------------------------------------------------
// Relays

void TBVemraNet2::RestartIdleTimer()
{
    if (!IdleTimer)
        return;
    IdleTimer->stop();
    IdleTimer->setInterval(int(IdleInterval));
    StartIdleTimer(0);
}

void TBVemraNet2::NetSendOK(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 device, quint32 lowLag,
                            quint32 highLag)
{
    if (OnSendOK)
        OnSendOK(this, tag, dbTag, typeTag, device, lowLag, highLag);
    RestartIdleTimer();
}

void TBVemraNet2::NetMsgCountRefresh()
{
    if (OnMsgCountRefresh)
        OnMsgCountRefresh(this);
}

void TBVemraNet2::NetMessage(const QByteArray& body)
{
    if (OnMessage)
        OnMessage(this, body);
    MessageSeen = true;
    // With sales intake off, sale traffic does not keep a modem line up.
    const bool sale = body.size() > 3 && body[3] == 'S';
    if (!(SystemSettings().SalesIntake == 0 && sale))
        RestartIdleTimer();
}

// ---------------------------------------------------------------------------------------
// Modem lines

void TBVemraNet2::Dial(const QString& number)
{
    MessageSeen = false;
    if (!Net || !TapiDevice)
        return;
    LogActivity(TranslateText(QStringLiteral("Dialling")) + QLatin1Char(' ') + number,
                {.ReplaceLast = true, .Show = true});
    TapiDevice->Dial(number);
    if (!IdleTimer) {
        IdleTimer = new QTimer(this);
        IdleTimer->setSingleShot(true);
        connect(IdleTimer, &QTimer::timeout, this, &TBVemraNet2::IdleTimerExpired);
    }
    IdleTimer->stop();
    IdleTimer->setInterval(90000);
}

void TBVemraNet2::ResetDial()
{
    DialEntryID = 0;
    DialEntryOffset = 0;
    IdleInterval = 5000;
    if (TapiDevice)
        TapiDevice->CancelCall();
}

void TBVemraNet2::StartIdleTimer(quint32 interval)
{
    if (!IdleTimer) {
        IdleTimer = new QTimer(this);
        IdleTimer->setSingleShot(true);
        IdleTimer->setInterval(int(interval != 0 && interval > IdleInterval ? interval : IdleInterval));
        connect(IdleTimer, &QTimer::timeout, this, &TBVemraNet2::IdleTimerExpired);
    }
    if (IdleTimer->interval() != 0)
        IdleTimer->start();
}

void TBVemraNet2::IdleTimerExpired()
{
    if (IdleTimer)
        IdleTimer->stop();
    if (SystemSettings().SalesIntake == 0 || !LineInUse())
        ResetDial();
    if (GetOpen())
        StartIdleTimer(0);
}

} // namespace bv
