// The links host driven as the tills drive it: a relay server double on the site link
// over loopback, and messages handed straight to the hand-off.

#include "core/ajl_journal.h"
#include "core/library_binding.h"
#include "core/list_struct.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "links/links_host.h"
#include "links/site_link.h"
#include "links/site_link_server.h"
#include "links_test_support.h"
#include "platform/exception.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

class LinksHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetTerminalTable(table);
        TTerminalFields bar = table->Defaults(3);
        bar.Name = QStringLiteral("Bar");
        table->Store(bar);
        TTerminalFields seven = table->Defaults(7);
        table->Store(seven);
        TTerminalFields four = table->Defaults(4);
        four.Name = QStringLiteral("Deck");
        four.Type = 5;
        table->Store(four);
        services.RegisterWith(host);
        options.SiteLinkPort = 0;
        options.BindAddress = QHostAddress::LocalHost;
        options.Timer2Interval = 20;
        ASSERT_TRUE(host.Start(options));
        TakeLog();
    }

    bool Connect(RelayDouble& relay)
    {
        if (!relay.Connect(host.SiteLinkPort()))
            return false;
        return WaitUntil([&] { return host.SiteLink().Clients().size() >= 1; });
    }

    // Relay brings `till` up on socket slot `slot` and waits until it is on line.
    void Up(RelayDouble& relay, quint16 till, quint8 slot = 0)
    {
        relay.Send(SiteFrames::DeviceUp(0x10000u + till, slot));
        KDMStruct e;
        ASSERT_TRUE(WaitUntil([&] { return host.TillsOnline().Find(till, e); }));
    }

    QStringList LogUntil(const QString& part)
    {
        QStringList lines;
        WaitUntil([&] {
            lines += TakeLog();
            return LogHas(lines, part);
        });
        return lines;
    }

    TMemoryTerminalTable memory;
    TMemoryTerminalTable* table = &memory;
    TRecordingServices services;
    std::vector<TRecordingServices::Sale>& sales = services.Sales;
    TLinksOptions options;
    TLinksHost host;
};

QByteArray SaleBlock(int length)
{
    QByteArray msg(length, '\0');
    msg[0] = 'S';
    msg[1] = 0x34; // sale id 0x1234
    msg[2] = 0x12;
    msg[3] = 2;
    for (int i = 8; i < length; ++i)
        msg[i] = char(i);
    return msg;
}

} // namespace

TEST_F(LinksHostTest, SaleBlockReachesSaleIntakeAndItsAckLeavesOnTheSiteLink)
{
    RelayDouble relay;
    ASSERT_TRUE(Connect(relay));
    Up(relay, 7, 0);
    const QByteArray sale = SaleBlock(40);
    relay.Send(SiteFrames::Message(7, sale, 0));
    ASSERT_TRUE(WaitUntil([&] { return sales.size() == 1; }));
    EXPECT_EQ(sales[0].Block.left(4), QByteArray::fromHex("07000000"));
    EXPECT_EQ(sales[0].Block.mid(4, 40), sale);
    EXPECT_EQ(sales[0].Sender.Route.TillNum, 7);
    EXPECT_EQ(sales[0].Sender.Route.Ethernet.Port, 0);

    const QByteArray got = relay.Receive(23);
    ASSERT_EQ(got.size(), 23) << "one kind-9 message of 20 + 3 bytes";
    EXPECT_EQ(got, QByteArray::fromHex("09" "00000000" "00000000" "13000000" "07000000" "00" "0300" "513412"));
    // A message queued after the sale is dispatched after it: by then the sale was handed on once.
    relay.Send(SiteFrames::Message(7, QByteArray("Z", 1), 0));
    const QStringList log = LogUntil(QStringLiteral("Rec 90 7"));
    EXPECT_EQ(sales.size(), 1u) << "called once";
    EXPECT_TRUE(LogHas(log, QStringLiteral("Push Sale 7 Sale ID 4660, RawItems 2, RawItems 2")));
}

TEST_F(LinksHostTest, SaleNotStoredIsNeverAcknowledged)
{
    services.StoreSales = false;
    RelayDouble relay;
    ASSERT_TRUE(Connect(relay));
    Up(relay, 7, 0);
    relay.Send(SiteFrames::Message(7, SaleBlock(24), 0));
    ASSERT_TRUE(WaitUntil([&] { return sales.size() == 1; }));
    // Without any sale intake at all: logged as unhandled, not answered either.
    host.SetSaleIntake(nullptr);
    relay.Send(SiteFrames::Message(7, SaleBlock(24), 0));
    const QStringList log = LogUntil(QStringLiteral("No handler for sale block"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("No handler for sale block")));
    EXPECT_TRUE(relay.Receive(1, std::chrono::milliseconds(300)).isEmpty());
}

