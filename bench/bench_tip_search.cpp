// The search a stored-payment reversal (0xF020) makes in the tips list: the rows of one till and
// reference in the last day, through the tips objects as the reversal loads them, over 100,000
// tblTips rows with the (TillID, RefID, DateTime) index; against loading one row by its ID in
// the same run. SQLite in a temporary folder; PostgreSQL when BV_BENCH_ENGINE=postgres (a
// throw-away database on the server BV_TEST_PGSQL names).

#include "core/settings_record.h"
#include "framework/gateway.h"
#include "objects/sales/tip.h"
#include "support/objects_database.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kTips = 100000;
constexpr int kTills = 20;
constexpr int kRefs = 500; // each till and reference: ten rows, one in the last day

bool Postgres()
{
    return bv::bench::BenchOnPostgres();
}

struct Site : bv::bench::EngineDatabase {
    Site()
    {
        bv::RegisterGatewayProcedures();
        bv::SystemSettings().DataMode = 1;
        Fill();
    }

    // 100,000 card payments of 20 tills: row i is till i % 20 + 1, reference (i / 20) % 500 + 1,
    // two days older every 10,000 rows, so of each till and reference's ten rows one falls in
    // the last day.
    void Fill()
    {
        director->BeginTransaction();
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Bar', 1)");
        for (int till = 1; till <= kTills; ++till)
            Run(QStringLiteral("insert into tblTill (ID, LogicalID, Description, LocationID) values (%1, %1, 'Bar', 10)").arg(till));
        const QString numbers = NumberRows(0, kTips - 1);
        const QString base = QDateTime::currentDateTime().addSecs(-60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QString round = QString::number(kTills * kRefs);
        // Written as the tips objects write their times; each round two days older.
        const QString when = Postgres() ? "(timestamp '" + base + "' - (i / " + round + ") * interval '2 days')"
                                        : "strftime('%Y-%m-%d %H:%M:%S.000', '" + base + "', '-' || ((i / " + round +
                                              ") * 2) || ' days')";
        const QString tills = QString::number(kTills), refs = QString::number(kRefs);
        Run("insert into tblTips (DateTime, State, RefID, TillID, CardNumber, StringAuth, Tendered, TipAmount, Mode, "
            "Handled) select " +
            when + ", 0, (i / " + tills + ") % " + refs + " + 1, i % " + tills +
            " + 1, '476173******0010', 'AB1234', 1500, 0, 9551, 'N' " + numbers);
        director->Commit();
        Run(Postgres() ? QStringLiteral("analyze tblTips") : QStringLiteral("analyze"));
    }
};

Site& TheSite()
{
    return bv::bench::SharedSite<Site>();
}

// The reversal's search: one till's reference in the last day.
void BM_TipSearchOfAReversal(benchmark::State& state)
{
    TheSite();
    int n = 0;
    qint64 found = 0;
    for (auto _ : state) {
        bv::TmgrTip tips;
        tips.ReferenceFlag = false;
        bv::TfltTip* f = tips.Flt();
        f->From = QDateTime::currentDateTime().addDays(-1);
        f->TillID = n % kTills + 1;
        f->RefID = (n / kTills) % kRefs + 1;
        tips.Load();
        found += tips.GetCount();
        ++n;
    }
    if (found != state.iterations())
        state.SkipWithError("the search did not find exactly one row each time");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TipSearchOfAReversal)->Unit(benchmark::kMicrosecond);

// One row by its ID.
void BM_TipByID(benchmark::State& state)
{
    TheSite();
    int n = 0;
    for (auto _ : state) {
        bv::TTip tip;
        tip.ID = n++ % kTips + 1;
        tip.ReferenceFlag = false;
        tip.Load();
        benchmark::DoNotOptimize(tip.Tendered);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TipByID)->Unit(benchmark::kMicrosecond);

} // namespace
