// The approval program's stage under 30 simultaneous card requests, the stand-in program
// (tools/approval_sim) answering at once: the time from the start of the requests to the last
// reply (request file, program start and wait, answer, reply on the main thread, trace),
// against 30 bare starts of the same program in the same run (started together, waited for).
// Reports both and their ratio.

#include "core/settings_record.h"
#include "payments/card_providers.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

using namespace bv;

namespace {

constexpr int kRequests = 30;
using Clock = std::chrono::steady_clock;
std::atomic<int> replies{0};

bool Count(qint32, qint32, qint32, quint16, int, const quint8*, const KDMStruct*, qint32, qint32, quint16)
{
    ++replies;
    return true;
}

void BM_ApprovalProgramRequests(benchmark::State& state)
{
    QTemporaryDir home, sim;
    qputenv("BRENVAULT_HOME", home.path().toLocal8Bit());
    qputenv("APPROVAL_SIM_DIR", sim.path().toLocal8Bit());
    TCardProviders providers;
    Services().Provide<IPaymentStages>(&providers);
    double requestsMs = 0, bareMs = 0;
    quint16 ref = 1;
    for (auto _ : state) {
        QDir(sim.filePath(QStringLiteral("requests"))).removeRecursively();
        replies = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kRequests; ++i, ++ref) {
            Thread_Struct p;
            p.Terminal.TillNum = 7;
            p.TillNumber = 7;
            p.VerificationProgramPath = QStringLiteral(BV_APPROVAL_SIM);
            p.Request.SetWord(0, 0xF005);
            p.Request.SetWord(2, ref);
            p.Request.SetLong(12, 500);
            p.Request.SetText(20, 100, ";4761739001010010=30121011234567890?");
            auto* t = new fTrans_Thread_Call(p, &Count, nullptr, nullptr, QString(), 0, 3000, 0, 0);
            t->Start();
        }
        while (replies < kRequests)
            ServeMainThreadCalls();
        requestsMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        while (fTrans_Thread_Call::LiveCount() > 0)
            ServeMainThreadCalls();

        QDir(sim.filePath(QStringLiteral("requests"))).removeRecursively();
        const auto bare = Clock::now();
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int i = 0; i < kRequests; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(BV_APPROVAL_SIM),
                     {QStringLiteral("-i") + home.filePath(QStringLiteral("none.in")),
                      QStringLiteral("-o") + sim.filePath(QStringLiteral("bare%1.out").arg(i))});
            programs.push_back(std::move(p));
        }
        for (auto& p : programs)
            p->waitForFinished(30000);
        bareMs += std::chrono::duration<double, std::milli>(Clock::now() - bare).count();
    }
    Services().Provide<IPaymentStages>(nullptr);
    qunsetenv("APPROVAL_SIM_DIR");
    qunsetenv("BRENVAULT_HOME");
    state.counters["requests_to_last_reply_ms"] = requestsMs / double(state.iterations());
    state.counters["bare_starts_ms"] = bareMs / double(state.iterations());
    state.counters["ratio"] = requestsMs / bareMs;
}
BENCHMARK(BM_ApprovalProgramRequests)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
