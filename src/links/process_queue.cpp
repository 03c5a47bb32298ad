#include "links/process_queue.h"

#include "core/activity_log.h"
#include "links/link_log.h"
#include "platform/exception.h"


namespace bv {

TProcessQueue::TProcessQueue() = default;

TProcessQueue::~TProcessQueue() = default;

bool TProcessQueue::Push(ProcessRecord& record, int priority)
{
    if (!record)
        return false;
    const qint32 tillID = record->TillID;
    const int type = record->Msg[0];
    try {
        List& list = priority >= 2 ? CCPriorityList : priority == 1 ? PriorityList : NormalList;
        {
            std::lock_guard lock(list.mutex);
            list.records.push_back(std::move(record));
        }
        msgPresent_.SetEvent();
        return true;
    } catch (...) {
        Status = QStringLiteral("Hit exception in Push Msg in queue, Terminal ID:%1 Type:%2").arg(tillID).arg(type);
        LogState();
        msgPresent_.SetEvent();
        return false;
    }
}

bool TProcessQueue::Pop(ProcessRecord& record)
{
    record.reset();
    try {
        auto take = [&](List& list) {
            std::lock_guard lock(list.mutex);
            if (list.records.empty())
                return false;
            record = std::move(list.records.front());
            list.records.pop_front();
            return true;
        };
        if (take(CCPriorityList)) {
            Status = QStringLiteral("Popping cc priority msg");
            LogState();
            return true;
        }
        if (take(PriorityList)) {
            Status = QStringLiteral("Popping priority msg");
            LogState();
            return true;
        }
        return take(NormalList);
    } catch (...) {
        Status = QStringLiteral("Hit exception in Pop Msg in queue");
        LogState();
        record.reset();
        return false;
    }
}

std::size_t TProcessQueue::Count() const
{
    std::size_t n = 0;
    for (const List* list : {&NormalList, &PriorityList, &CCPriorityList}) {
        std::lock_guard lock(list->mutex);
        n += list->records.size();
    }
    return n;
}

void TProcessQueue::LogState()
{
    LogActivity(Status);
}

TThreadProcessMsg::TThreadProcessMsg(Dispatcher dispatcher)
    : dispatcher_(std::move(dispatcher)), queue_(std::make_unique<TProcessQueue>())
{
}

TThreadProcessMsg::~TThreadProcessMsg() = default;

void TThreadProcessMsg::Resume()
{
    if (running_)
        return;
    running_ = true;
    Start();
}

void TThreadProcessMsg::LogState()
{
    LogActivity(Status);
}

void TThreadProcessMsg::ProcessCurrent()
{
    // Once the owner has asked us to stop, nothing more is dispatched: it may be going away.
    if (Current && !Terminated() && dispatcher_)
        dispatcher_(Current);
}

void TThreadProcessMsg::Execute()
{
    while (!Terminated()) {
        try {
            queue_->ResetSignal();
            ProcessRecord record;
            Current = nullptr;
            if (queue_->Pop(record) && record) {
                Current = record.get();
                try {
                    Synchronize([this] { ProcessCurrent(); });
                } catch (...) {
                    Current = nullptr;
                    throw; // the record is freed on the way out
                }
                Current = nullptr;
                continue;
            }
            // Woken by the next push: a till's message never waits out a fixed sleep.
            while (!Terminated()) {
                if (queue_->WaitSignal(100))
                    break;
            }
        } catch (...) {
            Status = QString::number(TickCount()) + QStringLiteral(" Exception in ProcessMsg Loop thread");
            LogState();
        }
    }
}

} // namespace bv
