// Loading a menu keypad into the designer's two trees (254 categories and 20,000 PLUs on the
// category side, a main menu of 254 category items on the menu side), against filling two plain
// list widgets with the same texts in the same run.

#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "keypad/menu_design.h"
#include "platform/text8.h"

#include <QListWidget>
#include <benchmark/benchmark.h>

namespace {

bv::KeypadStruct& Fill()
{
    static auto keypad = std::make_unique<bv::KeypadStruct>();
    static bool filled = false;
    if (filled)
        return *keypad;
    filled = true;
    bv::OpenSettingsFiles();
    bv::OpenMasterTables();
    for (quint16 n = 1; n <= 254; ++n) {
        bv::CategoryStruct c{};
        c.ID = n;
        bv::WriteField(c.Name, QStringLiteral("Category %1").arg(n));
        bv::Tables().Categories->PutRecord(n, &c, 0, 0, true);
    }
    for (quint16 n = 1; n <= 20000; ++n) {
        bv::ProdStruct p{};
        p.ID = n;
        p.Category = quint16(n % 254 + 1);
        bv::WriteField(p.Name, QStringLiteral("PLU %1").arg(n));
        bv::Tables().Products->PutRecord(n, &p, 0, 0, true);
    }
    bv::InitNewKeypadRecord(*keypad, nullptr);
    keypad->ID = 1;
    keypad->Kind = 9;
    bv::ClearKeypadKeys(*keypad);
    keypad->Menu.Menus[0].MenuID = 1;
    bv::WriteField(keypad->Menu.Menus[0].Label, 17, QStringLiteral("Main menu"));
    keypad->Menu.Menus[0].Label[17] = 1;
    keypad->Menu.Items[0].MenuID = 1;
    keypad->Menu.Items[0].ItemID = 60000;
    for (int n = 1; n <= 254; ++n) {
        keypad->Menu.Items[n].MenuID = 1;
        keypad->Menu.Items[n].ItemID = quint16(20000 + n);
    }
    return *keypad;
}

void BM_PlainLists(benchmark::State& state)
{
    Fill();
    for (auto _ : state) {
        QListWidget menus, stock;
        for (quint32 cursor = 0; const char* r = bv::NextRecordPtr(cursor, bv::Tables().Categories);) {
            const auto* c = reinterpret_cast<const bv::CategoryStruct*>(r);
            stock.addItem(bv::ReadField(c->Name));
            menus.addItem(bv::ReadField(c->Name));
        }
        for (quint32 cursor = 0; const char* r = bv::NextRecordPtr(cursor, bv::Tables().Products);) {
            const auto* p = reinterpret_cast<const bv::ProdStruct*>(r);
            stock.addItem(bv::ReadField(p->Name) + QStringLiteral(" {") + QString::number(p->ID) + QLatin1Char('}'));
        }
        benchmark::DoNotOptimize(stock.count() + menus.count());
    }
}
BENCHMARK(BM_PlainLists)->Unit(benchmark::kMillisecond);

void BM_MenuDesignLoad(benchmark::State& state)
{
    bv::KeypadStruct& keypad = Fill();
    for (auto _ : state) {
        bv::TMenuDesign panel;
        panel.SetRecord(&keypad);
        panel.LoadMenuDesign(false);
        benchmark::DoNotOptimize(panel.NodeCount());
    }
}
BENCHMARK(BM_MenuDesignLoad)->Unit(benchmark::kMillisecond);

} // namespace
