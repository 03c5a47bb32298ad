// The location's product list for a database-mode download: `LoadLatestSQLPLU` of 20,000
// stock items with three prices each (the stock load, the records and the list), against a
// plain select of the same rows; and a second call with nothing changed (one stamp query a
// table). SQLite in a temporary folder.

#include "downloads/product_download.h"
#include "downloads/work_tables.h"
#include "support/objects_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 20000;

struct Fixture : bv::bench::ObjectsDatabase {
    Fixture()
    {
        director->BeginTransaction();
        int priceID = 1;
        bv::RunQuery(*director, "bench", {"insert into tblLocation (ID, LogicalID, Description) values (1, 1, 'Bar')"}, {});
        for (int i = 1; i <= kItems; ++i) {
            bv::RunQuery(*director, "bench",
                         {"insert into tblStock (ID, Code, ShortDescription, PLU, StockType, Saleable, Barcode) "
                          "values (?, ?, ?, ?, 'S', 'Y', ?)"},
                         {i, QStringLiteral("C%1").arg(i), QStringLiteral("Item %1").arg(i), i,
                          QStringLiteral("93%1").arg(i, 11, 10, QLatin1Char('0'))});
            for (int level = 1; level <= 3; ++level)
                bv::RunQuery(*director, "bench",
                             {"insert into tblStockPriceLevel (ID, StockID, PriceLevelID, Price) values (?, ?, ?, ?)"},
                             {priceID++, i, level, level + 0.5});
        }
        director->Commit();
    }
};

void BM_LoadLatestSQLPLU20000(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        bv::TDatabaseWorkTables tables; // a fresh cache: the list is read every time
        auto list = tables.LoadLatestSQLPLU(1, 1, false);
        if (!list || list->size() != size_t(kItems)) {
            state.SkipWithError("wrong list");
            return;
        }
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_LoadLatestSQLPLU20000)->Unit(benchmark::kMillisecond);

void BM_PlainSelect20000(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        auto items = bv::BoExecute("bench", bv::BoSql{"select ID, PLU, ShortDescription, Base, StringPLU, Saleable, Barcode from tblStock"});
        auto prices = bv::BoExecute("bench", bv::BoSql{"select StockID, PriceLevelID, Price from tblStockPriceLevel"});
        qint64 n = 0;
        for (items->First(); !items->Eof(); items->Next())
            n += items->FieldByName("PLU").AsInteger();
        for (prices->First(); !prices->Eof(); prices->Next())
            n += prices->FieldByName("PriceLevelID").AsInteger();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PlainSelect20000)->Unit(benchmark::kMillisecond);

void BM_LoadLatestSQLPLUUnchanged(benchmark::State& state)
{
    Fixture f;
    bv::TDatabaseWorkTables tables;
    tables.LoadLatestSQLPLU(1, 1, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(tables.LoadLatestSQLPLU(1, 1, false));
    state.counters["builds"] = tables.Builds;
}
BENCHMARK(BM_LoadLatestSQLPLUUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
