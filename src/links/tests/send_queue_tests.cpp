#include "links/send_queue.h"
#include "links_test_support.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace bv;
using namespace bv::test;

namespace {

struct FakeDriver : IDeviceNetDriver {
    QList<QByteArray> sent;
    bool SendRx(qint32, qint32, qint32, quint16, int, quint16 length, const quint8* data) override
    {
        sent << QByteArray(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void DeviceDeQueue(quint16, quint8) override {}
    void DeviceTagDeQueue(quint16, qint32, quint8) override {}
    void DeQueueAll() override {}
    int GetMessageCount() const override { return sent.size(); }
};

KDMStruct Entry(quint16 till, qint16 port, const QString& host = {}, quint16 slot = 0, qint32 site = 0)
{
    KDMStruct e;
    e.TillNum = till;
    e.PortNum = port;
    e.Ethernet.Host = host;
    e.Ethernet.Port = slot;
    e.Ethernet.SiteID = site;
    return e;
}

std::vector<TcpRecord> Drain(TTCPIPQueueNew& q)
{
    std::vector<TcpRecord> out;
    TcpRecord r;
    while (q.Pop(r))
        out.push_back(std::move(r));
    return out;
}

class SendQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sends.SetEthernetSlot(1);
        auto slot = std::make_unique<TBVemraNet2>();
        auto driver = std::make_unique<FakeDriver>();
        serial = driver.get();
        slot->Net = std::move(driver);
        sends.SetSlot(0, std::move(slot));
        SetSendQueue(&sends);
        site = std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::SiteLink, QStringLiteral("10.1.1.1"));
        module = std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::EthernetTerminal, QStringLiteral("10.1.1.1"));
        sends.AddConnection(site);
        sends.AddConnection(module);
        TakeLog();
    }
    void TearDown() override { SetSendQueue(nullptr); }

    TSendQueue sends;
    FakeDriver* serial = nullptr;
    TcpLinkHandle site;
    TcpLinkHandle module;
};

} // namespace

TEST_F(SendQueueTest, RefusalsAreLoggedAndNothingIsQueued)
{
    const quint8 data[300] = {0x41};
    struct Case {
        const char* what;
        KDMStruct entry;
        int length;
        const char* line;
    };
    const Case cases[] = {
        {"port index 12", Entry(5, 12), 1, "Invalid PortNum, Error pushing Msg to queue, TillID: 5 Type:19 Count:3 DBTag:4"},
        {"port index -1", Entry(5, -1), 1, "Invalid PortNum, Error pushing Msg to queue, TillID: 5"},
        {"empty slot", Entry(5, 7), 1, "Invalid port, Error pushing Msg to queue, TillID: 5"},
        {"300-byte payload", Entry(5, 1, QStringLiteral("10.1.1.1")), 300,
         "Error: Msg length greater than 256. Actual length =  300, Terminal ID:5 Type:19 Count:3 DBTag:4 Msg ID:65"},
        {"no connection for the address", Entry(5, 1, QStringLiteral("10.9.9.9")), 1,
         "Error pushing Msg to queue, TillID: 5 Type:19 Count:3 DBTag:4"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(PushMsgToQueue(19, 3, 4, 5, c.length, data, &c.entry, 0, 1)) << c.what;
        EXPECT_TRUE(LogHas(TakeLog(), QString::fromLatin1(c.line))) << c.what;
    }
    EXPECT_FALSE(PushMsgToQueue(19, 0, 0, 5, 1, data, nullptr, 0, 1));
    EXPECT_EQ(sends.TcpQueuedCount(), 0);
    EXPECT_TRUE(serial->sent.isEmpty());
}

TEST_F(SendQueueTest, RoutesBySlotSocketSlotAndSite)
{
    const quint8 reply[3] = {81, 2, 3};
    // Site link, socket slot 4, priority 1.
    KDMStruct e = Entry(7, 1, QStringLiteral("10.1.1.1"), 4);
    ASSERT_TRUE(PushMsgToQueue(19, 1, 2, 7, 3, reply, &e, 1, 1));
    auto got = Drain(*site->Queues[4]);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0]->WireSize(), 23);
    EXPECT_EQ(QByteArray(got[0]->Bytes(), 23),
              QByteArray::fromHex("09" "01000000" "02000000" "13000000" "07000000" "01" "0300" "510203"));

    // Socket slot 9 matches no site link: the Ethernet terminal connection takes it and is told.
    int told = 0;
    module->OnQueued = [&] { ++told; };
    e.Ethernet.Port = 9;
    ASSERT_TRUE(PushMsgToQueue(19, 0, 0, 7, 3, reply, &e, 0, 1));
    EXPECT_EQ(module->QueuedCount(), 1);
    EXPECT_EQ(told, 1);

    // By ID: a site link of another site is passed over.
    sends.EthernetMode = 2;
    site->SiteID = 5;
    module->SiteID = 6;
    e.Ethernet.Port = 0;
    e.Ethernet.SiteID = 6;
    ASSERT_TRUE(PushMsgToQueue(19, 0, 0, 7, 3, reply, &e, 0, 1));
    EXPECT_EQ(site->QueuedCount(), 0);
    EXPECT_EQ(module->QueuedCount(), 2);

    // A closing connection takes nothing.
    module->Tag = 1;
    EXPECT_FALSE(PushMsgToQueue(19, 0, 0, 7, 3, reply, &e, 0, 1));
}

