#include "bo_fixture.h"

#include "bo_test_things.h"
#include "framework/bo_sql.h"
#include "framework/db_messages.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"

#include <QCoreApplication>
#include <atomic>

namespace bv::test {

namespace {
QString PgServer() { return qEnvironmentVariable("BV_TEST_PGSQL"); }

void RunOn(TDatabaseDirector& director, const QString& sql)
{
    auto query = BoRunOn(director, QStringLiteral("test"), BoSql{sql});
    if (!query->IsSuccessful())
        ADD_FAILURE() << sql.toStdString() << ": " << query->ErrorText().toStdString();
}
} // namespace

std::vector<TDatabaseEngine> BoEngines()
{
    std::vector<TDatabaseEngine> engines{TDatabaseEngine::SQLite};
    if (!PgServer().isEmpty())
        engines.push_back(TDatabaseEngine::PostgreSQL);
    return engines;
}

std::string BoEngineName(const ::testing::TestParamInfo<TDatabaseEngine>& info)
{
    return info.param == TDatabaseEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

void BoDatabaseTest::SetUp()
{
    RegisterFrameworkProcedures();
    if (IsPostgres()) {
        static std::atomic<int> serial{0};
        pgDatabase_ = QStringLiteral("bv_fw3_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        TDatabaseDirector server(QStringLiteral("SERVER"), TDatabaseSettings::FromConnectionText(PgServer()));
        RunOn(server, QStringLiteral("CREATE DATABASE ") + pgDatabase_);
        server.CloseThreadConnection();
        settings_ = TDatabaseSettings::FromConnectionText(PgServer());
        settings_.Database = pgDatabase_;
    } else {
        settings_.Engine = TDatabaseEngine::SQLite;
        settings_.File = home_.File(QStringLiteral("bo.db"));
    }
    director_ = std::make_unique<TDatabaseDirector>(QStringLiteral("GLOBAL"), settings_);
    director_->SetRetryPause([](int) {});
    director_->TableStates().SetCheckInterval(0);
    SetBoDirector(director_.get());
    for (const auto& ddl : ThingTablesDDL(IsPostgres()))
        Exec(ddl);

    VemraMessages().SetOutputProcedure([this](const QStringList& lines) { messages_ << lines.join('\n'); });
    SetDatabaseMessageHandler([this](const QString& text, unsigned) { messages_ << text; });
}

void BoDatabaseTest::TearDown()
{
    VemraMessages().SetOutputProcedure(nullptr);
    SetDatabaseMessageHandler(nullptr);
    SetBoDirector(nullptr);
    director_->CloseThreadConnection();
    director_.reset();
    if (IsPostgres()) {
        TDatabaseDirector server(QStringLiteral("SERVER"), TDatabaseSettings::FromConnectionText(PgServer()));
        RunOn(server, QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_ + QStringLiteral(" WITH (FORCE)"));
        server.CloseThreadConnection();
    }
}

void BoDatabaseTest::Exec(const QString& sql, const QVariantList& values)
{
    BoSql statement{sql};
    for (const auto& v : values)
        statement.Bind(v);
    auto query = BoRunOn(*director_, QStringLiteral("test"), statement);
    ASSERT_TRUE(query->IsSuccessful()) << sql.toStdString() << ": " << query->ErrorText().toStdString();
}

QVariant BoDatabaseTest::Scalar(const QString& sql, const QVariantList& values)
{
    BoSql statement{sql};
    for (const auto& v : values)
        statement.Bind(v);
    auto query = BoRunOn(*director_, QStringLiteral("test"), statement);
    if (!query->IsSuccessful() || query->IsEmpty())
        return {};
    return query->Field(0).AsVariant();
}

int BoDatabaseTest::Count(const QString& table, const QString& where, const QVariantList& values)
{
    return Scalar(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : " where " + where),
                  values)
        .toInt();
}

QStringList BoDatabaseTest::TakeMessages()
{
    QStringList taken;
    taken.swap(messages_);
    return taken;
}

} // namespace bv::test