TEST_F(LinksHostTest, DeliveryReportsCloseTheUpdateBookkeeping)
{
    RelayDouble relay;
    ASSERT_TRUE(Connect(relay));
    Up(relay, 3, 1); // in file mode this brings counters above 1 back to 1
    TTerminalFields bar;
    table->Load(3, bar);
    bar.Counters[6] = 2;
    bar.Counters[2] = 3;
    table->Store(bar);

    relay.Send(SiteFrames::Delivered(3, 0, 6, 3, 1));
    QStringList log = LogUntil(QStringLiteral("Sent.. Bar(#3), Type:#6-Keypad Count:3"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Sent.. Bar(#3), Type:#6-Keypad Count:3")));
    table->Load(3, bar);
    EXPECT_EQ(bar.Counters[6], 2) << "a progress report changes no counter";

    relay.Send(SiteFrames::Delivered(0, 0, 6, 3, 1));
    log = LogUntil(QStringLiteral("Keypad update to Bar(#3)"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Keypad update to Bar(#3)")));
    table->Load(3, bar);
    EXPECT_EQ(bar.Counters[6], 0);

    relay.Send(SiteFrames::Failed(0, 0, 2, 3, 4));
    log = LogUntil(QStringLiteral("Error #4-Message not received by terminal"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Error #4-Message not received by terminal, Terminal:Bar(#3) Type:#2-Tax Count:0")));
    table->Load(3, bar);
    EXPECT_EQ(bar.Counters[2], 1) << "a counter above 1 drops to 1 after a time-out";
}

TEST_F(LinksHostTest, OversizeBodyAbortsTheConnection)
{
    RelayDouble relay;
    ASSERT_TRUE(Connect(relay));
    QByteArray frame(1, 6);
    PutU16(frame, 295); // body 301
    frame.append(301, 'x');
    relay.Send(frame);
    const QStringList log = LogUntil(QStringLiteral("WTCPDEBUG: ReceivedData: Length 301, Data: |6|39|1"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("WTCPDEBUG: ReceivedData: Length 301, Data: |6|39|1")));
    EXPECT_TRUE(WaitUntil([&] { return relay.socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(WaitUntil([&] { return host.SiteLink().Clients().isEmpty(); }));
}

TEST_F(LinksHostTest, ColdBootMarksEveryUpdateKindPending)
{
    RelayDouble relay;
    ASSERT_TRUE(Connect(relay));
    Up(relay, 4, 2);
    QByteArray boot(12, '\0');
    boot[0] = 'U';
    boot[1] = char(0x2C); // firmware 300
    boot[2] = char(0x01);
    boot[8] = 5;
    relay.Send(SiteFrames::Message(4, boot, 2));
    const QStringList log = LogUntil(QStringLiteral("cold boot Deck"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("ResetTillFlags - all_f, Terminal 4")));
    TTerminalFields deck;
    ASSERT_TRUE(table->Load(4, deck));
    for (int k = 0; k <= 15; ++k) {
        if (k != 1 && k != 14) {
            EXPECT_EQ(deck.Counters[k], 1) << k;
        }
    }
    EXPECT_EQ(deck.Counters[21], 1);
    EXPECT_EQ(deck.PendingLists[plProducts][0], -1);
    EXPECT_EQ(deck.FirmwareLow, 300);
}

TEST_F(LinksHostTest, NoiseOnOneConnectionLeavesAnotherInStep)
{
    host.Sends().EthernetMode = 0; // both relays come from loopback; by IP the older would give way
    RelayDouble noisy;
    RelayDouble healthy;
    ASSERT_TRUE(Connect(noisy));
    ASSERT_TRUE(healthy.Connect(host.SiteLinkPort()));
    ASSERT_TRUE(WaitUntil([&] { return host.SiteLink().Clients().size() == 2; }));
    QRandomGenerator rng(77);
    QByteArray noise(4000, Qt::Uninitialized);
    for (char& c : noise)
        c = char(rng.bounded(256));
    noisy.Send(noise);
    Up(healthy, 7, 0);
    // The healthy relay's sale arrives in three pieces, each taken by the server before
    // the next is sent.
    const QByteArray frame = SiteFrames::Message(7, SaleBlock(30), 0);
    TTcpSrvClient* server = nullptr;
    for (TTcpSrvClient* c : host.SiteLink().Clients())
        if (c->Socket()->peerPort() == healthy.socket.localPort())
            server = c;
    ASSERT_NE(server, nullptr);
    healthy.Send(frame.left(2));
    ASSERT_TRUE(WaitUntil([&] { return server->Receive.Taken() == 2; }));
    healthy.Send(frame.mid(2, 10));
    ASSERT_TRUE(WaitUntil([&] { return server->Receive.Taken() == 12; }));
    healthy.Send(frame.mid(12));
    ASSERT_TRUE(WaitUntil([&] { return !sales.empty(); }));
    EXPECT_EQ(sales.back().Block.mid(4, 30), SaleBlock(30));
    EXPECT_EQ(healthy.Receive(23).size(), 23);
}

TEST_F(LinksHostTest, FailureWhileActingOnAFrameKeepsTheStreamInStep)
{
    services.ThrowOn = QStringLiteral("PortMessage");
    RelayDouble relay;
    ASSERT_TRUE(Connect(relay));
    // The failing frame and the next one arrive in one segment.
    relay.Send(SiteFrames::Message(7, QByteArray("D\x05", 2), 0) + SiteFrames::DeviceUp(0x10000u + 7, 0));
    KDMStruct e;
    ASSERT_TRUE(WaitUntil([&] { return host.TillsOnline().Find(7, e); }));
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Exception in ClientDataAvailable: PortMessage failed")));
    EXPECT_EQ(host.SiteLink().Clients().size(), 1);
}

TEST_F(LinksHostTest, NewConnectionFromTheSameAddressSupersedesTheOld)
{
    RelayDouble first;
    ASSERT_TRUE(Connect(first));
    Up(first, 7, 0);
    RelayDouble second;
    ASSERT_TRUE(second.Connect(host.SiteLinkPort()));
    const QStringList log = LogUntil(QStringLiteral("Ethernet offline 127.0.0.1"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Ignoring existing Ethernet connection{TCP} (DUP connection): 127.0.0.1")));
    EXPECT_TRUE(WaitUntil([&] { return first.socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(host.SiteLink().Clients().size(), 1);
    KDMStruct e;
    EXPECT_FALSE(host.TillsOnline().Find(7, e)) << "the old connection's tills went off line with it";
}

TEST_F(LinksHostTest, PublicPeersAreRefused)
{
    host.Peers().SetAllowed(QStringLiteral("10.0.0.0/8"));
    RelayDouble relay;
    relay.socket.connectToHost(QHostAddress::LocalHost, host.SiteLinkPort());
    const QStringList log = LogUntil(QStringLiteral("Connection refused from 127.0.0.1"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Connection refused from 127.0.0.1")));
    EXPECT_TRUE(host.SiteLink().Clients().isEmpty());
}

// ---- Hand-off and dispatcher without sockets ----

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        options.SiteLinkPort = 0;
        options.BindAddress = QHostAddress::LocalHost;
        options.RunProcessThread = false; // records stay queued for the test to look at
        ASSERT_TRUE(host.Start(options));
        link = std::make_shared<TTcpLinkQueues>(TTcpLinkQueues::Link::SiteLink, QStringLiteral("10.0.0.5"));
        host.Sends().AddConnection(link);
        KDMStruct e;
        host.SetTerminalTable(&memory);
        memory.Store(memory.Defaults(7));
        host.TillsOnline().SetOnline(e, 7, 0, false, 0, QStringLiteral("10.0.0.5"), 0);
        TakeLog();
    }

    void Hand(const QByteArray& msg, qint32 till = 7)
    {
        host.ReceiveTerminalMessage(0, till, reinterpret_cast<const quint8*>(msg.constData()), msg.size(), 0,
                                    QStringLiteral("10.0.0.5"), 0);
    }

    QList<std::pair<int, int>> Queued() // (type byte, list it came from by pop order)
    {
        QList<std::pair<int, int>> out;
        ProcessRecord r;
        while (host.ProcessQueue()->Pop(r))
            out << std::make_pair(int(r->Msg[0]), int(r->Word(1)));
        return out;
    }

    TMemoryTerminalTable memory;
    TRecordingServices services;
    TLinksOptions options;
    TLinksHost host;
    TcpLinkHandle link;
};

QByteArray F(quint16 code)
{
    QByteArray m(1, 'F');
    PutU16(m, code);
    return m;
}

TEST_F(HandOffTest, PrioritiesAndKindsServedAtOnce)
{
    host.SetPayments(&services);
    Hand(F(0x4181));
    Hand(F(0xF00D));
    Hand(F(0xF001));
    Hand(F(9500));
    Hand(QByteArray("A", 1));
    EXPECT_EQ(services.Called(QStringLiteral("StartCardThread")).size(), 2);
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(queued[0], std::make_pair(int('F'), 0xF00D)) << "card priority first";
    EXPECT_EQ(queued[1], std::make_pair(int('F'), 0x4181));
    EXPECT_EQ(queued[2].first, 'A');
    EXPECT_EQ(TakeLog().filter(QStringLiteral(" Push CC Msg")).size(), 2);

    // Kind 10 is answered at once with 0x8A at high priority.
    Hand(QByteArray(1, 10));
    TcpRecord r;
    ASSERT_EQ(link->Queues[0]->Pop(r), 21);
    EXPECT_EQ(r->Data[0], 0x8A);
    EXPECT_EQ(r->Priority, 2);
    EXPECT_TRUE(Queued().isEmpty());

    // Port messages go to their owner; without one they are logged, never queued.
    Hand(QByteArray("D\x05", 2));
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("No handler for port message")));
    EXPECT_TRUE(Queued().isEmpty());
}

TEST_F(HandOffTest, KindsServedAtOnceInBothDataModes)
{
    services.RegisterWith(host);
    const auto restore = qScopeGuard([] {
        SystemSettings().DataMode = 0;
        SystemSettings().OutsideStockSwitch = 0;
    });
    struct Case {
        const char* what;
        bool database;
        bool outsideStock;
        QByteArray msg;
        qint32 till; // 7 is on line, 8 is not
        QString call; // the interface call, or empty
        bool queued;
    };
    const QByteArray snapshot("\x01\x08\xFF", 3);
    const Case cases[] = {
        {"file 7/5, outside stock off", false, false, QByteArray("\x07\x05", 2), 7, {}, false},
        {"file 7/5, outside stock on", false, true, QByteArray("\x07\x05", 2), 8, "OutsideStock 8", false},
        {"database 7/10", true, false, QByteArray("\x07\x0A", 2), 7, "RequestUpdates 0", false},
        {"database 7/5 on line", true, false, QByteArray("\x07\x05", 2), 7, "StockRequest 7", false},
        {"database 7/17 off line", true, false, QByteArray("\x07\x11", 2), 8, {}, false},
        {"database 7/9", true, false, QByteArray("\x07\x09", 2), 7, {}, true},
        {"file 8", false, false, QByteArray(1, 8), 7, {}, true},
        {"database 8 on line", true, false, QByteArray(1, 8), 7, "ReportRequest 7", false},
        {"database 8 off line", true, false, QByteArray(1, 8), 8, {}, false},
        {"1 08 FF on line", false, false, snapshot, 7, "SnapshotBlock 7", false},
        {"1 08 FF off line", false, false, snapshot, 8, {}, false},
        {"1 08 00", false, false, QByteArray("\x01\x08\x00", 3), 7, "MemberList 7", false},
        {"'1' 9", false, false, QByteArray("1\x09", 2), 7, "MemberList 7", false},
        {"'1' 10", false, false, QByteArray("1\x0A", 2), 7, {}, false},
        {"1 3 off line", false, false, QByteArray("\x01\x03", 2), 8, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemSettings().DataMode = c.database ? 1 : 0;
        SystemSettings().OutsideStockSwitch = c.outsideStock ? 1 : 0;
        services.Calls.clear();
        Hand(c.msg, c.till);
        EXPECT_EQ(services.Calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(Queued().size(), c.queued ? 1 : 0);
    }

    // File mode 7/10 marks the clerk update pending in the till's record.
    SystemSettings().DataMode = 0;
    Hand(QByteArray("\x07\x0A", 2));
    TTerminalFields seven;
    ASSERT_TRUE(memory.Load(7, seven));
    EXPECT_EQ(seven.Counters[12], 1);
    // Without request services a stock request is logged, not served.
    host.SetRequestServices(nullptr);
    SystemSettings().DataMode = 1;
    TakeLog();
    Hand(QByteArray("\x07\x05", 2));
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("No handler for stock request, Msg Type 7")));
}

TEST_F(HandOffTest, ColdBootAnswerClearsTheCodeResetAndLogsTheFirmware)
{
    TTerminalFields seven = memory.Defaults(7);
    seven.Counters[14] = 1;
    seven.LastSale = 55;
    seven.FirmwareHigh = 9;
    memory.Store(seven);
    Hand(QByteArray("\xA1\x2C\x01", 3)); // 161, firmware low word 300; short: high word 0
    ASSERT_TRUE(memory.Load(7, seven));
    EXPECT_EQ(seven.Counters[14], 0);
    EXPECT_EQ(seven.LastSale, 0);
    EXPECT_EQ(seven.FirmwareLow, 300);
    EXPECT_EQ(seven.FirmwareHigh, 0);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("cold boot 7 (v") + memory.FirmwareText(300, 0) + u')'));
    EXPECT_TRUE(Queued().isEmpty());

    // A till without a record gets the line and no record.
    Hand(QByteArray("\xA1\x2C\x01", 3), 9);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("cold boot 9 (v")));
    TTerminalFields none;
    EXPECT_FALSE(memory.Load(9, none));
}

TEST_F(HandOffTest, SalesOffDropsButStillJournalsAndCounts)
{
    SystemSettings().SalesIntake = 0;
    const auto restore = qScopeGuard([] { SystemSettings().SalesIntake = 1; });
    QByteArray sale(10, '\0');
    sale[0] = 'S';
    Hand(sale);
    EXPECT_TRUE(Queued().isEmpty());
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Push Sale 7")));
    ASSERT_EQ(host.Traffic().Entries().size(), 1u);
    EXPECT_EQ(host.Traffic().Entries()[0].Sales, 1);
}

TEST_F(HandOffTest, OverlongMessagesAreRefusedWhole)
{
    QByteArray big(276, 'x');
    Hand(big);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Message refused, Length 276 (at most 275), Terminal 7")));
    EXPECT_TRUE(Queued().isEmpty());
    QByteArray fits(275, 'x');
    Hand(fits);
    EXPECT_EQ(Queued().size(), 1);
}

TEST_F(HandOffTest, DispatcherTable)
{
    auto run = [&](const QByteArray& msg, qint32 till = 7, const QString& peer = QStringLiteral("10.0.0.5")) {
        Process_Struct r;
        r.Length = msg.size();
        r.TillID = till;
        r.PeerAddr = TPeerAddr(peer);
        std::memcpy(r.Msg, msg.constData(), msg.size());
        const bool result = host.ProcessTillMessage(&r);
        return std::make_pair(result, r);
    };
    // Module report from till 0 over TCP: answered 10,1 and logged with the version.
    QByteArray report(4, '\0');
    report[0] = 9;
    report[1] = 123;
    auto [ok, rec] = run(report, 0);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("online, ECM Vemranet v1.23, IP: 10.0.0.5")));
    TcpRecord out;
    ASSERT_EQ(link->Queues[0]->Pop(out), 22);
    EXPECT_EQ(out->Data[0], 10);
    EXPECT_EQ(out->Data[1], 1);
    run(report, 0, QString());
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("online, ICM Vemranet v1.23")));

    run(QByteArray(1, char(200)));
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Unexpected Msg, Msg Type 200, Length 1, Terminal 7")));

    // Kitchen-monitor sale blocks: count written into Msg[3..4], last when below 28.
    host.SetKitchenMonitor(&services);
    for (int length : {232, 231, 7}) {
        QByteArray block(length, '\0');
        block[0] = '~';
        auto [kmOk, kmRec] = run(block);
        EXPECT_EQ(kmRec.Word(3), (length - 8) / 8);
    }
    EXPECT_EQ(services.KitchenSales, (QList<std::pair<int, bool>>{{28, false}, {27, true}, {0, true}}));

    // Keypad journal: 'Q' reply, then the line in the day's journal; without a journal open
    // the reply has gone but the result says the line was not written.
    EXPECT_FALSE(run(QByteArray("E\x05", 2)).first);
    ASSERT_EQ(link->Queues[0]->Pop(out), 21);
    EXPECT_EQ(out->Data[0], 'Q');
    TempHome home;
    ListStruct locations{10, sizeof(AJLStruct), 0, true};
    AJLHandles journals;
    ASSERT_TRUE(OpenAJLFiles(QTime(12, 0), QDate(2026, 3, 4), journals, QString(), &locations));
    OpenJournals() = journals;
    EXPECT_TRUE(run(QByteArray("E\x05", 2)).first);
    CloseAll12(OpenJournals());
    QFile day(home.File(QStringLiteral("04032026.ajl")));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_EQ(day.readAll(), QByteArray("KP, 7, 5\r\n"));
    ASSERT_EQ(link->Queues[0]->Pop(out), 21);
    EXPECT_EQ(out->Data[0], 'Q');

    // Every message registers its sender first, also an unexpected one.
    KDMStruct e;
    run(QByteArray(1, char(200)), 42);
    EXPECT_TRUE(host.TillsOnline().Find(42, e));
    EXPECT_EQ(e.Ethernet.Host, QStringLiteral("10.0.0.5"));
}

TEST_F(HandOffTest, TerminalCheckAndCounters)
{
    TMemoryTerminalTable* table = &memory;
    // A first report adds the till; type 0 reads as 1; 2005 reporting 5 keeps type 6 semantics.
    quint8 msg[20] = {'R', 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0, 0};
    QString name, locName;
    quint16 loc = 0;
    auto added = host.CheckTerminal(55, msg, name, loc, locName, {.Priority = true});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Type, 1);
    EXPECT_EQ(added->TotalMemory, 0x20);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral(">Terminal #55 \"Terminal 55\" added")));

    TTerminalFields t2005 = table->Defaults(2005);
    t2005.Type = 4;
    table->Store(t2005);
    msg[8] = 5;
    auto kept = host.CheckTerminal(2005, msg, name, loc, locName, {.Priority = true});
    EXPECT_EQ(kept->Type, 4);
    TTerminalFields t2020 = table->Defaults(2020);
    table->Store(t2020);
    EXPECT_EQ(host.CheckTerminal(2020, msg, name, loc, locName, {.Priority = true})->Type, 5);

    // Firmware mismatch warns for keypad types only, and not when nothing was stored.
    TTerminalFields fw = table->Defaults(60);
    fw.FirmwareLow = 0x11;
    table->Store(fw);
    msg[8] = 1;
    host.CheckTerminal(60, msg, name, loc, locName, {.Priority = true});
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Warning: Terminal 60 Firmware mismatch!")));
    host.CheckTerminal(60, msg, name, loc, locName, {.Priority = true});
    EXPECT_FALSE(LogHas(TakeLog(), QStringLiteral("Firmware mismatch")));

    // Type 12 with more available than total memory: logged, nothing reset.
    TTerminalFields corlund = table->Defaults(61);
    corlund.Type = 12;
    corlund.Name = QStringLiteral("Pos61");
    table->Store(corlund);
    quint8 boot[20] = {'U', 0, 0, 0x20, 0x4E, 0x30, 0x75, 0, 12};
    host.CheckTerminal(61, boot, name, loc, locName, {.ResetFlags = true, .ClearCounter23 = true, .Priority = true});
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Corlund requires code upgrade!, Pos61")));
    table->Load(61, corlund);
    EXPECT_EQ(corlund.Counters[0], 0);

    // SyncUpdateFlags: {3: 4, 14: 1, 1: 7} -> 3 at 1 with a line, 14 at 0, 1 stays.
    TTerminalFields s = table->Defaults(62);
    s.Counters[3] = 4;
    s.Counters[14] = 1;
    s.Counters[1] = 7;
    EXPECT_TRUE(host.SyncUpdateFlags(&s));
    EXPECT_EQ(s.Counters[3], 1);
    EXPECT_EQ(s.Counters[14], 0);
    EXPECT_EQ(s.Counters[1], 7);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Synch Update Flag 3 - Count 4, Terminal 62")));
    EXPECT_FALSE(host.SyncUpdateFlags(nullptr));

    // ResetTillFlags keeps 1, 14 and 16.
    s.Counters[16] = 3;
    s.Counters[23] = 1;
    host.ResetTillFlags(s);
    EXPECT_EQ(s.Counters[1], 7);
    EXPECT_EQ(s.Counters[16], 3);
    EXPECT_EQ(s.Counters[23], 0);
    EXPECT_EQ(s.Counters[21], 1);
    EXPECT_EQ(s.Counters[15], 1);
}

TEST_F(HandOffTest, DeviceUpOfAnUnknownTillQueuesInfoAndVersionRequests)
{
    host.DeviceUp(0, 0, 0, QStringLiteral("10.0.0.5"), 0);
    EXPECT_EQ(link->QueuedCount(), 0) << "device 0 is ignored";
    host.DeviceUp(0, 77, 3, QStringLiteral("10.0.0.5"), 0);
    TTerminalFields r;
    EXPECT_FALSE(host.Terminals()->Load(77, r)) << "no record is created";
    TcpRecord a, b;
    ASSERT_GT(link->Queues[3]->Pop(a), 0);
    ASSERT_GT(link->Queues[3]->Pop(b), 0);
    EXPECT_EQ(qint32{a->Type}, 19);
    EXPECT_EQ(a->Data[0], 82);
    EXPECT_EQ(qint32{b->Type}, 0);
    EXPECT_EQ(b->Data[0], 'R');
    host.DeviceDown(77);
    KDMStruct e;
    EXPECT_FALSE(host.TillsOnline().Find(77, e));
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("Device Down 77")));
}

TEST_F(HandOffTest, BootReports)
{
    TMemoryTerminalTable* table = &memory;
    services.RegisterWith(host);
    auto km = [&] { return services.Called(QStringLiteral("KMTillNotify")); };
    auto downloads = [&] { return services.Called(QStringLiteral("StartCodeDownload")); };
    auto boot = [&](quint8 type, qint32 till, int length, quint8 tillType = 1) {
        Process_Struct r;
        r.Length = length;
        r.TillID = till;
        r.Msg[0] = type;
        r.Msg[1] = 0x2C;
        r.Msg[2] = 0x01;
        r.Msg[8] = tillType;
        r.Msg[9] = 0x77; // past the report when the length is short
        r.Msg[15] = 0x55;
        host.ProcessTillMessage(&r);
        return r;
    };

    // A 10-byte report reads its high word and bytes 11-18 as 0.
    Process_Struct r = boot('R', 7, 10);
    EXPECT_EQ(r.Word(9), 0);
    EXPECT_EQ(r.Msg[15], 0);
    EXPECT_FALSE(LogHas(TakeLog(), QStringLiteral("power up")));

    boot('T', 7, 12);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("power up Terminal 7 (v")));

    // 192 of a type-14 till with no pending code: the kitchen monitor is told (and the banquet library).
    TTerminalFields t14 = table->Defaults(8);
    t14.Type = 14;
    table->Store(t14);
    boot(192, 8, 12, 14);
    EXPECT_EQ(km(), QStringList{QStringLiteral("KMTillNotify 8")});
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("cold boot 8 (v")));
    // With a pending code id the kitchen monitor is not told.
    table->Load(8, t14);
    t14.PendingCodeID = 12;
    table->Store(t14);
    boot(192, 8, 12, 14);
    EXPECT_EQ(km().size(), 1);

    // 'U' of a till on line with a pending code: the download starts, nothing is marked pending.
    TTerminalFields u = table->Defaults(7);
    u.PendingCodeID = 33;
    table->Store(u);
    boot('U', 7, 12);
    EXPECT_EQ(downloads(), QStringList{QStringLiteral("StartCodeDownload 7")});
    table->Load(7, u);
    EXPECT_EQ(u.Counters[0], 0);
    EXPECT_EQ(u.PendingCodeID, 0);
    // Without a code download waiting, a cold boot marks every kind pending.
    boot('U', 7, 12);
    EXPECT_EQ(downloads().size(), 1);
    table->Load(7, u);
    EXPECT_EQ(u.Counters[0], 1);
    EXPECT_EQ(u.Counters[21], 1);
}

