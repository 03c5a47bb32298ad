// Process queue: how fast received messages go in and out by priority, and with the
// worker thread dispatching in the main thread.

#include "core/activity_log.h"
#include "links/process_queue.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

bv::ProcessRecord Record(int i)
{
    auto r = std::make_unique<bv::Process_Struct>();
    r->TillID = i;
    r->Msg[0] = 'S';
    r->Length = 40;
    return r;
}

// Push a batch at mixed priorities, then pop them all.
void BM_ProcessQueuePushPop(benchmark::State& state)
{
    bv::TProcessQueue queue;
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            bv::ProcessRecord r = Record(i);
            queue.Push(r, i % 7 == 0 ? 1 : 0); // some priority traffic, logged when popped
        }
        bv::ProcessRecord out;
        while (queue.Pop(out))
            benchmark::DoNotOptimize(out.get());
        bv::ActivityWindowQueue().TakeAll();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_ProcessQueuePushPop)->Arg(1)->Arg(100)->Arg(10000);

// The worker popping and running each record in the main thread while the main thread
// pushes: dispatched records per second.
void BM_ProcessQueueDispatch(benchmark::State& state)
{
    std::atomic<long> dispatched{0};
    bv::TThreadProcessMsg worker([&](bv::Process_Struct*) {
        ++dispatched;
        return true;
    });
    worker.Resume();
    const int batch = static_cast<int>(state.range(0));
    long target = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            bv::ProcessRecord r = Record(i);
            worker.Queue()->Push(r, 0);
        }
        target += batch;
        while (dispatched.load() < target)
            bv::ServeMainThreadCalls();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    worker.Terminate();
    worker.WaitFor();
}
BENCHMARK(BM_ProcessQueueDispatch)->Arg(1000)->UseRealTime();

} // namespace
