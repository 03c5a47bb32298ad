#include "framework/tests/db_test_engine.h"

#include "framework/key_generation.h"
#include "framework/procedure_registry.h"
#include "framework/sql_builder.h"
#include "platform/exception.h"

#include <set>
#include <thread>

using namespace bv;
using bv::test::DatabaseTest;

namespace {

class KeyTest : public DatabaseTest {
protected:
    void CreateTable(const QString& table)
    {
        Exec({"create table " + table + " (" + IdentityColumn() + ", Name varchar(50), GroupID integer)"});
    }
    qint64 Insert(const QString& table, TIDGenerationType mode, const QString& name = "row")
    {
        TKeyedInsert ins;
        ins.Table = table;
        ins.Mode = mode;
        ins.Columns = {"Name"};
        ins.Values = {name};
        return InsertWithKey(Db(), ins);
    }
    void InsertIDs(const QString& table, std::initializer_list<int> ids)
    {
        for (int id : ids)
            ASSERT_TRUE(RunQuery(Db(), "seed", {"insert into " + table + " (ID, Name) values (?, 'seed')"}, {id})->IsSuccessful());
    }
};

TEST_P(KeyTest, EachModeOnAnEmptyAndAFilledTable)
{
    struct Case {
        TIDGenerationType mode;
        qint64 empty;  // first key on an empty table
        qint64 filled; // next key after the seed rows
    } cases[] = {
        // Database-made keys: the table is filled the usual way (1, 2, 3).
        {itAutoNumberLast, 1, 4},
        {itAutoNumberIdentity, 1, 4},
        // Keys made before the insert: seeded with 1, 2, 3, 5.
        {itIncrementMax, 1, 6},
        {itFirstUnused, 1, 4},
        {itTwoPartKey, 1, 6},
        {itStoredProc, 1, 6},
    };
    for (const Case& c : cases) {
        const QString empty = QStringLiteral("tblKeyEmpty%1").arg(int(c.mode));
        const QString filled = QStringLiteral("tblKeyFilled%1").arg(int(c.mode));
        CreateTable(empty);
        CreateTable(filled);
        EXPECT_EQ(Insert(empty, c.mode), c.empty) << "mode " << c.mode;
        if (KeyMadeBeforeInsert(c.mode)) {
            InsertIDs(filled, {1, 2, 3, 5});
        } else {
            for (int i = 0; i < 3; ++i)
                Insert(filled, c.mode);
        }
        EXPECT_EQ(Insert(filled, c.mode, "new"), c.filled) << "mode " << c.mode;
        EXPECT_EQ(Scalar("select Name from " + filled + " where ID = ?", {c.filled}).toString(), "new") << "mode " << c.mode;
    }
    EXPECT_TRUE(messages_->Boxes().empty());
}

TEST_P(KeyTest, ClashesRenewTheTableKeyAfterFourInARow)
{
    for (TIDGenerationType mode : {itStoredProc, itTwoPartKey}) {
        const QString table = QStringLiteral("tblKeyClash%1").arg(int(mode));
        CreateTable(table);
        // The counter starts before rows written with their own keys.
        EXPECT_EQ(Insert(table, mode), 1);
        InsertIDs(table, {2, 3, 4, 5, 6, 7, 8, 9, 10});
        const qsizetype before = LogLines().filter("Attempting to generate new primary key").size();
        EXPECT_EQ(Insert(table, mode, "after"), 11) << "mode " << mode;
        const QStringList clashes = LogLines().filter("Attempting to generate new primary key").mid(before);
        EXPECT_EQ(clashes, (QStringList{KeyClashMessage(table, 2), KeyClashMessage(table, 3), KeyClashMessage(table, 4),
                                        KeyClashMessage(table, 5)}));
    }
    EXPECT_EQ(KeyClashMessage("tblX", 7), "Attempting to generate new primary key ( tblX ID:7)");
    EXPECT_TRUE(messages_->Boxes().empty());
}

TEST_P(KeyTest, DatabaseMadeKeysGetPastRowsWrittenWithTheirOwnKeys)
{
    CreateTable("tblKeyMixed");
    InsertIDs("tblKeyMixed", {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Insert("tblKeyMixed", itAutoNumberIdentity), 7);
}

TEST_P(KeyTest, TwoThreadsAllocatingAtOnceGetDistinctKeys)
{
    for (TIDGenerationType mode : {itIncrementMax, itFirstUnused, itStoredProc, itAutoNumberIdentity}) {
        const QString table = QStringLiteral("tblKeyRace%1").arg(int(mode));
        CreateTable(table);
        constexpr int perThread = 40;
        std::vector<qint64> ids[2];
        auto work = [&](int t) {
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(Insert(table, mode, QStringLiteral("t%1").arg(t)));
        };
        std::thread a(work, 0), b(work, 1);
        a.join();
        b.join();
        std::set<qint64> all;
        for (const auto& list : ids)
            for (qint64 id : list) {
                EXPECT_GT(id, 0) << "mode " << mode;
                all.insert(id);
            }
        EXPECT_EQ(all.size(), size_t(2 * perThread)) << "mode " << mode;
        EXPECT_EQ(Scalar("select count(*) from " + table).toInt(), 2 * perThread) << "mode " << mode;
    }
}

TEST_P(KeyTest, UnusedIntegerIsTheLowestFreeValueUnderTheCondition)
{
    CreateTable("tblLogical");
    Exec({"alter table tblLogical add LogicalID integer"});
    const int rows[][2] = {{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 3}};
    for (const auto& r : rows)
        Exec({QStringLiteral("insert into tblLogical (GroupID, LogicalID) values (%1, %2)").arg(r[0]).arg(r[1])});
    struct Case {
        qint64 low, high;
        QString condition;
        QVariantList params;
        qint64 expected;
    } cases[] = {
        {1, 65535, "GroupID = ?", {1}, 3},
        {1, 65535, "GroupID = ?", {2}, 2},
        {1, 65535, "GroupID = ?", {3}, 1},
        {1, 65535, "", {}, 5},
        {2, 65535, "GroupID = ?", {1}, 3},
        {4, 4, "GroupID = ?", {1}, 0}, // the range is full
        {1, 2, "GroupID = ?", {1}, 0},
        {3, 10, "GroupID = ? and Name is null", {2}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetIntegerFieldUnused(Db(), "tblLogical", "LogicalID", c.low, c.high, c.condition, c.params), c.expected)
            << c.condition.toStdString() << " " << c.low << ".." << c.high;

    EXPECT_EQ(Procedures().Call(Db(), "spGetTableUnusedID", {"tblLogical", 1, 999999999}).toLongLong(), 6);
    EXPECT_EQ(Procedures().Call(Db(), "spGetTableUnusedID", {"tblLogical", 3, 4}).toLongLong(), 0);
    // A name that is not a plain name never reaches the SQL text.
    EXPECT_THROW(Procedures().Call(Db(), "spGetTableUnusedID", {"tblLogical; drop table tblLogical", 1, 9}), Exception);
    EXPECT_EQ(GetIntegerFieldUnused(Db(), "tblLogical", "LogicalID) or (1=1", 1, 9), 0);
    EXPECT_EQ(Scalar("select count(*) from tblLogical").toInt(), 5);
}

TEST_P(KeyTest, AlwaysFreshKeyPassesRowsWrittenWithTheirOwnKeys)
{
    // The schema's own table.
    EXPECT_EQ(Procedures().Call(Db(), "spGenUniqueTableIDAlways", {"'tblClerkSecurity'"}).toLongLong(), 1);
    for (int id : {2, 3, 7})
        ASSERT_TRUE(RunQuery(Db(), "seed", {"insert into tblClerkSecurity (ID, ClerkID) values (?, ?)"}, {id, id})->IsSuccessful());
    EXPECT_EQ(Procedures().Call(Db(), "spGenUniqueTableIDAlways", {"tblClerkSecurity"}).toLongLong(), 8);
    EXPECT_EQ(Procedures().Call(Db(), "spGenUniqueTableID", {"tblClerkSecurity"}).toLongLong(), 9);
}

TEST_P(KeyTest, ProceduresTakeTypedArgumentsUnchangedOnTheCallersTransaction)
{
    Exec({"create table tblEcho (ID integer primary key, T varchar(100), I integer, F " +
          QString(IsPg() ? "double precision" : "real") + ", D " + (IsPg() ? "timestamp(3)" : "text") + ")"});
    Procedures().Register("spTestEcho", 5, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
        auto q = RunQuery(d, "spTestEcho", {"insert into tblEcho (ID, T, I, F, D) values (?, ?, ?, ?, ?)"}, a);
        if (!q->IsSuccessful())
            throw Exception(q->ErrorText());
        return a[0];
    });
    const QString text = "it's, \"quoted\"; -- not a comment";
    const QDateTime when(QDate(2025, 12, 31), QTime(23, 59, 58, 123));
    ASSERT_TRUE(Db().BeginTransaction());
    EXPECT_EQ(Procedures().Call(Db(), "sptestecho", {1, text, -42, -0.125, when}).toInt(), 1);
    EXPECT_EQ(Procedures().Call(Db(), "spTestEcho", {2, QVariant(), QVariant(), QVariant(), QVariant()}).toInt(), 2);
    ASSERT_TRUE(Db().Rollback());
    EXPECT_EQ(Scalar("select count(*) from tblEcho").toInt(), 0);

    Procedures().Call(Db(), "spTestEcho", {1, text, -42, -0.125, when});
    auto q = RunQuery(Db(), "read", {"select T, I, F, D from tblEcho"});
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("T").AsString(), text);
    EXPECT_EQ(q->FieldByName("I").AsInteger(), -42);
    EXPECT_DOUBLE_EQ(q->FieldByName("F").AsFloat(), -0.125);
    EXPECT_EQ(q->FieldByName("D").AsDateTime(), when);

    EXPECT_THROW(Procedures().Call(Db(), "spNoSuchProcedure", {1}), Exception);
    EXPECT_EQ(LogLines().filter("Unknown stored procedure spNoSuchProcedure").size(), 1);
    EXPECT_THROW(Procedures().Call(Db(), "spTestEcho", {1}), Exception);
}

TEST_P(KeyTest, ScalarFunctionsWorkInsideSelects)
{
    Procedures().RegisterScalarFunction("func_TestTwice", 1, [](const QVariantList& a) -> QVariant {
        return a[0].isNull() ? QVariant() : QVariant(a[0].toDouble() * 2);
    });
    if (IsPg())
        Exec({"create function func_TestTwice(x double precision) returns double precision "
              "language sql immutable as $$ select x * 2 $$"});
    // Connections opened from now on have it.
    director_ = NewDirector();
    CreateTable("tblFunc");
    Exec({"alter table tblFunc add Amount " + QString(IsPg() ? "double precision" : "real"),
          "insert into tblFunc (Name, Amount) values ('a', 1.5)", "insert into tblFunc (Name, Amount) values ('b', 4)"});
    EXPECT_DOUBLE_EQ(Scalar("select sum(dbo.func_TestTwice(Amount)) from tblFunc").toDouble(), 11.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyTest, BV_DATABASE_ENGINES, bv::test::EngineName);

} // namespace
