#include "links/tcp_queue.h"

#include "core/activity_log.h"

namespace bv {

int TcpQueueMsg::WireSize() const
{
    if (Kind == kTcpKindMessage)
        return kTcpHeaderSize + Length;
    if (Kind == kTcpKindDrop)
        return kTcpDropSize;
    return 0;
}

bool TTCPIPQueueNew::Push(TcpRecord& record, int priority)
{
    if (!record)
        return false;
    List& list = lists_[priority <= 0 ? 0 : priority == 1 ? 1 : 2];
    std::lock_guard lock(list.mutex);
    bytes_ += record->WireSize();
    list.records.push_back(std::move(record));
    return true;
}

int TTCPIPQueueNew::Pop(TcpRecord& record)
{
    record.reset();
    for (int i = 2; i >= 0; --i) {
        List& list = lists_[i];
        std::lock_guard lock(list.mutex);
        if (list.records.empty())
            continue;
        record = std::move(list.records.front());
        list.records.pop_front();
        const int size = record->WireSize();
        bytes_ -= size;
        if (size == 0) {
            LogActivity(QStringLiteral("Invalid WTCP Message Popped, Type %1").arg(record->Kind));
            record.reset();
        }
        return size;
    }
    return 0;
}

int TTCPIPQueueNew::Count() const
{
    int n = 0;
    for (const List& list : lists_) {
        std::lock_guard lock(list.mutex);
        n += static_cast<int>(list.records.size());
    }
    return n;
}

void TTCPIPQueueNew::Clear()
{
    for (List& list : lists_) {
        std::lock_guard lock(list.mutex);
        for (const TcpRecord& r : list.records)
            bytes_ -= r->WireSize();
        list.records.clear();
    }
}

} // namespace bv
