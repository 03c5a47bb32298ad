// load_driver: many simulated tills against a running server on this machine.
// Usage: load_driver [options] <module port> [modules] [tills per module] [seconds] [sale interval ms] [first till]
// The server's terminal table must hold the tills (numbered from the first till, module by
// module, then relay by relay). Prints sales acknowledged per second and the reply
// latencies, of every till and of each kind.

#include "load_driver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

void Print(QTextStream& out, const char* what, const bv::sim::LoadFigures& f)
{
    out << what << ": sales acknowledged " << f.SalesAcknowledged << " in " << f.Seconds << " s: "
        << f.SalesPerSecond() << "/s; replies " << f.Replies << ", wrong " << f.WrongReplies << "; latency p50 "
        << f.P50Ms << " ms, p99 " << f.P99Ms << " ms, max " << f.MaxMs << " ms\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Many simulated tills over Ethernet modules and site-link relays."));
    parser.addHelpOption();
    const QCommandLineOption relaysOption(QStringLiteral("relays"), QStringLiteral("Site-link relays (default 0)."),
                                          QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption perRelayOption(QStringLiteral("tills-per-relay"),
                                            QStringLiteral("Tills behind each relay (default 10)."), QStringLiteral("n"),
                                            QStringLiteral("10"));
    const QCommandLineOption sitePortOption(QStringLiteral("site-port"),
                                            QStringLiteral("The server's site-link port (default 8885)."),
                                            QStringLiteral("port"), QStringLiteral("8885"));
    parser.addOptions({relaysOption, perRelayOption, sitePortOption});
    parser.addPositionalArgument(QStringLiteral("module-port"), QStringLiteral("The server's module port."));
    parser.addPositionalArgument(QStringLiteral("more"),
                                 QStringLiteral("[modules] [tills per module] [seconds] [sale interval ms] [first till]"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        out << parser.helpText();
        return 2;
    }
    const auto arg = [&](int i, int fallback) { return args.size() > i ? args[i].toInt() : fallback; };
    bv::sim::LoadOptions options;
    options.Modules = arg(1, options.Modules);
    options.TillsPerModule = arg(2, options.TillsPerModule);
    const int seconds = arg(3, 60);
    options.SaleIntervalMs = arg(4, options.SaleIntervalMs);
    options.FirstTill = quint16(arg(5, options.FirstTill));
    options.Relays = parser.value(relaysOption).toInt();
    options.TillsPerRelay = parser.value(perRelayOption).toInt();
    bv::sim::LoadDriver driver(options);
    if (!driver.Connect(quint16(args[0].toUInt()))) {
        out << "cannot connect every module\n";
        return 1;
    }
    if (!driver.ConnectRelays(quint16(parser.value(sitePortOption).toUInt()))) {
        out << "cannot connect every relay\n";
        return 1;
    }
    const bv::sim::LoadFigures f = driver.Run(seconds * 1000);
    driver.ClearAll();
    Print(out, "all tills", f);
    if (options.Modules > 0 && options.Relays > 0) {
        Print(out, "module tills", driver.Figures(bv::sim::TillKind::Module));
        Print(out, "relay tills", driver.Figures(bv::sim::TillKind::Relay));
    }
    out.flush();
    return f.WrongReplies == 0 && !driver.AnyBusy() ? 0 : 1;
}
