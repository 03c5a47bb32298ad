// The device net: frames and the receive buffer, the devices' life credit, the command
// payloads, and a line over a pty pair with a simulated interface box, driven through the
// links host as the program drives it.

#include "devnet_sim.h"
#include "ecm_test_support.h"
#include "links/device_list.h"
#include "links/ecm_record.h"
#include "links/ethernet_links.h"
#include "links/links_host.h"
#include "links/serial_links.h"
#include "links/vemra_net2.h"
#include "links/vn_messages.h"
#include "core/list_struct.h"
#include "core/settings_record.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>

using namespace bv;
using namespace bv::test;
using bv::sim::DevNetSimSlave;
using bv::sim::PtyPair;

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A status record of the given devices, padded to 257 bytes.
std::vector<quint8> Record(std::initializer_list<quint16> ids)
{
    std::vector<quint8> r(DevNet::kStatusRecord, 0);
    r[0] = quint8(ids.size());
    int i = 1;
    for (quint16 id : ids) {
        r[size_t(i++)] = quint8(id & 0xFF);
        r[size_t(i++)] = quint8(id >> 8);
    }
    return r;
}

} // namespace

TEST(DeviceNetFrame, FramesAndReceiveBuffer)
{
    EXPECT_EQ(BuildDeviceNetFrame(5, "A"), Hex("0101050041" "47"));
    const QByteArray full = BuildDeviceNetFrame(0x0102, QByteArray(256, 'x'));
    EXPECT_EQ(full.size(), 261);
    EXPECT_EQ(quint8(full[1]), 0); // 256 travels as 0

    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        TMsgStatus last;
    };
    const QByteArray good = BuildDeviceNetFrame(5, "S12").mid(1);
    QByteArray badSum = good;
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] + 1);
    const QByteArray body256 = full.mid(1);
    const std::vector<Case> cases = {
        {"whole", {good}, msGood},
        {"in pieces", {good.left(2), good.mid(2, 3), good.mid(5)}, msGood},
        {"cut", {good.left(4)}, msBuilding},
        {"wrong sum", {badSum}, msBad},
        {"longer than announced", {good + "junk"}, msBad},
        {"length byte 0 is 256", {body256.left(100), body256.mid(100)}, msGood},
        {"nothing", {QByteArray()}, msNoData},
        {"far too long", {QByteArray(600, '\x01')}, msBad},
    };
    for (const Case& c : cases) {
        TMsgIn in;
        TMsgStatus s = msNoData;
        for (const QByteArray& chunk : c.chunks)
            s = in.AddBytes(chunk);
        EXPECT_EQ(s, c.last) << c.name;
        EXPECT_LE(in.Length, 260) << c.name;
    }
    TMsgIn in;
    in.AddBytes(good);
    EXPECT_EQ(in.GetDeviceID(), 5);
    EXPECT_EQ(in.GetMsgType(), 'S');
    EXPECT_EQ(in.BytePos(2), '1');
}

TEST(DeviceNetFrame, RandomBytesNeverOverrunTheReceiveBuffer)
{
    std::mt19937 rng(1234);
    TMsgIn in;
    for (int i = 0; i < 20000; ++i) {
        QByteArray chunk(int(rng() % 300), '\0');
        for (char& c : chunk)
            c = char(rng());
        if (in.AddBytes(chunk) != msBuilding)
            in.Clear();
        ASSERT_LE(in.Length, 260);
    }
}

