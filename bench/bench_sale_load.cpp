// The sale road under load, end to end: the real program, 500 simulated tills (50 modules
// of 10) each beginning a multi-block sale every second for BV_LOAD_SECONDS (60 unless
// set), and beside them BV_LOAD_RELAYS site-link relays of 10 tills (none unless set), in
// file mode and in database mode on SQLite and on PostgreSQL (a throw-away cluster from
// scripts/pgsql-cluster). Reports sales acknowledged per second, the reply latency of a
// block (p50, p99, max; the relay tills' apart too), the bare fdatasync rate of the same
// disk measured in the same run, and acknowledged sales per fdatasync. BV_LOAD_INTERVAL_MS=0
// offers sales as fast as the tills are answered; BV_STORE_WORKERS sets the program's store
// lanes ("SaleStoreWorkers"; unset, the program's own default).

#include "core/settings_record.h"
#include "load_driver.h"
#include "platform/registry.h"
#include "sale_site.h"
#include "support/database_mode.h"

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <cstdio>
#include <unistd.h>

namespace {

enum class Mode { File, SQLite, PostgreSQL };

// How often each till begins a sale: BV_LOAD_INTERVAL_MS (1000 unless set; 0: as soon as
// its last sale is answered, which finds the most the program answers).
int SaleIntervalMs()
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("BV_LOAD_INTERVAL_MS", &set);
    return set && ms >= 0 ? ms : 1000;
}

int LoadSeconds()
{
    const int s = qEnvironmentVariableIntValue("BV_LOAD_SECONDS");
    return s > 0 ? s : 60;
}

// Appends of 8 bytes each flushed with fdatasync, per second, in `folder`.
double BareSyncRate(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/sync_probe.bin"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    QElapsedTimer t;
    t.start();
    int n = 0;
    const char bytes[8] = {};
    while (t.elapsed() < 2000) {
        if (::write(fd, bytes, sizeof bytes) != sizeof bytes || ::fdatasync(fd) != 0)
            break;
        ++n;
    }
    ::close(fd);
    ::unlink(path.constData());
    return n * 1000.0 / double(qMax<qint64>(1, t.elapsed()));
}

// A throw-away PostgreSQL cluster for one run; empty settings when none can start.
struct PgCluster {
    PgCluster()
    {
        QProcess p;
        p.start(QStringLiteral(BV_PGSQL_CLUSTER), {QStringLiteral("start"), dir.path()});
        if (p.waitForFinished(120000) && p.exitCode() == 0)
            settings = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    ~PgCluster()
    {
        QProcess::execute(QStringLiteral(BV_PGSQL_CLUSTER), {QStringLiteral("stop"), dir.path()});
    }
    QTemporaryDir dir;
    QString settings; // host=...;port=...;user=...;dbname=...
};

QString SettingOf(const QString& settings, const QString& key)
{
    for (const QString& part : settings.split(';'))
        if (part.startsWith(key + '='))
            return part.mid(key.size() + 1);
    return {};
}

// Runs `sql` on the program's database (the SQLite file, or the PostgreSQL database named
// in the registry).
bool OnProgramDatabase(const QString& sqliteFile, Mode mode, const QString& pg, const QStringList& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(mode == Mode::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                    QStringLiteral("load_bench"));
        if (mode == Mode::PostgreSQL) {
            db.setHostName(SettingOf(pg, QStringLiteral("host")));
            db.setPort(SettingOf(pg, QStringLiteral("port")).toInt());
            db.setUserName(SettingOf(pg, QStringLiteral("user")));
            db.setDatabaseName(SettingOf(pg, QStringLiteral("dbname")));
        } else {
            db.setDatabaseName(sqliteFile);
        }
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : sql)
            ok = ok && q.exec(s);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("load_bench"));
    return ok;
}

