// Sales stored per second through the data-access module library (SubmitSale_3, loaded by name
// as the program loads it) against the same rows inserted directly through the database layer
// in one transaction each. Read the ratio of the Module and Direct rows. A sale: 5 items,
// 2 tenders, 2 tax lines. SQLite always; PostgreSQL too when BV_TEST_PGSQL names a server.

#include "core/data_access_abi.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/table_state.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <map>
#include <memory>

namespace {

using bv::TDatabaseEngine;

// One site database and one copy of the module bound to it, kept for the whole run.
struct Site {
    QTemporaryDir dir;
    QString pgDatabase;
    bv::TDatabaseSettings settings;
    std::unique_ptr<bv::TDatabaseDirector> director;
    SubmitSale_3Fn submit = nullptr;
    bool ready = false;

    explicit Site(TDatabaseEngine engine)
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        if (engine == TDatabaseEngine::PostgreSQL) {
            settings = bv::TDatabaseSettings::FromConnectionText(qEnvironmentVariable("BV_TEST_PGSQL"));
            pgDatabase = QStringLiteral("bv_bench_da_%1").arg(QCoreApplication::applicationPid());
            if (!AdminExec("CREATE DATABASE " + pgDatabase))
                return;
            settings.Database = pgDatabase;
        } else {
            settings.File = dir.filePath("bench.db");
        }
        director = std::make_unique<bv::TDatabaseDirector>("GLOBAL", settings);
        if (!director->Open())
            return;
        // Till 3 of a location of a department of an organisation, as at a site.
        QSqlDatabase db = director->Connection();
        for (const char* sql : {"insert into tblOrganization (ID, Description) values (1, 'Site')",
                                "insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bar', 1)",
                                "insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 10, 'Bar', 1)",
                                "insert into tblTill (LogicalID, LocationID, Description) values (3, 10, 'Till 3')"})
            QSqlQuery(db).exec(sql);
        bv::Registry reg(bv::RegistryHive::Machine);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true);
        reg.WriteString("Engine", engine == TDatabaseEngine::PostgreSQL ? "PostgreSQL" : "SQLite");
        reg.WriteString("File", settings.File);
        reg.WriteString("Host", settings.Host);
        reg.WriteInteger("Port", settings.Port);
        reg.WriteString("Database", settings.Database);
        reg.WriteString("User", settings.User);
        reg.WriteString("Options", settings.Options);
        // A copy of its own: each engine gets a module instance bound to its database.
        const QString module = dir.filePath("Sarnveld.so");
        QFile::copy(QCoreApplication::applicationDirPath() + "/Sarnveld.so", module);
        void* library = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        auto localInit = reinterpret_cast<LocalInitFn>(dlsym(library, "LocalInit"));
        submit = reinterpret_cast<SubmitSale_3Fn>(dlsym(library, "SubmitSale_3"));
        ready = localInit && submit && localInit(nullptr) == 1;
    }
    ~Site()
    {
        director.reset();
        if (!pgDatabase.isEmpty())
            AdminExec("DROP DATABASE IF EXISTS " + pgDatabase + " WITH (FORCE)");
    }
    bool AdminExec(const QString& sql)
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench_admin");
            db.setHostName(settings.Host);
            db.setPort(settings.Port);
            db.setUserName(settings.User);
            db.setDatabaseName(settings.Database.isEmpty() ? QStringLiteral("postgres") : settings.Database);
            ok = db.open() && QSqlQuery(db).exec(sql);
        }
        QSqlDatabase::removeDatabase("bench_admin");
        return ok;
    }
};

Site* SiteFor(benchmark::State& state, TDatabaseEngine engine)
{
    if (engine == TDatabaseEngine::PostgreSQL && qEnvironmentVariableIsEmpty("BV_TEST_PGSQL")) {
        state.SkipWithError("BV_TEST_PGSQL not set");
        return nullptr;
    }
    static std::map<TDatabaseEngine, std::unique_ptr<Site>> sites;
    // Freed while Qt can still reach the database server.
    static const bool cleanup = [] {
        qAddPostRoutine([] { sites.clear(); });
        return true;
    }();
    (void)cleanup;
    auto& site = sites[engine];
    if (!site)
        site = std::make_unique<Site>(engine);
    if (!site->ready) {
        state.SkipWithError("the module did not start");
        return nullptr;
    }
    return site.get();
}

uint32_t g_saleNumber = 0;

