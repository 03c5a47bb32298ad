// The record grid with a list as large as the older forms show: 5,000 records loaded
// (AddTList each, SetRows with its first sort) and one filter change, against copying the
// same records into a vector in the same run.

#include "ui/record_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
struct Rec {
    quint16 ID;
    char Name[17];
    quint16 Number;
    double Price;
    quint8 Active;
};
#pragma pack(pop)

std::vector<Rec> Records(int n)
{
    std::vector<Rec> records(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Rec& r = records[std::size_t(i)];
        std::memset(&r, 0, sizeof r);
        r.ID = quint16((i * 7919) % 60000 + 1);
        std::snprintf(r.Name, sizeof r.Name, "Item %c%c %d", 'a' + i % 26, 'A' + (i / 26) % 26, i);
        r.Number = quint16(i % 1000);
        r.Price = i * 0.25;
        r.Active = quint8(i % 2);
    }
    return records;
}

void BM_RecordGridLoadAndFilter(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<Rec> records = Records(n);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* grid = new bv::TOvcCustomTable1(&host);
    grid->setObjectName(QStringLiteral("ggBench"));
    layout->addWidget(grid);
    grid->OnDefineColumns = [](bv::TOvcCustomTable1& g) {
        const Rec r{};
        g.AddCellComponent(QStringLiteral("ID"), bv::ksPrimary, bv::TOvcCustomTable1::GridDataOffset(r, r.ID));
        g.AddCellComponent(QStringLiteral("Name"), bv::ksString, bv::TOvcCustomTable1::GridDataOffset(r, r.Name));
        g.AddCellComponent(QStringLiteral("Number"), bv::ksNumerical, bv::TOvcCustomTable1::GridDataOffset(r, r.Number));
        g.AddCellComponent(QStringLiteral("Price"), bv::ksDouble, bv::TOvcCustomTable1::GridDataOffset(r, r.Price));
        g.AddCellComponent(QStringLiteral("Active"), bv::ksCheckbox, bv::TOvcCustomTable1::GridDataOffset(r, r.Active));
    };
    grid->Loaded();
    grid->FilterClick();
    auto* filter = qobject_cast<QLineEdit*>(grid->FilterControl(1));

    using Clock = std::chrono::steady_clock;
    double gridSeconds = 0, copySeconds = 0;
    std::vector<Rec> copy;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        grid->ClearList();
        filter->blockSignals(true);
        filter->clear();
        filter->blockSignals(false);
        for (Rec& r : records)
            grid->AddTList(r.ID, &r);
        grid->SetRows();
        filter->setText(QStringLiteral("ab")); // one filter change
        const auto t1 = Clock::now();
        copy.clear();
        copy.reserve(records.size());
        for (const Rec& r : records)
            copy.push_back(r);
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        gridSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = double(state.iterations());
    state.counters["grid_ms"] = gridSeconds / runs * 1e3;
    state.counters["copy_ms"] = copySeconds / runs * 1e3;
    state.counters["ratio"] = copySeconds > 0 ? gridSeconds / copySeconds : 0;
    state.counters["rows_after_filter"] = grid->RowCount();
}
BENCHMARK(BM_RecordGridLoadAndFilter)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
