// Read-only query classes: a select over two tables, by ID and by filter, with the fields asked for.

#include "bo_fixture.h"

#include "framework/bo_object_db.h"
#include "framework/bo_query_object.h"
#include "platform/exception.h"

#include "bo_test_things.h"

#include <QThread>

namespace bv::test {
namespace {

class QThingDB : public QBASEObjectDB {
public:
    QString TablePrefix() const override { return "T"; }
    void GetFieldStrings(const QFieldSet& fields, QStringList& lines) const override
    {
        if (fields.Contains(qfDescription))
            lines << "T.Name as Name";
        if (fields.Contains(qfCode))
            lines << "T.Code as Code";
        lines << "(select count(*) from tblBoThingItem I where I.ThingID = T.ID) as Items";
    }
    void GetTableStrings(QStringList& lines) const override { lines << "tblBoThing T"; }
};

class QThingFilter : public QBASEObjectFilter {
public:
    void GetConditions(BoSql& sql) const override
    {
        if (!Code.isEmpty())
            sql.Add("(T.Code = ?)", Code);
    }
    QString Code;
};

class QThing : public QBASEObject {
public:
    QThing() : QBASEObject(std::make_unique<QThingDB>(), std::make_unique<QThingFilter>()) {}
};

class QmgrThing : public QmgrBASEObject {
public:
    QmgrThing() : QmgrBASEObject(std::make_unique<QThingDB>(), std::make_unique<QThingFilter>()) {}

protected:
    std::unique_ptr<QBASEObject> NextObject(const TBASEQuery& query) override
    {
        auto object = std::make_unique<QThing>();
        object->LoadObject(query);
        return object;
    }
};

class BoQueryObject : public BoDatabaseTest {};

TEST_P(BoQueryObject, LoadByIDAndByFilterWithTheFieldsAskedFor)
{
    Exec("insert into tblBoThing (ID, Code, Name) values (1, 'A', 'first'), (2, 'B', 'second')");
    Exec("insert into tblBoThingItem (ThingID, Description) values (2, 'x'), (2, 'y')");

    QThing byId;
    byId.InitializeSet({qfDescription});
    byId.ID = 2;
    ASSERT_TRUE(byId.Load());
    EXPECT_EQ(byId.ID, 2);
    EXPECT_EQ(byId.GetFieldValue("name").toString(), "second");
    EXPECT_EQ(byId.GetFieldValue("Items").toInt(), 2);
    EXPECT_FALSE(byId.GetFieldValue("Code").isValid()); // not asked for

    QThing byFilter;
    byFilter.InitializeSet({qfCode, qfDescription});
    static_cast<QThingFilter*>(byFilter.Filter())->Code = "A";
    ASSERT_TRUE(byFilter.Load(true));
    EXPECT_EQ(byFilter.ID, 1);
    EXPECT_EQ(byFilter.GetFieldValue("Code").toString(), "A");

    QThing missing;
    missing.ID = 99;
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.ID, 0);
    missing.SetChanged(); // no ID: stays unchanged
    EXPECT_EQ(missing.State(), bosNone);

    QmgrThing list;
    list.InitializeSet({qfDescription});
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 2);
    list.Sort([](const QBASEObject* a, const QBASEObject* b) { return b->ID - a->ID; });
    EXPECT_EQ(list.GetItem(0)->ID, 2);
    EXPECT_EQ(list.ObjectByID(1)->GetFieldValue("Name").toString(), "first");
    EXPECT_EQ(list.ObjectByID(3), nullptr);
}

// A mapper's own statements stamp its table for every workstation; a never-loaded object
// is dirty against this process's last load of the table.
TEST_P(BoQueryObject, ExecuteSQLAndDirtyTables)
{
    TBoThing thing;
    thing.DB()->ExecuteSQL(BoSql{"insert into tblBoThing (Code, Name) values (?, ?)"}.Bind("Z").Bind("zed"));
    EXPECT_TRUE(Scalar("select LastUpdate from tblTableStates where TableName = 'tblBoThing'").isValid());
    auto rows = thing.DB()->ExecuteSQL(BoSql{"select Name from tblBoThing"});
    EXPECT_EQ(rows->FieldByName("Name").AsString(), "zed");
    EXPECT_THROW(thing.DB()->ExecuteSQL(BoSql{"select nothing from nowhere"}), Exception);

    TmgrBoThing list;
    list.Load();
    TBoThing fresh;
    EXPECT_FALSE(fresh.DB()->IsDirty());
    QThread::msleep(5); // a later server time than the load's
    thing.DB()->SetDirty();
    EXPECT_TRUE(fresh.DB()->IsDirty());
    EXPECT_TRUE(list.DB()->IsDirty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BoQueryObject, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
