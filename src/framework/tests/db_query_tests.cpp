#include "framework/tests/db_test_engine.h"

#include "framework/sql_builder.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"

#include <QFile>
#include <thread>

using namespace bv;
using bv::test::DatabaseTest;

namespace {

class QueryTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table tblQueryTest (" + IdentityColumn() + ", Name varchar(100), Flag char(1), "
              "Amount " + QString(IsPg() ? "double precision" : "REAL") + ", Stamp " + (IsPg() ? "timestamp(3)" : "TEXT") + ")",
              "insert into tblQueryTest (Name, Flag, Amount, Stamp) values ('Alpha', 'Y', 1.5, '2024-03-01 10:20:30.456')",
              "insert into tblQueryTest (Name, Flag, Amount, Stamp) values ('Beta', 'N', 0, NULL)"});
    }
};

TEST_P(QueryTest, RowsAreReturnedWhenAnyLineBeginsWithSelectOrTheQuerySaysSo)
{
    struct Case {
        QStringList lines;
        bool returnsRows;
        TQueryState state;
        int rows;
    } cases[] = {
        {{"select ID from tblQueryTest"}, false, qsSuccessSelect, 2},
        {{"   SeLeCt ID", "from tblQueryTest where ID = 1"}, false, qsSuccessSelect, 1},
        {{"update tblQueryTest set Amount = Amount", "where ID = 1"}, false, qsSuccessExecute, 0},
        {{"insert into tblQueryTest (Name) values ('Gamma')", "returning ID"}, true, qsSuccessSelect, 1},
        {{"insert into tblQueryTest (Name) values ('Delta')", "returning ID"}, false, qsSuccessExecute, 0},
    };
    for (const Case& c : cases) {
        auto q = Db().CreateQuery("detect");
        q->GetSQL() = c.lines;
        q->ReturnsRows = c.returnsRows;
        EXPECT_TRUE(Db().ExecuteQuery(*q)) << c.lines.join(' ').toStdString();
        EXPECT_EQ(q->State(), c.state) << c.lines.join(' ').toStdString();
        EXPECT_TRUE(q->IsSuccessful());
        if (c.state == qsSuccessSelect) {
            EXPECT_EQ(q->RecordCount(), c.rows) << c.lines.join(' ').toStdString();
        }
    }
}

TEST_P(QueryTest, FieldsAreFoundInAnyCaseAndReadAsTheObjectsReadThem)
{
    auto q = RunQuery(Db(), "fields", {"select ID, Name as DisplayName, Flag, Amount, Stamp from tblQueryTest order by ID"});
    ASSERT_TRUE(q->IsSuccessful());
    ASSERT_FALSE(q->IsEmpty());
    q->First();
    EXPECT_EQ(q->FieldByName("displayname").AsString(), "Alpha");
    EXPECT_EQ(q->FieldByName("DISPLAYNAME").AsString(), "Alpha");
    EXPECT_TRUE(q->FieldByName("Flag").AsBoolean());
    EXPECT_DOUBLE_EQ(q->FieldByName("amount").AsFloat(), 1.5);
    EXPECT_EQ(q->FieldByName("Stamp").AsDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 456)));
    q->Next();
    EXPECT_FALSE(q->FieldByName("Flag").AsBoolean());
    EXPECT_FALSE(q->FieldByName("Stamp").AsDateTime().isValid());
    EXPECT_EQ(q->FieldByName("Amount").AsInteger(), 0);
    q->Next();
    EXPECT_TRUE(q->GetEOF());
    EXPECT_THROW(q->FieldByName("Name"), Exception);
    q->First();
    EXPECT_THROW(q->FieldByName("NoSuchColumn"), Exception);

    // Booleans as the tables hold them: 'Y'/'N' texts and 1/0 numbers.
    struct { QVariant value; bool expected; } booleans[] = {
        {"Y", true}, {"y", true}, {"T", true}, {"1", true}, {"N", false}, {"", false}, {"0", false},
        {1, true}, {0, false}, {qlonglong(-3), true}, {QVariant(), false},
    };
    for (const auto& b : booleans)
        EXPECT_EQ(TBASEField(b.value).AsBoolean(), b.expected) << b.value.toString().toStdString();
}

