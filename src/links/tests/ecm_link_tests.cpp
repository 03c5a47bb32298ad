// The Ethernet terminal link and the discovery responder, driven over loopback by
// simulated modules.

#include "core/activity_log.h"
#include "core/till_map.h"
#include "ecm_sim_module.h"
#include "ecm_test_support.h"
#include "links/byte_scrambler.h"
#include "links/ecm_frame.h"
#include "links/ecm_record.h"
#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "links/ecm_server.h"
#include "links/message_kinds.h"
#include "links/udp_discovery.h"
#include "platform/exception.h"
#include "platform/text8.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QRandomGenerator>
#include <QTimer>
#include <QtEndian>
#include <map>
#include <memory>
#include <vector>

using namespace bv;
using namespace bv::test;
using bv::sim::EcmSimModule;
using bv::sim::SpinUntil;

namespace {

struct Received {
    qint32 till;
    QByteArray msg;
    QString peer;
    qint32 site;
};

struct Report {
    bool sent;
    quint32 tag, typeTag;
    quint16 device;
    int reason;
    QString text;
};

class EcmLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSeenLog();
        sends.SetEthernetSlot(3);
        server = std::make_unique<TEcmServer>(sends, table);
        server->Port = 3;
        server->Settings.AckInterval = 200;
        server->Settings.AckIntervalNew = 400;
        server->Hooks.ReceiveTerminalMessage = [this](int, qint32 till, const QByteArray& msg, quint8, const QString& peer,
                                                      qint32 site) { received.push_back({till, msg, peer, site}); };
        server->Hooks.DeviceUp = [this](int, quint16 t, quint16, const QString&, qint32) { up.push_back(t); };
        server->Hooks.DeviceDown = [this](quint16 t) { down.push_back(t); };
        server->Hooks.MessageSent = [this](int, quint32 tag, quint32, quint32 type, quint16 dev, quint32, quint32,
                                           quint8, const QString&, qint32) {
            reports.push_back({true, tag, type, dev, -1, {}});
        };
        server->Hooks.MessageSendFailed = [this](int, quint32 tag, quint32, quint32 type, quint16 dev, int reason,
                                                 const QString& text) {
            reports.push_back({false, tag, type, dev, reason, text});
        };
        server->Listen(0, QHostAddress::AnyIPv4);
        responder = std::make_unique<TEcmDiscoveryResponder>(*server, table);
        responder->Listen(0, QHostAddress::AnyIPv4);
    }

    void TearDown() override
    {
        responder.reset();
        server.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    KDMStruct Entry(quint16 till, const QString& host = QStringLiteral("127.0.0.1")) const
    {
        KDMStruct e;
        e.TillNum = till;
        e.PortNum = 3;
        e.Ethernet.Host = host;
        e.Ethernet.Port = 1;
        return e;
    }

    bool Push(quint16 till, const QByteArray& payload, int count = 0, int type = 19,
              const QString& host = QStringLiteral("127.0.0.1"))
    {
        const KDMStruct entry = Entry(till, host);
        return sends.PushMsgToQueue(type, count, 0, till, payload.size(),
                                    reinterpret_cast<const quint8*>(payload.constData()), &entry, 0, 1);
    }

    // Connects and registers a module and waits for its acceptance frame.
    std::unique_ptr<EcmSimModule> Registered(quint32 id, bool extended = false, quint16 key = 0,
                                             const QHostAddress& local = QHostAddress(QHostAddress::LocalHost))
    {
        auto m = std::make_unique<EcmSimModule>(id, server->Settings, local);
        EXPECT_TRUE(m->Connect(server->ListeningPort()));
        m->Register(extended, key);
        EXPECT_TRUE(SpinUntil([&] { return !m->Frames.isEmpty(); }, 3000));
        return m;
    }

    TSendQueue sends;
    ListStruct ecms{1000, sizeof(ECMStruct), 0, false, ListKey{0, 4}};
    ListStruct* ecmsLive = &ecms;
    TEthernetModuleTable table{&ecmsLive};
    std::unique_ptr<TEcmServer> server;
    std::unique_ptr<TEcmDiscoveryResponder> responder;
    std::vector<Received> received;
    std::vector<quint16> up, down;
    std::vector<Report> reports;
    test::TempHome home;
};

} // namespace

