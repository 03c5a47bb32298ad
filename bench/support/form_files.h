#pragma once
// The program's files as a form benchmark finds them: the settings and master tables opened
// once per process, and the file-mode local store under the name the forms use.

#include "core/data_files.h"
#include "platform/program_folder.h"
#include "shell/local_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace bv::bench {

// True the first time only, when the caller fills its tables.
inline bool OpenProgramFilesOnce()
{
    static bool opened = false;
    if (opened)
        return false;
    opened = true;
    OpenSettingsFiles();
    OpenMasterTables();
    return true;
}

// `steps`: the folder of the local store's steps.
inline QSqlDatabase OpenLocalStore(const QString& connection, const QString& steps)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(ProgramFile(QStringLiteral("KestrumDB.sqlite")));
    db.open();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    UpgradeLocalStore(db, steps);
    return db;
}

} // namespace bv::bench
