// Business objects against a real database: the save state machine, insert validation,
// key clashes, update counts, loads by ID and by key, child lists.

#include "bo_fixture.h"
#include "bo_test_things.h"

#include "framework/bo_sql.h"

namespace bv::test {
namespace {

class BoObjectDB : public BoDatabaseTest {
protected:
    int AddThing(const QString& code, const QString& name, double amount = 1.5, bool active = true)
    {
        TBoThing thing;
        thing.Code = code;
        thing.Name = name;
        thing.Amount = amount;
        thing.Active = active;
        thing.Save();
        EXPECT_TRUE(thing.DB()->IsLoaded()) << code.toStdString();
        return thing.ID;
    }
    QString NameOf(int id) { return Scalar("select Name from tblBoThing where ID = ?", {id}).toString(); }
    QString CodeOf(int id) { return Scalar("select Code from tblBoThing where ID = ?", {id}).toString(); }
};

// Each state of a thing, what its save writes, and the state after.
TEST_P(BoObjectDB, SaveStateMachine)
{
    const int keep = AddThing("K", "keep");

    struct Case {
        const char* name;
        std::function<void(TBoThing&)> prepare;
        int rowsAfter;             // rows of tblBoThing after the save
        const char* storedName;    // Name of the thing's row after ("" when it has none)
        const char* storedCode;
        TPersistentState stateAfter;
    };
    const std::vector<Case> cases = {
        {"new: insert", [](TBoThing& t) { t.Code = "N"; t.Name = "new"; }, 2, "new", "N", psLoaded},
        {"changed: update",
         [&](TBoThing& t) {
             t.ID = keep;
             t.Load();
             t.Name = "renamed";
             t.SetChanged();
         },
         1, "renamed", "K", psLoaded},
        {"removed: delete",
         [&](TBoThing& t) {
             t.ID = keep;
             t.Load();
             t.SetRemoved();
         },
         0, "", "", psDeleted},
        {"removed while new: nothing",
         [](TBoThing& t) {
             t.Code = "RN";
             t.SetRemoved();
         },
         1, "", "", psLogicallyDeleted},
        {"logical delete: row kept with the code DELETED",
         [&](TBoThing& t) {
             t.DB()->AuditDelete = true;
             t.ID = keep;
             t.Load();
             t.SetRemoved();
         },
         1, "keep", "DELETED", psDeleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("delete from tblBoThing");
        Exec("insert into tblBoThing (ID, Code, Name, Amount, Active) values (?, 'K', 'keep', 1.5, 'Y')", {keep});
        TBoThing thing;
        c.prepare(thing);
        thing.Save();
        EXPECT_EQ(Count("tblBoThing"), c.rowsAfter);
        EXPECT_EQ(thing.DB()->PersistentState(), c.stateAfter);
        if (*c.storedName) {
            ASSERT_NE(thing.ID, 0);
            EXPECT_EQ(NameOf(thing.ID), c.storedName);
            EXPECT_EQ(CodeOf(thing.ID), c.storedCode);
        }
    }
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(BoObjectDB, InsertedValuesComeBackAsStored)
{
    TBoThing thing;
    thing.Code = "Q";
    thing.Name = "it's; -- not SQL";
    thing.Amount = 2.25;
    thing.Active = false;
    thing.Save();

    TBoThing loaded(true);
    loaded.ID = thing.ID;
    loaded.Load();
    ASSERT_TRUE(loaded.DB()->IsLoaded());
    EXPECT_EQ(loaded.Name, thing.Name);
    EXPECT_DOUBLE_EQ(loaded.Amount, 2.25);
    EXPECT_FALSE(loaded.Active);
}

// A new thing whose code is stored already: merged into that row, or taken from it.
TEST_P(BoObjectDB, InsertValidationMergesIntoExistingRow)
{
    const int existing = AddThing("DUP", "stored");

    TBoThing merge;
    merge.Code = "DUP";
    merge.Name = "merged";
    merge.InsertExists = ieUpdate;
    merge.Save();
    EXPECT_EQ(merge.ID, existing);
    EXPECT_EQ(Count("tblBoThing"), 1);
    EXPECT_EQ(NameOf(existing), "merged");

    TBoThing ignore;
    ignore.Code = "DUP";
    ignore.Name = "not written";
    ignore.InsertExists = ieIgnore;
    ignore.Save();
    EXPECT_EQ(ignore.ID, existing);
    EXPECT_EQ(ignore.Name, "merged"); // reloaded from the row
    EXPECT_TRUE(ignore.DB()->IsLoaded());
    EXPECT_EQ(Count("tblBoThing"), 1);
    EXPECT_EQ(NameOf(existing), "merged");
}

// The table key hands out IDs that are taken: after four clashes in a row it is renewed
// once, and the insert goes through with the first free key.
TEST_P(BoObjectDB, KeyClashesRenewTheTableKeyOnce)
{
    for (int id = 1; id <= 6; ++id)
        Exec("insert into tblBoThing (ID, Code, Name) values (?, ?, 'seed')", {id, QString("S%1").arg(id)});
    Exec("insert into tblKeyAllocator (TableName, LastID) values ('tblBoThing', 0)"); // behind the table

    TBoThing thing;
    static_cast<TBoThingDB*>(thing.DB())->keyMode = itTwoPartKey;
    thing.Code = "NEW";
    thing.Name = "after clashes";
    thing.Save();

    ASSERT_TRUE(thing.DB()->IsLoaded());
    EXPECT_EQ(thing.ID, 7);
    EXPECT_EQ(NameOf(7), "after clashes");
    QStringList clashes;
    for (const auto& line : LogLines())
        if (line.contains("Attempting to generate new primary key ( tblBoThing ID:"))
            clashes << line;
    EXPECT_EQ(clashes.size(), 4) << clashes.join('\n').toStdString();
    EXPECT_EQ(Scalar("select LastID from tblKeyAllocator where TableName = 'tblBoThing'").toInt(), 7);
}

TEST_P(BoObjectDB, UpdateCountMessages)
{
    // No row of that ID.
    TBoThing missing;
    missing.ID = 999;
    missing.Code = "M";
    missing.DB()->SetLoaded();
    missing.SetChanged();
    missing.Save();
    QStringList messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error : No rows were affected by update\nupdate tblBoThing set "))
        << messages[0].toStdString();

    // Two rows of one ID in a table without a key.
    Exec("insert into tblBoLoose (ID, Code) values (7, 'a')");
    Exec("insert into tblBoLoose (ID, Code) values (7, 'b')");
    TBoThing loose;
    static_cast<TBoThingDB*>(loose.DB())->table = "tblBoLoose";
    loose.ID = 7;
    loose.DB()->SetLoaded();
    loose.SetChanged();
    loose.Save();
    EXPECT_EQ(TakeMessages(), QStringList{"Error : More than one row was affected by update"});

    // The quiet flag silences both.
    loose.DB()->Quiet = true;
    loose.DB()->SetLoaded();
    loose.SetChanged();
    loose.Save();
    missing.DB()->Quiet = true;
    missing.DB()->SetLoaded();
    missing.SetChanged();
    missing.Save();
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(BoObjectDB, LoadByIDAndByKey)
{
    const int id = AddThing("KEY1", "by key");
    const int gone = AddThing("GONE", "deleted");
    Exec("update tblBoThing set Code = 'DELETED' where ID = ?", {gone});

    TBoThing byId;
    byId.ID = id;
    byId.Load();
    EXPECT_TRUE(byId.DB()->IsLoaded());
    EXPECT_EQ(byId.Code, "KEY1");

    // The thing's override selects by its code.
    TBoThing byKey;
    byKey.Code = "KEY1";
    byKey.LoadByKey = true;
    byKey.Load();
    EXPECT_TRUE(byKey.DB()->IsLoaded());
    EXPECT_EQ(byKey.ID, id);

    // Assign copies the ID, never the key flag.
    TBoThing copy;
    copy.Assign(&byKey);
    EXPECT_EQ(copy.ID, id);
    EXPECT_FALSE(copy.LoadByKey);

    // A logically deleted row is not found by key.
    TBoThing deleted;
    deleted.Code = "DELETED";
    deleted.LoadByKey = true;
    deleted.Load();
    EXPECT_FALSE(deleted.DB()->IsLoaded());

    // Without an override, the flag and ID 0 select nothing: a load error, nothing read.
    TBoPlainThing plain;
    plain.LoadByKey = true;
    plain.Load();
    EXPECT_EQ(plain.DB()->PersistentState(), psLoadErr);
    EXPECT_EQ(plain.ID, 0);

    // A missing row: not loaded, no error.
    TBoThing missing;
    missing.ID = 12345;
    missing.Load();
    EXPECT_EQ(missing.DB()->PersistentState(), psNew);
    EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(BoObjectDB, AssignNewSavesASecondRow)
{
    const int id = AddThing("A", "original");
    TBoThing original;
    original.ID = id;
    original.Load();
    TBoThing copy;
    copy.AssignNew(&original);
    copy.Code = "B";
    copy.Save();
    EXPECT_NE(copy.ID, id);
    EXPECT_EQ(Count("tblBoThing"), 2);
    EXPECT_EQ(NameOf(copy.ID), "original");
}

// Loading a thing creates and loads its child list; saving saves it; removing removes it.
TEST_P(BoObjectDB, ChildListCreatedLoadedSavedAndRemoved)
{
    TBoThing thing;
    thing.Code = "P";
    thing.Name = "parent";
    thing.ActivateSubjects(true, false);
    ASSERT_TRUE(thing.Items);
    for (const char* d : {"one", "two"}) {
        auto* item = static_cast<TBoItem*>(thing.Items->Add());
        item->Description = d;
        item->SetChanged();
    }
    thing.Items->SetChanged();
    thing.Save();
    EXPECT_EQ(Count("tblBoThingItem", "ThingID = ?", {thing.ID}), 2);

    TBoThing loaded(true);
    loaded.ID = thing.ID;
    loaded.Load();
    ASSERT_TRUE(loaded.Items);
    EXPECT_EQ(loaded.SubjectState(), sbActivated);
    ASSERT_EQ(loaded.Items->GetCount(), 2);
    EXPECT_EQ(loaded.Items->GetItem(0)->Description, "one");
    EXPECT_EQ(loaded.Items->GetItem(1)->Description, "two");

    loaded.SetRemoved();
    loaded.Save();
    EXPECT_EQ(Count("tblBoThing"), 0);
    EXPECT_EQ(Count("tblBoThingItem"), 0);

    // A parent whose insert fails keeps its children unwritten.
    TBoThing orphan;
    static_cast<TBoThingDB*>(orphan.DB())->table = "tblNoSuchThing";
    static_cast<TBoThingDB*>(orphan.DB())->validate = false;
    orphan.ActivateSubjects(true, false);
    static_cast<TBoItem*>(orphan.Items->Add())->Description = "lost";
    orphan.Items->SetChanged();
    orphan.Save();
    EXPECT_EQ(orphan.DB()->PersistentState(), psLoadErr);
    EXPECT_EQ(Count("tblBoThingItem"), 0);
}

TEST_P(BoObjectDB, HelperQueries)
{
    TBoThing probe;
    EXPECT_EQ(probe.DB()->GetLastIDCreated(), 0);
    AddThing("A", "x", 1, true);
    const int last = AddThing("B", "y", 2, false);
    EXPECT_EQ(probe.DB()->GetLastIDCreated(), last);
    EXPECT_EQ(probe.DB()->DataInstancesWhereSQL(BoSql{}.Add("(Active = ?)", "N")), 1);
    EXPECT_EQ(probe.DB()->GetIntegerFieldMax("ID", BoSql{}.Add("where Active = ?", "Y")), last - 1);
    QStringList codes = probe.DB()->GetStringFieldUniqueList("Code");
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"A", "B"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BoObjectDB, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