TEST_F(EcmLink, DiscoveryThenRegistrationIsAccepted)
{
    EcmSimModule m(4711, server->Settings);
    const QByteArray reply = m.Discover(responder->BoundPort());
    ASSERT_EQ(reply.size(), 23);
    EXPECT_EQ(quint8(reply[0]), 15);
    EXPECT_EQ(qFromLittleEndian<quint16>(reply.constData() + 1), server->ListeningPort());
    const quint32 self = responder->ServerAddress().toIPv4Address();
    EXPECT_EQ(reply.mid(3, 4), Bytes({int(self >> 24), int((self >> 16) & 255), int((self >> 8) & 255), int(self & 255)}));
    // A module the site does not know yet gets no password and no record from a datagram.
    EXPECT_EQ(m.ReplyPassword(reply), QString(16, QLatin1Char(' ')));
    EXPECT_EQ(table.FindRecordById(4711), nullptr);

    ASSERT_TRUE(m.Connect(qFromLittleEndian<quint16>(reply.constData() + 1)));
    m.Register();
    ASSERT_TRUE(SpinUntil([&] { return !m.Frames.isEmpty(); }, 3000));
    EXPECT_EQ(m.Frames[0].Kind, 9);
    EXPECT_EQ(m.Frames[0].TillID, 0);
    EXPECT_EQ(m.Frames[0].Payload, Bytes({10, 1}));
    const ECMStruct* r = table.FindRecordById(4711);
    EXPECT_EQ(r->Version, 213u);
    EXPECT_EQ(ReadField(r->Name), QStringLiteral("SimECM"));
    EXPECT_EQ(AddressText(r->Current), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(r->DHCP, 1);

    // Registered, it is known: its password comes back, space-padded and never in the clear.
    m.Disconnect();
    ASSERT_TRUE(SpinUntil([&] { return server->ConnectionCount() == 0; }, 3000));
    const QByteArray again = m.Discover(responder->BoundPort());
    ASSERT_EQ(again.size(), 23);
    EXPECT_EQ(m.ReplyPassword(again), QStringLiteral("tesvo           "));
    EXPECT_NE(again.mid(7, 16), QByteArray("tesvo           "));
    for (const QString& l : SeenLog())
        EXPECT_FALSE(l.contains(QStringLiteral("tesvo")));
}

TEST_F(EcmLink, DiscoveryRefusalsAndShortRequests)
{
    EcmSimModule m(99, server->Settings);
    server->Settings.AllowNewModules = false;
    EXPECT_TRUE(m.Discover(responder->BoundPort(), 300).isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("ECM Connection refused (not accepting new connections), ID: 99")));
    EXPECT_EQ(table.Count(), 0);

    ECMStruct r;
    InitECMRecord(r);
    WriteField(r.Password, QStringLiteral("a-very-long-password-text"));
    r.ID = 99;
    r.Allow = 0;
    table.AddRecord(r);
    EXPECT_TRUE(m.Discover(responder->BoundPort(), 300).isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("ECM Connection refused (Not an allowed ECM), ID: 99")));
    table.FindRecordById(99)->Allow = 1;
    EXPECT_EQ(m.ReplyPassword(m.Discover(responder->BoundPort())), QStringLiteral("a-very-long-pass"));

    // Short or foreign datagrams: never read past the end, never answered.
    EXPECT_TRUE(responder->Answer(Bytes({14, 99, 0, 0}), QHostAddress::LocalHost).isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("Discovery request too short ignored, 4 bytes")));
    EXPECT_TRUE(responder->Answer(Bytes({15, 99, 0, 0, 0}), QHostAddress::LocalHost).isEmpty());
    EXPECT_EQ(responder->Answer(Bytes({14, 99, 0, 0, 0, 1, 2, 3}), QHostAddress::LocalHost).size(), 23);
}

