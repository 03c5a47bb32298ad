#include "framework/tests/db_test_engine.h"

#include "framework/schema.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>

using namespace bv;
using bv::test::DatabaseTest;

namespace {

TEST(SchemaScripts, SplitsAtSemicolonsOutsideTextsCommentsAndBodies)
{
    const QString script =
        "-- heading; not a statement\n"
        "create table a (x text default 'a;b');\n"
        "/* block; comment */ insert into a values ('it''s; fine');\n"
        "create function f() returns int language sql as $$ select 1; $$;\n"
        "create function g() returns int language plpgsql as $body$ begin return 2; end $body$;\n"
        ";  \n-- trailing comment only\n";
    const QStringList parts = SplitSqlScript(script);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_TRUE(parts[0].endsWith("create table a (x text default 'a;b')"));
    EXPECT_TRUE(parts[1].endsWith("insert into a values ('it''s; fine')"));
    EXPECT_TRUE(parts[2].endsWith("$$ select 1; $$"));
    EXPECT_TRUE(parts[3].endsWith("$body$ begin return 2; end $body$"));
}

TEST(SchemaScripts, EachEngineTakesItsOwnScriptOfAStepElseTheCommonOne)
{
    bv::test::TempHome home;
    QDir(home.Path()).mkdir("db");
    for (const char* name : {"0001_base.sql", "0002_types.sqlite.sql", "0002_types.pgsql.sql", "0003_more.sql",
                             "0010_late.pgsql.sql", "README.txt", "notnumbered.sql"}) {
        QFile f(home.File(QStringLiteral("db/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto names = [&](TDatabaseEngine e) {
        QStringList out;
        for (const auto& s : SchemaScripts(SqlDialect::For(e), home.File("db")))
            out << QStringLiteral("%1:%2").arg(s.Version).arg(s.Path.section('/', -1));
        return out;
    };
    EXPECT_EQ(names(TDatabaseEngine::SQLite), (QStringList{"1:0001_base.sql", "2:0002_types.sqlite.sql", "3:0003_more.sql"}));
    EXPECT_EQ(names(TDatabaseEngine::PostgreSQL),
              (QStringList{"1:0001_base.sql", "2:0002_types.pgsql.sql", "3:0003_more.sql", "10:0010_late.pgsql.sql"}));

    QFile clash(home.File("db/0003_other.sql"));
    ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
    clash.close();
    EXPECT_THROW(SchemaScripts(SqlDialect::For(TDatabaseEngine::SQLite), home.File("db")), Exception);
}

TEST(SchemaScripts, TheProgramCarriesTheFrameworksScriptsForBothEngines)
{
    for (TDatabaseEngine e : {TDatabaseEngine::SQLite, TDatabaseEngine::PostgreSQL}) {
        const auto scripts = SchemaScripts(SqlDialect::For(e));
        ASSERT_FALSE(scripts.empty());
        EXPECT_EQ(scripts.front().Version, 1);
    }
}

class SchemaTest : public DatabaseTest {
protected:
    void Write(const QString& name, const QString& text)
    {
        QDir(home_.Path()).mkpath("steps");
        QFile f(home_.File("steps/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

TEST_P(SchemaTest, OpeningCreatesTheFrameworkTablesAndRecordsTheSteps)
{
    for (const char* table : {"tblTableStates", "tblKeyAllocator", "tblWorkstation", "tblTillUpdate", "tblSymmetricKey"})
        EXPECT_TRUE(RunQuery(Db(), "exists", {QStringLiteral("select count(*) from %1").arg(table)})->IsSuccessful()) << table;
    QSqlDatabase db = Db().Connection();
    EXPECT_EQ(SchemaVersion(db), SchemaScripts(Db().Dialect()).back().Version);
    // A second program opening the same database applies nothing again.
    auto other = NewDirector();
    ASSERT_TRUE(other->Open());
    EXPECT_EQ(Scalar("select count(*) from tblSchemaVersion").toInt(), int(SchemaScripts(Db().Dialect()).size()));

    // Identity of the till-update queue and case-insensitive workstation names.
    Exec({"insert into tblTillUpdate (TillID, UpdateTypeID) values (1, 2)",
          "insert into tblWorkstation (ComputerName) values ('Office-PC')"});
    EXPECT_EQ(Scalar("select Updating from tblTillUpdate where ID = 1").toString(), "N");
    EXPECT_EQ(Scalar("select count(*) from tblWorkstation where ComputerName = 'OFFICE-PC'").toInt(), 1);
}

TEST_P(SchemaTest, NewStepsAreAppliedInOrderAndAFailingStepLeavesNothingBehind)
{
    QSqlDatabase db = Db().Connection();
    const QString steps = home_.File("steps");
    Write("0100_one.sql", "create table tblStepOne (ID integer primary key);\ninsert into tblStepOne values (1);");
    Write("0101_two.sqlite.sql", "create table tblStepTwo (Name text collate nocase);");
    Write("0101_two.pgsql.sql", "create table tblStepTwo (Name citext);");
    ApplySchema(db, Db().Dialect(), steps);
    EXPECT_EQ(SchemaVersion(db), 101);
    ApplySchema(db, Db().Dialect(), steps); // nothing new
    EXPECT_EQ(Scalar("select count(*) from tblStepOne").toInt(), 1);

    Write("0102_good.sql", "create table tblStepThree (ID integer);");
    Write("0103_bad.sql", "create table tblStepFour (ID integer);\ninsert into tblNoSuchTable values (1);");
    EXPECT_THROW(ApplySchema(db, Db().Dialect(), steps), Exception);
    EXPECT_EQ(SchemaVersion(db), 101);
    auto q = Db().CreateQuery("gone");
    q->Silent = true;
    q->Add("select count(*) from tblStepThree");
    EXPECT_FALSE(Db().ExecuteQuery(*q));

    QFile::remove(home_.File("steps/0103_bad.sql"));
    ApplySchema(db, Db().Dialect(), steps);
    EXPECT_EQ(SchemaVersion(db), 102);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, BV_DATABASE_ENGINES, bv::test::EngineName);

} // namespace
