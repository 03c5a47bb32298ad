#include "links/process_queue.h"
#include "platform/exception.h"
#include "links_test_support.h"

#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

ProcessRecord Record(qint32 till, quint8 type)
{
    auto r = std::make_unique<Process_Struct>();
    r->TillID = till;
    r->Msg[0] = type;
    r->Length = 1;
    return r;
}

} // namespace

TEST(ProcessStruct, RequestBlockIsTillIdThenMessage)
{
    Process_Struct r;
    r.TillID = 0x01020304;
    r.Msg[0] = 'S';
    r.Msg[274] = 0xEE;
    const quint8* block = r.RequestBlock();
    EXPECT_EQ(block[0], 0x04);
    EXPECT_EQ(block[3], 0x01);
    EXPECT_EQ(block[4], 'S');
    EXPECT_EQ(block[kRequestBlockSize - 1], 0xEE);
    r.PeerAddr = TPeerAddr(QStringLiteral("192.168.7.1"));
    EXPECT_EQ(r.PeerAddr.ToString(), QStringLiteral("192.168.7.1"));
    EXPECT_EQ(TPeerAddr(QStringLiteral("192.168.7.1")), r.PeerAddr);
    EXPECT_TRUE(TPeerAddr(QString()).IsEmpty());
}

TEST(ProcessQueue, PopsByPriorityThenAge)
{
    TProcessQueue q;
    // Pushed 0,1,2 interleaved; -1 counts as normal and 5 as card priority.
    const std::pair<qint32, int> pushes[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 1}, {6, 5}, {7, -1}};
    for (auto [till, prio] : pushes) {
        ProcessRecord r = Record(till, 'A');
        ASSERT_TRUE(q.Push(r, prio));
        EXPECT_EQ(r, nullptr) << "the queue owns a pushed record";
    }
    TakeLog();
    QList<qint32> order;
    ProcessRecord r;
    while (q.Pop(r))
        order << r->TillID;
    EXPECT_EQ(order, (QList<qint32>{3, 6, 2, 5, 1, 4, 7}));
    EXPECT_FALSE(q.Pop(r));
    EXPECT_EQ(r, nullptr);
    const QStringList log = TakeLog();
    EXPECT_EQ(log.filter(QStringLiteral("Popping cc priority msg")).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("Popping priority msg")).size(), 2);
    EXPECT_EQ(log.size(), 4) << "normal pops and the empty pop log nothing";
}

TEST(ProcessQueue, WorkerDispatchesInTheMainThreadInPriorityOrder)
{
    QList<qint32> order;
    bool allInMain = true;
    TThreadProcessMsg worker([&](Process_Struct* r) {
        allInMain &= IsMainThread();
        order << r->TillID;
        if (r->TillID == 99)
            throw Exception(QStringLiteral("handler failed"));
        return true;
    });
    // Queued before the thread runs: 0, 1, 2, then a second 0 and 2.
    const std::pair<qint32, int> pushes[] = {{10, 0}, {11, 1}, {12, 2}, {13, 0}, {14, 2}};
    for (auto [till, prio] : pushes) {
        ProcessRecord r = Record(till, 'A');
        worker.Queue()->Push(r, prio);
    }
    TakeLog();
    worker.Resume();
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (QList<qint32>{12, 14, 11, 10, 13}));
    EXPECT_TRUE(allInMain);

    // A failing dispatch is logged and the next record still goes through.
    ProcessRecord bad = Record(99, 'A');
    worker.Queue()->Push(bad, 0);
    ProcessRecord good = Record(100, 'A');
    worker.Queue()->Push(good, 0);
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 7; }));
    EXPECT_EQ(order.back(), 100);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral(" Exception in ProcessMsg Loop thread")));

    // Idle, then a push wakes it.
    ProcessRecord late = Record(101, 'A');
    worker.Queue()->Push(late, 0);
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 8; }));

    worker.Terminate();
    worker.WaitFor();
    // Left in the queue at the end: freed undispatched with the queue.
    ProcessRecord left = Record(102, 'A');
    worker.Queue()->Push(left, 0);
    EXPECT_EQ(worker.Queue()->Count(), 1u);
}
