// The keypad designer on a full keypad table (499 keypads, 80 MB) and 2,000 terminals: opening it
// and pressing OK, against copying the same tables and writing them bare. Peak memory is reported
// as the process's high-water mark after each. The bare road runs first, so the memory the
// allocator keeps after it does not favour it.

#include "support/form_files.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "support/table_copy.h"
#include "keypad/frm_keypad.h"

#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

void FillTables()
{
    if (!bv::bench::OpenProgramFilesOnce())
        return;
    auto keypad = std::make_unique<bv::KeypadStruct>();
    for (quint16 id = 1; id < 500; ++id) {
        bv::InitNewKeypadRecord(*keypad, nullptr);
        keypad->ID = id;
        keypad->Kind = 7;
        bv::ClearKeypadKeys(*keypad);
        bv::Tables().Keypads->AddRecord(keypad.get());
    }
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(static_cast<void*>(till.get()), 0, sizeof(bv::TillStruct));
    for (quint16 n = 1; n <= 2000; ++n) {
        till->Number = n;
        till->Type = 7;
        till->KeypadID = n % 499 + 1;
        bv::Tables().Terminals->AddRecord(till.get());
    }
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_BareCopyAndWrite(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::bench::CopySwapAndWrite(bv::Tables().Keypads, bv::Tables().Terminals));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_BareCopyAndWrite)->Unit(benchmark::kMillisecond);

void BM_DesignerOpenAndOK(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        bv::TfrmKeypad form;
        form.Current().Modified = 1; // the keypad shown was changed: its terminals are flagged
        form.cmbOK->click();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DesignerOpenAndOK)->Unit(benchmark::kMillisecond);

} // namespace
