#pragma once
// A fresh SQLite site database in a temporary folder, set as the business objects' "GLOBAL"
// for the length of a benchmark; `EngineDatabase` also on PostgreSQL.

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "framework/procedure_registry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace bv::bench {

struct ObjectsDatabase {
    QTemporaryDir dir;
    std::unique_ptr<TDatabaseDirector> director;

    ObjectsDatabase()
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        TDatabaseSettings s;
        s.File = dir.filePath("bench.db");
        director = std::make_unique<TDatabaseDirector>("GLOBAL", s);
        RegisterFrameworkProcedures();
        SetBoDirector(director.get());
    }
    ~ObjectsDatabase() { SetBoDirector(nullptr); }
};

inline bool BenchOnPostgres()
{
    return qEnvironmentVariable("BV_BENCH_ENGINE") == QLatin1String("postgres");
}

// SQLite in a temporary folder, or with BV_BENCH_ENGINE=postgres a throw-away database on the
// server BV_TEST_PGSQL names (dropped afterwards), set as "GLOBAL".
struct EngineDatabase {
    QTemporaryDir dir;
    std::unique_ptr<TDatabaseDirector> director;
    TDatabaseSettings settings;
    QString database;

    EngineDatabase()
    {
        qputenv("BRENVAULT_HOME", dir.path().toLocal8Bit());
        if (BenchOnPostgres()) {
            settings = TDatabaseSettings::FromConnectionText(qEnvironmentVariable("BV_TEST_PGSQL"));
            database = QStringLiteral("bvbench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            Admin(QStringLiteral("CREATE DATABASE ") + database);
            settings.Database = database;
        } else {
            settings.File = dir.filePath(QStringLiteral("bench.db"));
        }
        director = std::make_unique<TDatabaseDirector>(QStringLiteral("GLOBAL"), settings);
        RegisterFrameworkProcedures();
        SetBoDirector(director.get());
    }
    ~EngineDatabase()
    {
        director->CloseThreadConnection();
        SetBoDirector(nullptr);
        director.reset();
        if (!database.isEmpty())
            Admin(QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)"));
    }
    // A statement on the server's "postgres" database.
    void Admin(const QString& sql)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
            db.setHostName(settings.Host);
            db.setPort(settings.Port);
            db.setUserName(settings.User);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (db.open())
                QSqlQuery(db).exec(sql);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    }
    void Run(const QString& sql) { RunQuery(*director, "bench", {sql}, {}); }
    // A "from" clause of the rows i = first .. last, to insert many rows in one statement.
    static QString NumberRows(int first, int last)
    {
        return BenchOnPostgres() ? QStringLiteral("from generate_series(%1, %2) as n(i)").arg(first).arg(last)
                                 : QStringLiteral("from (with recursive r(i) as (select %1 union all select i + 1 from r "
                                                  "where i < %2) select i from r) n")
                                       .arg(first)
                                       .arg(last);
    }
};

// One site for every benchmark of the program, made at first use and gone at exit.
template <class T>
T& SharedSite()
{
    static T* site = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        site = new T;
        std::atexit([] { delete site; });
    });
    return *site;
}

} // namespace bv::bench