TEST_F(EcmLink, DiscoveryFromAnAddressWithAConnectionClosesItFirst)
{
    auto m = Registered(5);
    EXPECT_TRUE(m->Discover(responder->BoundPort(), 300).isEmpty());
    EXPECT_TRUE(SpinUntil([&] { return m->Disconnects == 1; }, 2000));
    EXPECT_TRUE(Logged(QStringLiteral("UDP Response, Closing existing Ethernet connection{ECM} (DUP connection): 127.0.0.1, {Old}")));
    EXPECT_TRUE(SpinUntil([&] { return server->ConnectionCount() == 0; }, 2000));
    EXPECT_EQ(m->Discover(responder->BoundPort()).size(), 23);
}

TEST_F(EcmLink, UnknownModuleWithoutAdmissionIsClosed)
{
    server->Settings.AllowNewModules = false;
    EcmSimModule m(321, server->Settings);
    ASSERT_TRUE(m.Connect(server->ListeningPort()));
    m.Register();
    EXPECT_TRUE(SpinUntil([&] { return m.Disconnects == 1; }, 3000));
    EXPECT_TRUE(m.Frames.isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("Closing existing Ethernet connection (not accepting new connections): 127.0.0.1")));
    EXPECT_EQ(table.FindRecordById(321), nullptr);

    server->Settings.AllowNewModules = true;
    auto ok = Registered(321);
    ASSERT_EQ(ok->Frames.size(), 1);
    const ECMStruct* r = table.FindRecordById(321);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReadField(r->Password), QStringLiteral("tesvo"));
    EXPECT_EQ(r->Port, 8884u);
    EXPECT_EQ(r->Allow, 1);
}

TEST_F(EcmLink, ModuleFlaggedNotAcceptedIsClosedAndNotAccepted)
{
    ECMStruct r;
    InitECMRecord(r);
    r.ID = 77;
    r.Allow = 0;
    table.AddRecord(r);
    EcmSimModule m(77, server->Settings);
    ASSERT_TRUE(m.Connect(server->ListeningPort()));
    m.Register();
    EXPECT_TRUE(SpinUntil([&] { return m.Disconnects == 1; }, 3000));
    EXPECT_TRUE(m.Frames.isEmpty());
    EXPECT_TRUE(Logged(QStringLiteral("Closing existing Ethernet connection (Flagged not to be accepted): 127.0.0.1")));
    EXPECT_EQ(ReadField(table.FindRecordById(77)->Name), QStringLiteral("SimECM")); // still updated
}

TEST_F(EcmLink, SaleBlockIsPassedOnAndAckFrameRoundTrips)
{
    auto m = Registered(10);
    m->DeviceUp(0x00010007);
    ASSERT_TRUE(SpinUntil([&] { return up.size() == 1; }, 2000));
    EXPECT_EQ(up[0], 7);
    const QByteArray sale = Bytes({83, 1, 0, 0, 0, 0, 5, 0, 12, 0});
    m->SendMessage(7, sale);
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 1; }, 2000));
    EXPECT_EQ(received[0].till, 7);
    EXPECT_EQ(received[0].msg, sale);
    EXPECT_EQ(received[0].peer, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(received[0].site, 0x00010007);

    // The sale's acknowledgement needs none itself; a message that waits is acknowledged.
    ASSERT_TRUE(Push(7, Bytes({81, 1, 0})));
    ASSERT_TRUE(Push(7, Bytes({80, 2}), 5, 6));
    ASSERT_TRUE(SpinUntil([&] { return m->Frames.size() == 3 && reports.size() == 1; }, 3000));
    EXPECT_EQ(m->Frames[1].Payload, Bytes({81, 1, 0}));
    EXPECT_EQ(m->Frames[2].Payload, Bytes({80, 2}));
    EXPECT_TRUE(reports[0].sent);
    EXPECT_EQ(reports[0].tag, 5u);
    EXPECT_EQ(reports[0].typeTag, 6u);
    EXPECT_EQ(reports[0].device, 7);
    EXPECT_EQ(received.size(), 1u); // the 'J' acknowledgement is not passed on

    m->DeviceDown(7);
    ASSERT_TRUE(SpinUntil([&] { return down.size() == 1; }, 2000));
    EXPECT_EQ(down[0], 7);
}

