// The open-table store under load, end to end: the real program (file mode, and database
// mode on SQLite), 50 simulated tills on site-link relays at once, each parking a tab of 30
// or 300 items packet by packet, listing the host's tables and recalling its tab packet by
// packet. Beside them one more till polls every 20 ms; its round trip is the main thread's
// responsiveness in the same run, and its longest round trip bounds the main thread's
// longest pause. Reports p50/p99/max of each kind of exchange and its ratio to the poll.

#include "core/settings_record.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "site_relay_sim.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kTills = 50;
constexpr quint16 kFirstTill = 100;
constexpr quint16 kPoller = 99;

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// One till's walk: park (packets of 28 entries, then the rest), list, recall with acks.
struct TillRun {
    quint16 Till = 0;
    int Items = 0;
    int Parked = 0;  // entries sent
    int Packet = 0;
    enum { Park, List, Recall, Done } Phase = Park;
    QElapsedTimer Clock;
};

QByteArray NextPacket(TillRun& r)
{
    const int n = std::min(28, r.Items - r.Parked);
    QByteArray m = B({0, 5, 0, 110, r.Till & 0xFF, r.Till >> 8, n, ++r.Packet & 0xFF});
    for (int i = 0; i < n; ++i)
        m += B({(r.Parked + i + 1) & 0xFF, ((r.Parked + i + 1) >> 8) & 0x3F, 1, 0, 100, 0, 0, 0});
    r.Parked += n;
    return m;
}

void TableStoreLoad(benchmark::State& state)
{
    const bool database = state.range(0) == 1;
    const int items = int(state.range(1));
    QList<quint16> numbers{kPoller};
    for (int i = 0; i < kTills; ++i)
        numbers << quint16(kFirstTill + i);
    bv::test::SaleSite site(numbers);
    if (database)
        site.WriteSettings([](bv::SystemSettingsStruct& s) { s.DataMode = 1; });
    if (!site.Start()) {
        fprintf(stderr, "%s\n", qPrintable(site.Output()));
        state.SkipWithError("the program did not start");
        return;
    }
    bv::sim::SiteRelaySim relay;
    if (!relay.Connect(site.sitePort)) {
        state.SkipWithError("the relay cannot connect");
        return;
    }
    relay.DeviceUp(kPoller, 0);
    std::map<quint16, TillRun> runs;
    for (int i = 0; i < kTills; ++i) {
        const quint16 till = quint16(kFirstTill + i);
        relay.DeviceUp(till, quint8(1 + i % 8));
        runs[till] = TillRun{till, items};
    }
    std::vector<double> packet, list, recall, poll;
    QElapsedTimer pollClock;
    bool pollOut = false;
    int done = 0;
    relay.OnFrame = [&](const bv::sim::SimFrame& f) {
        const quint16 till = quint16(f.TillID);
        if (till == kPoller) {
            if (f.Payload == B({0x8A}) && pollOut) {
                poll.push_back(double(pollClock.nsecsElapsed()) / 1e6);
                pollOut = false;
            }
            return;
        }
        auto it = runs.find(till);
        if (it == runs.end() || f.Payload.size() < 4 || f.Payload[0] != 0)
            return;
        TillRun& r = it->second;
        const double ms = double(r.Clock.nsecsElapsed()) / 1e6;
        const quint8 code = quint8(f.Payload[3]);
        if (r.Phase == TillRun::Park && code == 62) {
            packet.push_back(ms);
            r.Clock.start();
            if (r.Parked < r.Items) {
                relay.SendMessage(till, NextPacket(r));
            } else {
                r.Phase = TillRun::List;
                relay.SendMessage(till, B({0, 5, 0, 53, 0, 0, 1, 0, 0, 0, 9, 0}));
            }
        } else if (r.Phase == TillRun::List && code == 53) {
            list.push_back(ms);
            r.Phase = TillRun::Recall;
            r.Clock.start();
            relay.SendMessage(till, B({0, 5, 0, 111, till & 0xFF, till >> 8, 0, 0}));
        } else if (r.Phase == TillRun::Recall && code == 110) {
            recall.push_back(ms);
            const int entries = (int(f.Payload.size()) - 8) / 8;
            r.Clock.start();
            relay.SendMessage(till, B({0, 5, 0, 62, till & 0xFF, till >> 8, 0, quint8(f.Payload[7])}));
            if (entries < 28) {
                r.Phase = TillRun::Done;
                ++done;
            }
        }
    };
    for (auto _ : state) {
        for (auto& [till, r] : runs) {
            r.Clock.start();
            relay.SendMessage(till, NextPacket(r));
        }
        QElapsedTimer total, sincePoll;
        total.start();
        sincePoll.start();
        while (done < kTills && total.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!pollOut && sincePoll.elapsed() >= 20) {
                pollOut = true;
                pollClock.start();
                sincePoll.start();
                relay.SendMessage(kPoller, B({10}));
            }
        }
        state.SetIterationTime(double(total.elapsed()) / 1000.0);
    }
    if (done < kTills) {
        fprintf(stderr, "%s\n", qPrintable(site.Output()));
        state.SkipWithError("not every till finished");
        return;
    }
    const double pollP50 = Percentile(poll, 0.5);
    const auto report = [&](const char* name, const std::vector<double>& v) {
        state.counters[std::string(name) + "_p50_ms"] = Percentile(v, 0.5);
        state.counters[std::string(name) + "_p99_ms"] = Percentile(v, 0.99);
        state.counters[std::string(name) + "_max_ms"] = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        state.counters[std::string(name) + "_to_poll"] = pollP50 > 0 ? Percentile(v, 0.5) / pollP50 : 0;
    };
    report("packet", packet);
    report("list", list);
    report("recall", recall);
    state.counters["poll_p50_ms"] = pollP50;
    state.counters["poll_max_ms"] = poll.empty() ? 0 : *std::max_element(poll.begin(), poll.end());
    state.counters["polls"] = double(poll.size());
}

} // namespace

BENCHMARK(TableStoreLoad)
    ->ArgsProduct({{0, 1}, {30, 300}})
    ->ArgNames({"database", "items"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