void SaleLoad(benchmark::State& state, Mode mode)
{
    std::unique_ptr<PgCluster> cluster;
    QString pg;
    if (mode == Mode::PostgreSQL) {
        cluster = std::make_unique<PgCluster>();
        if (cluster->settings.isEmpty()) {
            state.SkipWithError("no PostgreSQL cluster could start");
            return;
        }
        pg = cluster->settings;
        if (!OnProgramDatabase({}, mode, pg, {QStringLiteral("CREATE DATABASE brenvault_load")})) {
            state.SkipWithError("cannot create the database");
            return;
        }
        pg.replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=brenvault_load"));
    }
    bv::sim::LoadOptions options;
    options.Modules = 50;
    options.TillsPerModule = 10;
    options.Relays = qEnvironmentVariableIntValue("BV_LOAD_RELAYS");
    options.SaleIntervalMs = SaleIntervalMs();
    std::vector<quint16> numbers;
    for (int i = 0; i < options.TillCount(); ++i)
        numbers.push_back(quint16(options.FirstTill + i));
    bv::test::SaleSite site(QList<quint16>(numbers.begin(), numbers.end()));
    {
        bv::Registry reg(bv::RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true);
        reg.WriteInteger(QStringLiteral("SystemECMCount"), options.Modules);
        if (qEnvironmentVariableIsSet("BV_STORE_WORKERS"))
            reg.WriteInteger(QStringLiteral("SaleStoreWorkers"), qEnvironmentVariableIntValue("BV_STORE_WORKERS"));
    }
    if (mode != Mode::File) {
        site.WriteSettings([](bv::SystemSettingsStruct& s) { s.DataMode = 1; });
        if (mode == Mode::PostgreSQL) {
            bv::Registry reg(bv::RegistryHive::Machine);
            reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true);
            reg.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
            reg.WriteString(QStringLiteral("Host"), SettingOf(pg, QStringLiteral("host")));
            reg.WriteInteger(QStringLiteral("Port"), SettingOf(pg, QStringLiteral("port")).toInt());
            reg.WriteString(QStringLiteral("User"), SettingOf(pg, QStringLiteral("user")));
            reg.WriteString(QStringLiteral("Database"), QStringLiteral("brenvault_load"));
        }
    }
    if (!site.Start()) {
        fprintf(stderr, "%s\n", qPrintable(site.Output()));
        state.SkipWithError("the program did not start");
        return;
    }
    if (mode != Mode::File) {
        QStringList rows;
        for (const quint16 n : numbers)
            rows << QStringLiteral("insert into tblTill (LogicalID, Description) values (%1, 'Till %1')").arg(n);
        if (!OnProgramDatabase(site.home.File(QStringLiteral("Brenvault.db")), mode, pg, rows)) {
            state.SkipWithError("the tills cannot be set up in the database");
            return;
        }
    }
    const double syncRate = BareSyncRate(site.home.Path());
    bv::sim::LoadDriver driver(options);
    if (!driver.Connect(site.ecmPort)) {
        fprintf(stderr, "%s\n", qPrintable(site.Output()));
        state.SkipWithError("the modules cannot connect");
        return;
    }
    if (!driver.ConnectRelays(site.sitePort)) {
        fprintf(stderr, "%s\n", qPrintable(site.Output()));
        state.SkipWithError("the relays cannot connect");
        return;
    }
    bv::sim::LoadFigures f;
    for (auto _ : state) {
        f = driver.Run(LoadSeconds() * 1000);
        state.SetIterationTime(f.Seconds);
    }
    state.counters["acks_per_s"] = f.SalesPerSecond();
    state.counters["p50_ms"] = f.P50Ms;
    state.counters["p99_ms"] = f.P99Ms;
    state.counters["max_ms"] = f.MaxMs;
    state.counters["wrong_replies"] = double(f.WrongReplies);
    state.counters["unanswered"] = driver.AnyBusy() ? 1 : 0;
    state.counters["fdatasync_per_s"] = syncRate;
    state.counters["acks_per_fdatasync"] = syncRate > 0 ? f.SalesPerSecond() / syncRate : 0;
    if (options.Relays > 0) {
        const bv::sim::LoadFigures r = driver.Figures(bv::sim::TillKind::Relay);
        state.counters["relay_acks_per_s"] = r.SalesPerSecond();
        state.counters["relay_p50_ms"] = r.P50Ms;
        state.counters["relay_p99_ms"] = r.P99Ms;
    }
    site.Stop();
}

