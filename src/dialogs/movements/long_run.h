#pragma once
// Long database work (a past-day snapshot, auto-populating destinations, making a stock take)
// run off the main thread behind the progress window, so the tills are still served meanwhile.
// The work runs on a connection of its own (one per thread) and must not touch what the main
// thread's windows show: it reads or writes the database and hands its result back.

#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace bv {

// Thrown by TLongRunSteps::Step once Cancel was pressed: a transaction around the work rolls back.
struct TLongRunCancelled : std::runtime_error {
    TLongRunCancelled() : std::runtime_error("Cancelled") {}
};

class TLongRunSteps {
public:
    // One step done; throws TLongRunCancelled when the user has asked to stop.
    void Step()
    {
        if (cancel_)
            throw TLongRunCancelled();
        ++done_;
    }
    bool CancelAsked() const { return cancel_; }
    int Done() const { return done_; }
    void AskCancel() { cancel_ = true; }

private:
    std::atomic<int> done_{0};
    std::atomic<bool> cancel_{false};
};

enum class TLongRunResult { Done, Failed, Cancelled };

// Runs `work` on a thread of its own behind the progress window (`message`, a bar of `steps`,
// Cancel only with `canCancel`) and waits for it. Meanwhile the main thread serves its events
// but takes no input except the window's Cancel. A failure's reason goes to `error` and the log.
TLongRunResult RunBehindProgress(const QString& message, int steps, bool canCancel,
                                 const std::function<void(TLongRunSteps&)>& work, QString* error = nullptr);

} // namespace bv
