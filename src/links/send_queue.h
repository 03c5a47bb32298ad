#pragma once
// The send queue: the one way any thread sends a message to a till. The till's map
// entry picks the port slot; a serial slot queues on its device-net driver, the
// Ethernet slot on the queue of the TCP connection that serves the till.
//
// Everything a sender can reach (the slot table and the connection list) changes only
// under the send-queue lock, and connections are shared handles: a worker that queues
// never touches a socket, and a connection the main thread drops stays valid for a
// sender that still holds it.

#include "core/till_map.h"
#include "links/message_kinds.h"
#include "links/port_slot.h"
#include "links/tcp_queue.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bv {

constexpr int kPortSlots = 12;
constexpr int kSiteLinkSlots = 9; // socket slots 0 to 8 of a site-link peer
constexpr qint32 kEthernetMarker = 13;

// The queues of one TCP connection, shared by the connection (main thread) and senders.
struct TTcpLinkQueues {
    enum class Link { SiteLink, EthernetTerminal };

    TTcpLinkQueues(Link link, QString peer);
    int QueuedCount() const;
    qint64 QueuedBytes() const;

    const Link Kind;
    const QString Peer;
    const quint64 Id; // tells live connections apart in log lines
    std::atomic<qint32> SiteID{0};
    std::atomic<qint32> ServerVersion{0};
    std::atomic<int> Tag{0}; // 1: superseded or closing, nothing more is queued
    // Nine for a site-link peer (socket slots 0-8), one for an Ethernet terminal.
    std::vector<std::unique_ptr<TTCPIPQueueNew>> Queues;
    // Called after a message was queued, on the sender's thread: an Ethernet terminal
    // connection posts its "send if free" to the main thread from here.
    std::function<void()> OnQueued;
    // Called once, on the sender's thread under the send lock, when the queue reached its
    // bound: the connection is marked closing and its owner closes it in the main thread.
    std::function<void()> OnOverflow;
};

using TcpLinkHandle = std::shared_ptr<TTcpLinkQueues>;

class TSendQueue {
public:
    TSendQueue();
    ~TSendQueue();

    // Port slots (main thread). Replacing or clearing a slot waits for any sender inside.
    TBVemraNet2* SetSlot(int index, std::unique_ptr<TBVemraNet2> slot);
    TBVemraNet2* SetEthernetSlot(int index);
    void ClearSlot(int index);
    TBVemraNet2* Slot(int index) const; // main thread only
    int EthernetSlotIndex() const;      // -1 without one

    // Connections (main thread): added when accepted, removed when closed.
    void AddConnection(const TcpLinkHandle& link);
    void RemoveConnection(const TcpLinkHandle& link);
    std::vector<TcpLinkHandle> Connections(TTcpLinkQueues::Link kind) const;

    // "SystemSupportECMs": 0 none, 1 by IP, 2 by ID (connections match the site id too).
    std::atomic<int> EthernetMode{1};
    // Repaint of a slot's status panel; the send queue calls it on the sender's thread.
    std::function<void(int slot)> RefreshPortWindow;
    // Bound of each connection's queue: a peer that never reads is closed when it is reached.
    std::atomic<int> MaxQueuedMessages{20000};
    std::atomic<qint64> MaxQueuedBytes{8 * 1024 * 1024};

    bool PushMsgToQueue(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, int length, const quint8* data,
                        const KDMStruct* terminal, qint32 priority, quint16 flag);
    // A reply (send type 19) through the terminal's map entry: no count, no tag, flag 1.
    bool Reply(quint16 tillID, const KDMStruct& to, const quint8* data, int length,
               SendPriority priority = SendPriority::Normal);
    bool PushTcpMessage(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, quint16 length,
                        const quint8* data, const KDMStruct& terminal, qint32 priority);
    void ClearAllTcpQueues();
    void DeQueueTcpMessages(quint16 tillID, const KDMStruct& terminal, quint8 flag);
    void DeQueueTcpMessagesByTag(quint16 tillID, qint32 type, const KDMStruct& terminal, quint8 flag);

    // The slot's own de-queues (TBVemraNet2::DeviceDeQueue / DeviceTagDeQueue / DeQueueAll).
    void DeviceDeQueue(int slot, const KDMStruct& terminal, quint8 flag);
    void DeviceTagDeQueue(int slot, qint32 type, const KDMStruct& terminal, quint8 flag);
    void DeQueueAll(int slot);

    // Messages waiting on every TCP connection, and how many connections are live.
    int TcpQueuedCount() const;
    int TcpConnectionCount() const;
    // Messages waiting on the TCP connection that serves `terminal` (0 for none).
    int QueuedForTerminal(const KDMStruct& terminal) const;

private:
    bool PushTcpMessageLocked(qint32 type, qint32 count, qint32 dbTag, quint16 tillID, quint16 length,
                              const quint8* data, const KDMStruct& terminal, qint32 priority);
    void DeQueueTcp(quint16 tillID, const KDMStruct& terminal, quint8 flag, bool byType, qint32 type);
    bool Matches(const TTcpLinkQueues& link, const KDMStruct& terminal) const;
    // Queues on `queue` of `link` unless the link's bound is reached; then closes the link.
    bool PushBounded(TTcpLinkQueues& link, TTCPIPQueueNew& queue, TcpRecord& record, qint32 priority);

    mutable std::mutex lock_; // the send-queue lock
    std::array<std::unique_ptr<TBVemraNet2>, kPortSlots> slots_;
    std::vector<TcpLinkHandle> siteLinks_;
    std::vector<TcpLinkHandle> terminalLinks_;
};

// The program's send queue, installed by the links host at start-up.
void SetSendQueue(TSendQueue* queue);
TSendQueue* SendQueue();

// Callable from any thread. False when the message was not queued (logged).
bool PushMsgToQueue(qint32 Type, qint32 Count, qint32 DBTag, quint16 TillID, int Length, const quint8* Data,
                    const KDMStruct* Terminal, qint32 Priority, quint16 Flag);
// The form of the payment threads' send callback; `spare` is ignored.
bool PushMsgToQueueStd(qint32 Type, qint32 Count, qint32 DBTag, quint16 TillID, int Length, const quint8* Data,
                       const KDMStruct* Terminal, qint32 Priority, qint32 spare, quint16 Flag);
// Adds 1 to `counter` when given and sends with its new value as the count.
bool SendToTill(qint32 type, qint32* counter, qint32 tag, quint16 tillID, const KDMStruct* entry, int length,
                const quint8* payload, quint16 flag, qint32 priority);
quint16 GetSendFlag(quint16 tillID, int ignored = 0);
// `TSendQueue::Reply` on the program's send queue.
bool SendReply(quint16 tillID, const KDMStruct& to, const quint8* data, int length,
               SendPriority priority = SendPriority::Normal);
// The information request ('R' 82, type 19). Always true.
bool SendInfoRequest(quint16 TillID, const KDMStruct* Terminal, quint16 Flag);

} // namespace bv
