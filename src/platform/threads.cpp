#include "platform/threads.h"

#include "platform/exception.h"
#include "platform/log_sink.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>
#include <exception>
#include <memory>

namespace bv {

namespace {

struct MainCall {
    std::function<void()> fn;
    bool waited = false;
    bool done = false;
    std::exception_ptr error;
};

std::mutex g_callsMutex;
std::condition_variable g_callsCv; // signals done calls and new calls
std::deque<std::shared_ptr<MainCall>> g_calls;

std::atomic<int> g_live{0};
std::mutex g_liveMutex;
std::condition_variable g_liveCv;

void WakeMainThread()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { ServeMainThreadCalls(); }, Qt::QueuedConnection);
}

QString Describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

bool IsMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void ServeMainThreadCalls()
{
    for (;;) {
        std::shared_ptr<MainCall> call;
        {
            std::lock_guard lock(g_callsMutex);
            if (g_calls.empty())
                return;
            call = g_calls.front();
            g_calls.pop_front();
        }
        std::exception_ptr error;
        try {
            call->fn();
        } catch (...) {
            error = std::current_exception();
        }
        if (error && !call->waited)
            PlatformLog(QStringLiteral("Main-thread call failed: %1").arg(Describe(error)));
        {
            std::lock_guard lock(g_callsMutex);
            call->error = error;
            call->done = true;
        }
        g_callsCv.notify_all();
    }
}

void RunInMainThread(const std::function<void()>& fn)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    auto call = std::make_shared<MainCall>();
    call->fn = fn;
    call->waited = true;
    {
        std::lock_guard lock(g_callsMutex);
        g_calls.push_back(call);
    }
    g_callsCv.notify_all();
    WakeMainThread();
    std::unique_lock lock(g_callsMutex);
    g_callsCv.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

void PostToMainThread(std::function<void()> fn)
{
    auto call = std::make_shared<MainCall>();
    call->fn = std::move(fn);
    {
        std::lock_guard lock(g_callsMutex);
        g_calls.push_back(call);
    }
    g_callsCv.notify_all();
    WakeMainThread();
}

void RunInMainThreadNoWait(std::function<void()> fn)
{
    if (IsMainThread())
        fn();
    else
        PostToMainThread(std::move(fn));
}

TThread::TThread() = default;

TThread::~TThread()
{
    if (thread_.joinable()) {
        terminated_ = true;
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void TThread::Start()
{
    ++g_live;
    const bool selfFreeing = FreeOnTerminate;
    thread_ = std::thread([this] { Run(); });
    if (selfFreeing)
        thread_.detach();
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        PlatformLog(QStringLiteral("Thread ended by an exception: %1").arg(Describe(std::current_exception())));
    }
    const bool selfFreeing = FreeOnTerminate;
    // Each wake-up is sent under its lock: a woken waiter may free the thread or (at
    // exit) the condition itself as soon as it has the lock.
    {
        std::lock_guard lock(doneMutex_);
        finished_ = true;
        done_.notify_all();
    }
    if (selfFreeing)
        delete this;
    std::lock_guard lock(g_liveMutex);
    --g_live;
    g_liveCv.notify_all();
}

int TThread::WaitFor()
{
    if (IsMainThread() && QCoreApplication::instance()) {
        // Keep serving synchronised calls while waiting, so the thread can finish.
        std::unique_lock lock(doneMutex_);
        while (!finished_) {
            lock.unlock();
            ServeMainThreadCalls();
            {
                std::unique_lock calls(g_callsMutex);
                g_callsCv.wait_for(calls, std::chrono::milliseconds(5), [] { return !g_calls.empty(); });
            }
            lock.lock();
        }
    } else {
        std::unique_lock lock(doneMutex_);
        done_.wait(lock, [this] { return finished_.load(); });
    }
    if (thread_.joinable())
        thread_.join();
    return ReturnValue;
}

int TThread::LiveCount()
{
    return g_live.load();
}

bool TThread::WaitForAll(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (IsMainThread())
            ServeMainThreadCalls();
        std::unique_lock lock(g_liveMutex);
        if (g_liveCv.wait_for(lock, std::chrono::milliseconds(5), [] { return g_live.load() == 0; }))
            return true;
    }
    return g_live.load() == 0;
}

void Event::SetEvent()
{
    {
        std::lock_guard lock(mutex_);
        signaled_ = true;
    }
    if (manual_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::ResetEvent()
{
    std::lock_guard lock(mutex_);
    signaled_ = false;
}

bool Event::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [this] { return signaled_; }))
        return false;
    if (!manual_)
        signaled_ = false;
    return true;
}

} // namespace bv
