// The till and organisation caches under 20 threads (hits, and misses that each load a row)
// against a plain map look-up; and a till's product list of 5000 products (stock request 5,
// pages built and counted) against loading the same list alone. SQLite in a temporary folder.

#include "core/settings_record.h"
#include "framework/gateway.h"
#include "framework/table_state.h"
#include "objects/stock/stock_list.h"
#include "objects/venue/object_caches.h"
#include "requests/stock_requests.h"
#include "support/objects_database.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr int kProducts = 5000;

struct Fixture : bv::bench::ObjectsDatabase {
    Fixture()
    {
        bv::RegisterGatewayProcedures();
        bv::SystemSettings().DataMode = 1;
        auto run = [&](const QString& sql, const QVariantList& values = {}) {
            bv::RunQuery(*director, "bench", {sql}, values);
        };
        director->BeginTransaction();
        run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        run("insert into tblLocation (ID, LogicalID, Description, DepartmentID, StockFamilyID) values (10, 3, 'Bar', 1, 50)");
        run("insert into tblTill (ID, LogicalID, Description, LocationID) values (1, 7, 'Bar-1', 10)");
        run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (1, 21, 'Ann', 1)");
        run("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (1, 65559), (1, 262167)");
        run("insert into tblUnit (ID, LogicalID, Symbol) values (1, 1, 'ea'), (2, 2, 'ctn')");
        for (int i = 1; i <= kProducts; ++i) {
            run("insert into tblStock (ID, Code, Description, PLU, StockType, BaseUnitID, TransferUnitID, StockUnitID, "
                "Barcode) values (?, ?, ?, ?, 'S', 1, 2, 2, ?)",
                {i, QStringLiteral("C%1").arg(i), QStringLiteral("Item %1").arg(i), i, QStringLiteral("93%1").arg(i)});
            run("insert into tblStockFamilyItem (FamilyID, StockID) values (50, ?)", {i});
            run("insert into tblLocationStock (LocationID, StockID, Quantity) values (10, ?, 5)", {i});
        }
        director->Commit();
        director->TableStates().SetCheckInterval(60000); // a hit asks memory, as between checks
    }
};

// Shared by the threaded runs; emptied and closed before the program's exit.
Fixture* g_site = nullptr;
Fixture& Site()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_site = new Fixture;
        std::atexit([] {
            bv::ClearObjectCaches();
            g_site->director->CloseThreadConnection();
            delete g_site;
        });
    });
    return *g_site;
}

void BM_TillCacheHit(benchmark::State& state)
{
    Site();
    bv::TTill warm;
    warm.LogicalID = 7;
    bv::FindOrLoadTill(warm);
    for (auto _ : state) {
        bv::TTill till;
        till.LogicalID = 7;
        bv::FindOrLoadTill(till);
        benchmark::DoNotOptimize(till.LocationID);
    }
    state.SetItemsProcessed(state.iterations());
    Site().director->CloseThreadConnection();
}
BENCHMARK(BM_TillCacheHit)->Threads(20)->UseRealTime();

void BM_OrganizationCacheHit(benchmark::State& state)
{
    Site();
    for (auto _ : state)
        benchmark::DoNotOptimize(bv::FindOrLoadOrganization(1).get());
    state.SetItemsProcessed(state.iterations());
    Site().director->CloseThreadConnection();
}
BENCHMARK(BM_OrganizationCacheHit)->Threads(20)->UseRealTime();

// Each look-up a number not yet cached: one load of a till that has no row.
void BM_TillCacheMiss(benchmark::State& state)
{
    Site();
    static std::atomic<int> next{100000};
    for (auto _ : state) {
        bv::TTill till;
        till.LogicalID = next++;
        bv::FindOrLoadTill(till);
        benchmark::DoNotOptimize(till.LocationID);
    }
    state.SetItemsProcessed(state.iterations());
    Site().director->CloseThreadConnection();
}
BENCHMARK(BM_TillCacheMiss)->Threads(20)->UseRealTime();

void BM_PlainMapLookup(benchmark::State& state)
{
    static const std::map<int, int> map = [] {
        std::map<int, int> m;
        for (int i = 0; i < 100; ++i)
            m[i] = i;
        return m;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(7)->second);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainMapLookup)->Threads(20)->UseRealTime();

struct TCounting final : bv::IStockReplies {
    void Send(quint16, const bv::KDMStruct&, const QByteArray& payload) override { bytes += payload.size(); }
    qint64 bytes = 0;
};

void BM_ProductList5000(benchmark::State& state)
{
    Site();
    TCounting replies;
    for (auto _ : state) {
        bv::TStockRequest r;
        r.Code = 5;
        r.First = 3;
        r.Till = 7;
        r.Record = QByteArray(bv::kStockRecordSize, '\0');
        r.Record[4] = 7;
        r.Record[5] = 5;
        r.Record[6] = 3;
        r.Record[10] = 21;
        bv::TDozurido_Thread(r, replies).Execute();
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
    state.counters["bytes"] = double(replies.bytes) / double(state.iterations());
}
BENCHMARK(BM_ProductList5000)->Unit(benchmark::kMillisecond);

void BM_LoadList5000Alone(benchmark::State& state)
{
    Site();
    for (auto _ : state) {
        bv::TmgrStock list;
        list.Flt()->TypeSupplied = bv::bfFilterYes;
        list.Flt()->FamilyID = 50;
        list.Load();
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
}
BENCHMARK(BM_LoadList5000Alone)->Unit(benchmark::kMillisecond);

} // namespace