// Database mode: a report writes only what differs from the till's object, and a cold boot
// with library notices reads the terminal's record from the database first.
TEST_F(HandOffTest, DatabaseModeReportsCompareWithTheTillObjectAndBootsReloadTheRecord)
{
    struct DatabaseTable : TMemoryTerminalTable {
        bool ReloadFromDatabase(quint16 tillNum, TTerminalFields& record) override
        {
            const bool stored = Load(tillNum, record);
            if (!stored)
                record = Defaults(tillNum);
            record.Name = QStringLiteral("From database");
            if (stored)
                Store(record);
            return true;
        }
        bool TillFacts(quint16 tillNum, quint32& version, int& terminalType) override
        {
            if (tillNum != 7)
                return false;
            version = 0x7012C;
            terminalType = 1;
            return true;
        }
    } table;
    table.Store(table.Defaults(7));
    host.SetTerminalTable(&table);
    services.RegisterWith(host);
    TempHome home;
    ASSERT_TRUE(QFile::copy(QStringLiteral(BV_CORE_MODULE), home.File(QStringLiteral("Sarnveld.so"))));
    qputenv("BV_MODULE_LOG", home.File(QStringLiteral("module.log")).toLocal8Bit());
    SystemSettings().DataMode = 1;
    const auto restore = qScopeGuard([] {
        SystemSettings().DataMode = 0;
        ResetModuleBindings();
        UnloadAllLibraries();
        qunsetenv("BV_MODULE_LOG");
    });
    auto report = [&](quint8 kind, qint32 till, quint8 type, quint8 high) {
        Process_Struct r;
        r.Length = 12;
        r.TillID = till;
        r.Msg[0] = kind;
        r.Msg[1] = 0x2C;
        r.Msg[2] = 0x01;
        r.Msg[8] = type;
        r.Msg[9] = high;
        host.ProcessTillMessage(&r);
    };
    auto events = [&] {
        QFile f(home.File(QStringLiteral("module.log")));
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.contains("TillInformationSet"))
                    out << QString::fromUtf8(line.left(line.lastIndexOf(' ')));
        f.remove();
        return out;
    };

    report('R', 7, 1, 0x07); // the object's own version and type
    EXPECT_EQ(events(), QStringList{QStringLiteral("Sarnveld.so TillInformationSet 7 [,,0,0,,,,]")});
    report('R', 7, 3, 0x08); // both differ
    EXPECT_EQ(events(), QStringList{QStringLiteral("Sarnveld.so TillInformationSet 7 [524588,3,0,0,,,,]")});

    // 192 of a known terminal: the record is read again; of one the table lacks: a scratch record from the database.
    report(192, 7, 3, 0x08);
    TTerminalFields seven;
    ASSERT_TRUE(table.Load(7, seven));
    EXPECT_EQ(seven.Name, QStringLiteral("From database"));
    EXPECT_EQ(services.Called(QStringLiteral("KMTillNotify")), QStringList{QStringLiteral("KMTillNotify 7")});
    report(192, 9, 3, 0x08);
    EXPECT_EQ(services.Called(QStringLiteral("KMTillNotify")).size(), 2);
}

