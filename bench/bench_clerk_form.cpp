// The clerk form on 5,000 clerks, each with a job assignment and a schedule, and 2,000
// terminals: opening it and pressing OK, against reading the same rows and copying, swapping in
// and writing the terminal table bare.

#include "support/form_files.h"
#include "core/data_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "forms/frm_clerk.h"
#include "platform/program_folder.h"
#include "shell/local_store.h"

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
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO JobCode (ID, Name) VALUES (1, 'Cook'), (2, 'Host')"));
    for (int id = 1; id <= 5000; ++id) {
        q.prepare(QStringLiteral("INSERT INTO Clerks (ID, Name, Address, Type, Password, PasswordHash, Mode, DOB) "
                                 "VALUES (?, ?, 'None', 0, 0, 'x', -1, '1990-01-01T00:00:00.000')"));
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("Clerk %1").arg(id));
        q.exec();
        q.prepare(QStringLiteral("INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Name, Rate) VALUES (?, ?, ?, 'a', 9.5)"));
        q.addBindValue(id);
        q.addBindValue(id % 2 + 1);
        q.addBindValue(id);
        q.exec();
        q.prepare(QStringLiteral("INSERT INTO JobScheduleData (ID, ClerkID, JobCodeID, Name, DateTime) "
                                 "VALUES (?, ?, ?, 's', '2026-12-01T00:00:00.000')"));
        q.addBindValue(id);
        q.addBindValue(id);
        q.addBindValue(id % 2 + 1);
        q.exec();
    }
    db.commit();
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(static_cast<void*>(till.get()), 0, sizeof(bv::TillStruct));
    for (quint16 n = 1; n <= 2000; ++n) {
        till->Number = n;
        till->Type = 1;
        bv::Tables().Terminals->AddRecord(till.get());
    }
}

void BM_BareReadAndTerminalWrite(benchmark::State& state)
{
    FillTables();
    QSqlDatabase db = QSqlDatabase::database(kStore);
    for (auto _ : state) {
        int rows = 0;
        for (const char* table : {"Clerks", "JobCode", "JobCodeData", "JobScheduleData"}) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
            while (q.next())
                rows += q.value(0).toInt() != 0;
        }
        auto* copy = new bv::ListStruct(*bv::Tables().Terminals);
        bv::SwapListStructs(copy, bv::Tables().Terminals);
        benchmark::DoNotOptimize(bv::Tables().Terminals->SaveToFile());
        delete copy;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_BareReadAndTerminalWrite)->Unit(benchmark::kMillisecond);

void BM_ClerkFormOpenAndOK(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        bv::TfrmClerk form;
        form.cmbOK->click();
    }
}
BENCHMARK(BM_ClerkFormOpenAndOK)->Unit(benchmark::kMillisecond);

} // namespace
