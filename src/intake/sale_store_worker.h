#pragma once
// The threads that store complete sales: the day sale files, journals and local-store copy
// in file mode, the import through the data-access module in database mode. A till's jobs
// always go to the same thread (its lane) and run there one at a time in the order they
// were posted, so a till's sales are stored in the order they completed, while other tills'
// sales are stored beside them on the other lanes. The dispatcher only posts; whatever a
// store needs of the master tables or the terminal records it does through RunInMainThread,
// so those stay main-thread data.

#include "platform/threads.h"

#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bv {

class TSaleStoreWorker {
public:
    // `lanes` threads (at least one), each started with its first job.
    explicit TSaleStoreWorker(int lanes = 1);
    ~TSaleStoreWorker();
    TSaleStoreWorker(const TSaleStoreWorker&) = delete;
    TSaleStoreWorker& operator=(const TSaleStoreWorker&) = delete;

    // Queues a job on the first lane; false once the worker is stopping (the job is not run).
    bool Post(std::function<void()> job) { return Post(0, std::move(job)); }
    // Queues a job on the terminal's lane.
    bool Post(quint16 terminal, std::function<void()> job);
    // Finishes the jobs under way and ends; jobs not begun are dropped (their sales stay in
    // the tills' buffers, stored at the next start or sent again by the till).
    void Stop();
    // Jobs waiting, the ones under way not counted.
    size_t Waiting() const;
    int Lanes() const { return int(lanes_.size()); }

    // Runs in each lane's thread as it ends (its own connections are closed there).
    std::function<void()> AtThreadEnd;

    // The number of lanes the program uses: the "SaleStoreWorkers" system setting, else
    // the number of cores; 1 to 64.
    static int ConfiguredLanes();

private:
    class TLane;
    std::vector<std::unique_ptr<TLane>> lanes_;
};

} // namespace bv
