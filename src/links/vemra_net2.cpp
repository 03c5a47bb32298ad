#include "links/vemra_net2.h"

#include "links/send_fail.h"

#include <QTimer>
#include <atomic>

namespace bv {

namespace {

std::atomic<int> g_total{0};

// Queue index by priority: 2 and above high, 1 medium, the rest normal.
int QueueOf(int priority)
{
    return priority >= 2 ? 2 : priority == 1 ? 1 : 0;
}

} // namespace

TVemraNet2::TVemraNet2(QObject* parent)
    : QObject(parent), net_(new TVemraNet(this)), replyTimer_(new QTimer(this))
{
    ++g_total;
    setObjectName(QStringLiteral("VemraNet"));
    replyTimer_->setSingleShot(true);
    replyTimer_->setInterval(ReplyTimeout);
    connect(replyTimer_, &QTimer::timeout, this, &TVemraNet2::ReplyTimerTick);

    net_->OnMessage = [this](TVemraNet*, const TMsgIn& msg) { LineMessage(msg); };
    net_->OnOnline = [this](TVemraNet*, quint16) { LineOnline(); };
    net_->OnOffline = [this](TVemraNet*) { LineOffline(); };
    net_->OnDLE = [this](TVemraNet*) { LineDLE(); };
    net_->OnSendOk = [this](TVemraNet*, quint32, quint32, quint32, quint32 lowLag) { LineSendOK(lowLag); };
    net_->OnSendFail = [this](TVemraNet*, quint32, quint32, quint32, TFailSend reason) { LineSendFail(reason); };
    net_->OnICMplus = [this](TVemraNet*) {
        if (OnICMplus)
            OnICMplus(this);
    };
    net_->OnReadyForMessage = [this](TVemraNet*) { PopMessage(); };
}

TVemraNet2::~TVemraNet2()
{
    // The line's events must not reach a half-destroyed queue.
    net_->OnMessage = nullptr;
    net_->OnOnline = nullptr;
    net_->OnOffline = nullptr;
    net_->OnDLE = nullptr;
    net_->OnSendOk = nullptr;
    net_->OnSendFail = nullptr;
    net_->OnICMplus = nullptr;
    net_->OnReadyForMessage = nullptr;
}

int TVemraNet2::GetTotal()
{
    return g_total.load();
}

void TVemraNet2::SetOpen(bool open)
{
    net_->SetOpen(open);
    if (!open) {
        replyTimer_->stop();
        DeQueueAll();
        ready_ = true;
    }
}

// ---------------------------------------------------------------------------------------
// Queues

bool TVemraNet2::SendRx(qint32 count, qint32 dbTag, qint32 type, quint16 tillID, int priority, quint16 length,
                        const quint8* data)
{
    try {
        auto m = std::make_unique<TvnmGeneric>(tillID, quint32(count), quint32(dbTag), quint32(type));
        m->MessageRaw(length, data);
        LockedQueue& q = queues_[QueueOf(priority)];
        std::lock_guard lock(q.Lock);
        q.Items.push_back(std::move(m));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TVemraNet2::Remove(const std::function<bool(const TvnmGeneric&)>& drop)
{
    for (int i = 2; i >= 0; --i) {
        std::lock_guard lock(queues_[i].Lock);
        std::erase_if(queues_[i].Items, [&](const std::unique_ptr<TvnmGeneric>& m) { return drop(*m); });
    }
}

void TVemraNet2::DeviceDeQueue(quint16 tillID, quint8)
{
    Remove([tillID](const TvnmGeneric& m) { return m.DeviceID == tillID; });
}

void TVemraNet2::DeviceTagDeQueue(quint16 tillID, qint32 type, quint8)
{
    Remove([tillID, type](const TvnmGeneric& m) { return m.DeviceID == tillID && m.TypeTag == quint32(type); });
}

void TVemraNet2::DeQueueAll()
{
    Remove([](const TvnmGeneric&) { return true; });
}

int TVemraNet2::GetMessageCount() const
{
    std::lock_guard all(queueLock_);
    int n = 0;
    for (const LockedQueue& q : queues_) {
        std::lock_guard lock(q.Lock);
        n += int(q.Items.size());
    }
    return n;
}

void TVemraNet2::PopMessage()
{
    bool sent = false;
    try {
        std::lock_guard all(queueLock_);
        for (int i = 2; i >= 0 && ready_ && !sent; --i) {
            LockedQueue& q = queues_[i];
            std::lock_guard lock(q.Lock);
            // A message with nothing to send is never sent; it goes.
            while (!q.Items.empty() && !q.Items.front()->GetValid())
                q.Items.pop_front();
            if (q.Items.empty())
                continue;
            TvnmGeneric& head = *q.Items.front();
            // The line may still hold a message: then this one waits at the head.
            if (!Send(head.Tag, head.DBTag, head.TypeTag, head.DeviceID, head.GetOutput(), head.Retry))
                break;
            q.Items.pop_front();
            sent = true;
        }
    } catch (const std::exception&) {
    }
    if (sent && OnMsgCountRefresh)
        OnMsgCountRefresh(this);
}

bool TVemraNet2::Send(quint32 tag, quint32 dbTag, quint32 typeTag, quint16 deviceID, QByteArray msg, bool retry)
{
    if (!ready_ || msg.isEmpty())
        return false;
    msg.truncate(DevNet::kMaxPayload);
    const bool highAck = Vn::ExpectsReply(quint8(msg[0]));
    if (!net_->SendMsg(tag, dbTag, typeTag, deviceID, msg, highAck))
        return false;
    ready_ = false;
    highAck_ = highAck;
    retry_ = retry;
    tag_ = tag;
    dbTag_ = dbTag;
    typeTag_ = typeTag;
    deviceID_ = deviceID;
    msg_ = msg;
    sentAt_ = net_->Clock();
    return true;
}

// ---------------------------------------------------------------------------------------
// The line's events

void TVemraNet2::LineOnline()
{
    if (OnOnline)
        OnOnline(this);
}

void TVemraNet2::LineOffline()
{
    devices_.Clear();
    // A message in flight on a line that went off line is reported, so its sender
    // never waits for it and the queue does not stall.
    if (!ready_) {
        replyTimer_->stop();
        ready_ = true;
        net_->AwaitReply = false;
        if (OnSendFail)
            OnSendFail(this, tag_, dbTag_, typeTag_, deviceID_, sfTimeout);
    }
    if (OnOffline)
        OnOffline(this);
}

void TVemraNet2::LineDLE()
{
    quint8 record[DevNet::kStatusRecord];
    net_->dleRecord(record);
    devices_.RawInput(record);
    const TDeviceList up = devices_.GetUp(), down = devices_.GetDown(), online = devices_.GetOnline();
    if (OnDevice)
        OnDevice(this, up, down, online);
    std::vector<quint16> upIds, downIds;
    for (int i = 0; i < up.GetCount(); ++i)
        upIds.push_back(up.GetDevice(i)->DeviceID);
    for (int i = 0; i < down.GetCount(); ++i)
        downIds.push_back(down.GetDevice(i)->DeviceID);
    for (quint16 id : upIds)
        if (OnDeviceUp)
            OnDeviceUp(this, id);
    for (quint16 id : downIds)
        DeviceWentDown(id);
}

void TVemraNet2::DeviceWentDown(quint16 id)
{
    DeviceDeQueue(id, 1);
    if (OnDeviceDown)
        OnDeviceDown(this, id);
}

void TVemraNet2::LineSendOK(quint32 lowLag)
{
    if (ready_)
        return;
    if (!highAck_) {
        ready_ = true;
        PopMessage();
        return;
    }
    lowLag_ = lowLag;
    const bool code = msg_[0] == '!' || quint8(msg_[0]) == 0x40;
    replyTimer_->setInterval(code ? CodeReplyTimeout : ReplyTimeout);
    replyTimer_->start();
}

void TVemraNet2::PassUp(const QByteArray& body)
{
    if (OnMessage)
        OnMessage(this, body);
}

void TVemraNet2::Succeed()
{
    replyTimer_->stop();
    net_->AwaitReply = false;
    ready_ = true;
    if (OnSendOK)
        OnSendOK(this, tag_, dbTag_, typeTag_, deviceID_, lowLag_, net_->Clock() - sentAt_);
}

void TVemraNet2::LineMessage(const TMsgIn& msg)
{
    QByteArray body = msg.GetRawString();
    const quint8 type = msg.GetMsgType();
    if (ready_) {
        if (type == 'R' || type == 'T' || type == 'U')
            devices_.AddInfo(body);
        PassUp(body);
        PopMessage();
        return;
    }
    if (msg.GetDeviceID() != deviceID_) {
        PassUp(body);
        return;
    }
    const auto keepWaiting = [this] {
        if (highAck_)
            replyTimer_->start();
    };
    switch (type) {
    case '9':
    case 'F': PassUp(body); return;
    case 'Z':
        if (highAck_) {
            replyTimer_->stop();
            GiveUp(sfBadHighAck);
        }
        return;
    case 'S':
    case 'h':
        if (highAck_ && msg_[0] == 'h') {
            Succeed();
            PassUp(body);
            PopMessage();
        } else {
            PassUp(body);
            if (type == 'S' || highAck_)
                keepWaiting();
        }
        return;
    case 'R':
    case 'T':
    case 'U':
    case 0x85:
        if (!highAck_)
            return;
        replyTimer_->stop();
        if (msg_[0] == '!')
            body[3] = char(0xA1);
        else if (quint8(msg_[0]) == 0x40)
            body[3] = char(0xC0);
        PassUp(body);
        Succeed();
        PopMessage();
        return;
    default:
        if (type == 0x01 || type == 'J' || type >= 0x80) {
            if (highAck_) {
                Succeed();
                PopMessage();
            }
            return;
        }
        PassUp(body);
        keepWaiting();
        return;
    }
}

void TVemraNet2::Resend()
{
    const quint8 attempt = net_->Attempt;
    net_->SendMsg(tag_, dbTag_, typeTag_, deviceID_, msg_, highAck_);
    net_->Attempt = quint8(attempt + 1);
    net_->GraceUsed = true;
}

void TVemraNet2::LineSendFail(TFailSend reason)
{
    if (ready_)
        return;
    replyTimer_->stop();
    if (!net_->GraceUsed) {
        net_->GraceUsed = true;
        replyTimer_->start();
        return;
    }
    if (reason == fsNack && net_->Attempt + 1 < Attempts()) {
        Resend();
        replyTimer_->start();
        return;
    }
    GiveUp(reason);
}

void TVemraNet2::ReplyTimerTick()
{
    replyTimer_->stop();
    if (ready_)
        return;
    if (!net_->GraceUsed) {
        net_->GraceUsed = true;
        replyTimer_->start();
        return;
    }
    if (retry_ && net_->Attempt + 1 < Attempts()) {
        Resend();
        replyTimer_->start();
        return;
    }
    GiveUp(sfNoHighAck);
}

void TVemraNet2::GiveUp(int reason)
{
    if (reason == sfUnknownID) {
        devices_.TakeDown(deviceID_);
        DeviceWentDown(deviceID_);
    }
    net_->AwaitReply = false;
    ready_ = true;
    if (OnSendFail)
        OnSendFail(this, tag_, dbTag_, typeTag_, deviceID_, reason);
    // The rest of a failed multi-message update to the device goes with it.
    if (tag_ == 1)
        DeviceTagDeQueue(deviceID_, qint32(typeTag_), 1);
    PopMessage();
}

} // namespace bv
