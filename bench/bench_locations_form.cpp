// The locations form on 999 areas and 2,000 terminals: opening it and pressing OK, against
// copying the same two tables and writing them bare.

#include "support/form_files.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "support/table_copy.h"
#include "forms/frm_area.h"

#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

void FillTables()
{
    if (!bv::bench::OpenProgramFilesOnce())
        return;
    bv::AreaStruct area;
    for (quint16 id = 1; id <= 999; ++id) {
        bv::InitLocationRecord(area);
        area.ID = id;
        bv::FormatLocationName(area);
        bv::Tables().Areas->AddRecord(&area);
    }
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(static_cast<void*>(till.get()), 0, sizeof(bv::TillStruct));
    for (quint16 n = 1; n <= 2000; ++n) {
        till->Number = n;
        till->Type = 1;
        till->LocationID = n % 999 + 1;
        bv::Tables().Terminals->AddRecord(till.get());
    }
}

void BM_BareCopyAndWrite(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::bench::CopySwapAndWrite(bv::Tables().Areas, bv::Tables().Terminals));
    }
}
BENCHMARK(BM_BareCopyAndWrite)->Unit(benchmark::kMillisecond);

void BM_LocationsOpenAndOK(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        bv::TfrmArea form;
        form.cmbOK->click(); // also writes the two schedule tables
    }
}
BENCHMARK(BM_LocationsOpenAndOK)->Unit(benchmark::kMillisecond);

} // namespace
