// The module's gate: plain submissions side by side, every other call alone, and a waiting
// call going before submissions that come after it.

#include "dataaccess/sarnveld_interface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace bv;

namespace {

template <typename F>
void WaitFor(F&& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(SubmissionGate, SubmissionsGoSideBySideAndAWaitingCallGoesBeforeLaterOnes)
{
    TSubmissionGate gate;
    gate.LockShared();
    gate.LockShared(); // a second submission beside the first
    EXPECT_FALSE(gate.TryLock());

    std::atomic<bool> exclusive{false}, later{false};
    std::thread call([&] {
        gate.Lock();
        exclusive = true;
        gate.Lock(); // an export inside an export does not wait for itself
        gate.Unlock();
        EXPECT_FALSE(later) << "a submission came in beside an exclusive call";
        gate.Unlock();
    });
    WaitFor([&] { return gate.Waiting() == 1; });
    std::thread submission([&] {
        gate.LockShared(); // comes after the waiting call: waits for it
        later = true;
        EXPECT_TRUE(exclusive);
        gate.UnlockShared();
    });
    EXPECT_FALSE(exclusive);
    EXPECT_FALSE(later);
    gate.UnlockShared();
    gate.UnlockShared();
    WaitFor([&] { return later.load(); });
    call.join();
    submission.join();
    EXPECT_TRUE(exclusive);
    EXPECT_TRUE(later);
    EXPECT_TRUE(gate.TryLock());
    gate.Unlock();
}

} // namespace
