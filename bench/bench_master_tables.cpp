// Master tables: find-by-id and a full walk over a large keyed table (the product
// table, 20000 slots over two banks), sparse and full; loading its file.

#include "core/list_struct.h"
#include "core/record_layouts.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Every `step`-th id of 1..19999 holds a product.
std::unique_ptr<bv::ListStruct> Products(int step, const QString& file = QString())
{
    auto table = file.isEmpty() ? std::make_unique<bv::ListStruct>(20000, sizeof(bv::ProdStruct), 6, true)
                                : std::make_unique<bv::ListStruct>(QStringLiteral("KS_plu.tmp"), 20000,
                                                                   sizeof(bv::ProdStruct), 6, file, true);
    bv::ProdStruct product;
    std::memset(&product, 0, sizeof product);
    for (int id = 1; id < 20000; id += step) {
        product.ID = quint16(id);
        table->AddRecord(&product);
    }
    return table;
}

void BM_FindById(benchmark::State& state)
{
    auto table = Products(int(state.range(0)));
    quint32 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->FindRecord(id));
        id = id * 7919 % 19999 + 1;
    }
}
BENCHMARK(BM_FindById)->Arg(1)->Arg(100);

void BM_WalkKeyed(benchmark::State& state)
{
    auto table = Products(int(state.range(0)));
    for (auto _ : state) {
        quint32 count = 0;
        for (quint32 cursor = 0; table->GetNextPtr(cursor);)
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_WalkKeyed)->Arg(1)->Arg(100);

void BM_FindInPlainTerminalTable(benchmark::State& state)
{
    bv::ListStruct terminals(2000, sizeof(bv::TillStruct), 0, false);
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(till.get(), 0, sizeof(bv::TillStruct));
    for (int n = 1; n <= state.range(0); ++n) {
        till->Number = quint16(n);
        terminals.AddRecord(till.get());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(terminals.FindRecord(quint32(state.range(0))));
}
BENCHMARK(BM_FindInPlainTerminalTable)->Arg(50)->Arg(2000);

void BM_LoadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.prd"));
    Products(1, file)->SaveToFile();
    for (auto _ : state) {
        auto table = Products(20000, file); // loads the file, adds nothing new
        benchmark::DoNotOptimize(table->Count());
    }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

} // namespace