const VLSSaleItemFractional kItems[] = {{101, 1, 7.5, "Lager", 0, 1, 0}, {102, 2, 8.0, "Cola", 0, 1, 0},
                                        {103, 1, 4.0, "Chips", 0, 1, 0}, {104, 3, 9.0, "Water", 0, 1, 0},
                                        {105, 1, 2.5, "Mints", 0, 1, 0}};
const VLSTender2 kTenders[] = {{1, 20.0, "", 0, 0, "", "", 0, 1}, {2, 11.0, "", 0, 0, "", "", 0.5, 1}};
const VLSTaxLine kTaxes[] = {{1, 2.1}, {2, 0.7}};

void BM_SubmitModule(benchmark::State& state, TDatabaseEngine engine)
{
    Site* site = SiteFor(state, engine);
    if (!site)
        return;
    VLSSale2 header{};
    header.Day = 14;
    header.Month = 12;
    header.Year = 2026;
    header.Hour = 12;
    header.SaleItems = kItems;
    header.SaleItemCount = 5;
    header.Tenders = kTenders;
    header.TenderCount = 2;
    header.TaxItems = kTaxes;
    header.TaxItemCount = 2;
    header.TerminalID = 3;
    VemraSale3 sale{};
    sale.LoyaltySale = &header;
    for (auto _ : state) {
        header.ID = ++g_saleNumber;
        if (site->submit(&sale, nullptr) != 0)
            state.SkipWithError("a sale was not stored");
    }
    state.SetItemsProcessed(state.iterations());
}

// The same rows, each statement through the database layer, one transaction a sale.
void Insert(bv::TDatabaseDirector& d, const QString& sql, const QVariantList& values)
{
    auto q = d.CreateQuery("bench");
    q->Add(sql);
    for (const QVariant& v : values)
        q->Bind(v);
    q->ReturnsRows = sql.contains("returning");
    if (!d.ExecuteQuery(*q))
        throw std::runtime_error("insert failed");
    if (q->ReturnsRows)
        q->First();
}

void BM_SubmitDirect(benchmark::State& state, TDatabaseEngine engine)
{
    Site* site = SiteFor(state, engine);
    if (!site)
        return;
    bv::TDatabaseDirector& d = *site->director;
    const QDateTime when(QDate(2026, 12, 14), QTime(12, 0));
    for (auto _ : state) {
        const int number = int(++g_saleNumber);
        d.BeginTransaction();
        auto header = d.CreateQuery("bench");
        header->Add("insert into tblCapturedSaleNew (SaleNumber, SaleDate, TillLogicalID, ConvertState, CreditCard) values "
                    "(?, ?, 3, 'N', '') returning ID");
        header->Bind(number).Bind(when);
        header->ReturnsRows = true;
        d.ExecuteQuery(*header);
        const int id = header->FieldByName("ID").AsInteger();
        for (const auto& i : kItems)
            Insert(d, "insert into tblCapturedSaleNewItem (CapturedSaleNewID, StockPLU, PriceLevelID, Quantity, Price, StringData) "
                      "values (?, ?, ?, ?, ?, ?)",
                   {id, int(i.ID), int(i.Misc2), i.Qty, i.LineTotal, QString::fromUtf8(i.StringData)});
        for (const auto& t : kTenders)
            Insert(d, "insert into tblCapturedSaleNewTransaction (CapturedSaleNewID, MediaLogicalID, Amount, TipAmount, DrawerIndex, "
                      "IsTax, CardNumber) values (?, ?, ?, ?, ?, 'N', '')",
                   {id, int(t.ID), t.Amount, t.TipAmount, int(t.DrawerIndex)});
        for (const auto& t : kTaxes)
            Insert(d, "insert into tblCapturedSaleNewTransaction (CapturedSaleNewID, MediaLogicalID, Amount, IsTax, CardNumber) "
                      "values (?, ?, ?, 'Y', '')",
                   {id, int(t.ID), t.Amount});
        d.TableStates().SetDirty("tblCapturedSaleNew"); // as every write does
        Insert(d, "insert into tblSubmittedSale (TillLogicalID, SaleNumber, SaleTime, CapturedSaleNewID) values (3, ?, ?, ?)",
               {number, when.toString("yyyy-MM-dd hh:mm:ss"), id});
        d.Commit();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_SubmitModule, SQLite, TDatabaseEngine::SQLite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SubmitDirect, SQLite, TDatabaseEngine::SQLite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SubmitModule, PostgreSQL, TDatabaseEngine::PostgreSQL)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SubmitDirect, PostgreSQL, TDatabaseEngine::PostgreSQL)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
