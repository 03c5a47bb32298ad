// Site link: sending from eight worker threads while connections come and go, and the
// round trip of a sale block to its acknowledgement over loopback against a bare echo of
// the same bytes. The round trip includes the process-queue worker's idle pickup (a
// 100 ms sleep and a 10 ms wait when the queue was empty) and the drain tick.

#include "core/activity_log.h"
#include "links/links_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

bool Pump(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        bv::ServeMainThreadCalls();
        if (t.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

QByteArray SaleFrame()
{
    QByteArray msg(40, '\0');
    msg[0] = 'S';
    msg[1] = 1;
    QByteArray frame(1, 6);
    frame.append(char(msg.size())).append(char(0));
    frame.append("\x07\x00\x00\x00", 4).append(msg).append(char(0)).append(char(0));
    return frame;
}

// PushMsgToQueue from 8 threads while the main thread adds and drops site-link connections.
void BM_PushMsgToQueue8Threads(benchmark::State& state)
{
    bv::TSendQueue sends;
    sends.SetEthernetSlot(0);
    bv::SetSendQueue(&sends);
    auto keep = std::make_shared<bv::TTcpLinkQueues>(bv::TTcpLinkQueues::Link::SiteLink, QStringLiteral("10.0.0.1"));
    sends.AddConnection(keep);
    std::atomic<bool> stop{false};
    std::atomic<long> pushed{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&, t] {
            bv::KDMStruct e;
            e.TillNum = static_cast<quint16>(t + 1);
            e.Ethernet.Host = QStringLiteral("10.0.0.1");
            e.Ethernet.Port = static_cast<quint16>(t);
            const quint8 data[16] = {81};
            while (!stop) {
                bv::PushMsgToQueue(bv::SendType::Reply, 0, 0, e.TillNum, 16, data, &e, 0, 1);
                ++pushed;
            }
        });
    long before = pushed.load();
    for (auto _ : state) {
        auto link = std::make_shared<bv::TTcpLinkQueues>(bv::TTcpLinkQueues::Link::SiteLink, QStringLiteral("10.0.0.1"));
        sends.AddConnection(link);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        sends.RemoveConnection(link);
        for (auto& q : keep->Queues)
            q->Clear();
    }
    const long total = pushed.load() - before;
    stop = true;
    for (auto& t : senders)
        t.join();
    state.counters["pushes"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    bv::SetSendQueue(nullptr);
    bv::ActivityWindowQueue().TakeAll();
}
BENCHMARK(BM_PushMsgToQueue8Threads)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SiteLinkRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
    // Sale intake that acknowledges every block at once.
    struct AckingIntake : bv::ISaleIntake {
        bool HandleSaleBlock(const bv::Process_Struct& m, const bv::TSaleSender& sender) override
        {
            const quint8 ack[3] = {bv::ReplyByte::Ack, m.Msg[1], m.Msg[2]};
            return bv::SendReply(sender.TerminalID, sender.Route, ack, 3);
        }
        bool RecoverLostSale(const bv::TSaleSender&) override { return true; }
    } intake;
    bv::TLinksHost host;
    host.SetSaleIntake(&intake);
    bv::TLinksOptions o;
    o.SiteLinkPort = 0;
    o.BindAddress = QHostAddress::LocalHost;
    o.Timer2Interval = static_cast<int>(state.range(0));
    host.Start(o);
    QTcpSocket relay;
    relay.connectToHost(QHostAddress::LocalHost, host.SiteLinkPort());
    Pump([&] { return relay.state() == QAbstractSocket::ConnectedState; });
    relay.write(QByteArray("\x04\x07\x00\x01\x00\x00", 6)); // till 7 up on slot 0
    bv::KDMStruct e;
    Pump([&] { return host.TillsOnline().Find(7, e); });
    const QByteArray frame = SaleFrame();
    for (auto _ : state) {
        relay.write(frame);
        QByteArray got;
        if (!Pump([&] {
                got += relay.readAll();
                return got.size() >= 23;
            })) {
            state.SkipWithError("no acknowledgement");
            break;
        }
        bv::ActivityWindowQueue().TakeAll();
    }
}
BENCHMARK(BM_SiteLinkRoundTrip)->Arg(500)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareLoopbackEcho(benchmark::State& state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] { peer->write(peer->readAll()); });
    });
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    Pump([&] { return client.state() == QAbstractSocket::ConnectedState && peer; });
    const QByteArray frame = SaleFrame();
    for (auto _ : state) {
        client.write(frame);
        QByteArray got;
        Pump([&] {
            got += client.readAll();
            return got.size() >= frame.size();
        });
    }
}
BENCHMARK(BM_BareLoopbackEcho)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
