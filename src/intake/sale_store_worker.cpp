#include "intake/sale_store_worker.h"

#include "core/activity_log.h"

#include <QString>
#include <exception>

namespace bv {

TSaleStoreWorker::TSaleStoreWorker() = default;

TSaleStoreWorker::~TSaleStoreWorker() { Stop(); }

bool TSaleStoreWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        jobs_.push_back(std::move(job));
        if (!started_) {
            started_ = true;
            Start();
        }
    }
    wake_.notify_one();
    return true;
}

void TSaleStoreWorker::Stop()
{
    bool running;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !started_)
            return;
        stopping_ = true;
        if (!jobs_.empty())
            LogActivity(QStringLiteral("Sale store stopping: %1 waiting jobs dropped; their sales stay buffered")
                            .arg(jobs_.size()));
        jobs_.clear();
        running = started_;
        started_ = false;
    }
    wake_.notify_all();
    if (running) {
        WaitFor(); // serves the job's main-thread calls while it finishes
        if (IsMainThread())
            ServeMainThreadCalls(); // its last replies
    }
}

size_t TSaleStoreWorker::Waiting() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void TSaleStoreWorker::Execute()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            LogActivity(QStringLiteral("Sale store: ") + QString::fromLocal8Bit(e.what()),
                        {.ReplaceLast = true, .Show = true});
        }
    }
    if (AtThreadEnd)
        AtThreadEnd();
}

} // namespace bv
