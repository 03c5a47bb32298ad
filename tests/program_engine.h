#pragma once
// The site database of a program run inside the test, on either engine: the machine hive points
// the program at it (SQLite: a file in the test's home; PostgreSQL: a throw-away database on
// the server BV_TEST_PGSQL names, dropped afterwards).

#include "framework/db_director.h"
#include "framework/db_settings.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "support/free_ports.h"
#include "support/temp_home.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace bv::test {

// Runs a statement on the server's "postgres" database.
inline bool PgsqlAdmin(const TDatabaseSettings& s, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("program_engine_admin"));
        db.setHostName(s.Host);
        db.setPort(s.Port);
        db.setUserName(s.User);
        db.setDatabaseName(QStringLiteral("postgres"));
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program_engine_admin"));
    return ok;
}

class ProgramEngineDatabase {
public:
    ~ProgramEngineDatabase()
    {
        if (!database_.isEmpty())
            PgsqlAdmin(TDatabaseSettings::FromConnectionText(qEnvironmentVariable("BV_TEST_PGSQL")),
                       QStringLiteral("DROP DATABASE IF EXISTS ") + database_ + QStringLiteral(" WITH (FORCE)"));
    }
    // False with the reason when it cannot be had here (no PostgreSQL server given).
    bool Prepare(TDatabaseEngine engine, const TempHome& home, const QString& prefix, QString& reason)
    {
        Settings.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
        Registry reg(RegistryHive::Machine);
        if (!reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true)) {
            reason = QStringLiteral("the registry cannot be written");
            return false;
        }
        if (engine == TDatabaseEngine::PostgreSQL) {
            const QString text = qEnvironmentVariable("BV_TEST_PGSQL");
            if (text.isEmpty()) {
                reason = QStringLiteral("BV_TEST_PGSQL not set");
                return false;
            }
            Settings = TDatabaseSettings::FromConnectionText(text);
            Settings.KeyPassword = QString::fromLatin1(DefaultKeyPassword);
            database_ = prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
            if (!PgsqlAdmin(Settings, QStringLiteral("CREATE DATABASE ") + database_)) {
                reason = QStringLiteral("the database could not be made");
                database_.clear();
                return false;
            }
            Settings.Database = database_;
            reg.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
        } else {
            Settings.Engine = TDatabaseEngine::SQLite;
            Settings.File = home.File(QStringLiteral("Brenvault.db"));
            reg.WriteString(QStringLiteral("Engine"), QStringLiteral("SQLite"));
        }
        reg.WriteString(QStringLiteral("File"), Settings.File);
        reg.WriteString(QStringLiteral("Host"), Settings.Host);
        reg.WriteInteger(QStringLiteral("Port"), Settings.Port);
        reg.WriteString(QStringLiteral("Database"), Settings.Database);
        reg.WriteString(QStringLiteral("User"), Settings.User);
        reg.WriteString(QStringLiteral("Options"), Settings.Options);
        reg.WriteString(QStringLiteral("KeyPassword"), Settings.KeyPassword); // the test's own connections use it
        return true;
    }

    TDatabaseSettings Settings;

private:
    QString database_;
};

