#pragma once
// What waits to leave on a TCP connection: the queued record (whose leading bytes are
// the site link's wire message) and the three-priority queue of one connection.

#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace bv {

constexpr quint8 kTcpKindMessage = 9;
constexpr quint8 kTcpKindDrop = 13;
constexpr int kTcpHeaderSize = 20;
constexpr int kTcpDropSize = 17;
constexpr int kMaxPayload = 256;

#pragma pack(push, 1)
struct TcpQueueMsg {
    quint8 Kind = kTcpKindMessage; // 9 message, 13 drop notice
    qint32 Count = 0;
    qint32 DBTag = 0;
    qint32 Type = 0;   // in a drop notice the kind to drop, 65535 for all
    quint32 TillID = 0;
    quint8 Priority = 0; // in a drop notice the caller's flag byte
    quint16 Length = 0;
    quint8 Data[300];   // only Length bytes are meaningful

    // Bytes this record occupies on the wire: 20 + Length, 17, or 0 for an unknown kind.
    int WireSize() const;
    const char* Bytes() const { return reinterpret_cast<const char*>(this); }
};
#pragma pack(pop)

static_assert(sizeof(TcpQueueMsg) == 320);
static_assert(offsetof(TcpQueueMsg, Count) == 1);
static_assert(offsetof(TcpQueueMsg, DBTag) == 5);
static_assert(offsetof(TcpQueueMsg, Type) == 9);
static_assert(offsetof(TcpQueueMsg, TillID) == 13);
static_assert(offsetof(TcpQueueMsg, Priority) == 17);
static_assert(offsetof(TcpQueueMsg, Length) == 18);
static_assert(offsetof(TcpQueueMsg, Data) == 20);

using TcpRecord = std::unique_ptr<TcpQueueMsg>;

// Kept with each queue for a pending code transfer; nothing reads it yet.
struct PendingRAM {
    virtual ~PendingRAM() = default;
    qint32 Value1 = 0;
    qint32 Value2 = 0;
    quint8 Flag = 0;
    quint16 Word = 0;
};

// The send queue of one TCP connection (one per site-link socket slot): three lists by
// priority, each locked on its own. Any thread may push; the link pops in the main thread.
class TTCPIPQueueNew {
public:
    TTCPIPQueueNew() = default;
    ~TTCPIPQueueNew() = default;

    // Priority 0 to the first list, 1 to the second, 2 and above to the third.
    bool Push(TcpRecord& record, int priority);
    // The oldest record of the highest non-empty list and its wire size; 0 when empty.
    int Pop(TcpRecord& record);
    int Count() const;
    // Wire bytes of the queued records.
    qint64 Bytes() const { return bytes_.load(); }
    // Removes the records `drop` says yes to, from all three lists; returns how many.
    template <typename Pred>
    int RemoveIf(Pred drop);
    void Clear();

    PendingRAM Pending;

private:
    struct List {
        mutable std::mutex mutex;
        std::deque<TcpRecord> records;
    };
    List lists_[3];
    std::atomic<qint64> bytes_{0};
};

template <typename Pred>
int TTCPIPQueueNew::RemoveIf(Pred drop)
{
    int removed = 0;
    for (List& list : lists_) {
        std::lock_guard lock(list.mutex);
        for (auto it = list.records.begin(); it != list.records.end();) {
            if (drop(**it)) {
                bytes_ -= (*it)->WireSize();
                it = list.records.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    return removed;
}

} // namespace bv