TEST_P(QueryTest, RowsAffectedCountsTheChangedRows)
{
    auto q = RunQuery(Db(), "update", {"update tblQueryTest set Amount = 2 where ID > 0"});
    EXPECT_EQ(q->State(), qsSuccessExecute);
    EXPECT_EQ(q->GetRowsAffected(), 2);
    q = RunQuery(Db(), "update", {"update tblQueryTest set Amount = 2 where ID = 99"});
    EXPECT_EQ(q->GetRowsAffected(), 0);
}

TEST_P(QueryTest, KeyClashIsReportedAsSuchWithoutMessageOtherErrorsLoggedAndShownOnce)
{
    auto clash = RunQuery(Db(), "clash", {"insert into tblQueryTest (ID, Name) values (?, ?)"}, {1, "Again"});
    EXPECT_EQ(clash->State(), qsErrorUniqueID);
    EXPECT_FALSE(clash->IsSuccessful());
    EXPECT_TRUE(messages_->Boxes().empty());
    EXPECT_FALSE(QFile::exists(QueryErrorFile(QDate::currentDate())));

    auto bad = RunQuery(Db(), "LabelOfBadQuery", {"select NoSuchColumn from tblQueryTest"});
    EXPECT_EQ(bad->State(), qsErrorSQL);
    EXPECT_TRUE(bad->IsEmpty());
    const auto boxes = messages_->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Error in SQL.  Please see details in application log.\n\""));
    QFile log(QueryErrorFile(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("LabelOfBadQuery"));
    EXPECT_TRUE(logged.contains("select NoSuchColumn from tblQueryTest"));

    // Silent: only the state tells.
    auto silent = Db().CreateQuery("silent");
    silent->Silent = true;
    silent->Add("select NoSuchColumn from tblQueryTest");
    EXPECT_FALSE(Db().ExecuteQuery(*silent));
    EXPECT_EQ(silent->State(), qsErrorSQL);
    EXPECT_EQ(messages_->Boxes().size(), 1u);
}

TEST_P(QueryTest, HostileValuesAreStoredUnchangedAndRunNothing)
{
    const QStringList values{
        "O'Brien's \"bar\"",
        "x'); drop table tblQueryTest; --",
        "'; delete from tblQueryTest where '1' = '1",
        "/* comment */ -- end",
        "semi;colon;; \\ backslash \\' quote",
        "? and :name and $1 marks",
    };
    for (const QString& v : values) {
        const TSqlStatement ins = GetCreateSQLFromFields("tblQueryTest", {"Name", "Flag"}, {v, "N"});
        auto q = RunQuery(Db(), "hostile", ins.Lines, ins.Params);
        ASSERT_TRUE(q->IsSuccessful()) << v.toStdString() << ": " << q->ErrorText().toStdString();
    }
    auto q = RunQuery(Db(), "readback", {"select Name from tblQueryTest where ID > 2 order by ID"});
    ASSERT_TRUE(q->IsSuccessful());
    QStringList stored;
    for (q->First(); !q->GetEOF(); q->Next())
        stored << q->FieldByName("Name").AsString();
    EXPECT_EQ(stored, values);
    EXPECT_EQ(Scalar("select count(*) from tblQueryTest").toInt(), 2 + values.size());
    // And found again by the same value.
    for (const QString& v : values)
        EXPECT_EQ(DataInstancesWhereSQL(Db(), "tblQueryTest", {"Name = ?"}, {v}), 1) << v.toStdString();
}

