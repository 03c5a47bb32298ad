#include "links/send_queue.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "links/link_log.h"

#include <cstring>

namespace bv {

namespace {

std::atomic<TSendQueue*> g_sendQueue{nullptr};
std::atomic<quint64> g_nextLinkId{1};

QString Values(quint16 tillID, qint32 type, qint32 count, qint32 dbTag)
{
    return QStringLiteral("%1 Type:%2 Count:%3 DBTag:%4").arg(tillID).arg(type).arg(count).arg(dbTag);
}

TcpRecord MakeMessage(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, quint16 length, const quint8* data,
                      qint32 priority)
{
    auto rec = std::make_unique<TcpQueueMsg>();
    rec->Kind = kTcpKindMessage;
    rec->Count = count;
    rec->DBTag = dbTag;
    rec->Type = type;
    rec->TillID = tillID;
    rec->Priority = static_cast<quint8>(priority);
    rec->Length = length;
    if (length)
        std::memcpy(rec->Data, data, length);
    return rec;
}

} // namespace

TTcpLinkQueues::TTcpLinkQueues(Link link, QString peer)
    : Kind(link), Peer(std::move(peer)), Id(g_nextLinkId.fetch_add(1))
{
    const int n = link == Link::SiteLink ? kSiteLinkSlots : 1;
    for (int i = 0; i < n; ++i)
        Queues.push_back(std::make_unique<TTCPIPQueueNew>());
}

int TTcpLinkQueues::QueuedCount() const
{
    int n = 0;
    for (const auto& q : Queues)
        n += q->Count();
    return n;
}

qint64 TTcpLinkQueues::QueuedBytes() const
{
    qint64 n = 0;
    for (const auto& q : Queues)
        n += q->Bytes();
    return n;
}

TSendQueue::TSendQueue() = default;

TSendQueue::~TSendQueue()
{
    TSendQueue* self = this;
    g_sendQueue.compare_exchange_strong(self, nullptr);
}

TBVemraNet2* TSendQueue::SetSlot(int index, std::unique_ptr<TBVemraNet2> slot)
{
    if (index < 0 || index >= kPortSlots)
        return nullptr;
    std::unique_ptr<TBVemraNet2> old;
    std::lock_guard lock(lock_);
    if (slot)
        slot->Tag = index;
    old = std::move(slots_[index]);
    slots_[index] = std::move(slot);
    return slots_[index].get();
}

TBVemraNet2* TSendQueue::SetEthernetSlot(int index)
{
    auto slot = std::make_unique<TBVemraNet2>();
    slot->EthernetMarker = kEthernetMarker;
    return SetSlot(index, std::move(slot));
}

void TSendQueue::ClearSlot(int index)
{
    SetSlot(index, nullptr);
}

TBVemraNet2* TSendQueue::Slot(int index) const
{
    if (index < 0 || index >= kPortSlots)
        return nullptr;
    std::lock_guard lock(lock_);
    return slots_[index].get();
}

int TSendQueue::EthernetSlotIndex() const
{
    std::lock_guard lock(lock_);
    for (int i = 0; i < kPortSlots; ++i)
        if (slots_[i] && slots_[i]->IsEthernet())
            return i;
    return -1;
}

void TSendQueue::AddConnection(const TcpLinkHandle& link)
{
    std::lock_guard lock(lock_);
    (link->Kind == TTcpLinkQueues::Link::SiteLink ? siteLinks_ : terminalLinks_).push_back(link);
}

void TSendQueue::RemoveConnection(const TcpLinkHandle& link)
{
    std::lock_guard lock(lock_);
    auto& list = link->Kind == TTcpLinkQueues::Link::SiteLink ? siteLinks_ : terminalLinks_;
    std::erase(list, link);
}

std::vector<TcpLinkHandle> TSendQueue::Connections(TTcpLinkQueues::Link kind) const
{
    std::lock_guard lock(lock_);
    return kind == TTcpLinkQueues::Link::SiteLink ? siteLinks_ : terminalLinks_;
}

bool TSendQueue::Matches(const TTcpLinkQueues& link, const KDMStruct& terminal) const
{
    return link.Peer == terminal.Ethernet.Host && link.Tag.load() == 0 &&
           (EthernetMode.load() != 2 || link.SiteID.load() == terminal.Ethernet.SiteID);
}

bool TSendQueue::PushMsgToQueue(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, int length,
                                const quint8* data, const KDMStruct* terminal, qint32 priority, quint16 /*flag*/)
{
    if (!terminal || terminal->PortNum < 0 || terminal->PortNum >= kPortSlots) {
        LogShown(QStringLiteral("Invalid PortNum, Error pushing Msg to queue, TillID: ") +
                 Values(tillID, type, count, dbTag));
        return false;
    }
    // A payload the links cannot carry whole is refused, never sent cut.
    if (length > kMaxPayload || length < 0 || (length > 0 && !data)) {
        LogShown(QStringLiteral("Error: Msg length greater than 256. Actual length =  %1, Terminal ID:%2 Type:%3 "
                                "Count:%4 DBTag:%5 Msg ID:%6")
                     .arg(length)
                     .arg(tillID)
                     .arg(type)
                     .arg(count)
                     .arg(dbTag)
                     .arg(data && length > 0 ? data[0] : 0));
        return false;
    }

    bool result = false;
    bool refreshSlot = false;
    const int slotIndex = terminal->PortNum;
    try {
        std::lock_guard lock(lock_);
        TBVemraNet2* slot = slots_[slotIndex].get();
        if (!slot) {
            LogShown(QStringLiteral("Invalid port, Error pushing Msg to queue, TillID: ") +
                     Values(tillID, type, count, dbTag));
            return false;
        }
        if (length >= 4 && data[0] == 65)
            LogActivity(QString::number(TickCount()) + QStringLiteral("Send sale delete %1 Sale ID %2, Items %3")
                                                       .arg(tillID)
                                                       .arg(data[1] | (data[2] << 8))
                                                       .arg(data[3]));
        if (slot->IsEthernet()) {
            result = PushTcpMessageLocked(type, count, dbTag, tillID, static_cast<quint16>(length), data, *terminal,
                                          priority);
        } else if (slot->Net) {
            // The line sends a first byte above 128 lowered by 128, except the two it carries as they are.
            quint8 payload[kMaxPayload];
            if (length)
                std::memcpy(payload, data, length);
            if (length && payload[0] > 128 && payload[0] != 129 && payload[0] != 138)
                payload[0] = static_cast<quint8>(payload[0] - 128);
            result = slot->Net->SendRx(count, dbTag, type, tillID, priority, static_cast<quint16>(length), payload);
            refreshSlot = !IsDatabaseMode();
        }
    } catch (const std::exception&) {
        LogShown(QStringLiteral("Exception pushing Msg to queue, TillID: ") + Values(tillID, type, count, dbTag));
        return false;
    }
    if (refreshSlot && RefreshPortWindow)
        RefreshPortWindow(slotIndex);
    if (!result)
        LogShown(QStringLiteral("Error pushing Msg to queue, TillID: ") + Values(tillID, type, count, dbTag));
    return result;
}

bool TSendQueue::PushTcpMessage(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, quint16 length,
                                const quint8* data, const KDMStruct& terminal, qint32 priority)
{
    if (length > kMaxPayload)
        return false;
    std::lock_guard lock(lock_);
    return PushTcpMessageLocked(type, count, dbTag, tillID, length, data, terminal, priority);
}

bool TSendQueue::PushTcpMessageLocked(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, quint16 length,
                                      const quint8* data, const KDMStruct& terminal, qint32 priority)
{
    const quint16 socketSlot = terminal.Ethernet.Port;
    if (socketSlot < kSiteLinkSlots) {
        for (auto it = siteLinks_.rbegin(); it != siteLinks_.rend(); ++it) {
            TTcpLinkQueues& link = **it;
            if (!Matches(link, terminal))
                continue;
            if (link.Queues.size() != kSiteLinkSlots)
                return false;
            TcpRecord rec = MakeMessage(type, count, dbTag, tillID, length, data, priority);
            return PushBounded(link, *link.Queues[socketSlot], rec, priority);
        }
    }
    for (auto it = terminalLinks_.rbegin(); it != terminalLinks_.rend(); ++it) {
        TTcpLinkQueues& link = **it;
        if (!Matches(link, terminal))
            continue;
        if (link.Queues.empty())
            return false;
        TcpRecord rec = MakeMessage(type, count, dbTag, tillID, length, data, priority);
        const bool queued = PushBounded(link, *link.Queues[0], rec, priority);
        if (queued && link.OnQueued)
            link.OnQueued();
        return queued;
    }
    return false;
}

bool TSendQueue::PushBounded(TTcpLinkQueues& link, TTCPIPQueueNew& queue, TcpRecord& record, qint32 priority)
{
    const int count = link.QueuedCount();
    const qint64 bytes = link.QueuedBytes();
    if (count < MaxQueuedMessages.load() && bytes + record->WireSize() <= MaxQueuedBytes.load())
        return queue.Push(record, priority);
    // The peer takes nothing: holding more for it would only grow without end.
    if (link.Tag.exchange(1) == 0) {
        LogShown(QStringLiteral("Closing connection %1 (%2): its send queue is full, %3 messages, %4 bytes; the "
                                "peer is not reading")
                     .arg(link.Peer)
                     .arg(link.Id)
                     .arg(count)
                     .arg(bytes));
        if (link.OnOverflow)
            link.OnOverflow();
    }
    return false;
}

void TSendQueue::ClearAllTcpQueues()
{
    std::lock_guard lock(lock_);
    for (const auto& link : siteLinks_)
        for (auto& q : link->Queues)
            q->Clear();
    for (const auto& link : terminalLinks_)
        for (auto& q : link->Queues)
            q->Clear();
}

void TSendQueue::DeQueueTcpMessages(quint16 tillID, const KDMStruct& terminal, quint8 flag)
{
    DeQueueTcp(tillID, terminal, flag, false, 0);
}

void TSendQueue::DeQueueTcpMessagesByTag(quint16 tillID, qint32 type, const KDMStruct& terminal, quint8 flag)
{
    DeQueueTcp(tillID, terminal, flag, true, type);
}

void TSendQueue::DeQueueTcp(quint16 tillID, const KDMStruct& terminal, quint8 flag, bool byType, qint32 type)
{
    auto drop = [&](const TcpQueueMsg& m) {
        return m.Kind == kTcpKindMessage && m.TillID == tillID && (!byType || m.Type == type);
    };
    std::lock_guard lock(lock_);
    const quint16 socketSlot = terminal.Ethernet.Port;
    if (socketSlot < kSiteLinkSlots) {
        for (auto it = siteLinks_.rbegin(); it != siteLinks_.rend(); ++it) {
            TTcpLinkQueues& link = **it;
            if (link.Peer != terminal.Ethernet.Host || link.Queues.size() != kSiteLinkSlots)
                continue;
            TTCPIPQueueNew& queue = *link.Queues[socketSlot];
            queue.RemoveIf(drop);
            if (link.ServerVersion.load() >= 200) {
                auto notice = std::make_unique<TcpQueueMsg>();
                notice->Kind = kTcpKindDrop;
                notice->Type = byType ? type : 65535;
                notice->TillID = tillID;
                notice->Priority = flag;
                queue.Push(notice, 2);
            }
            return;
        }
    }
    const bool byID = EthernetMode.load() == 2;
    for (auto it = terminalLinks_.rbegin(); it != terminalLinks_.rend(); ++it) {
        TTcpLinkQueues& link = **it;
        if (link.Peer != terminal.Ethernet.Host || link.Queues.empty() ||
            (byID && link.SiteID.load() != terminal.Ethernet.SiteID))
            continue;
        link.Queues[0]->RemoveIf(drop);
        return;
    }
}

void TSendQueue::DeviceDeQueue(int slot, const KDMStruct& terminal, quint8 flag)
{
    std::unique_lock lock(lock_);
    TBVemraNet2* s = slot >= 0 && slot < kPortSlots ? slots_[slot].get() : nullptr;
    if (!s)
        return;
    if (s->Net) {
        s->Net->DeviceDeQueue(terminal.TillNum, flag);
    } else if (s->IsEthernet()) {
        lock.unlock();
        DeQueueTcpMessages(terminal.TillNum, terminal, flag);
    }
}

void TSendQueue::DeviceTagDeQueue(int slot, qint32 type, const KDMStruct& terminal, quint8 flag)
{
    std::unique_lock lock(lock_);
    TBVemraNet2* s = slot >= 0 && slot < kPortSlots ? slots_[slot].get() : nullptr;
    if (!s)
        return;
    if (s->Net) {
        s->Net->DeviceTagDeQueue(terminal.TillNum, type, flag);
    } else if (s->IsEthernet()) {
        lock.unlock();
        DeQueueTcpMessagesByTag(terminal.TillNum, type, terminal, flag);
    }
}

void TSendQueue::DeQueueAll(int slot)
{
    std::unique_lock lock(lock_);
    TBVemraNet2* s = slot >= 0 && slot < kPortSlots ? slots_[slot].get() : nullptr;
    if (!s)
        return;
    if (s->Net) {
        s->Net->DeQueueAll();
    } else if (s->IsEthernet()) {
        lock.unlock();
        ClearAllTcpQueues();
    }
}

int TSendQueue::TcpQueuedCount() const
{
    std::lock_guard lock(lock_);
    int n = 0;
    for (const auto& link : siteLinks_)
        n += link->QueuedCount();
    for (const auto& link : terminalLinks_)
        n += link->QueuedCount();
    return n;
}

int TSendQueue::QueuedForTerminal(const KDMStruct& terminal) const
{
    std::lock_guard lock(lock_);
    for (const auto* links : {&siteLinks_, &terminalLinks_})
        for (auto it = links->rbegin(); it != links->rend(); ++it)
            if (Matches(**it, terminal))
                return (*it)->QueuedCount();
    return 0;
}

int TSendQueue::TcpConnectionCount() const
{
    std::lock_guard lock(lock_);
    return static_cast<int>(siteLinks_.size() + terminalLinks_.size());
}

void SetSendQueue(TSendQueue* queue)
{
    g_sendQueue = queue;
}

TSendQueue* SendQueue()
{
    return g_sendQueue.load();
}

bool PushMsgToQueue(qint32 Type, qint32 Count, qint32 DBTag, quint16 TillID, int Length, const quint8* Data,
                    const KDMStruct* Terminal, qint32 Priority, quint16 Flag)
{
    TSendQueue* queue = g_sendQueue.load();
    if (!queue) {
        LogShown(QStringLiteral("Error pushing Msg to queue, TillID: ") + Values(TillID, Type, Count, DBTag));
        return false;
    }
    return queue->PushMsgToQueue(Type, Count, DBTag, TillID, Length, Data, Terminal, Priority, Flag);
}

bool PushMsgToQueueStd(qint32 Type, qint32 Count, qint32 DBTag, quint16 TillID, int Length, const quint8* Data,
                       const KDMStruct* Terminal, qint32 Priority, qint32 /*spare*/, quint16 Flag)
{
    return PushMsgToQueue(Type, Count, DBTag, TillID, Length, Data, Terminal, Priority, Flag);
}

bool SendToTill(qint32 type, qint32* counter, qint32 tag, quint16 tillID, const KDMStruct* entry, int length,
                const quint8* payload, quint16 flag, qint32 priority)
{
    qint32 count = 0;
    if (counter)
        count = ++*counter;
    return PushMsgToQueue(type, count, tag, tillID, length, payload, entry, priority, flag);
}

quint16 GetSendFlag(quint16, int)
{
    return 1;
}

bool TSendQueue::Reply(quint16 tillID, const KDMStruct& to, const quint8* data, int length, SendPriority priority)
{
    return PushMsgToQueue(SendType::Reply, 0, 0, tillID, length, data, &to, static_cast<qint32>(priority), 1);
}

bool SendReply(quint16 tillID, const KDMStruct& to, const quint8* data, int length, SendPriority priority)
{
    return PushMsgToQueue(SendType::Reply, 0, 0, tillID, length, data, &to, static_cast<qint32>(priority), 1);
}

bool SendInfoRequest(quint16 TillID, const KDMStruct* Terminal, quint16 Flag)
{
    const quint8 request = ReplyByte::InfoRequest;
    PushMsgToQueue(SendType::Reply, 0, 0, TillID, 1, &request, Terminal, 0, Flag);
    return true;
}

} // namespace bv