TEST_F(EcmLink, UnacknowledgedFrameIsResentTwiceThenFails)
{
    auto m = Registered(11);
    m->AutoAck = false;
    ASSERT_TRUE(Push(7, Bytes({80, 1, 2}), 0, 6));
    ASSERT_TRUE(SpinUntil([&] { return !reports.empty(); }, 5000));
    EXPECT_EQ(m->Frames.size(), 4); // acceptance, first send and two resends
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(m->Frames[i].Payload, m->Frames[1].Payload);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].sent);
    EXPECT_EQ(reports[0].reason, sfNoHighAck);
    EXPECT_TRUE(Logged(QStringLiteral("Error waiting for Hi Ack from Msg Type80, Terminal#:7")));

    // The connection is free again: the next message goes out.
    ASSERT_TRUE(Push(7, Bytes({80, 9}), 0, 6));
    EXPECT_TRUE(SpinUntil([&] { return m->Frames.size() == 5; }, 2000));
}

TEST_F(EcmLink, StrayAndForeignFailuresNeverFailAFrameTwice)
{
    auto m = Registered(12);
    m->AutoAck = false;
    // A failure report with nothing in flight settles nothing.
    m->SendFailure(4);
    m->SendMessage(7, QByteArray("Z\0oops", 6));
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 1; }, 2000));
    EXPECT_TRUE(reports.empty());

    // A 'Z' from another till while a frame is in flight concerns that till only.
    ASSERT_TRUE(Push(7, Bytes({80, 1}), 0, 6));
    ASSERT_TRUE(SpinUntil([&] { return m->Frames.size() == 2; }, 2000));
    m->SendMessage(8, QByteArray("Z\0other", 7));
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 2; }, 2000));
    EXPECT_TRUE(reports.empty());
    // Its own 'Z' fails it once, with the terminal's text.
    m->SendMessage(7, QByteArray("Z\0Memory", 8));
    ASSERT_TRUE(SpinUntil([&] { return !reports.empty(); }, 2000));
    // Settled: nothing is in flight and no wait runs that could report it again.
    TTcpECMClient* c = server->Connections().value(0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ReadyToSend);
    EXPECT_FALSE(c->AckWaiting());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].reason, sfBadHighAck);
    EXPECT_EQ(reports[0].text, QStringLiteral("Memory"));
}

TEST_F(EcmLink, BufferFullBuysWaitsAndModuleFailureReasonIsReported)
{
    auto m = Registered(13);
    m->AutoAck = false;
    ASSERT_TRUE(Push(7, Bytes({80, 1}), 0, 6));
    ASSERT_TRUE(SpinUntil([&] { return m->Frames.size() == 2; }, 2000));
    m->SendFailure(0);
    m->SendFailure(0);
    EXPECT_TRUE(SpinUntil(
        [&] { return Logged(QStringLiteral("ECMDEBUG: Buffer Full, Wait another timeout, Data: 80, Terminal 7")); },
        2000));
    EXPECT_EQ(m->Frames.size(), 2); // waits, no resend
    m->SendFailure(3);              // resend 1
    m->SendFailure(3);              // resend 2
    m->SendFailure(3);              // fails with the module's reason
    ASSERT_TRUE(SpinUntil([&] { return !reports.empty(); }, 2000));
    EXPECT_EQ(m->Frames.size(), 4);
    EXPECT_EQ(reports[0].reason, 3);
}