// The site database of a test that runs the program itself, on either engine, with a plain
// QtSql connection `name` for the test's own statements: PostgreSQL as a throw-away database on
// the server BV_TEST_PGSQL names (made by Prepare, dropped with this object), SQLite as the
// program's own file in the test's home.
class ProgramSiteDatabase {
public:
    explicit ProgramSiteDatabase(QString name) : name_(std::move(name)) {}
    ~ProgramSiteDatabase()
    {
        {
            QSqlDatabase::database(name_, false).close();
        }
        QSqlDatabase::removeDatabase(name_);
        if (!database_.isEmpty())
            PgsqlAdmin(settings_, QStringLiteral("DROP DATABASE IF EXISTS ") + database_ + QStringLiteral(" WITH (FORCE)"));
    }
    // PostgreSQL: the database made; false with the reason when it cannot be had here.
    bool Prepare(bool postgres, const QString& prefix, QString& reason)
    {
        postgres_ = postgres;
        if (!postgres)
            return true;
        const QString text = qEnvironmentVariable("BV_TEST_PGSQL");
        if (text.isEmpty()) {
            reason = QStringLiteral("no PostgreSQL server (BV_TEST_PGSQL is not set)");
            return false;
        }
        settings_ = TDatabaseSettings::FromConnectionText(text);
        const QString database = prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!PgsqlAdmin(settings_, QStringLiteral("CREATE DATABASE ") + database)) {
            reason = QStringLiteral("the database could not be made");
            return false;
        }
        database_ = database;
        return true;
    }
    // Points the program at it (PostgreSQL; SQLite is the program's default).
    bool WriteProgramSettings() const
    {
        Registry db(RegistryHive::Machine);
        if (!db.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Database"), true))
            return false;
        db.WriteString(QStringLiteral("KeyPassword"), QString::fromLatin1(DefaultKeyPassword));
        if (!postgres_)
            return true;
        db.WriteString(QStringLiteral("Engine"), QStringLiteral("PostgreSQL"));
        db.WriteString(QStringLiteral("Host"), settings_.Host);
        db.WriteInteger(QStringLiteral("Port"), settings_.Port);
        db.WriteString(QStringLiteral("User"), settings_.User);
        db.WriteString(QStringLiteral("Database"), database_);
        return true;
    }
    // The test's connection to the program's database, opened on first use.
    QSqlDatabase Seed(const TempHome& home)
    {
        if (QSqlDatabase::contains(name_))
            return QSqlDatabase::database(name_);
        QSqlDatabase db;
        if (postgres_) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
            db.setHostName(settings_.Host);
            db.setPort(settings_.Port);
            db.setUserName(settings_.User);
            db.setDatabaseName(database_);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db.setDatabaseName(home.File(QStringLiteral("Brenvault.db")));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }
    bool Postgres() const { return postgres_; }

private:
    QString name_;
    bool postgres_ = false;
    TDatabaseSettings settings_;
    QString database_;
};

// In a fixture's SetUp: the site database prepared, or the test skipped (failed under CI).
inline void PrepareSiteDatabaseOrSkip(ProgramSiteDatabase& db, bool postgres, const QString& prefix)
{
    QString reason;
    if (db.Prepare(postgres, prefix, reason))
        return;
    if (qEnvironmentVariable("CI") == "true")
        FAIL() << "CI=true but " << reason.toStdString();
    GTEST_SKIP() << reason.toStdString();
}

// A program test on each engine: its database made, the program's ports free, a director
// ("seed") for the test's own statements, message boxes scripted.
class ProgramEngineTest : public ::testing::TestWithParam<TDatabaseEngine> {
protected:
    void SetUp() override
    {
        QString reason;
        if (!engine_.Prepare(GetParam(), home_, QStringLiteral("bvprogram_"), reason)) {
            if (qEnvironmentVariable("CI") == "true")
                FAIL() << "CI=true but " << reason.toStdString();
            GTEST_SKIP() << reason.toStdString();
        }
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("seed"), engine_.Settings);
        QString error;
        ASSERT_TRUE(director_->Open(&error)) << error.toStdString();
        previous_ = SetMessageService(boxes_);
    }
    void TearDown() override
    {
        if (previous_)
            SetMessageService(previous_);
        director_.reset();
    }
    void Run(const QString& sql)
    {
        auto q = director_->CreateQuery(QStringLiteral("seed"));
        q->Add(sql);
        ASSERT_TRUE(director_->ExecuteQuery(*q)) << sql.toStdString() << ": " << q->ErrorText().toStdString();
    }
    QVariant Value(const QString& sql)
    {
        auto q = director_->CreateQuery(QStringLiteral("check"));
        q->Add(sql);
        if (!director_->ExecuteQuery(*q) || q->IsEmpty())
            return {};
        return q->Field(0).AsVariant();
    }

    TempHome home_;
    ProgramEngineDatabase engine_;
    std::unique_ptr<TDatabaseDirector> director_;
    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
};

} // namespace bv::test
