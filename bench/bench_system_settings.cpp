// The system settings dialog's OK with 2,000 media records and 2,000 terminals after a tax
// edit: the media rows of the local store rebuilt in one transaction, the tax table and the
// terminal table merged and written. Against the bare work: the same rows deleted and
// inserted in one transaction, the terminal table copied, swapped in and written.

#include "support/form_files.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "platform/program_folder.h"
#include "setup/frm_system.h"
#include "shell/local_store.h"
#include "support/table_copy.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

const QString kStore = QStringLiteral("Kestrum32DB");

void FillTables()
{
    if (!bv::bench::OpenProgramFilesOnce())
        return;
    QSqlDatabase db = bv::bench::OpenLocalStore(kStore, QStringLiteral(BV_LOCAL_STORE_STEPS));
    bv::Tables().Media->Clear();
    bv::MediaStruct media{};
    for (quint16 id = 1; id <= 2000; ++id) {
        media.ID = id;
        bv::FormatMediaName(media);
        bv::Tables().Media->AddRecord(&media);
    }
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(static_cast<void*>(till.get()), 0, sizeof(bv::TillStruct));
    for (quint16 n = 1; n <= 2000; ++n) {
        till->Number = n;
        till->Type = 1;
        bv::Tables().Terminals->AddRecord(till.get());
    }
}

void BM_BareMediaRowsAndTerminalWrite(benchmark::State& state)
{
    FillTables();
    QSqlDatabase db = QSqlDatabase::database(kStore);
    for (auto _ : state) {
        db.transaction();
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM tblMedia"));
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO tblMedia (ID, Description) VALUES (?, ?)"));
        for (quint32 cursor = 0; const char* r = bv::Tables().Media->GetNextPtr(cursor);) {
            const auto* m = reinterpret_cast<const bv::MediaStruct*>(r);
            insert.addBindValue(m->ID);
            insert.addBindValue(QString::fromLatin1(m->Name));
            insert.exec();
        }
        for (int tax = 1; tax <= 4; ++tax) {
            insert.addBindValue(65487 + tax);
            insert.addBindValue(QStringLiteral("Tax %1").arg(tax));
            insert.exec();
        }
        db.commit();
        benchmark::DoNotOptimize(bv::bench::CopySwapAndWrite(bv::Tables().Taxes, bv::Tables().Terminals));
    }
}
BENCHMARK(BM_BareMediaRowsAndTerminalWrite)->Unit(benchmark::kMillisecond);

void BM_SystemSettingsTaxEditAndOK(benchmark::State& state)
{
    FillTables();
    int rate = 0;
    for (auto _ : state) {
        bv::TfrmSystem form;
        form.ActivateNode(form.FindNode(34));
        form.nedTaxPercentage->setValue(double(++rate % 100) + 0.5);
        form.cmbOK->click();
    }
}
BENCHMARK(BM_SystemSettingsTaxEditAndOK)->Unit(benchmark::kMillisecond);

} // namespace
