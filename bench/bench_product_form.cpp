// The product form over 20,000 products, 254 categories and 255 families: opening it on the
// PLU tab, building the link trees, and OK with 2,000 changed products, against sorting the
// product list and inserting the same 2,000 rows bare.

#include "support/form_files.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "downloads/product_download.h"
#include "forms/frm_plu.h"
#include "platform/program_folder.h"
#include "platform/text8.h"
#include "shell/local_store.h"
#include "ui/translate.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

const QString kStore = QStringLiteral("Kestrum32DB");
constexpr int kChanged = 2000;

void FillTables()
{
    if (!bv::bench::OpenProgramFilesOnce())
        return;
    QSqlDatabase db = bv::bench::OpenLocalStore(kStore, QStringLiteral(BV_LOCAL_STORE_STEPS));
    for (quint16 id = 1; id <= 254; ++id) {
        bv::CategoryStruct c;
        bv::ResetCategoryRecord(c);
        c.ID = id;
        c.Changed = 0;
        bv::WriteField(c.Name, QStringLiteral("Category %1").arg(id));
        // Every fourth category links the next one.
        c.Link1 = id % 4 == 0 && id < 254 ? quint16(20000 + id + 1) : 0;
        bv::Tables().Categories->PutRecord(id, &c, 0, sizeof c);
    }
    auto p = std::make_unique<bv::ProdStruct>();
    for (quint32 id = 1; id < bv::Tables().Products->Capacity(); ++id) {
        p->Reset();
        p->ID = quint16(id);
        p->Changed = 0;
        p->Category = quint16(id % 254 + 1);
        bv::WriteField(p->Name, QStringLiteral("Product %1").arg((id * 7919) % 20000));
        p->Prices[0] = qint32(id);
        bv::Tables().Products->AddRecord(p.get());
    }
    db.transaction();
    QSqlQuery q(db);
    for (int id = 1; id <= 255; ++id) {
        q.prepare(QStringLiteral("INSERT INTO tblStockFamily (ID, Name) VALUES (?, ?)"));
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("Family %1").arg(id));
        q.exec();
    }
    for (int id = 1; id <= 5000; ++id) {
        q.prepare(QStringLiteral("INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (?, ?)"));
        q.addBindValue(id % 255 + 1);
        q.addBindValue(id * 3);
        q.exec();
    }
    db.commit();
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(static_cast<void*>(till.get()), 0, sizeof(bv::TillStruct));
    for (quint16 n = 1; n <= 50; ++n) {
        till->Number = n;
        till->Type = 1;
        bv::Tables().Terminals->AddRecord(till.get());
    }
    for (bv::ListStruct* t : {bv::Tables().Products, bv::Tables().Categories, bv::Tables().Terminals})
        t->SaveToFile();
}

bv::TPLUList SortedList()
{
    bv::TPLUList list;
    for (quint32 cursor = 0; const char* r = bv::NextRecordPtr(cursor, bv::Tables().Products);) {
        const auto* p = reinterpret_cast<const bv::ProdStruct*>(r);
        list.push_back({.PLU = p->ID, .Name = QByteArray(p->Name, int(::strnlen(p->Name, sizeof p->Name)))});
    }
    bv::SortPLUList(list);
    return list;
}

void BM_BareSort(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        bv::TPLUList list = SortedList();
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_BareSort)->Unit(benchmark::kMillisecond);

void BM_BareInsert2000(benchmark::State& state)
{
    FillTables();
    const bv::TPLUList list = SortedList();
    QSqlDatabase db = QSqlDatabase::database(kStore);
    for (auto _ : state) {
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO tblPLU (ID, Description, PLV1) VALUES (?, ?, ?)"));
        for (int id = 1; id <= kChanged; ++id) {
            q.addBindValue(id);
            q.addBindValue(QString::fromLatin1(list[std::size_t(id)].Name));
            q.addBindValue(id);
            q.exec();
        }
        db.commit();
    }
}
BENCHMARK(BM_BareInsert2000)->Unit(benchmark::kMillisecond);

void BM_ProductFormOpenOnThePLUTab(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        bv::TfrmPLU form;
        benchmark::DoNotOptimize(form.ProductList().size());
    }
}
BENCHMARK(BM_ProductFormOpenOnThePLUTab)->Unit(benchmark::kMillisecond);

void BM_ProductFormLinkTrees(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<bv::TfrmPLU>();
        state.ResumeTiming();
        form->pgeProducts->setCurrentWidget(form->tabLinking);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductFormLinkTrees)->Unit(benchmark::kMillisecond);

void BM_ProductFormOKWith2000Changes(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<bv::TfrmPLU>();
        for (int row = 0; row < kChanged; ++row) {
            form->FocusProductRow(row);
            form->RenameProduct(row, QStringLiteral("Renamed %1").arg(row));
        }
        state.ResumeTiming();
        form->cmbOK->click();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductFormOKWith2000Changes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
