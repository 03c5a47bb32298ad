#pragma once
// Starting the real program in database mode and asking its database: the first start writes
// the settings record, the data-mode byte is set, and the second start brings the schema.

#include "support/temp_home.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace bv::test {

// True when the statement runs on the program's database.
inline bool ProgramDatabaseRuns(const TempHome& home, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("program_database_test"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program_database_test"));
    return ok;
}

// The first column of the first row of a statement on the program's database; invalid when it
// fails or gives no row.
inline QVariant ProgramDatabaseValue(const TempHome& home, const QString& sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("program_scalar_test"));
        db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program_scalar_test"));
    return value;
}

inline bool StartProgramUntil(QProcess& program, const TempHome& home, const std::function<bool(const QString&)>& done,
                              QString& out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENVAULT_HOME"), home.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BV_PROGRAM), {});
    return WaitUntil([&] {
        out += QString::fromLocal8Bit(program.readAll());
        return done(out);
    });
}

// Runs the program once to write its settings record, then sets the data mode to database.
inline ::testing::AssertionResult SetDatabaseMode(const TempHome& home)
{
    QProcess first;
    QString out;
    if (!StartProgramUntil(first, home, [](const QString& o) { return o.contains(QLatin1String("running")); }, out))
        return ::testing::AssertionFailure() << out.toStdString();
    first.terminate();
    if (!first.waitForFinished(10000))
        return ::testing::AssertionFailure() << "the first start did not end";
    QFile settings(home.File(QStringLiteral("Brenvault.sys")));
    if (!settings.open(QIODevice::ReadWrite) || !settings.seek(1874) || settings.write("\x01", 1) != 1) // DataMode
        return ::testing::AssertionFailure() << "the settings record cannot be written";
    return ::testing::AssertionSuccess();
}

} // namespace bv::test
