// Ethernet terminal link over loopback: simulated modules send a till message, the
// server answers each with a message that waits for the module's acknowledgement.
// Reports round trips per second and the round-trip latency (message out to answer in)
// with 1, 10 and 50 modules.

#include "core/list_struct.h"
#include "core/till_map.h"
#include "ecm_sim_module.h"
#include "links/ecm_record.h"
#include "links/ecm_server.h"
#include "links/send_queue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using bv::sim::EcmSimModule;
using bv::sim::SpinUntil;

void BM_EthernetRoundTrip(benchmark::State& state)
{
    const int modules = int(state.range(0));
    bv::TSendQueue sends;
    sends.SetEthernetSlot(0);
    bv::ListStruct ecms(1000, sizeof(bv::ECMStruct), 0, false, bv::ListKey{0, 4});
    bv::ListStruct* ecmsLive = &ecms;
    bv::TEthernetModuleTable table(&ecmsLive);
    bv::TEcmServer server(sends, table);
    server.Settings.MaxConnections = 1000;
    server.Hooks.ReceiveTerminalMessage = [&](int, qint32 till, const QByteArray& msg, quint8, const QString& peer,
                                              qint32) {
        bv::KDMStruct entry;
        entry.TillNum = quint16(till);
        entry.Ethernet.Host = peer;
        entry.Ethernet.Port = 1;
        const quint8 answer[2] = {80, quint8(msg[1])};
        sends.PushMsgToQueue(6, 0, 0, quint16(till), 2, answer, &entry, 0, 1);
    };
    server.Listen(0, QHostAddress::LocalHost);

    std::vector<std::unique_ptr<EcmSimModule>> sims;
    std::vector<qint64> sentAt(modules), latencies;
    std::vector<int> answered(modules);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < modules; ++i) {
        auto m = std::make_unique<EcmSimModule>(quint32(1000 + i), server.Settings,
                                                QHostAddress(QStringLiteral("127.0.3.%1").arg(i + 1)));
        if (!m->Connect(server.ListeningPort())) {
            state.SkipWithError("module cannot connect");
            return;
        }
        m->Register();
        if (!SpinUntil([&] { return !m->Frames.isEmpty(); }, 3000)) {
            state.SkipWithError("module not accepted");
            return;
        }
        m->DeviceUp(1);
        m->OnFrame = [&, i](const bv::sim::SimFrame& f) {
            if (f.TillID == 0)
                return;
            latencies.push_back(clock.nsecsElapsed() - sentAt[i]);
            ++answered[i];
        };
        sims.push_back(std::move(m));
    }

    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < modules; ++i) {
            sentAt[i] = clock.nsecsElapsed();
            sims[i]->SendMessage(1, QByteArray::fromRawData("S\x01", 2));
        }
        if (!SpinUntil([&] { return std::all_of(answered.begin(), answered.end(), [&](int a) { return a >= round; }); },
                       10000)) {
            state.SkipWithError("answers missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * modules);
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_us"] = double(latencies[latencies.size() / 2]) / 1000.0;
        state.counters["p99_us"] = double(latencies[latencies.size() * 99 / 100]) / 1000.0;
    }
}
BENCHMARK(BM_EthernetRoundTrip)->Arg(1)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
