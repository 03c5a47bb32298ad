#pragma once
// The process queue: received till messages wait here by priority until the
// process-queue thread has the dispatcher run on them, one at a time, in the main thread.

#include "links/process_struct.h"
#include "platform/threads.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace bv {

using ProcessRecord = std::unique_ptr<Process_Struct>;

class TProcessQueue {
public:
    TProcessQueue();
    ~TProcessQueue(); // records still queued are freed undispatched

    // Priority 1 to the priority list, 2 and above to the card list, the rest to the normal list;
    // then signals "MsgPresent". On false the caller still owns the record.
    bool Push(ProcessRecord& record, int priority);
    // The oldest record of the card list, else of the priority list, else of the normal list.
    bool Pop(ProcessRecord& record);
    void ResetSignal() { msgPresent_.ResetEvent(); }
    bool WaitSignal(int milliseconds) { return msgPresent_.WaitFor(std::chrono::milliseconds(milliseconds)); }
    std::size_t Count() const;
    void LogState();

    QString Status;

private:
    struct List {
        mutable std::mutex mutex;
        std::deque<ProcessRecord> records;
    };
    List NormalList;
    List PriorityList;
    List CCPriorityList;
    Event msgPresent_{true, false}; // "MsgPresent": manual reset, not signalled
};

// The long-lived worker: pops each record and runs the dispatcher on it in the main thread.
class TThreadProcessMsg : public TThread {
public:
    using Dispatcher = std::function<bool(Process_Struct*)>;
    explicit TThreadProcessMsg(Dispatcher dispatcher);
    ~TThreadProcessMsg() override;

    TProcessQueue* Queue() { return queue_.get(); }
    // Starts the loop (the thread is created suspended).
    void Resume();
    bool Running() const { return running_; }
    void LogState();

    QString Status;
    Process_Struct* Current = nullptr;

protected:
    void Execute() override;

private:
    void ProcessCurrent();

    Dispatcher dispatcher_;
    std::unique_ptr<TProcessQueue> queue_;
    bool running_ = false;
};

} // namespace bv