// A slow database (every SQLite statement 50 ms late, through a preloaded shim) in
// database mode: three tills end a sale at once and a fourth sends the first block of a
// sale, which needs no database. Reports one import's time alone and how long the fourth
// till waited for its reply, in those imports' times.
void SlowDatabase(benchmark::State& state)
{
    const QList<quint16> numbers{1, 2, 3, 4};
    bv::test::SaleSite site(numbers);
    site.WriteSettings([](bv::SystemSettingsStruct& s) { s.DataMode = 1; });
    const QString flag = site.home.File(QStringLiteral("slow.flag"));
    qputenv("LD_PRELOAD", BV_SLOW_SQL_SHIM);
    qputenv("BV_SLOW_SQL_FLAG", QFile::encodeName(flag));
    const bool started = site.Start();
    qunsetenv("LD_PRELOAD");
    if (!started) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (const quint16 n : numbers)
        bv::test::ProgramDatabaseRuns(site.home, QStringLiteral("insert into tblTill (LogicalID, Description) values (%1, 'Bar')").arg(n));
    std::vector<std::unique_ptr<bv::test::Till>> tills;
    for (int i = 0; i < numbers.size(); ++i) {
        tills.push_back(std::make_unique<bv::test::Till>(numbers[i], 30 + i));
        if (!tills.back()->Connect(site.ecmPort)) {
            state.SkipWithError("a till cannot connect");
            return;
        }
        tills.back()->till->ResendMs = 120000;
    }
    const QDateTime when(QDate(2024, 3, 10), QTime(9, 5, 0));
    // A first sale of each till at full speed opens the sale store's own database connections
    // (the shim would make their reading of the schema take minutes) and lets the program
    // know the tills as set up.
    quint16 sale = 1;
    int warm = 0;
    for (int i = 0; i < 4; ++i) {
        tills[i]->till->OnAcknowledged = [&](quint16) { ++warm; };
        tills[i]->till->Send(sale, bv::sim::SaleEntries(3, sale * 10u + quint32(i), when));
    }
    bv::sim::SpinUntil([&] { return warm == 4; }, 60000);
    for (int i = 0; i < 4; ++i) {
        tills[i]->till->OnAcknowledged = nullptr;
        tills[i]->till->Clear();
    }
    QFile slow(flag);
    slow.open(QIODevice::WriteOnly);
    slow.close();
    std::vector<qint64> at(4, -1);
    QElapsedTimer t;
    for (int i = 0; i < 4; ++i)
        tills[i]->till->OnAck = [&, i](const QByteArray&) {
            if (at[i] < 0)
                at[i] = t.elapsed(); // the first reply: the fourth till's is its block's 'Q'
        };
    const auto allAnswered = [&](int n) { return std::all_of(at.begin(), at.begin() + n, [](qint64 v) { return v >= 0; }); };
    double alone = 0, waited = 0;
    for (auto _ : state) {
        // One import alone.
        std::fill(at.begin(), at.end(), -1);
        ++sale;
        t.start();
        tills[0]->till->Send(sale, bv::sim::SaleEntries(3, sale, when));
        bv::sim::SpinUntil([&] { return allAnswered(1); }, 120000);
        alone = double(at[0]);
        // Three at once, and the fourth till's block behind them.
        std::fill(at.begin(), at.end(), -1);
        ++sale;
        t.start();
        for (int i = 0; i < 3; ++i)
            tills[i]->till->Send(sale, bv::sim::SaleEntries(3, sale * 10u + quint32(i), when));
        tills[3]->till->Send(sale, bv::sim::SaleEntries(40, sale * 10u + 3, when));
        bv::sim::SpinUntil([&] { return allAnswered(4); }, 120000);
        waited = double(at[3]);
        tills[3]->till->Clear();
        state.SetIterationTime((alone + waited) / 1000.0);
    }
    QFile::remove(flag);
    if (alone < 0 || waited < 0)
        std::fprintf(stderr, "%s\n", site.Output().toLocal8Bit().constData());
    state.counters["one_import_ms"] = alone;
    state.counters["other_till_reply_ms"] = waited;
    state.counters["reply_in_imports"] = alone > 0 ? waited / alone : 0;
    site.Stop();
}

BENCHMARK(SlowDatabase)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaleLoad, file_mode, Mode::File)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaleLoad, database_sqlite, Mode::SQLite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaleLoad, database_postgresql, Mode::PostgreSQL)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
