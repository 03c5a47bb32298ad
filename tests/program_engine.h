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
        return true;
    }

    TDatabaseSettings Settings;

private:
    QString database_;
};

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
