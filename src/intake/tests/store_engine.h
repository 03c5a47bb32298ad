#pragma once
// The local store of a test on either engine: SQLite in the test's program folder, or a
// fresh PostgreSQL database on the server named by BV_TEST_PGSQL
// ("host=...;port=...;user=...;dbname=..."), with the store's schema steps applied.
// Without BV_TEST_PGSQL the PostgreSQL runs skip, except under CI (CI=true).

#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>

namespace bv::test {

enum class StoreEngine { SQLite, PostgreSQL };

inline std::string StoreEngineName(const ::testing::TestParamInfo<StoreEngine>& info)
{
    return info.param == StoreEngine::SQLite ? "SQLite" : "PostgreSQL";
}

class LocalStoreOnEngine {
public:
    // Opens `connection` on `engine`; Skipped() when PostgreSQL is not at hand.
    LocalStoreOnEngine(StoreEngine engine, const TempHome& home, QString connection)
        : engine_(engine), connection_(std::move(connection))
    {
        if (engine == StoreEngine::SQLite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
            db.setDatabaseName(home.File(QStringLiteral("KestrumDB.sqlite")));
            opened_ = db.open();
        } else {
            const QString text = qEnvironmentVariable("BV_TEST_PGSQL");
            if (text.isEmpty()) {
                skipped_ = true;
                return;
            }
            static std::atomic<int> counter{0};
            database_ = QStringLiteral("bvstore_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
            {
                QSqlDatabase admin = Pg(QStringLiteral("bvstore_admin"), text, QString());
                opened_ = admin.open() && QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + database_);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bvstore_admin"));
            QSqlDatabase db = Pg(connection_, text, database_);
            opened_ = opened_ && db.open();
        }
        if (opened_)
            opened_ = ApplySteps();
    }
    ~LocalStoreOnEngine()
    {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
        if (database_.isEmpty())
            return;
        {
            QSqlDatabase admin = Pg(QStringLiteral("bvstore_admin"), qEnvironmentVariable("BV_TEST_PGSQL"), QString());
            if (admin.open())
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bvstore_admin"));
    }

    bool Skipped() const { return skipped_; }
    bool Opened() const { return opened_; }
    bool IsPostgreSQL() const { return engine_ == StoreEngine::PostgreSQL; }
    QSqlDatabase Db() const { return QSqlDatabase::database(connection_, false); }

    // Runs statements; the first that fails is returned with its error.
    QString Exec(const QStringList& statements) const
    {
        QSqlDatabase db = Db();
        for (const QString& s : statements) {
            QSqlQuery q(db);
            if (!q.exec(s))
                return s + QStringLiteral(": ") + q.lastError().text();
        }
        return {};
    }
    // Rows of a query, columns joined by '|'; numbers as the engine gives them back.
    QStringList Rows(const QString& sql) const
    {
        QSqlDatabase db = Db();
        QSqlQuery q(db);
        QStringList out;
        if (!q.exec(sql))
            return {QStringLiteral("error: ") + q.lastError().text()};
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                row << (v.isNull() ? QStringLiteral("null")
                        : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                            ? QString::number(v.toDouble())
                            : v.toString());
            }
            out << row.join('|');
        }
        return out;
    }

private:
    static QSqlDatabase Pg(const QString& name, const QString& text, const QString& database)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        QStringList options;
        for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
            const QString key = part.section('=', 0, 0).trimmed().toLower();
            const QString value = part.section('=', 1).trimmed();
            if (key == QLatin1String("host"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("user"))
                db.setUserName(value);
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
            else
                options << part.trimmed();
        }
        if (!database.isEmpty())
            db.setDatabaseName(database);
        db.setConnectOptions(options.join(';'));
        return db;
    }

    // The store's steps in order; on PostgreSQL in its words for the same shapes.
    bool ApplySteps()
    {
        const QDir folder(QStringLiteral(BV_LOCAL_STORE_STEPS));
        for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            QString script = QString::fromUtf8(f.readAll());
            script.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            if (IsPostgreSQL()) {
                script.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("SERIAL PRIMARY KEY"));
                script.replace(QRegularExpression(QStringLiteral("\\bREAL\\b")), QStringLiteral("DOUBLE PRECISION"));
                script.replace(QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("BYTEA"));
            }
            QStringList statements;
            for (const QString& s : script.split(';'))
                if (!s.trimmed().isEmpty())
                    statements << s.trimmed();
            const QString failed = Exec(statements);
            if (!failed.isEmpty()) {
                ADD_FAILURE() << name.toStdString() << ": " << failed.toStdString();
                return false;
            }
        }
        return true;
    }

    StoreEngine engine_;
    QString connection_;
    QString database_;
    bool skipped_ = false;
    bool opened_ = false;
};

} // namespace bv::test
