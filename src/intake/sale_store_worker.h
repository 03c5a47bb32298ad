#pragma once
// The thread that stores complete sales: the day sale files, journals and local-store copy
// in file mode, the import through the data-access module in database mode. Jobs run one at
// a time in the order they were posted, so a till's sales are stored in the order they
// completed. The dispatcher only posts; whatever a store needs of the master tables or the
// terminal records it does through RunInMainThread, so those stay main-thread data.

#include "platform/threads.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace bv {

class TSaleStoreWorker : public TThread {
public:
    TSaleStoreWorker();
    ~TSaleStoreWorker() override;

    // Queues a job; false once the worker is stopping (the job is not run).
    bool Post(std::function<void()> job);
    // Finishes the job under way and ends; jobs not begun are dropped (their sales stay in
    // the tills' buffers, stored at the next start or sent again by the till).
    void Stop();
    // Jobs waiting, the one under way not counted.
    size_t Waiting() const;

    // Runs in the worker's thread as it ends (its own connections are closed there).
    std::function<void()> AtThreadEnd;

protected:
    void Execute() override;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool started_ = false;
};

} // namespace bv
