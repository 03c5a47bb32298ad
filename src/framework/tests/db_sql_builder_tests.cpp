#include "framework/tests/db_test_engine.h"

#include "framework/sql_builder.h"
#include "platform/exception.h"

using namespace bv;
using bv::test::DatabaseTest;

namespace {

TEST(SqlBuilder, StatementTexts)
{
    EXPECT_EQ(GetSelectSQLFromFields("tblTill", {"LogicalID", "Name"}),
              (QStringList{"select", "ID,", "LogicalID,", "Name", "from ", "tblTill (NOLOCK)"}));
    EXPECT_EQ(GetSelectSQLFromFields("tblTableItem2", {"A"}), (QStringList{"select", "ID,", "A", "from ", "tblTableItem2"}));
    EXPECT_EQ(GetSelectSQLFromFields("tblTable", {}), (QStringList{"select", "ID", "from ", "tblTable"}));

    TSqlStatement ins = GetCreateSQLFromFields("tblTill", {"Name", "Flag"}, {"a", "Y"}, 12);
    EXPECT_EQ(ins.Lines, (QStringList{"insert into tblTill(", "ID, Name, Flag", ") VALUES (", "?, ?, ?", ") "}));
    EXPECT_EQ(ins.Params, (QVariantList{12, "a", "Y"}));
    EXPECT_EQ(GetCreateSQLFromFields("tblTill", {"Name"}, {"a"}).Lines[1], "Name");

    TSqlStatement upd = GetUpdateSQLFromFields("tblTill", {"Name", "Flag"}, {"a", "N"}, 5);
    EXPECT_EQ(upd.Lines, (QStringList{"update tblTill set ", "Name = ?,", "Flag = ?", "WHERE ", "  ID = ?"}));
    EXPECT_EQ(upd.Params, (QVariantList{"a", "N", 5}));
    try {
        GetUpdateSQLFromFields("tblTill", {"Name"}, {}, 5);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Query Error : number of fields is not equal to number of values.");
    }

    EXPECT_EQ(GetDeleteSQL("tblTill", 5).Lines, (QStringList{"delete from tblTill", "WHERE ", "  ID = ?"}));
    EXPECT_EQ(GetWhereSQL(5).Lines, QStringList{"  (ID = ?)"});
    EXPECT_TRUE(GetWhereSQL(0).Lines.isEmpty());

    EXPECT_EQ((TWhereSQLStrings{"c1", "c2", "c3"}.Format()), (QStringList{"WHERE ", "  c1", "  AND c2", "  AND c3"}));
    EXPECT_TRUE(TWhereSQLStrings{}.Format().isEmpty());
    EXPECT_EQ((TSelectSQLStrings{"a", "b"}.Format()), (QStringList{"a,", "b"}));
}

class BuilderRun : public DatabaseTest {};

TEST_P(BuilderRun, HelperQueriesOnARealTable)
{
    Exec({"create table tblThing (" + IdentityColumn() + ", Code varchar(20), Qty integer)"});
    EXPECT_EQ(GetLastIDCreated(Db(), "tblThing"), 0);
    EXPECT_EQ(GetIntegerFieldMax(Db(), "tblThing", "Qty"), 0);
    EXPECT_EQ(LoadCount(Db(), "tblThing", {}), 0);
    for (const auto& [code, qty] : std::vector<std::pair<QString, int>>{{"A", 5}, {"B", 9}, {"", 2}, {"A", 1}}) {
        const TSqlStatement s = GetCreateSQLFromFields("tblThing", {"Code", "Qty"}, {code, qty});
        ASSERT_TRUE(RunQuery(Db(), "ins", s.Lines, s.Params)->IsSuccessful());
    }
    Exec({"insert into tblThing (Code, Qty) values (NULL, 3)"});
    EXPECT_EQ(GetLastIDCreated(Db(), "tblThing"), 5);
    EXPECT_EQ(GetIntegerFieldMax(Db(), "tblThing", "Qty"), 9);
    EXPECT_EQ(GetIntegerFieldMax(Db(), "tblThing", "Qty", "where Code = ?", {"A"}), 5);
    EXPECT_EQ(DataInstancesWhereSQL(Db(), "tblThing", {"(Code = ?)", "and (ID <> ?)"}, {"A", 1}), 1);
    EXPECT_EQ(LoadCount(Db(), "tblThing", TWhereSQLStrings{"Qty > ?", "Code = ?"}, {1, "A"}), 1);
    QStringList unique = GetStringFieldUniqueList(Db(), "tblThing", "Code");
    unique.sort();
    EXPECT_EQ(unique, (QStringList{"A", "B"}));

    const TSqlStatement upd = GetUpdateSQLFromFields("tblThing", {"Code", "Qty"}, {"Z", 0}, 2);
    auto q = RunQuery(Db(), "upd", upd.Lines, upd.Params);
    EXPECT_EQ(q->GetRowsAffected(), 1);
    const TSqlStatement del = GetDeleteSQL("tblThing", 2);
    EXPECT_EQ(RunQuery(Db(), "del", del.Lines, del.Params)->GetRowsAffected(), 1);
    auto sel = GetSelectSQLFromFields("tblThing", {"Code", "Qty"});
    sel << TWhereSQLStrings{"ID = ?"}.Format();
    q = RunQuery(Db(), "sel", sel, {1});
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("code").AsString(), "A");
}

INSTANTIATE_TEST_SUITE_P(Engines, BuilderRun, BV_DATABASE_ENGINES, bv::test::EngineName);

} // namespace
