// Stock items with their prices for a download: the mini list (one query, all fifty price
// levels joined) against the item list reading each item's prices (a query per item), and the
// stub list for a pick list. 1000 items with 10 prices each, SQLite in a temporary folder.

#include "objects/stock/stock_list.h"
#include "objects/stock/stock_mini.h"
#include "objects/stock/stock_stub.h"
#include "support/objects_database.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 1000;
constexpr int kPrices = 10;

struct Fixture : bv::bench::ObjectsDatabase {
    Fixture()
    {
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
};

// Loads the list and reads every item's price at level 3.
template <class List>
void BM_StockPrices(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        List list;
        list.Load();
        double sum = 0;
        for (int i = 0; i < list.GetCount(); ++i) {
            if constexpr (std::is_same_v<List, bv::TmgrStockMini>)
                sum += list.GetItem(i)->PriceByPriceLevelID(3);
            else
                sum += list.GetItem(i)->Price(3);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StockPrices<bv::TmgrStockMini>)->Name("BM_StockMiniListWithPrices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockPrices<bv::TmgrStock>)->Name("BM_StockItemListWithPrices")->Unit(benchmark::kMillisecond);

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
