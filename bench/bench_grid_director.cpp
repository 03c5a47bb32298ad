// The callback grid's first paint and a page scroll over 100,000 rows against the same over
// 100 rows in the same run: with only the shown cells asked, the two should cost about the same.

#include "ui/grid_director.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

void BM_GridFirstPaintAndScroll(benchmark::State& state)
{
    const int rows = int(state.range(0));
    bv::TcxGrid grid;
    grid.resize(640, 400);
    bv::TDevExQuantumGridDirector director(&grid, true);
    director.AddField(QStringLiteral("Name"), QStringLiteral("Name"), 160);
    director.AddFieldCurrency(QStringLiteral("Amount"), QStringLiteral("Amount"), 90, {}, 2);
    director.AddFieldInteger(QStringLiteral("Number"), QStringLiteral("Number"), 80);
    director.AssignDataSource(
        [](int row, int column) {
            switch (column) {
            case 0: return QVariant(QStringLiteral("item %1").arg(row));
            case 1: return QVariant(row * 0.25);
            default: return QVariant(row);
            }
        },
        [rows] { return rows; });
    grid.show();
    for (auto _ : state) {
        director.RefreshGrid(); // the grid forgets what it asked
        grid.View()->viewport()->grab();
        QScrollBar* bar = grid.View()->verticalScrollBar();
        bar->setValue(std::min(bar->maximum(), bar->pageStep() * 3));
        grid.View()->viewport()->grab();
        bar->setValue(0);
    }
    state.counters["cells_asked"] = benchmark::Counter(double(director.DataSource()->AskedRows.size()), benchmark::Counter::kAvgIterations);
    director.DataSource()->AskedRows.clear();
}
BENCHMARK(BM_GridFirstPaintAndScroll)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
