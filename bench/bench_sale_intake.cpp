// Sale intake over the Ethernet module link on loopback: 1, 10 and 50 simulated tills
// each send two-block sales (35 entries), clear their buffer once the sale is
// acknowledged and begin the next. Reports sales stored and acknowledged per second and
// the acknowledgement latency of a block (sent to its 'Q' or 'A'), p50 and p99. Beside
// it, in the same program folder: the rate of a bare append + fdatasync of the same
// bytes per sale (the sale's blocks and its day sale file entries), and the ratio.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "intake/sale_intake.h"
#include "links/ecm_record.h"
#include "links/ecm_server.h"
#include "links/send_queue.h"
#include "platform/program_folder.h"
#include "sale_till.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using bv::sim::EcmSimModule;
using bv::sim::SimSaleTill;
using bv::sim::SpinUntil;

const QDateTime kSaleTime(QDate(2024, 3, 10), QTime(9, 5, 0));
constexpr int kLines = 34; // 35 entries with the date: blocks of 31 and 4

// Sales per second of appending the bytes a sale leaves on disk (two buffer blocks and
// 38 day sale file entries) with one fdatasync each.
double BareAppendSyncRate()
{
    const QString path = bv::ProgramFile(QStringLiteral("bare.bin"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    const QByteArray bytes(2 * bv::kSaleBlockSize + 38 * 8, 'x');
    constexpr int kSales = 300;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kSales; ++i) {
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(fd) != 0)
            break;
    }
    const double rate = kSales / (double(clock.nsecsElapsed()) / 1e9);
    ::close(fd);
    QFile::remove(path);
    return rate;
}

void BM_SaleIntake(benchmark::State& state)
{
    const int tills = int(state.range(0));
    delete bv::Tables().Terminals;
    bv::Tables().Terminals = new bv::ListStruct(2000, sizeof(bv::TillStruct), 0, false, bv::ListKey{0, 2});
    for (int i = 1; i <= tills; ++i) {
        bv::TillStruct till{};
        till.Number = quint16(i);
        till.LocationID = 3;
        bv::Tables().Terminals->AddRecord(&till);
    }

    bv::TSendQueue sends;
    sends.SetEthernetSlot(0);
    bv::SetSendQueue(&sends);
    bv::ListStruct ecms(1000, sizeof(bv::ECMStruct), 0, false, bv::ListKey{0, 4});
    bv::ListStruct* ecmsLive = &ecms;
    bv::TEthernetModuleTable table(&ecmsLive);
    bv::TEcmServer server(sends, table);
    server.Settings.MaxConnections = 1000;
    bv::TSaleIntake intake;
    server.Hooks.ReceiveTerminalMessage = [&](int, qint32 till, const QByteArray& msg, quint8, const QString& peer,
                                              qint32) {
        bv::TSaleSender sender;
        sender.TerminalID = quint16(till);
        sender.TerminalName = QStringLiteral("Till");
        sender.LocationID = 3;
        sender.LocationName = QStringLiteral("Main");
        sender.Route.TillNum = quint16(till);
        sender.Route.Ethernet.Host = peer;
        sender.Route.Ethernet.Port = 1;
        if (msg.startsWith('h')) {
            intake.RecoverLostSale(sender);
            return;
        }
        bv::Process_Struct p;
        p.TillID = till;
        p.Length = int(msg.size());
        std::memcpy(p.Msg, msg.constData(), size_t(qMin<int>(int(msg.size()), bv::kProcessMsgSize)));
        intake.HandleSaleBlock(p, sender);
    };
    server.Listen(0, QHostAddress::LocalHost);

    std::vector<std::unique_ptr<EcmSimModule>> modules;
    std::vector<std::unique_ptr<SimSaleTill>> sims;
    std::vector<quint16> nextSale(size_t(tills), 0);
    std::vector<qint64> sentAt(static_cast<size_t>(tills));
    std::vector<qint64> latencies;
    QElapsedTimer clock;
    clock.start();
    const auto send = [&](int i) {
        sentAt[size_t(i)] = clock.nsecsElapsed();
        sims[size_t(i)]->Send(++nextSale[size_t(i)], bv::sim::SaleEntries(kLines, quint32(i), kSaleTime));
    };
    for (int i = 0; i < tills; ++i) {
        auto m = std::make_unique<EcmSimModule>(quint32(5000 + i), server.Settings,
                                                QHostAddress(QStringLiteral("127.0.5.%1").arg(i + 1)));
        if (!m->Connect(server.ListeningPort())) {
            state.SkipWithError("module cannot connect");
            return;
        }
        m->Register();
        if (!SpinUntil([&] { return !m->Frames.isEmpty(); }, 3000)) {
            state.SkipWithError("module not accepted");
            return;
        }
        m->DeviceUp(quint32(i + 1));
        auto t = std::make_unique<SimSaleTill>(*m, quint16(i + 1));
        t->ResendMs = 30000;
        // Each acknowledgement ends one block's wait; the next block leaves at once.
        t->OnAck = [&, i](const QByteArray&) {
            const qint64 now = clock.nsecsElapsed();
            latencies.push_back(now - sentAt[size_t(i)]);
            sentAt[size_t(i)] = now;
        };
        modules.push_back(std::move(m));
        sims.push_back(std::move(t));
    }

    std::vector<int> done(size_t(tills), 0);
    for (int i = 0; i < tills; ++i) {
        sims[size_t(i)]->OnAcknowledged = [&, i](quint16) {
            ++done[size_t(i)];
            sims[size_t(i)]->Clear();
        };
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < tills; ++i)
            send(i);
        if (!SpinUntil([&] { return std::all_of(done.begin(), done.end(), [&](int d) { return d >= round; }); },
                       30000)) {
            state.SkipWithError("acknowledgements missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * tills);
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["ack_p50_us"] = double(latencies[latencies.size() / 2]) / 1000.0;
        state.counters["ack_p99_us"] = double(latencies[latencies.size() * 99 / 100]) / 1000.0;
    }
    const double bare = BareAppendSyncRate();
    state.counters["bare_sales_per_s"] = bare;
    state.counters["sales_per_s"] = benchmark::Counter(double(state.iterations() * tills), benchmark::Counter::kIsRate);
    bv::SetSendQueue(nullptr);
    delete bv::Tables().Terminals;
    bv::Tables().Terminals = nullptr;
}
BENCHMARK(BM_SaleIntake)->Arg(1)->Arg(10)->Arg(50)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