TEST_F(EcmLink, FirstByteRulesAndNoAckTypes)
{
    auto m = Registered(14);
    m->AutoAck = false;
    // Till 0 and the no-ack types never wait; above 128 goes out less 128 (129, 138 unchanged).
    ASSERT_TRUE(Push(0, Bytes({80, 1})));
    ASSERT_TRUE(Push(7, Bytes({129, 1})));
    ASSERT_TRUE(Push(7, Bytes({138, 1})));
    ASSERT_TRUE(Push(7, Bytes({81, 1})));
    ASSERT_TRUE(SpinUntil([&] { return m->Frames.size() == 5; }, 2000));
    EXPECT_EQ(quint8(m->Frames[2].Payload[0]), 129);
    EXPECT_EQ(quint8(m->Frames[3].Payload[0]), 138);
    // 133 goes out as 5 and is never resent.
    ASSERT_TRUE(Push(7, Bytes({133, 1}), 0, 6));
    ASSERT_TRUE(SpinUntil([&] { return !reports.empty(); }, 3000));
    EXPECT_EQ(m->Frames.size(), 6);
    EXPECT_EQ(quint8(m->Frames[5].Payload[0]), 5);
    // A reply 'R' to a frame of type 33 reaches the dispatcher as 161.
    ASSERT_TRUE(Push(7, Bytes({33, 1}), 0, 6));
    ASSERT_TRUE(SpinUntil([&] { return m->Frames.size() == 7; }, 2000));
    m->SendMessage(7, Bytes({82, 1, 2}));
    ASSERT_TRUE(SpinUntil([&] { return reports.size() == 2; }, 2000));
    EXPECT_TRUE(reports[1].sent);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(quint8(received.back().msg[0]), 161);
}

TEST_F(EcmLink, ATestMessageCountsAsDeliveredOnceTheModuleTakesIt)
{
    auto m = Registered(16);
    m->AutoAck = false;
    // Byte 10 never waits; as a test message it is reported, as anything else it is not.
    ASSERT_TRUE(Push(7, Bytes({10, 1, 2, 3}), 0, SendType::Reply));
    ASSERT_TRUE(Push(7, Bytes({10, 4, 5, 6}), 1, SendType::TerminalTest));
    ASSERT_TRUE(Push(0, Bytes({10, 7}), 2, SendType::TerminalTest));
    ASSERT_TRUE(SpinUntil([&] { return m->Frames.size() == 4 && !reports.empty(); }, 2000));
    SpinUntil([] { return false; }, 50);
    ASSERT_EQ(reports.size(), 1u) << "till 0 is nobody's delivery";
    EXPECT_TRUE(reports[0].sent);
    EXPECT_EQ(reports[0].typeTag, quint32(SendType::TerminalTest));
    EXPECT_EQ(reports[0].tag, 1u);
    EXPECT_EQ(reports[0].device, 7);
}

TEST_F(EcmLink, ScrambledModuleBothWays)
{
    auto m = Registered(15, true, 0xBEEF);
    EXPECT_EQ(m->Frames[0].Kind, EcmFrameScrambled);
    EXPECT_EQ(m->Frames[0].Payload, Bytes({10, 1}));
    m->SendMessage(7, QByteArray("Shello", 6));
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 1; }, 2000));
    EXPECT_EQ(received[0].msg, QByteArray("Shello"));
    EXPECT_EQ(received[0].site, 15); // site 0 * 65536 + module id
    ASSERT_TRUE(Push(7, Bytes({80, 1, 2, 3}), 0, 6));
    ASSERT_TRUE(SpinUntil([&] { return reports.size() == 1; }, 2000));
    EXPECT_EQ(m->Frames[1].Payload, Bytes({80, 1, 2, 3}));
    EXPECT_TRUE(Logged(QStringLiteral("ECMDEBUG: Encrypted ECM, ID: 15")));
}

