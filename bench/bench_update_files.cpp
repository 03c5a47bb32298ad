// Update-file lines: 50,000 P and C lines (45,000 products over 15,000 ids, 5,000 clerk
// lines over 20 clerks) dispatched into memory-only master tables and a local store
// (SQLite, WAL), against only splitting the same lines into their fields, in the same run.
// Reports lines per second of each and their ratio (bench/README.md).

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/record_layouts.h"
#include "platform/program_folder.h"
#include "shell/local_store.h"
#include "updatefiles/rpl_dispatch.h"
#include "updatefiles/rpl_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString kStore = QStringLiteral("Kestrum32DB");
constexpr int kLines = 50000;

QSqlDatabase Store()
{
    if (!QSqlDatabase::contains(kStore)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kStore);
        db.setDatabaseName(bv::ProgramFile(QStringLiteral("KestrumDB.sqlite")));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        bv::UpgradeLocalStore(db, QStringLiteral(BV_LOCAL_STORE_STEPS));
    }
    return QSqlDatabase::database(kStore);
}

std::vector<QByteArray> Lines()
{
    std::vector<QByteArray> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        if (i % 10 == 9) {
            const int clerk = i % 20 + 1;
            lines.push_back("C" + QByteArray::number(clerk) + ",\"Clerk " + QByteArray::number(clerk) +
                            "\",\"1 Main St\",\"555 0100\",\"555 0101\",2," + QByteArray::number(1000 + clerk) + "\n");
        } else {
            const int id = i % 15000 + 1;
            lines.push_back("P" + QByteArray::number(id) + ",\"Product " + QByteArray::number(id) + "\"," +
                            QByteArray::number(2 + i % 7) + ".50,3.25,OPEN,,,,,,,,\"93" + QByteArray::number(id) +
                            "\",\"Cat " + QByteArray::number(id % 40) + "\",0\n");
        }
    }
    return lines;
}

struct TTables {
    std::vector<std::unique_ptr<bv::ListStruct>> Owned;
    bv::MasterTables Tables;
    TTables()
    {
        int count = 0;
        const bv::MasterTableInfo* catalog = bv::MasterTableCatalog(count);
        for (int i = 0; i < count; ++i) {
            const bv::MasterTableInfo& info = catalog[i];
            Owned.push_back(std::make_unique<bv::ListStruct>(info.Capacity, info.RecordSize, info.TableID, info.Keyed,
                                                             info.Key, info.TailSize));
            Tables.*(info.Table) = Owned.back().get();
        }
        for (quint16 n = 1; n <= 10; ++n) {
            bv::TillStruct till{};
            till.Number = n;
            Tables.Terminals->AddRecord(&till);
        }
    }
};

// One file's state over tables of its own.
struct TFile {
    TTables Tables;
    bv::SystemSettingsStruct Settings{};
    bv::HashStruct Hash;
    bv::TRPLFileState State;
    TFile()
    {
        State.Tables = &Tables.Tables;
        State.Settings = &Settings;
        State.WriteSettings = false;
        State.CustomerHash = &Hash;
    }
};

