// The tills' report queries over a site of 1,000,000 stored sales, 10 report threads at once:
// code 60 kind 4 (sales by product group), and a pull-back by card reference (each iteration a
// sale of its own, neutralised and its totals reversed); against looking one sale up by its key
// in the same run. SQLite in a temporary folder; PostgreSQL when BV_BENCH_ENGINE=postgres (a
// throw-away database on the server BV_TEST_PGSQL names).

#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "framework/gateway.h"
#include "framework/procedure_registry.h"
#include "objects/venue/event.h"
#include "objects/venue/object_caches.h"
#include "requests/report_requests.h"
#include "requests/sale_pullback.h"
#include "support/objects_database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kSales = 1000000;

bool Postgres()
{
    return bv::bench::BenchOnPostgres();
}

struct Site : bv::bench::EngineDatabase {
    Site()
    {
        bv::RegisterGatewayProcedures();
        bv::RegisterEventProcedures();
        bv::RegisterPullBackProcedures();
        bv::SystemSettings().DataMode = 1;
        Fill();
    }
    ~Site() { bv::ClearObjectCaches(); }

    // One event at two locations; 1,000,000 sales of till 7, each one Lager and a card payment
    // whose reference is the sale's number, terminal 7 and the number's last five digits; the
    // till's summary lines as the sales left them.
    void Fill()
    {
        const QString start = QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        const QString end = QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        director->BeginTransaction();
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Bar', 1), (11, 4, 'Cellar', 1)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID, Version) values (1, 7, 'Bar-1', 10, 704)");
        Run(QStringLiteral("insert into tblEvent (ID, LogicalID, Description, TimeStart, TimeEnd) values (1, 1, 'Today', '%1', '%2')")
                .arg(start, end));
        Run("insert into tblEventLocation (EventID, LocationID) values (1, 10), (1, 11)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 21, 'Ann', 1)");
        Run("insert into tblGroup (ID, LogicalID, Description) values (1, 1, 'Beer'), (2, 2, 'Wine')");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Draught', 1), (2, 2, 'Red', 2)");
        Run("insert into tblStock (ID, PLU, ShortDescription, Description, StockType, Saleable, CategoryID) values "
            "(1, 101, 'Lager', 'Lager', 'S', 'Y', 1), (2, 102, 'Merlot', 'Merlot', 'S', 'Y', 2), (3, 19797, 'Text', 'Text', 'O', 'N', 0)");
        Run("insert into tblMedia (ID, LogicalID, Description, IsCreditCard) values (1, 3, 'Visa', 'Y'), (2, 100, 'Pulled back', 'N')");
        const QString numbers = NumberRows(1, kSales);
        const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        Run(QStringLiteral("insert into tblSale (ID, SaleNumber, SaleDate, EventID, LocationID, TillID, ClerkID) "
                           "select i, i, '%1', 1, 10, 1, 1 ")
                .arg(when) +
            numbers);
        Run("insert into tblSaleItem (SaleID, StockID, StockPLU, PriceLevelID, UnitPrice, UnitQuantity, Adjusted, StringData) "
            "select i, 1, 101, 1, 4.5, 1, 'Y', '' " +
            numbers);
        const QString reference = Postgres()
                                      ? QStringLiteral("lpad(i::text, 6, '0') || '00007' || lpad((i % 100000)::text, 5, '0')")
                                      : QStringLiteral("printf('%06d%05d%05d', i, 7, i % 100000)");
        Run("insert into tblSaleTransaction (SaleID, MediaID, MediaLogicalID, Amount, Adjusted, CardAuth) select i, 1, 3, 4.5, 'Y', " +
            reference + QLatin1Char(' ') + numbers);
        Run(QStringLiteral("insert into tblEventLocationTillStock (EventID, LocationID, TillID, StockID, PriceLevelID, Qty, SoldValue) "
                           "values (1, 10, 1, 1, 1, %1, %2), (1, 11, 1, 2, 1, 40, 300)")
                .arg(kSales)
                .arg(kSales * 4.5));
        Run(QStringLiteral("insert into tblEventLocationStock (EventID, LocationID, StockID, TillSoldQty, TillSoldValue) values "
                           "(1, 10, 1, %1, %2)")
                .arg(kSales)
                .arg(kSales * 4.5));
        Run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, 1, 0)");
        Run(QStringLiteral("insert into tblEventTillClerkMedia (EventID, TillID, LocationID, ClerkID, MediaID, Qty, Amount) values "
                           "(1, 1, 10, 1, 1, %1, %2)")
                .arg(kSales)
                .arg(kSales * 4.5));
        director->Commit();
        if (!Postgres())
            Run("analyze");
    }
};

Site& TheSite()
{
    return bv::bench::SharedSite<Site>();
}

struct TCounting final : bv::IStockReplies {
    void Send(quint16, const bv::KDMStruct&, const QByteArray& payload) override { bytes += payload.size(); }
    std::atomic<qint64> bytes{0};
};

void BM_EventSalesByGroup(benchmark::State& state)
{
    TheSite();
    static TCounting replies;
    for (auto _ : state) {
        bv::TStockRequest r;
        r.Till = 7;
        r.Record = QByteArray(bv::kStockRecordSize, '\0');
        r.Record[4] = 8;
        r.Record[5] = 60;
        r.Record[6] = 4;
        r.Record[9] = 1; // event 1, every location
        bv::TRanger_Thread(r, replies).Execute();
    }
    state.SetItemsProcessed(state.iterations());
    bv::BoDirector()->CloseThreadConnection();
}
BENCHMARK(BM_EventSalesByGroup)->Threads(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each iteration takes back a sale of its own by its card reference.
void BM_PullBackByReference(benchmark::State& state)
{
    TheSite();
    static std::atomic<int> next{kSales / 2};
    for (auto _ : state) {
        const int sale = next++;
        bv::TCreditSaleRequest r;
        r.TillNumber = 7;
        r.RefTerminal = 7;
        const QString reference = QString::asprintf("%06d%05d%05d", sale, 7, sale % 100000);
        const bv::TPullBack p = bv::PullBackSale(r, 0, reference, true);
        if (p.Result != 0)
            state.SkipWithError(p.Display.toStdString().c_str());
        benchmark::DoNotOptimize(p.Packets.size());
    }
    state.SetItemsProcessed(state.iterations());
    bv::BoDirector()->CloseThreadConnection();
}
BENCHMARK(BM_PullBackByReference)->Threads(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaleByKey(benchmark::State& state)
{
    TheSite();
    static std::atomic<int> next{1};
    for (auto _ : state) {
        const int id = (next++ % kSales) + 1;
        benchmark::DoNotOptimize(
            bv::BoScalar(QStringLiteral("bench"), bv::BoSql{QStringLiteral("select SaleNumber from tblSale where ID = ?")}.Bind(id),
                         QStringLiteral("SaleNumber")));
    }
    state.SetItemsProcessed(state.iterations());
    bv::BoDirector()->CloseThreadConnection();
}
BENCHMARK(BM_SaleByKey)->Threads(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