TEST_F(EcmLink, ExtendedRegistrationWithASiteIsNotAnswered)
{
    EcmSimModule m(16, server->Settings);
    ASSERT_TRUE(m.Connect(server->ListeningPort()));
    m.Register(true, 0, 2);
    ASSERT_TRUE(SpinUntil([&] { return server->ConnectionCount() == 1 && server->Connections()[0]->SiteID() != 0; },
                          2000));
    EXPECT_EQ(server->Connections()[0]->SiteID(), 2 * 65536 + 16);
    // A sync request answered after the registration: nothing was sent or queued before it.
    m.SendRaw(Bytes({13}));
    ASSERT_TRUE(SpinUntil([&] { return m.SyncBytes == 1; }, 2000));
    EXPECT_TRUE(m.Frames.isEmpty());
    EXPECT_EQ(server->Connections()[0]->Link()->QueuedCount(), 0);
    // A body too short for its fields is ignored with a journal line.
    m.SendRaw(Bytes({18, 20, 0}) + QByteArray(20, '\0'));
    EXPECT_TRUE(SpinUntil([] { return Logged(QStringLiteral("Registration too short ignored")); }, 2000));
    EXPECT_TRUE(m.IsConnected());
}

TEST_F(EcmLink, FramingAcrossSegmentsOversizeAndSync)
{
    auto m = Registered(17);
    QByteArray msg = Bytes({6, 3, 0, 7, 0, 0, 0, 83, 1, 2});
    // One byte at a time, each read by the server before the next is sent.
    TTcpECMClient* c = server->Connections().value(0);
    ASSERT_NE(c, nullptr);
    const qint64 before = c->BytesRead();
    for (int i = 0; i < msg.size(); ++i) {
        m->SendRaw(msg.mid(i, 1));
        ASSERT_TRUE(SpinUntil([&] { return c->BytesRead() == before + i + 1; }, 2000));
    }
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 1; }, 2000));
    EXPECT_EQ(received[0].msg, Bytes({83, 1, 2}));
    // Two messages in one segment are both acted on; type 13 gets the bare sync byte.
    m->SendRaw(msg + Bytes({13}));
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 2 && m->SyncBytes == 1; }, 2000));
    // A declared body over 300 bytes aborts the connection; only its header is logged.
    m->SendRaw(Bytes({6, 41, 1, 7, 0, 0x34, 0x35}));
    EXPECT_TRUE(SpinUntil([&] { return m->Disconnects == 1; }, 2000));
    EXPECT_TRUE(Logged(QStringLiteral("ECMDEBUG: ReceivedData: Length 301, Data: |6|41|1")));
    EXPECT_FALSE(Logged(QStringLiteral("Data: |6|41|1|")));
}

TEST_F(EcmLink, ThrowingHandlerKeepsTheStreamInStep)
{
    auto m = Registered(30);
    server->Hooks.ReceiveTerminalMessage = [this](int, qint32 till, const QByteArray& msg, quint8,
                                                  const QString& peer, qint32 site) {
        if (msg[0] == 'X')
            throw Exception(QStringLiteral("handler failed"));
        received.push_back({till, msg, peer, site});
    };
    // The failing message and the next one arrive in one segment.
    m->SendRaw(Bytes({6, 1, 0, 7, 0, 0, 0, 'X'}) + Bytes({6, 3, 0, 7, 0, 0, 0, 83, 1, 2}));
    ASSERT_TRUE(SpinUntil([&] { return received.size() == 1; }, 2000));
    EXPECT_EQ(received[0].msg, Bytes({83, 1, 2}));
    EXPECT_TRUE(Logged(QStringLiteral("Exception in WECMServerDataAvailable: handler failed")));
    EXPECT_TRUE(m->IsConnected());
}