// A second director (another workstation) holds a write on row 1 until released.
class LockTest : public QueryTest {
protected:
    void HoldLock()
    {
        other_ = NewDirector();
        ASSERT_TRUE(other_->BeginTransaction());
        Exec({"update tblQueryTest set Amount = 42 where ID = 1"}, other_.get());
    }
    void Release() { other_->Commit(); }
    std::unique_ptr<TBASEQuery> Write()
    {
        director_ = NewDirector(50); // the engine waits only briefly before reporting the lock
        auto q = Db().CreateQuery("LockedWrite");
        q->Add("update tblQueryTest set Name = 'Written' where ID = 1");
        return q;
    }
    std::unique_ptr<TDatabaseDirector> other_;
};

TEST_P(LockTest, LockedWriteIsRetriedAndSucceedsOnceTheLockIsReleased)
{
    HoldLock();
    auto q = Write();
    std::vector<int> pauses;
    Db().SetRetryPause([&](int attempt) {
        pauses.push_back(attempt);
        if (attempt == 3)
            Release();
    });
    EXPECT_TRUE(Db().ExecuteQuery(*q));
    EXPECT_EQ(q->State(), qsSuccessExecute);
    EXPECT_EQ(pauses, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(LogLines().filter("locked").size(), 3);
    EXPECT_TRUE(messages_->Boxes().empty());
    EXPECT_EQ(Scalar("select Name from tblQueryTest where ID = 1").toString(), "Written");
}

TEST_P(LockTest, TenLockedAnswersSucceedOnTheLastTryElevenFailWithTheMessage)
{
    HoldLock();
    auto q = Write();
    int pauses = 0;
    Db().SetRetryPause([&](int attempt) {
        ++pauses;
        if (attempt == TDatabaseDirector::LockRetries)
            Release();
    });
    EXPECT_TRUE(Db().ExecuteQuery(*q));
    EXPECT_EQ(pauses, 10);
    EXPECT_TRUE(messages_->Boxes().empty());

    q.reset(); // before its director goes
    HoldLock();
    q = Write();
    pauses = 0;
    Db().SetRetryPause([&](int) { ++pauses; });
    EXPECT_FALSE(Db().ExecuteQuery(*q));
    EXPECT_EQ(q->State(), qsErrorLocked);
    EXPECT_EQ(pauses, 10);
    const auto boxes = messages_->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith("\nPlease close all other connections.  Try ODBCQuery again?"));
    Release();
}

TEST_P(LockTest, SilentLockedQueryIsNeitherRetriedLoggedNorShown)
{
    HoldLock();
    auto q = Write();
    q->Silent = true;
    int pauses = 0;
    Db().SetRetryPause([&](int) { ++pauses; });
    EXPECT_FALSE(Db().ExecuteQuery(*q));
    EXPECT_EQ(q->State(), qsErrorLocked);
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(LogLines().filter("locked").isEmpty());
    EXPECT_TRUE(messages_->Boxes().empty());
    EXPECT_FALSE(QFile::exists(QueryErrorFile(QDate::currentDate())));
    Release();
}

TEST_P(QueryTest, EachThreadHasItsOwnConnectionClosedWhenTheThreadEnds)
{
    const QString mine = Db().Connection().connectionName();
    QString theirs;
    bool ran = false;
    std::thread worker([&] {
        theirs = Db().Connection().connectionName();
        auto q = RunQuery(Db(), "worker", {"insert into tblQueryTest (Name) values (?)"}, {"FromWorker"});
        ran = q->IsSuccessful();
    });
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_NE(mine, theirs);
    EXPECT_FALSE(QSqlDatabase::contains(theirs));
    EXPECT_TRUE(QSqlDatabase::contains(mine));
    EXPECT_EQ(DataInstancesWhereSQL(Db(), "tblQueryTest", {"Name = ?"}, {"FromWorker"}), 1);
}

