// The banquet pump draining 5,000 waiting push rows for 20 known terminals (claimed ten at a
// time, each row's push built and handed to the reply callback, the batch deleted) against
// selecting and deleting the same rows ten at a time without sending. Read the ratio of the
// Pump and SelectDelete rows. SQLite.

#include "dataaccess/banquet_manager.h"
#include "dataaccess/banquet_procedures.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 5000;
constexpr int kTerminals = 20;

struct Site {
    QTemporaryDir dir;
    std::unique_ptr<bv::TDatabaseDirector> director;

    Site()
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        bv::TDatabaseSettings settings;
        settings.File = dir.filePath(QStringLiteral("bench.db"));
        director = std::make_unique<bv::TDatabaseDirector>(QStringLiteral("GLOBAL"), settings);
        director->Open();
        bv::RegisterFrameworkProcedures();
        bv::SetBoDirector(director.get());
    }
    ~Site() { bv::SetBoDirector(nullptr); }

    // The waiting rows: default-notes pushes spread over the terminals.
    void Fill()
    {
        QSqlDatabase db = director->Connection();
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("insert into tblBanquetUpdate (TerminalID, UpdateTypeID, IDList, State) values (?, 2, '', 1)"));
        for (int i = 0; i < kRows; ++i) {
            q.addBindValue(1 + i % kTerminals);
            q.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    }
};

Site& TheSite()
{
    static Site site;
    return site;
}

int64_t g_sent = 0;
void Count(int32_t, const uint8_t*, int32_t, int32_t, int32_t) { ++g_sent; }

void Pump(benchmark::State& state)
{
    Site& site = TheSite();
    bv::TBQMsgManager manager(&Count, 0, false);
    const QByteArray poll("\x04\x14", 2);
    for (int t = 1; t <= kTerminals; ++t)
        manager.MessageReceived(t, reinterpret_cast<const uint8_t*>(poll.constData()), 2);
    for (auto _ : state) {
        state.PauseTiming();
        site.Fill();
        g_sent = 0;
        state.ResumeTiming();
        manager.OnTimerTick();
    }
    state.counters["rows"] = kRows;
    state.counters["sent"] = double(g_sent);
}
BENCHMARK(Pump)->Unit(benchmark::kMillisecond)->Iterations(5);

void SelectDelete(benchmark::State& state)
{
    Site& site = TheSite();
    QString terminals;
    for (int t = 1; t <= kTerminals; ++t)
        terminals += (t > 1 ? QStringLiteral(",") : QString()) + QString::number(t);
    for (auto _ : state) {
        state.PauseTiming();
        site.Fill();
        state.ResumeTiming();
        for (;;) {
            auto q = bv::BoRunOn(*site.director, QStringLiteral("select"),
                                 bv::BoSql{QStringLiteral("SELECT ID FROM tblBanquetUpdate WHERE TerminalID IN (") + terminals +
                                           QStringLiteral(") AND State = 1 ORDER BY ID LIMIT 10")});
            if (q->IsEmpty())
                break;
            QStringList ids;
            for (; !q->Eof(); q->Next())
                ids << q->Field(0).AsString();
            bv::BoRunOn(*site.director, QStringLiteral("delete"),
                        bv::BoSql{QStringLiteral("DELETE FROM tblBanquetUpdate WHERE ID IN (") + ids.join(',') + QStringLiteral(")")});
        }
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(SelectDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