TEST_F(HandOffTest, DeliveryReportEdges)
{
    TMemoryTerminalTable* table = &memory;
    TTerminalFields t = table->Defaults(7);
    t.Name = QStringLiteral("Bar");
    t.Counters[1] = 1;
    t.Counters[13] = 1;
    t.Counters[9] = 2;
    t.Counters[21] = 2;
    t.PendingLists[plProducts][1] = 55;
    t.PendingCodeID = 9;
    table->Store(t);
    TakeLog();

    host.MessageSendFailed(1, 10000, 0, 1, 7, 7, QString());
    QStringList log = TakeLog();
    EXPECT_TRUE(LogHas(log, QStringLiteral("Error #7-Sale(s) active in terminal, Terminal:Bar(#7) Type:#1-Code upgrade")));
    EXPECT_TRUE(LogHas(log, QStringLiteral("ERROR: No Code upgrade to Bar(#7)")));
    table->Load(7, t);
    EXPECT_EQ(t.Counters[14], 0) << "reason 7 does not ask for a code reset";
    EXPECT_EQ(t.Counters[1], 0);
    EXPECT_EQ(t.PendingCodeID, 0);

    host.MessageSent(1, 499, 0, 13, 7, 0, 0);
    EXPECT_TRUE(LogHas(TakeLog(), QStringLiteral("PLC(plv  Open) to Bar(#7)")));
    host.MessageSent(1, 0, 0, 13, 7, 0, 0);
    EXPECT_TRUE(TakeLog().filter(QStringLiteral("PLC")).isEmpty());
    table->Load(7, t);
    EXPECT_EQ(t.Counters[13], 1) << "a counter of exactly 1 stays";

    host.MessageSent(1, 0, 0, 9, 7, 0, 0);
    log = TakeLog();
    EXPECT_TRUE(LogHas(log, QStringLiteral("PLU update to Bar(#7)")));
    EXPECT_TRUE(LogHas(log, QStringLiteral("Reset all_f flag in PLU, Terminal 7")));
    table->Load(7, t);
    EXPECT_EQ(t.Counters[9], 0);
    EXPECT_EQ(t.Counters[21], 0);
    EXPECT_EQ(t.PendingLists[plProducts][1], 0);

    // Kinds 14 and 15 and replies change nothing.
    const int stores = table->Stores;
    host.MessageSent(1, 0, 0, 14, 7, 0, 0);
    host.MessageSent(1, 0, 0, 19, 7, 0, 0);
    host.MessageSendFailed(1, 0, 0, 19, 7, 4, QString());
    EXPECT_EQ(table->Stores, stores);
    EXPECT_TRUE(TakeLog().isEmpty());
}
