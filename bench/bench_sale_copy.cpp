// The database copy of a stored sale in the local store (SQLite, WAL, as the program
// opens it): sales of 1, 35 and 450 product lines, each product with a two-ingredient
// recipe held at the sale's location, written and committed in one transaction each.
// Reports sales and lines copied per second.

#include "core/activity_log.h"
#include "intake/sale_copy.h"
#include "platform/program_folder.h"
#include "shell/local_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

const QString kStore = QStringLiteral("Kestrum32DB");

void OpenStore()
{
    if (QSqlDatabase::contains(kStore))
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kStore);
    db.setDatabaseName(bv::ProgramFile(QStringLiteral("KestrumDB.sqlite")));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.finish();
    bv::UpgradeLocalStore(db, QStringLiteral(BV_LOCAL_STORE_STEPS));
    q.exec(QStringLiteral("BEGIN"));
    for (int plu = 1; plu <= 450; ++plu) {
        q.exec(QStringLiteral("INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (%1, %1, 0.5), "
                              "(%1, %2, 2)").arg(plu).arg(1000 + plu));
        q.exec(QStringLiteral("INSERT INTO tblQOH (LocationID, IngredientID, QOH) VALUES (3, %1, 1e6), (3, %2, 1e6)")
                   .arg(plu)
                   .arg(1000 + plu));
    }
    q.exec(QStringLiteral("COMMIT"));
}

void BM_SaleCopy(benchmark::State& state)
{
    OpenStore();
    const int lines = int(state.range(0));
    bv::TSaleDecode decode;
    decode.Header.TillID = 7;
    decode.Header.LocationID = 3;
    for (int i = 1; i <= lines; ++i) {
        decode.Items.push_back({quint32(i), 2, 700, 5, 1, 100, QString()});
        decode.Quantities.push_back({2.0f, i, 3, QString()});
    }
    decode.Media.push_back({1, 700 * lines});
    static qint64 sale = 0; // every copy a sale of its own, across the runs
    for (auto _ : state) {
        ++sale;
        decode.Header.SaleID = quint16(sale);
        decode.Header.DateTime = QDateTime(QDate(2024, 3, 10), QTime(0, 0)).addSecs(sale);
        bv::TSaleStoreCopy copy(kStore);
        if (copy.Write(decode, 7, 3, 5) != bv::TSaleStoreCopy::Result::Copied || !copy.Commit()) {
            QString why;
            for (const bv::ZAD_Struct& z : bv::ActivityWindowQueue().TakeAll())
                why += z.Text + QLatin1Char(' ');
            state.SkipWithError(("copy failed: " + why).toStdString().c_str());
            break;
        }
    }
    state.counters["sales/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * lines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaleCopy)->Arg(1)->Arg(35)->Arg(450)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
