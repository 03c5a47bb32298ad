// The database layer's cost: inserts and keyed reads per second through TDatabaseDirector /
// TBASEQuery against the same statements on the Qt driver directly. Read the ratio of the
// Layer and Driver rows. SQLite always; PostgreSQL too when BV_TEST_PGSQL names a server.

#include "framework/db_director.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kRows = 10000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<bv::TDatabaseDirector> director;
    QString table;

    explicit Fixture(bv::TDatabaseEngine engine)
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        bv::TDatabaseSettings s;
        if (engine == bv::TDatabaseEngine::PostgreSQL)
            s = bv::TDatabaseSettings::FromConnectionText(qEnvironmentVariable("BV_TEST_PGSQL"));
        else
            s.File = dir.filePath("bench.db");
        director = std::make_unique<bv::TDatabaseDirector>("GLOBAL", s);
        table = QStringLiteral("tblBench%1").arg(QCoreApplication::applicationPid());
        QSqlQuery q(director->Connection());
        q.exec("drop table if exists " + table);
        q.exec("create table " + table + " (ID integer primary key, Name varchar(40), Qty integer)");
        director->Connection().transaction();
        q.prepare("insert into " + table + " (ID, Name, Qty) values (?, ?, ?)");
        for (int i = 1; i <= kRows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Row %1").arg(i));
            q.addBindValue(i % 17);
            q.exec();
        }
        director->Connection().commit();
    }
    ~Fixture() { QSqlQuery(director->Connection()).exec("drop table if exists " + table); }
};

bool Skip(benchmark::State& state, bv::TDatabaseEngine engine)
{
    if (engine == bv::TDatabaseEngine::PostgreSQL && qEnvironmentVariableIsEmpty("BV_TEST_PGSQL")) {
        state.SkipWithError("BV_TEST_PGSQL not set");
        return true;
    }
    return false;
}

void BM_InsertLayer(benchmark::State& state, bv::TDatabaseEngine engine)
{
    if (Skip(state, engine))
        return;
    Fixture f(engine);
    int id = kRows;
    for (auto _ : state) {
        auto q = f.director->CreateQuery("bench");
        q->Add("insert into " + f.table + " (ID, Name, Qty) values (?, ?, ?)");
        q->Bind(++id).Bind(QStringLiteral("New")).Bind(1);
        benchmark::DoNotOptimize(f.director->ExecuteQuery(*q));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InsertDriver(benchmark::State& state, bv::TDatabaseEngine engine)
{
    if (Skip(state, engine))
        return;
    Fixture f(engine);
    QSqlDatabase db = f.director->Connection();
    int id = kRows;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.prepare("insert into " + f.table + " (ID, Name, Qty) values (?, ?, ?)");
        q.addBindValue(++id);
        q.addBindValue(QStringLiteral("New"));
        q.addBindValue(1);
        benchmark::DoNotOptimize(q.exec());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KeyedReadLayer(benchmark::State& state, bv::TDatabaseEngine engine)
{
    if (Skip(state, engine))
        return;
    Fixture f(engine);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pick(1, kRows);
    for (auto _ : state) {
        auto q = f.director->CreateQuery("bench");
        q->Add("select Name, Qty from " + f.table + " (NOLOCK) where ID = ?");
        q->Bind(pick(rng));
        f.director->ExecuteQuery(*q);
        benchmark::DoNotOptimize(q->FieldByName("Qty").AsInteger());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KeyedReadDriver(benchmark::State& state, bv::TDatabaseEngine engine)
{
    if (Skip(state, engine))
        return;
    Fixture f(engine);
    QSqlDatabase db = f.director->Connection();
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pick(1, kRows);
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare("select Name, Qty from " + f.table + " where ID = ?");
        q.addBindValue(pick(rng));
        q.exec();
        q.next();
        benchmark::DoNotOptimize(q.value(1).toInt());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_InsertLayer, SQLite, bv::TDatabaseEngine::SQLite);
BENCHMARK_CAPTURE(BM_InsertDriver, SQLite, bv::TDatabaseEngine::SQLite);
BENCHMARK_CAPTURE(BM_KeyedReadLayer, SQLite, bv::TDatabaseEngine::SQLite);
BENCHMARK_CAPTURE(BM_KeyedReadDriver, SQLite, bv::TDatabaseEngine::SQLite);
BENCHMARK_CAPTURE(BM_InsertLayer, PostgreSQL, bv::TDatabaseEngine::PostgreSQL);
BENCHMARK_CAPTURE(BM_InsertDriver, PostgreSQL, bv::TDatabaseEngine::PostgreSQL);
BENCHMARK_CAPTURE(BM_KeyedReadLayer, PostgreSQL, bv::TDatabaseEngine::PostgreSQL);
BENCHMARK_CAPTURE(BM_KeyedReadDriver, PostgreSQL, bv::TDatabaseEngine::PostgreSQL);

} // namespace
