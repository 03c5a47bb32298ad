// The member form with 500 terminals: the wizard's 20,000 members made in the form's working
// table and the form's OK saving them (the customer file, the terminal file and tblCustomer in
// one transaction), against filling a table and inserting the same rows bare.

#include "support/form_files.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "forms/frm_member.h"
#include "platform/text8.h"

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
    bv::bench::OpenLocalStore(kStore, QStringLiteral(BV_LOCAL_STORE_STEPS));
    auto till = std::make_unique<bv::TillStruct>();
    std::memset(static_cast<void*>(till.get()), 0, sizeof(bv::TillStruct));
    for (quint16 n = 1; n <= 500; ++n) {
        till->Number = n;
        till->Type = 1;
        bv::Tables().Terminals->AddRecord(till.get());
    }
}

// Every run starts from no members.
void Empty()
{
    bv::Tables().Customers->Clear();
    bv::Tables().Customers->SaveToFile();
    QSqlQuery(QSqlDatabase::database(kStore)).exec(QStringLiteral("DELETE FROM tblCustomer"));
}

void BM_BareFillAndInsert(benchmark::State& state)
{
    FillTables();
    QSqlDatabase db = QSqlDatabase::database(kStore);
    for (auto _ : state) {
        state.PauseTiming();
        Empty();
        state.ResumeTiming();
        bv::ListStruct& table = *bv::Tables().Customers;
        bv::CustomerStruct r;
        bv::ResetCustomerRecord(r);
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO tblCustomer (ID, Name, MemberID, MemberActive) VALUES (?, ?, ?, 1)"));
        for (quint16 id = 1; id <= 19999; ++id) {
            r.ID = id;
            r.MemberID = 100000u + id;
            bv::WriteField(r.Name, QStringLiteral("Member %1").arg(id));
            table.PutRecord(id, &r);
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("Member %1").arg(id));
            q.addBindValue(qlonglong(r.MemberID));
            q.exec();
        }
        db.commit();
        benchmark::DoNotOptimize(table.SaveToFile());
    }
}
BENCHMARK(BM_BareFillAndInsert)->Unit(benchmark::kMillisecond);

void BM_WizardAndOK(benchmark::State& state)
{
    FillTables();
    for (auto _ : state) {
        state.PauseTiming();
        Empty();
        state.ResumeTiming();
        bv::TfrmMember form;
        bv::CustomerStruct model;
        bv::ResetCustomerRecord(model);
        model.MemberActive = 1;
        model.LinkID = -1;
        const auto made = bv::CreateMemberRange(*form.WorkingCustomers(), 100001, 120000, QStringLiteral("Member"), model);
        benchmark::DoNotOptimize(made.size());
        form.cmbOK->click();
    }
}
BENCHMARK(BM_WizardAndOK)->Unit(benchmark::kMillisecond);

} // namespace
