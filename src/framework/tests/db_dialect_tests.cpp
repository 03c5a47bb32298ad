#include "framework/tests/db_test_engine.h"

#include "framework/sql_dialect.h"

using namespace bv;
using bv::test::DatabaseTest;

namespace {

// Each construct as the rest of the system writes it, how each engine gets it, and what
// running it on tblDialect gives.
struct DialectCase {
    const char* written;
    const char* sqlite;
    const char* pgsql;
    const char* result; // first column of the first row, as text
};

const DialectCase kCases[] = {
    {"select Name from tblDialect (NOLOCK) where ID = 1",
     "select Name from tblDialect where ID = 1", "select Name from tblDialect where ID = 1", "Alpha"},
    {"select Name from tblDialect with (nolock) where ID = 2",
     "select Name from tblDialect where ID = 2", "select Name from tblDialect where ID = 2", "beta"},
    {"select Name from tblDialect (NOLOCK)\nwhere ID = 1",
     "select Name from tblDialect\nwhere ID = 1", "select Name from tblDialect\nwhere ID = 1", "Alpha"},
    {"select top 1 ID from tblDialect (NOLOCK) order by ID desc",
     "select ID from tblDialect order by ID desc LIMIT 1", "select ID from tblDialect order by ID desc LIMIT 1", "3"},
    {"select count(*) from tblDialect where ID in (select top 2 ID from tblDialect order by ID)",
     "select count(*) from tblDialect where ID in (select ID from tblDialect order by ID LIMIT 2)",
     "select count(*) from tblDialect where ID in (select ID from tblDialect order by ID LIMIT 2)", "2"},
    {"select ISNULL( Amount, 0 ) as V from tblDialect where ID = 3",
     "select COALESCE( Amount, 0 ) as V from tblDialect where ID = 3",
     "select COALESCE( Amount, 0 ) as V from tblDialect where ID = 3", "0"},
    {"select count(*) from dbo.tblDialect", "select count(*) from tblDialect", "select count(*) from tblDialect", "3"},
    {"select [Name] from tblDialect where [ID] = 2",
     "select \"Name\" from tblDialect where \"ID\" = 2", "select \"name\" from tblDialect where \"id\" = 2", "beta"},
    {"select 'A-' + Name + '-Z' as V from tblDialect where ID = 1",
     "select 'A-' || Name || '-Z' as V from tblDialect where ID = 1",
     "select 'A-' || Name || '-Z' as V from tblDialect where ID = 1", "A-Alpha-Z"},
    {"select '1' + cast( ID as varchar(20)) as V from tblDialect where ID = 2",
     "select '1' || cast( ID as varchar(20)) as V from tblDialect where ID = 2",
     "select '1' || cast( ID as varchar(20)) as V from tblDialect where ID = 2", "12"},
    {"select ID + 1 from tblDialect where ID = 2", "select ID + 1 from tblDialect where ID = 2",
     "select ID + 1 from tblDialect where ID = 2", "3"},
    {"select SUBSTRING(Code, 7,16) as V from tblDialect where ID = 1",
     "select substr(Code, 7,16) as V from tblDialect where ID = 1",
     "select SUBSTRING(Code, 7,16) as V from tblDialect where ID = 1", "7890"},
    {"select count(*) from tblDialect where Name like 'ALP%'",
     "select count(*) from tblDialect where Name like 'ALP%'",
     "select count(*) from tblDialect where Name ILIKE 'ALP%'", "1"},
    {"select round(Amount, 1) as V from tblDialect where ID = 1",
     "select round(Amount, 1) as V from tblDialect where ID = 1",
     "select round(CAST(Amount AS numeric), 1) as V from tblDialect where ID = 1", "1.3"},
    {"select LEN(Name) from tblDialect where ID = 1", "select length(Name) from tblDialect where ID = 1",
     "select length(Name) from tblDialect where ID = 1", "5"},
    {"select right(Code, 4) from tblDialect where ID = 1", "select bv_right(Code, 4) from tblDialect where ID = 1",
     "select right(Code, 4) from tblDialect where ID = 1", "7890"},
    {"select left(t.Code, 3) from tblDialect t left join tblDialect u on u.ID = t.ID + 1 where t.ID = 1",
     "select bv_left(t.Code, 3) from tblDialect t left join tblDialect u on u.ID = t.ID + 1 where t.ID = 1",
     "select left(t.Code, 3) from tblDialect t left join tblDialect u on u.ID = t.ID + 1 where t.ID = 1", "123"},
    {"select CASE WHEN Amount > 1 THEN 'Y' ELSE 'N' END as V from tblDialect where ID = 1",
     "select CASE WHEN Amount > 1 THEN 'Y' ELSE 'N' END as V from tblDialect where ID = 1",
     "select CASE WHEN Amount > 1 THEN 'Y' ELSE 'N' END as V from tblDialect where ID = 1", "Y"},
    {"select Name from tblDialect where Name = 'BETA'", "select Name from tblDialect where Name = 'BETA'",
     "select Name from tblDialect where Name = 'BETA'", "beta"},
    // Literals and comments are left as they are.
    {"select 'x (NOLOCK) [y] top 1 + getdate() dbo.z' as V -- (NOLOCK)",
     "select 'x (NOLOCK) [y] top 1 + getdate() dbo.z' as V -- (NOLOCK)",
     "select 'x (NOLOCK) [y] top 1 + getdate() dbo.z' as V -- (NOLOCK)", "x (NOLOCK) [y] top 1 + getdate() dbo.z"},
};

TEST(SqlDialect, RendersEachConstructForEachEngine)
{
    for (const DialectCase& c : kCases) {
        EXPECT_EQ(SqlDialect::For(TDatabaseEngine::SQLite).Render(c.written), c.sqlite) << c.written;
        EXPECT_EQ(SqlDialect::For(TDatabaseEngine::PostgreSQL).Render(c.written), c.pgsql) << c.written;
    }
    EXPECT_EQ(SqlDialect::For(TDatabaseEngine::SQLite).Render("select getdate()"),
              "select strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    EXPECT_EQ(SqlDialect::For(TDatabaseEngine::PostgreSQL).Render("select getdate()"), "select LOCALTIMESTAMP");
}

TEST(SqlDialect, PlainIdentifiersOnly)
{
    for (const char* good : {"tblTill", "ID", "_x1"})
        EXPECT_TRUE(IsPlainIdentifier(good)) << good;
    for (const char* bad : {"", "1tbl", "tbl Till", "tbl;drop", "t'x", "dbo.tblTill", "a--"})
        EXPECT_FALSE(IsPlainIdentifier(bad)) << bad;
}

class DialectRun : public DatabaseTest {};

TEST_P(DialectRun, EachRenderedConstructRunsAndGivesTheSameResultOnBothEngines)
{
    // Names compare without regard to case on both engines, so they are declared so.
    Exec({IsPg() ? "create table tblDialect (ID integer primary key, Name citext, Code text, Amount double precision)"
                 : "create table tblDialect (ID integer primary key, Name text collate nocase, Code text, Amount real)",
          "insert into tblDialect values (1, 'Alpha', '1234567890', 1.25)",
          "insert into tblDialect values (2, 'beta', 'abc', 0.5)",
          "insert into tblDialect values (3, 'Gamma', 'xyz', NULL)"});
    for (const DialectCase& c : kCases) {
        auto q = RunQuery(Db(), "dialect", {c.written});
        ASSERT_TRUE(q->IsSuccessful()) << c.written << ": " << q->ErrorText().toStdString();
        ASSERT_FALSE(q->IsEmpty()) << c.written;
        EXPECT_EQ(q->Field(0).AsString(), c.result) << c.written;
    }
    auto now = RunQuery(Db(), "now", {"select getdate() as Now"});
    ASSERT_TRUE(now->IsSuccessful());
    EXPECT_LT(std::abs(now->FieldByName("Now").AsDateTime().secsTo(QDateTime::currentDateTime())), 120);
}

INSTANTIATE_TEST_SUITE_P(Engines, DialectRun, BV_DATABASE_ENGINES, bv::test::EngineName);

} // namespace
