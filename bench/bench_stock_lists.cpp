// Stock items with their prices for a download: the mini list (one query, all fifty price
// levels joined) against the item list reading each item's prices (a query per item), and the
// stub list for a pick list. 1000 items with 10 prices each, SQLite in a temporary folder.

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_mini.h"
#include "objects/stock/stock_stub.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 1000;
constexpr int kPrices = 10;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<bv::TDatabaseDirector> director;

    Fixture()
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        bv::TDatabaseSettings s;
        s.File = dir.filePath("bench.db");
        director = std::make_unique<bv::TDatabaseDirector>("GLOBAL", s);
        bv::RegisterFrameworkProcedures();
        bv::SetBoDirector(director.get());
        director->BeginTransaction();
        int priceID = 1;
        for (int i = 1; i <= kItems; ++i) {
            bv::RunQuery(*director, "bench",
                         {"insert into tblStock (ID, Code, Description, PLU, StockType, Saleable) values (?, ?, ?, ?, 'S', 'Y')"},
                         {i, QStringLiteral("C%1").arg(i), QStringLiteral("Item %1").arg(i), i});
            for (int level = 1; level <= kPrices; ++level)
                bv::RunQuery(*director, "bench", {"insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (?, ?, ?, ?)"},
                             {priceID++, i, level, level + 0.5});
        }
        director->Commit();
    }
    ~Fixture() { bv::SetBoDirector(nullptr); }
};

void BM_StockMiniListWithPrices(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        bv::TmgrStockMini list;
        list.Load();
        double sum = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            sum += list.GetItem(i)->PriceByPriceLevelID(3);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StockMiniListWithPrices)->Unit(benchmark::kMillisecond);

void BM_StockItemListWithPrices(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        bv::TmgrStock list;
        list.Load();
        double sum = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            sum += list.GetItem(i)->Price(3);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StockItemListWithPrices)->Unit(benchmark::kMillisecond);

void BM_StockStubList(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        bv::TmgrStockStub list;
        list.Load();
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StockStubList)->Unit(benchmark::kMillisecond);

} // namespace
