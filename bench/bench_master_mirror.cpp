// The products' SQL copy in the local store (SQLite, WAL, as the program opens it):
// 20,000 products mirrored into an empty tblPLU (each an update that finds no row, then
// its insert), against the same rows inserted directly, each run in one transaction.
// Reports products per second of each; their ratio goes in bench/README.md.

#include "core/record_layouts.h"
#include "platform/program_folder.h"
#include "shell/local_store.h"
#include "updatefiles/master_mirror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

const QString kStore = QStringLiteral("Kestrum32DB");
constexpr int kProducts = 20000;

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

const std::vector<bv::ProdStruct>& Products()
{
    static const std::vector<bv::ProdStruct> products = [] {
        std::vector<bv::ProdStruct> v(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            bv::ProdStruct& p = v[i];
            std::memset(&p, 0, sizeof p);
            p.ID = quint16(i + 1);
            std::snprintf(p.Name, sizeof p.Name, "Product %d", i + 1);
            p.Category = quint16(i % 40 + 1);
            std::snprintf(p.Codes, sizeof p.Codes, "93%08d", i);
            for (int n = 0; n < 50; ++n)
                p.Prices[n] = n < 5 ? 500 + i % 300 : 100000000;
            p.Cost = 120;
        }
        return v;
    }();
    return products;
}

void Empty(QSqlDatabase& db)
{
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblPLU"));
}

void BM_MirrorProducts(benchmark::State& state)
{
    QSqlDatabase db = Store();
    const auto& products = Products();
    for (auto _ : state) {
        state.PauseTiming();
        Empty(db);
        state.ResumeTiming();
        db.transaction();
        for (const bv::ProdStruct& p : products)
            if (!bv::SQLMirrorPLU(db, p, 0)) {
                state.SkipWithError("mirror failed");
                break;
            }
        db.commit();
    }
    state.counters["products/s"] =
        benchmark::Counter(double(state.iterations()) * kProducts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MirrorProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_InsertProductsDirectly(benchmark::State& state)
{
    QSqlDatabase db = Store();
    const auto& products = Products();
    QString sql = QStringLiteral("INSERT INTO tblPLU (ID, Description, CategoryID, Barcode");
    for (int n = 1; n <= 50; ++n)
        sql += QStringLiteral(", PLV%1").arg(n);
    sql += QStringLiteral(", Cost) VALUES (?") + QStringLiteral(", ?").repeated(54) + ')';
    for (auto _ : state) {
        state.PauseTiming();
        Empty(db);
        state.ResumeTiming();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(sql);
        for (const bv::ProdStruct& p : products) {
            q.bindValue(0, p.ID);
            q.bindValue(1, QString::fromLatin1(p.Name));
            q.bindValue(2, p.Category);
            q.bindValue(3, QString::fromLatin1(p.Codes));
            for (int n = 0; n < 50; ++n)
                q.bindValue(4 + n, p.Prices[n]);
            q.bindValue(54, p.Cost);
            if (!q.exec()) {
                state.SkipWithError("insert failed");
                break;
            }
        }
        db.commit();
    }
    state.counters["products/s"] =
        benchmark::Counter(double(state.iterations()) * kProducts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertProductsDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