TEST(DeviceList, LifeCreditBringsDevicesUpAndDown)
{
    TMyDeviceList list;
    auto ids = [](const TDeviceList& l) {
        QList<quint16> out;
        for (int i = 0; i < l.GetCount(); ++i)
            out << l.GetDevice(i)->DeviceID;
        return out;
    };
    struct Step {
        std::vector<quint8> record;
        QList<quint16> up, down, online;
    };
    const std::vector<Step> steps = {
        {Record({5, 7}), {}, {}, {}},         // first sighting: not yet on line
        {Record({5}), {5}, {}, {5}},          // second: 5 up; 7 seen once
        {Record({}), {}, {}, {5}},            // 7 leaves without a report
        {Record({}), {}, {5}, {}},            // two missing: 5 down
        {Record({3}), {}, {}, {}},
        {Record({3}), {3}, {}, {3}},
        {Record({3}), {}, {}, {3}},           // seen again: its credit is 3
        {Record({}), {}, {}, {3}},
        {Record({}), {}, {}, {3}},
        {Record({}), {}, {3}, {}},            // so three missing take it down
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        list.RawInput(steps[i].record.data());
        EXPECT_EQ(ids(list.GetUp()), steps[i].up) << "record " << i;
        EXPECT_EQ(ids(list.GetDown()), steps[i].down) << "record " << i;
        EXPECT_EQ(ids(list.GetOnline()), steps[i].online) << "record " << i;
    }
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsOn(5));
    EXPECT_EQ(list.GetUp().GetDevice(-1), nullptr);

    // An information report keeps a device for four missing records.
    list.RawInput(Record({9}).data());
    list.RawInput(Record({9}).data());
    list.AddInfo(Hex("0a0900" "52" "7b00" "6400" "3200" "01" "0c"));
    for (int i = 0; i < 3; ++i) {
        list.RawInput(Record({}).data());
        EXPECT_TRUE(list.IsOn(9));
    }
    list.RawInput(Record({}).data());
    EXPECT_FALSE(list.IsOn(9));
}

TEST(DeviceNetCommands, PayloadsAndFieldEncodings)
{
    TvnmGeneric high(5, 0, 0, 0);
    const quint8 h[] = {0x93, 0x01};
    high.MessageRaw(2, h);
    EXPECT_EQ(high.PeekOutput(), Hex("1301"));
    EXPECT_FALSE(high.Retry);
    TvnmGeneric low(5, 0, 0, 0);
    const quint8 l[] = {0x80, 0x01};
    low.MessageRaw(2, l);
    EXPECT_EQ(low.PeekOutput(), Hex("8001"));
    EXPECT_TRUE(low.Retry);
    TvnmGeneric empty(5, 0, 0, 0);
    empty.MessageRaw(0, h);
    EXPECT_FALSE(empty.GetValid());

    QByteArray money;
    VnField::Money(money, 12.349);
    EXPECT_EQ(money, Hex("d2040000"));
    QByteArray text;
    VnField::Text(text, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 16);
    VnField::Text(text, QStringLiteral("abc"), 16);
    EXPECT_EQ(text, QByteArray("ABCDEFGHIJKLMNOPabc             "));
    TvnmFixed remove(5, Vn::RemoveSale(5, 0));
    EXPECT_EQ(remove.GetdOutput(), QStringLiteral("[65] [5] [0] [0] [0] "));
    EXPECT_EQ(Vn::SetPluPrice(0, {{0x0102, 1.5}}), Hex("5031" "02" "96000000"));

    for (int b : {0x00, 0x04, int('A'), int('B'), int('Q'), 0x81, 0xFF})
        EXPECT_FALSE(Vn::ExpectsReply(quint8(b))) << b;
    for (int b : {0x01, int('R'), int('!'), 0x40, 0x80})
        EXPECT_TRUE(Vn::ExpectsReply(quint8(b))) << b;
}

// ---------------------------------------------------------------------------------------
// A line over a pty pair, through the links host

