#pragma once
// Threads in the manner of the class library: created suspended, started, optionally
// freeing themselves when done; calls run in the main thread and waited for; events.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace bv {

// The thread that runs the Qt event loop (the one that created the application object).
bool IsMainThread();

// Runs `fn` in the main thread and waits for it; at once when called there. An exception
// thrown by `fn` is rethrown in the caller. A main thread that is waiting in TThread::WaitFor
// keeps serving these calls, so a thread that synchronises while being waited for cannot deadlock.
void RunInMainThread(const std::function<void()>& fn);

// RunInMainThread for a call with a result.
template <class Fn>
auto ResultInMainThread(Fn&& fn) -> decltype(fn())
{
    std::optional<decltype(fn())> result;
    RunInMainThread([&] { result.emplace(fn()); });
    return std::move(*result);
}

// Queues `fn` to run in the main thread later, without waiting.
void PostToMainThread(std::function<void()> fn);
// Runs `fn` at once when called in the main thread, else queues it there without waiting.
void RunInMainThreadNoWait(std::function<void()> fn);

// Runs the calls other threads have queued for the main thread (main thread only).
void ServeMainThreadCalls();

class TThread {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on a new thread. With FreeOnTerminate set, the object deletes
    // itself when Execute returns and must not be touched after Start.
    void Start();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }

    // Waits until Execute has returned (not for self-freeing threads). Returns ReturnValue.
    int WaitFor();

    bool FreeOnTerminate = false;
    int ReturnValue = 0;

    // Threads of this class still running, self-freeing ones included.
    static int LiveCount();
    // Waits until no thread of this class runs, at most `timeout`; true when none is left.
    static bool WaitForAll(std::chrono::milliseconds timeout);

protected:
    virtual void Execute() = 0;
    void Synchronize(const std::function<void()>& fn) { RunInMainThread(fn); }

private:
    void Run();

    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex doneMutex_;
    std::condition_variable done_;
};

// An event threads wait on: manual reset (stays set, wakes every waiter) or automatic
// reset (wakes one waiter and clears).
class Event {
public:
    explicit Event(bool manualReset = false, bool initialState = false)
        : manual_(manualReset), signaled_(initialState) {}

    void SetEvent();
    void ResetEvent();
    // True when signalled within the time; an automatic event is reset by the wait it ends.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool manual_;
    bool signaled_;
};

} // namespace bv
