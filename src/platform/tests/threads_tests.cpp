#include "platform/exception.h"
#include "platform/thread_list.h"
#include "platform/threads.h"

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace bv;
using namespace std::chrono_literals;

namespace {

class Counter : public TThread {
public:
    explicit Counter(std::atomic<int>& sum, std::atomic<bool>* deleted = nullptr) : sum_(sum), deleted_(deleted) {}
    ~Counter() override
    {
        if (deleted_)
            *deleted_ = true;
    }

protected:
    void Execute() override
    {
        for (int i = 1; i <= 100; ++i)
            sum_ += i;
        // Runs in the main thread while this thread waits.
        Synchronize([this] { onMain_ = IsMainThread(); });
        ReturnValue = onMain_ ? 7 : -1;
    }

private:
    std::atomic<int>& sum_;
    std::atomic<bool>* deleted_;
    bool onMain_ = false;
};

class Thrower : public TThread {
protected:
    void Execute() override { throw Exception(QStringLiteral("bad thing")); }
};

} // namespace

TEST(Threads, WaitForServesSynchronisedCallsFromTheMainThread)
{
    std::atomic<int> sum{0};
    Counter thread(sum);
    thread.Start();
    EXPECT_EQ(thread.WaitFor(), 7);
    EXPECT_EQ(sum, 5050);
}

TEST(Threads, SelfFreeingThreadsDeleteThemselves)
{
    std::atomic<int> sum{0};
    std::atomic<bool> deleted{false};
    auto* thread = new Counter(sum, &deleted);
    thread->FreeOnTerminate = true;
    thread->Start();
    EXPECT_TRUE(TThread::WaitForAll(10s));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(sum, 5050);
}

TEST(Threads, AnExceptionEndsTheThreadButNotTheProgram)
{
    Thrower thread;
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
}

TEST(Threads, RunInMainThreadRethrowsInTheCaller)
{
    // The main thread serves the call while it waits; the text is read only after the join.
    QString caught;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            RunInMainThread([] { throw Exception(QStringLiteral("from main")); });
        } catch (const Exception& e) {
            caught = e.Message();
        }
        done = true;
    });
    const bool served = test::WaitUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(served);
    EXPECT_EQ(caught, QStringLiteral("from main"));
}

TEST(Threads, PostedCallsRunInOrderOnTheEventLoop)
{
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            PostToMainThread([&order, i] { order.push_back(i); });
    });
    worker.join();
    ASSERT_TRUE(test::WaitUntil([&] { return order.size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(Threads, AutomaticEventWakesOneWaiterManualWakesAll)
{
    Event automatic(false, false);
    EXPECT_FALSE(automatic.WaitFor(1ms));
    automatic.SetEvent();
    EXPECT_TRUE(automatic.WaitFor(1ms));
    EXPECT_FALSE(automatic.WaitFor(1ms)); // reset by the wait

    Event manual(true, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] { woken += manual.WaitFor(5s) ? 1 : 0; });
    manual.SetEvent();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken, 4);
    EXPECT_TRUE(manual.WaitFor(1ms)); // stays set
}

TEST(Threads, ThreadListKeepsEveryItemUnderConcurrentUse)
{
    ThreadList<int> list;
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&list, t] {
            for (int i = 0; i < 1000; ++i)
                list.Add(t * 1000 + i);
            for (int i = 0; i < 1000; i += 2)
                list.Remove(t * 1000 + i);
        });
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(list.Count(), 8u * 500u);
    auto locked = list.LockList();
    EXPECT_TRUE(std::all_of(locked->begin(), locked->end(), [](int v) { return v % 2 == 1; }));
}