namespace {

class DeviceNetLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsValid());
        ClearSeenLog();
        SystemSettings().SalesIntake = 1;
        options.SiteLinkPort = 0;
        options.BindAddress = QHostAddress::LocalHost;
        ASSERT_TRUE(host.Start(options));
        host.Terminals()->Store(host.Terminals()->Defaults(5));
        services.RegisterWith(host);
        slave.Attach(pty);
        const QString path = pty.Path();
        SetSerialLineFactory([path](int port) { return MakeQtSerialLine(path, port); });
        eth = std::make_unique<TEthernetLinks>(host, table);
        serial = std::make_unique<TSerialLinks>(host, *eth);
        serial->ConfigureDriver = [](TVemraNet2& d) {
            d.ReplyTimeout = 150;
            d.SetStatusPollRate(40);
        };
        ports[0].Type = 1;
        ports[0].MessagePollRate = 5;
        ports[0].AckResponseTimeout = 5;
        settings.Mode = 0;
    }
    void TearDown() override
    {
        serial.reset();
        eth.reset();
        host.Stop();
        SetSerialLineFactory(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Open()
    {
        eth->OpenCommunications(ports, settings);
        ASSERT_TRUE(host.Sends().Slot(0) && host.Sends().Slot(0)->GetOpen()) << SeenLog().join('\n').toStdString();
    }
    bool Send(quint32 type, const QByteArray& payload)
    {
        KDMStruct to{};
        to.TillNum = 5;
        to.PortNum = 0;
        return PushMsgToQueue(qint32(type), 0, 0, 5, int(payload.size()),
                              reinterpret_cast<const quint8*>(payload.constData()), &to, 0, 1);
    }
    bool Online5()
    {
        KDMStruct e;
        return host.TillsOnline().Find(5, e);
    }

    TempHome home;
    PtyPair pty;
    DevNetSimSlave slave;
    TLinksOptions options;
    TLinksHost host;
    ListStruct ecms{1000, sizeof(ECMStruct), 0, false, ListKey{0, 4}};
    ListStruct* ecmsLive = &ecms;
    TEthernetModuleTable table{&ecmsLive};
    EcmSettings settings;
    TLinkPortBlocks ports{};
    std::unique_ptr<TEthernetLinks> eth;
    std::unique_ptr<TSerialLinks> serial;
    TRecordingServices services;
};

} // namespace

TEST_F(DeviceNetLineTest, DevicesComeUpTheirFramesReachTheDispatcherAndRepliesFinishOnTheAck)
{
    slave.OnLine = {5};
    Open();
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Port Online 0")); }));
    ASSERT_TRUE(WaitUntil([&] { return Online5(); }));
    EXPECT_GE(slave.Dles, 2); // up on the second status record, not the first
    EXPECT_TRUE(Logged(QStringLiteral("Device Up, Port , 0, Device 5")));

    slave.Queue(5, QByteArray("S") + QByteArray(9, '\1'));
    ASSERT_TRUE(WaitUntil([&] { return !services.Called(QStringLiteral("HandleSaleBlock")).isEmpty(); }));
    EXPECT_EQ(services.Called(QStringLiteral("HandleSaleBlock")), QStringList{"HandleSaleBlock 5"});

    // A queued 'Q' goes out framed, finishes on the line's ACK, and the next follows.
    slave.RawFrames.clear();
    ASSERT_TRUE(Send(19, "Q"));
    ASSERT_TRUE(Send(19, "Q"));
    ASSERT_TRUE(WaitUntil([&] { return slave.RawFrames.size() >= 2; }));
    EXPECT_TRUE(slave.RawFrames.contains(Hex("010105005157")));
    EXPECT_TRUE(WaitUntil([&] { return host.Sends().Slot(0)->GetMessageCount() == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return host.Sends().Slot(0)->Driver()->Ready(); }));

    slave.OnLine.clear();
    ASSERT_TRUE(WaitUntil([&] { return !Online5(); }));
    EXPECT_TRUE(Logged(QStringLiteral("Device Down 5")));
}

