#pragma once
// A fresh SQLite site database in a temporary folder, set as the business objects' "GLOBAL"
// for the length of a benchmark.

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"

#include <QTemporaryDir>
#include <memory>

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

} // namespace bv::bench