TEST_F(EcmLink, SilentConnectionGetsSyncThenIsClosed)
{
    qint64 now = 1'000'000;
    server->SetClock([&] { return now; });
    server->Settings.IdleCheckTicks = 1;
    server->Settings.IdleLimit = 2;
    auto m = Registered(18);
    // Silent for more than IdleCheckTicks ticks: the sync byte, the connection stays.
    for (int tick = 0; tick < 3; ++tick)
        server->OnLinkTimer();
    EXPECT_TRUE(SpinUntil([&] { return m->SyncBytes == 1; }, 3000));
    EXPECT_EQ(server->ConnectionCount(), 1);
    // Silent for longer than IdleLimit seconds: closed at the next idle check.
    now += 2001;
    server->OnLinkTimer();
    EXPECT_EQ(server->ConnectionCount(), 1) << "a check waits for IdleCheckTicks ticks";
    server->OnLinkTimer();
    EXPECT_TRUE(SpinUntil([&] { return m->Disconnects == 1; }, 3000));
    EXPECT_EQ(m->SyncBytes, 1);
    EXPECT_TRUE(Logged(QStringLiteral("Closing Ethernet connection (No traffic on connection): 127.0.0.1, Address ")));
}

TEST_F(EcmLink, ShortWriteIsReportedAsAFailedSend)
{
    auto m = Registered(19);
    ASSERT_EQ(server->ConnectionCount(), 1);
    TTcpECMClient* c = server->Connections()[0];
    // The socket goes away under the link without its closed event having run yet.
    QObject::disconnect(c->Socket(), &QTcpSocket::disconnected, nullptr, nullptr);
    c->Socket()->abort();
    ASSERT_TRUE(Push(7, Bytes({80, 1}), 4, 6));
    ASSERT_TRUE(SpinUntil([&] { return !reports.empty(); }, 2000));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].sent);
    EXPECT_EQ(reports[0].reason, sfTimeout);
    EXPECT_EQ(reports[0].tag, 4u);
    EXPECT_TRUE(c->ReadyToSend);
    EXPECT_TRUE(Logged(QStringLiteral("Error: Ethernet frame not sent whole, Terminal#:7")));
}

TEST_F(EcmLink, DuplicateAddressAndConnectionLimit)
{
    server->Settings.MaxConnections = 2;
    auto a = Registered(20);
    // The same module again from the same address: the older connection gives way. (A new
    // id would take the table's last place: it holds at most "SystemECMCount" modules.)
    auto b = Registered(20);
    EXPECT_TRUE(SpinUntil([&] { return a->Disconnects == 1; }, 2000));
    EXPECT_TRUE(Logged(QStringLiteral("Ignoring existing Ethernet connection{ECM} (DUP connection): 127.0.0.1")));
    auto c = Registered(22, false, 0, QHostAddress(QStringLiteral("127.0.0.2")));
    EcmSimModule d(23, server->Settings, QHostAddress(QStringLiteral("127.0.0.3")));
    d.Connect(server->ListeningPort());
    EXPECT_TRUE(SpinUntil([&] { return d.Disconnects == 1 || !d.IsConnected(); }, 2000));
    EXPECT_TRUE(Logged(QStringLiteral("Closing existing Ethernet connection (Too many ECM connections): 127.0.0.3")));
    EXPECT_TRUE(b->IsConnected());
    EXPECT_TRUE(c->IsConnected());
    EXPECT_EQ(server->ConnectionCount(), 2);
}