TEST_P(QueryTest, TransactionsCommitAndRollBack)
{
    ASSERT_TRUE(Db().BeginTransaction());
    Exec({"insert into tblQueryTest (Name) values ('Gone')"});
    // A failed statement inside the transaction leaves the rest usable.
    EXPECT_EQ(RunQuery(Db(), "clash", {"insert into tblQueryTest (ID) values (1)"})->State(), qsErrorUniqueID);
    Exec({"insert into tblQueryTest (Name) values ('AlsoGone')"});
    EXPECT_TRUE(Db().Rollback());
    EXPECT_EQ(Scalar("select count(*) from tblQueryTest").toInt(), 2);

    ASSERT_TRUE(Db().BeginTransaction());
    Exec({"insert into tblQueryTest (Name) values ('Kept')"});
    EXPECT_TRUE(Db().Commit());
    EXPECT_EQ(Scalar("select count(*) from tblQueryTest").toInt(), 3);
}

TEST_P(QueryTest, OpenQueriesAreRegisteredByLabel)
{
    const int before = Db().LiveQueryCount();
    {
        auto a = Db().CreateQuery("TLocation.Query");
        auto b = Db().CreateQuery("TLocation.Query");
        EXPECT_EQ(Db().LiveQueryCount(), before + 2);
        EXPECT_EQ(Db().OpenQueryNames().count("TLocation.Query"), 2);
    }
    EXPECT_EQ(Db().LiveQueryCount(), before);
    EXPECT_FALSE(Db().OpenQueryNames().contains("TLocation.Query"));
}

TEST_P(QueryTest, ServerTimeComesFromTheDatabase)
{
    const QDateTime now = Db().ServerNow();
    ASSERT_TRUE(now.isValid());
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 120);
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, BV_DATABASE_ENGINES, bv::test::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, LockTest, BV_DATABASE_ENGINES, bv::test::EngineName);

TEST(DatasourceDirector, FindsDirectorsByCodeInAnyCase)
{
    bv::test::TempHome home;
    TDatasourceDirector set;
    TDatabaseSettings s;
    s.File = home.File("x.db");
    TDatabaseDirector& global = set.Add(TDatasourceDirector::GlobalCode, s);
    EXPECT_EQ(&set.DatabaseDirector("global"), &global);
    EXPECT_THROW(set.DatabaseDirector("LOCAL"), Exception);
}

TEST(DatabaseDirector, ADatabaseThatCannotBeOpenedIsReportedNotThrown)
{
    bv::test::TempHome home;
    auto messages = std::make_shared<ScriptedMessageService>();
    auto previous = SetMessageService(messages);
    TDatabaseSettings s;
    s.File = home.File("no/such/folder/x.db");
    TDatabaseDirector director("GLOBAL", s);
    QString error;
    EXPECT_FALSE(director.Open(&error));
    EXPECT_FALSE(error.isEmpty());
    auto q = director.CreateQuery("unreachable");
    q->Add("select 1");
    EXPECT_FALSE(director.ExecuteQuery(*q));
    EXPECT_EQ(q->State(), qsErrorSQL);
    EXPECT_EQ(messages->Boxes().size(), 1u);
    SetMessageService(previous);
}

TEST(DatabaseSettings, SQLiteInTheProgramFolderByDefault)
{
    bv::test::TempHome home;
    const TDatabaseSettings s = TDatabaseSettings::FromRegistry();
    EXPECT_EQ(s.Engine, TDatabaseEngine::SQLite);
    EXPECT_EQ(s.SQLiteFilePath(), home.File("Brenvault.db"));
    EXPECT_EQ(s.KeyPassword, "#p39xRw5kMt8Jc");

    const TDatabaseSettings pg = TDatabaseSettings::FromConnectionText("host=/tmp/x;port=6543;user=u;dbname=site;sslmode=require");
    EXPECT_EQ(pg.Engine, TDatabaseEngine::PostgreSQL);
    EXPECT_EQ(pg.Host, "/tmp/x");
    EXPECT_EQ(pg.Port, 6543);
    EXPECT_EQ(pg.Database, "site");
    EXPECT_EQ(pg.Options, "sslmode=require");
}

} // namespace