TEST_F(DeviceNetLineTest, MissingRepliesNaksAndUnknownDevicesSettleAsThePortsReport)
{
    slave.OnLine = {5};
    Open();
    ASSERT_TRUE(WaitUntil([&] { return Online5(); }));

    // A command that expects a reply and gets only ACKs: given up after three reply periods.
    ASSERT_TRUE(Send(6, "K\x01\x02"));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Error #6-Terminal Timeout:Storing message")); }));
    EXPECT_EQ(slave.Frames.size(), 2); // one resend
    EXPECT_TRUE(host.Sends().Slot(0)->Driver()->Ready());

    // The first NAK goes unreported and the frame is sent again.
    ClearSeenLog();
    slave.Frames.clear();
    slave.FrameAnswers = {DevNet::NAK};
    ASSERT_TRUE(Send(6, "Q"));
    ASSERT_TRUE(WaitUntil([&] { return slave.Frames.size() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return host.Sends().Slot(0)->Driver()->Ready(); }));
    EXPECT_FALSE(Logged(QStringLiteral("Error #")));

    // DC2: the device is unknown there; the failure is reported and the device goes down.
    slave.Unknown = {5};
    ASSERT_TRUE(Send(6, "Q"));
    ASSERT_TRUE(WaitUntil([&] { return Logged(QStringLiteral("Error #1-Terminal not online")); }));
    EXPECT_TRUE(Logged(QStringLiteral("Device Down 5")));
    EXPECT_FALSE(Online5());
}

TEST_F(DeviceNetLineTest, NoiseAndCutFramesNeverBreakTheLine)
{
    std::mt19937 rng(20240601);
    for (int i = 0; i < 120; ++i) {
        QByteArray junk;
        switch (rng() % 4) {
        case 0: // random bytes
            junk.resize(int(1 + rng() % 40));
            for (char& c : junk)
                c = char(rng());
            break;
        case 1: // a frame cut short
            junk = BuildDeviceNetFrame(5, QByteArray(int(1 + rng() % 200), 'S'), DevNet::STX);
            junk.truncate(int(1 + rng() % (junk.size() - 1)));
            break;
        case 2: // a frame longer than its length byte says
            junk = BuildDeviceNetFrame(5, "S123", DevNet::STX) + QByteArray(int(1 + rng() % 300), '\x02');
            break;
        default: // a wrong checksum
            junk = BuildDeviceNetFrame(5, "S123", DevNet::STX);
            junk[junk.size() - 1] = char(junk[junk.size() - 1] ^ 0x5A);
            break;
        }
        slave.EnqOverrides << junk;
    }
    slave.OnLine = {5};
    Open();
    ASSERT_TRUE(WaitUntil([&] { return slave.EnqOverrides.isEmpty(); }, std::chrono::seconds(30)));
    // Once the noise stops, the next frame gets through.
    slave.Queue(5, QByteArray("S") + QByteArray(9, '\7'));
    EXPECT_TRUE(WaitUntil([&] { return !services.Called(QStringLiteral("HandleSaleBlock")).isEmpty(); }));
    EXPECT_GT(host.Sends().Slot(0)->Driver()->Line().BadFrames(), 0u);
}

TEST(DeviceNetSlots, APortSlotFreedWhileAWorkerQueuesIsNeverTouchedAfterwards)
{
    TSendQueue queue;
    SetSendQueue(&queue);
    auto makeSlot = [] {
        auto slot = std::make_unique<TBVemraNet2>();
        slot->CreateNet(); // its line is never opened: messages stay queued
        return slot;
    };
    queue.SetSlot(0, makeSlot());
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    std::thread worker([&] {
        KDMStruct to{};
        to.TillNum = 5;
        const quint8 q = 'Q';
        while (!stop) {
            if (queue.PushMsgToQueue(19, 0, 0, 5, 1, &q, &to, 0, 1))
                ++queued;
        }
    });
    for (int i = 0; i < 300 || (queued < 100 && i < 1000000); ++i) {
        if (i % 2)
            queue.ClearSlot(0);
        else
            queue.SetSlot(0, makeSlot());
    }
    stop = true;
    worker.join();
    SetSendQueue(nullptr);
    EXPECT_GT(queued.load(), 0);
}