TEST_F(EcmLink, TwentyModulesFiveTillsEachExchangeInOrder)
{
    server->Settings.MaxConnections = 100;
    server->Settings.AckInterval = 2000;
    constexpr int kModules = 20, kTills = 5, kPerTill = 20;
    // Every message from a till is answered with a message that waits for its acknowledgement.
    std::map<QString, std::map<qint32, std::vector<int>>> got;
    server->Hooks.ReceiveTerminalMessage = [&](int, qint32 till, const QByteArray& msg, quint8, const QString& peer,
                                               qint32) {
        got[peer][till].push_back(quint8(msg[1]));
        Push(quint16(till), Bytes({80, quint8(msg[1])}), 0, 6, peer);
    };
    std::vector<std::unique_ptr<EcmSimModule>> modules;
    std::map<EcmSimModule*, std::map<qint32, std::vector<int>>> answers;
    for (int i = 0; i < kModules; ++i) {
        auto m = Registered(quint32(100 + i), i % 2 == 1, quint16(i % 2 ? 0x1000 + i : 0),
                            QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)));
        EcmSimModule* raw = m.get();
        m->OnFrame = [&answers, raw](const sim::SimFrame& f) {
            if (f.TillID)
                answers[raw][f.TillID].push_back(quint8(f.Payload[1]));
        };
        for (int t = 1; t <= kTills; ++t)
            m->DeviceUp(quint32(t));
        modules.push_back(std::move(m));
    }
    for (int n = 0; n < kPerTill; ++n)
        for (auto& m : modules)
            for (int t = 1; t <= kTills; ++t)
                m->SendMessage(t, Bytes({83, n}));
    const int total = kModules * kTills * kPerTill;
    ASSERT_TRUE(SpinUntil([&] { return int(reports.size()) == total; }, 60000)) << reports.size();
    for (const auto& r : reports)
        EXPECT_TRUE(r.sent);
    std::vector<int> expected(kPerTill);
    for (int n = 0; n < kPerTill; ++n)
        expected[n] = n;
    ASSERT_EQ(int(got.size()), kModules);
    for (auto& [peer, tills] : got)
        for (int t = 1; t <= kTills; ++t)
            EXPECT_EQ(tills[t], expected) << peer.toStdString() << " till " << t;
    for (auto& m : modules)
        for (int t = 1; t <= kTills; ++t)
            EXPECT_EQ(answers[m.get()][t], expected);
}

// Fuzz: random messages of every type a module may send, cut at random places, never upset
// the server; a module that registers afterwards is still served.
TEST_F(EcmLink, RandomModuleTrafficNeverBreaksTheServer)
{
    server->Settings.AllowNewModules = true;
    // The random registrations record their made-up ids: admission limits are not tested here.
    server->Settings.MaxConnections = 1000;
    server->Settings.NewIdsPerMinute = 1000;
    QRandomGenerator rng(20261214);
    const int types[] = {4, 5, 6, 7, 8, 11, 13, 17, 18, 19, 0, 200};
    auto m = Registered(40);
    QPointer<TTcpECMClient> c = server->Connections().value(0);
    qint64 sent = c->BytesRead(); // the registration
    for (int round = 0; round < 60; ++round) {
        QByteArray stream;
        for (int i = 0; i < 1 + rng.bounded(8); ++i) {
            const quint8 type = quint8(types[rng.bounded(int(std::size(types)))]);
            QByteArray msg(1, char(type));
            int body = 0;
            switch (type) {
            case 4: case 5: case 8: body = 4; break;
            case 7: body = 5; break;
            case 11: body = 43; break;
            case 6: case 19: case 17: case 18: {
                const int n = type == 17 ? rng.bounded(75) : 1 + rng.bounded(type == 18 ? 60 : 80);
                msg.append(char(n & 0xFF)).append(char(n >> 8));
                body = type == 17 ? 4 * n : type == 18 ? n : n + 4;
                break;
            }
            default: break;
            }
            for (int b = 0; b < body; ++b)
                msg.append(char(rng.bounded(256)));
            stream += msg;
        }
        int at = 0;
        while (at < stream.size()) {
            const int n = 1 + rng.bounded(int(stream.size()) - at);
            m->SendRaw(stream.mid(at, n));
            at += n;
        }
        sent += stream.size();
        // The server has read the round, or dropped the connection on the way.
        ASSERT_TRUE(SpinUntil([&] { return !c || c->Closing() || c->BytesRead() == sent; }, 3000));
        if (m->Disconnects > 0 || !c || c->Closing() || round % 20 == 19) {
            m = Registered(quint32(41 + round));
            c = server->Connections().value(server->ConnectionCount() - 1);
            sent = c ? c->BytesRead() : 0;
        }
    }
    EXPECT_FALSE(received.empty()) << "the random messages reached the hand-off";
    received.clear();
    auto fresh = Registered(99);
    fresh->SendRaw(Bytes({6, 3, 0, 7, 0, 0, 0, 83, 1, 2}));
    ASSERT_TRUE(SpinUntil([&] { return !received.empty() && received.back().msg == Bytes({83, 1, 2}); }, 3000));
}
