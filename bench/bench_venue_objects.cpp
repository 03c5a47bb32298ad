// The declared business objects' cost: loading a list of 1000 tills (34 columns each) through
// TmgrTill against reading the same rows with a plain query, and saving a till whose three
// device credentials are encrypted. SQLite in a temporary folder.

#include "objects/venue/till.h"
#include "support/objects_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTills = 1000;

struct Fixture : bv::bench::ObjectsDatabase {
    Fixture()
    {
        director->BeginTransaction();
        for (int i = 0; i < kTills; ++i) {
            bv::TTill till;
            till.LogicalID = 100 + i;
            till.Description = QStringLiteral("Till %1").arg(i);
            till.Save();
        }
        director->Commit();
    }
};

void BM_TillListDeclared(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        bv::TmgrTill tills;
        tills.Load();
        benchmark::DoNotOptimize(tills.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kTills);
}
BENCHMARK(BM_TillListDeclared)->Unit(benchmark::kMillisecond);

void BM_TillRowsPlainQuery(benchmark::State& state)
{
    Fixture f;
    QStringList columns;
    bv::TTill::Declaration().Fields(columns);
    const QString sql = "select ID, " + columns.join(", ") + " from tblTill order by LogicalID";
    for (auto _ : state) {
        auto q = bv::RunQuery(*f.director, "bench", {sql});
        int n = 0;
        for (q->First(); !q->Eof(); q->Next())
            n += q->Field(1).AsInteger();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kTills);
}
BENCHMARK(BM_TillRowsPlainQuery)->Unit(benchmark::kMillisecond);

void BM_TillSaveWithCredentials(benchmark::State& state)
{
    Fixture f;
    bv::TTill till;
    till.LogicalID = 5000;
    till.Save();
    int i = 0;
    for (auto _ : state) {
        till.DB_Password = QStringLiteral("pw%1").arg(++i);
        till.FTP_Password = till.SecurityCode = till.DB_Password;
        till.SetChanged();
        till.Save();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TillSaveWithCredentials);

} // namespace
