// load_driver: many simulated tills against a running server on this machine.
// Usage: load_driver <module port> [modules] [tills per module] [seconds] [sale interval ms] [first till]
// The server's terminal table must hold the tills (numbered from the first till, module by
// module). Prints sales acknowledged per second and the reply latencies.

#include "load_driver.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        out << "usage: load_driver <module port> [modules] [tills per module] [seconds] [sale interval ms] [first till]\n";
        return 2;
    }
    const auto arg = [&](int i, int fallback) { return args.size() > i ? args[i].toInt() : fallback; };
    bv::sim::LoadOptions options;
    options.Modules = arg(2, options.Modules);
    options.TillsPerModule = arg(3, options.TillsPerModule);
    const int seconds = arg(4, 60);
    options.SaleIntervalMs = arg(5, options.SaleIntervalMs);
    options.FirstTill = quint16(arg(6, options.FirstTill));
    bv::sim::LoadDriver driver(options);
    if (!driver.Connect(quint16(args[1].toUInt()))) {
        out << "cannot connect every module\n";
        return 1;
    }
    const bv::sim::LoadFigures f = driver.Run(seconds * 1000);
    driver.ClearAll();
    out << "sales acknowledged " << f.SalesAcknowledged << " in " << f.Seconds << " s: " << f.SalesPerSecond()
        << "/s; replies " << f.Replies << ", wrong " << f.WrongReplies << "; latency p50 " << f.P50Ms << " ms, p99 "
        << f.P99Ms << " ms, max " << f.MaxMs << " ms\n";
    out.flush();
    return f.WrongReplies == 0 && !driver.AnyBusy() ? 0 : 1;
}