TEST_F(SendQueueTest, SerialSlotLowersHighFirstByteOnItsOwnCopy)
{
    KDMStruct e = Entry(3, 0);
    for (quint8 first : {quint8(0x90), quint8(0x81), quint8(0x8A), quint8(0x41)}) {
        quint8 data[2] = {first, 1};
        ASSERT_TRUE(PushMsgToQueue(19, 0, 0, 3, 2, data, &e, 0, 1));
        EXPECT_EQ(data[0], first) << "the caller's buffer stays as it was";
    }
    ASSERT_EQ(serial->sent.size(), 4);
    EXPECT_EQ(quint8(serial->sent[0][0]), 0x10);
    EXPECT_EQ(quint8(serial->sent[1][0]), 0x81);
    EXPECT_EQ(quint8(serial->sent[2][0]), 0x8A);
    EXPECT_EQ(quint8(serial->sent[3][0]), 0x41);
}

TEST_F(SendQueueTest, SaleRemovalIsJournaledOnce)
{
    const quint8 removal[4] = {65, 0x34, 0x12, 9};
    KDMStruct e = Entry(7, 1, QStringLiteral("10.1.1.1"), 0);
    ASSERT_TRUE(PushMsgToQueue(19, 0, 0, 7, 4, removal, &e, 0, 1));
    const QStringList lines = TakeLog().filter(QStringLiteral("Send sale delete 7 Sale ID 4660, Items 9"));
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(SendQueueTest, DeQueueByTagDropsOnlyThatKindAndNotifiesNewPeers)
{
    KDMStruct e7 = Entry(7, 1, QStringLiteral("10.1.1.1"), 2);
    KDMStruct e8 = Entry(8, 1, QStringLiteral("10.1.1.1"), 2);
    const quint8 d[1] = {1};
    for (int type : {3, 4, 3})
        PushMsgToQueue(type, 0, 0, 7, 1, d, &e7, type == 4 ? 2 : 0, 1);
    PushMsgToQueue(3, 0, 0, 8, 1, d, &e8, 0, 1);
    site->ServerVersion = 200;
    sends.DeviceTagDeQueue(1, 3, e7, 1);
    auto left = Drain(*site->Queues[2]);
    ASSERT_EQ(left.size(), 3);
    // Priority 2 first: the kind-4 message, then the 17-byte notice, then till 8's.
    EXPECT_EQ(qint32{left[0]->Type}, 4);
    EXPECT_EQ(left[1]->Kind, kTcpKindDrop);
    EXPECT_EQ(left[1]->WireSize(), 17);
    EXPECT_EQ(qint32{left[1]->Type}, 3);
    EXPECT_EQ(quint32{left[1]->TillID}, 7u);
    EXPECT_EQ(left[1]->Priority, 1);
    EXPECT_EQ(quint32{left[2]->TillID}, 8u);

    // An older peer gets no notice; the plain form drops every kind.
    site->ServerVersion = 199;
    PushMsgToQueue(3, 0, 0, 7, 1, d, &e7, 0, 1);
    PushMsgToQueue(5, 0, 0, 7, 1, d, &e7, 0, 1);
    sends.DeviceDeQueue(1, e7, 0);
    EXPECT_EQ(site->QueuedCount(), 0);

    // ClearAllTcpQueues empties every connection.
    PushMsgToQueue(3, 0, 0, 7, 1, d, &e7, 0, 1);
    e7.Ethernet.Port = 1;
    KDMStruct m = Entry(9, 1, QStringLiteral("10.1.1.1"), 12);
    PushMsgToQueue(3, 0, 0, 9, 1, d, &m, 0, 1);
    auto second = std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::EthernetTerminal, QStringLiteral("10.2.2.2"));
    sends.AddConnection(second);
    KDMStruct m2 = Entry(10, 1, QStringLiteral("10.2.2.2"), 1);
    PushMsgToQueue(3, 0, 0, 10, 1, d, &m2, 0, 1);
    EXPECT_EQ(sends.TcpQueuedCount(), 3);
    sends.DeQueueAll(1);
    EXPECT_EQ(sends.TcpQueuedCount(), 0);
}

TEST_F(SendQueueTest, SendersNeverSeeAConnectionBeingFreedAndNothingIsLost)
{
    // Eight senders push while the main thread adds and drops connections of the same address.
    // Every push either lands on a connection's queue (true) or is refused (false): the
    // records held by all the connections, kept here, are exactly the accepted pushes.
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&, t] {
            KDMStruct e = Entry(static_cast<quint16>(20 + t), 1, QStringLiteral("10.3.3.3"), static_cast<quint16>(t));
            const quint8 d[8] = {81};
            while (!stop)
                ++(PushMsgToQueue(19, 0, 0, e.TillNum, 8, d, &e, t % 3, 1) ? accepted : refused);
        });
    std::vector<TcpLinkHandle> links;
    for (int i = 0; i < 2000; ++i) {
        auto link = std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::SiteLink, QStringLiteral("10.3.3.3"));
        sends.AddConnection(link);
        if (i % 2)
            sends.SetEthernetSlot(1);
        sends.RemoveConnection(link);
        links.push_back(link);
    }
    stop = true;
    for (auto& t : senders)
        t.join();
    int held = 0;
    for (const TcpLinkHandle& link : links)
        held += link->QueuedCount();
    EXPECT_EQ(held, accepted.load()) << refused.load() << " refused";
    EXPECT_GT(accepted.load() + refused.load(), 0);
}