void BM_DispatchAgainstSplit(benchmark::State& state)
{
    QSqlDatabase db = Store();
    const std::vector<QByteArray> lines = Lines();
    double dispatchMs = 0, splitMs = 0;
    for (auto _ : state) {
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblPLU"));
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM Clerks"));
        TFile one;
        bv::TRPLFileState& file = one.State;
        auto start = std::chrono::steady_clock::now();
        quint16 number = 0;
        for (const QByteArray& line : lines)
            bv::DispatchRPLRecord(bv::TRPLMode::Edit, line.constData(), ++number, file);
        dispatchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        start = std::chrono::steady_clock::now();
        std::size_t fields = 0;
        for (const QByteArray& line : lines) {
            bv::FieldCursor c = line.constData() + 1;
            QByteArray field;
            while (*c != '\n' && *c != 0) {
                bv::ParseRawField(field, c, 300);
                benchmark::DoNotOptimize(field);
                ++fields;
            }
        }
        benchmark::DoNotOptimize(fields);
        splitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double runs = double(state.iterations());
    state.counters["dispatch_lines_per_s"] = kLines / (dispatchMs / runs / 1000.0);
    state.counters["split_lines_per_s"] = kLines / (splitMs / runs / 1000.0);
    state.counters["ratio"] = dispatchMs / splitMs;
}
BENCHMARK(BM_DispatchAgainstSplit)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole drop file of 400,000 lines (20,000 P, 40,000 A and M, the rest keypad key, key
// property and option lines) through the file run, against reading and splitting the same
// lines, with the longest pause of the event loop while the file is read.
constexpr int kFileLines = 400000;

QByteArray DropFile()
{
    QByteArray text;
    text.reserve(kFileLines * 60);
    int line = 0;
    for (int i = 0; i < 20000; ++i, ++line)
        text += "eP" + QByteArray::number(i % 15000 + 1) + ",\"Product " + QByteArray::number(i) + "\",2.50,3.25\n";
    for (int i = 0; i < 40000; ++i, ++line) {
        const QByteArray id = QByteArray::number(1000 + i / 2);
        text += i % 2 ? "eM" + id + ",\"Member " + id + "\",1,12.5\n" : "eA" + id + ",\"Account " + id + "\",25.50,100.00\n";
    }
    for (int i = 0; line < kFileLines; ++i, ++line) {
        const int place = i / 3 % 242, r = place % 121 / 11 + 1, c = place % 11 + 1, l = place / 121 + 1;
        const QByteArray at = "\"Pad" + QByteArray::number(i / 726 % 20) + "\", R" + QByteArray::number(r) + ", C" +
                              QByteArray::number(c) + ", L" + QByteArray::number(l);
        text += i % 3 == 0   ? "eK, " + at + ", 2, \"Beer\", \"Beer\", " + QByteArray::number(i % 500) + ", \"\", 0.00, 0\n"
                : i % 3 == 1 ? "eWC, " + at + ", 8, 0, 15, 0\n"
                             : "eKO, " + at + ", 3\n";
    }
    return text;
}

void BM_DropFileAgainstReadAndSplit(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("BRENVAULT_HOME", home.path().toLocal8Bit());
    QSqlDatabase db = Store();
    const QString path = home.filePath(QStringLiteral("drop.rpl"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(DropFile());
    }
    double runMs = 0, splitMs = 0;
    qint64 longestPause = 0;
    for (auto _ : state) {
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblPLU"));
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblCustomer"));
        TFile one;
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestPause = std::max(longestPause, sinceTick.restart());
        });
        std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
        auto start = std::chrono::steady_clock::now();
        sinceTick.start();
        tick.start();
        bv::RunRPLFile(f, one.State);
        tick.stop();
        runMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fclose(f);
        bv::ActivityWindowQueue().Clear();

        f = std::fopen(QFile::encodeName(path).constData(), "rb");
        start = std::chrono::steady_clock::now();
        std::size_t fields = 0;
        QByteArray line, field;
        while (bv::ReadRPLLine(f, line) != bv::TRPLLineRead::End) {
            bv::FieldCursor c = line.constData() + 1;
            while (*c != '\n' && *c != 0) {
                bv::ParseRawField(field, c, 300);
                ++fields;
            }
        }
        benchmark::DoNotOptimize(fields);
        splitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fclose(f);
    }
    const double runs = double(state.iterations());
    state.counters["run_lines_per_s"] = kFileLines / (runMs / runs / 1000.0);
    state.counters["split_lines_per_s"] = kFileLines / (splitMs / runs / 1000.0);
    state.counters["ratio"] = runMs / splitMs;
    state.counters["longest_pause_ms"] = double(longestPause);
}
BENCHMARK(BM_DropFileAgainstReadAndSplit)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
