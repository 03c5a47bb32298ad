#include "intake/sale_store_worker.h"

#include "core/activity_log.h"
#include "platform/registry.h"

#include <QString>
#include <algorithm>
#include <exception>
#include <thread>

namespace bv {

class TSaleStoreWorker::TLane : public TThread {
public:
    explicit TLane(TSaleStoreWorker& owner) : owner_(owner) {}
    ~TLane() override { Stop(); }

    bool Post(std::function<void()> job)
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

    // Asks the lane to end; the jobs dropped, and whether it runs (so must be waited for).
    std::pair<size_t, bool> AskToStop()
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !started_)
            return {0, false};
        stopping_ = true;
        const size_t dropped = jobs_.size();
        jobs_.clear();
        const bool running = started_;
        started_ = false;
        wake_.notify_all();
        return {dropped, running};
    }

    void Stop()
    {
        if (AskToStop().second)
            WaitFor();
    }

    size_t Waiting() const
    {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

protected:
    void Execute() override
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
        if (owner_.AtThreadEnd)
            owner_.AtThreadEnd();
    }

private:
    TSaleStoreWorker& owner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool started_ = false;
};

TSaleStoreWorker::TSaleStoreWorker(int lanes)
{
    for (int i = 0; i < std::max(1, lanes); ++i)
        lanes_.push_back(std::make_unique<TLane>(*this));
}

TSaleStoreWorker::~TSaleStoreWorker() { Stop(); }

bool TSaleStoreWorker::Post(quint16 terminal, std::function<void()> job)
{
    return lanes_[terminal % lanes_.size()]->Post(std::move(job));
}

void TSaleStoreWorker::Stop()
{
    // Every lane is told first, so none begins another job while the others finish theirs.
    size_t dropped = 0;
    std::vector<TLane*> running;
    for (auto& lane : lanes_) {
        const auto [n, runs] = lane->AskToStop();
        dropped += n;
        if (runs)
            running.push_back(lane.get());
    }
    if (dropped > 0)
        LogActivity(QStringLiteral("Sale store stopping: %1 waiting jobs dropped; their sales stay buffered").arg(dropped));
    for (TLane* lane : running)
        lane->WaitFor(); // serves the jobs' main-thread calls while they finish
    if (!running.empty() && IsMainThread())
        ServeMainThreadCalls(); // their last replies
}

size_t TSaleStoreWorker::Waiting() const
{
    size_t n = 0;
    for (const auto& lane : lanes_)
        n += lane->Waiting();
    return n;
}

int TSaleStoreWorker::ConfiguredLanes()
{
    int lanes = int(std::thread::hardware_concurrency());
    Registry reg(RegistryHive::Machine);
    if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings")) &&
        reg.ValueExists(QStringLiteral("SaleStoreWorkers")))
        lanes = int(reg.ReadInteger(QStringLiteral("SaleStoreWorkers"), lanes));
    return std::clamp(lanes, 1, 64);
}

} // namespace bv
