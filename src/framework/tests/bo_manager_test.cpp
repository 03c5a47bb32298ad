// List managers against a real database: filter and order, strip, remove all and save,
// look-ups, reference lists that reload only when their table changed, the loader thread.

#include "bo_fixture.h"
#include "bo_test_things.h"

#include "framework/bo_sql.h"
#include "support/wait_until.h"

#include <thread>

namespace bv::test {
namespace {

class BoManager : public BoDatabaseTest {
protected:
    void SetUp() override
    {
        BoDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // IDs out of name order, one inactive.
        for (const auto& [id, name, active] : {std::tuple{5, "delta", "Y"}, {2, "Alpha", "Y"}, {9, "charlie", "N"},
                                               {4, "bravo", "Y"}})
            Exec("insert into tblBoThing (ID, Code, Name, Amount, Active) values (?, ?, ?, 0, ?)",
                 {id, QString("C%1").arg(id), name, active});
    }
    static QStringList Names(const TmgrBoThing& list)
    {
        QStringList names;
        for (int i = 0; i < list.GetCount(); ++i)
            names << list.GetItem(i)->Name;
        return names;
    }
};

TEST_P(BoManager, FilterAndOrder)
{
    TmgrBoThing list;
    list.Load();
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_TRUE(list.IsLoaded());

    list.Flt()->Active = bfFilterYes;
    list.OrderByName = true;
    list.Reload();
    EXPECT_EQ(Names(list), (QStringList{"Alpha", "bravo", "delta"}));

    list.Flt()->Name = "ha"; // "Alpha", "charlie": only the active one
    list.Reload();
    EXPECT_EQ(Names(list), QStringList{"Alpha"});
    EXPECT_EQ(list.LoadCount(), 1);

    list.Flt()->Clear();
    list.Flt()->Active = bfFilterNo;
    list.Reload();
    EXPECT_EQ(Names(list), QStringList{"charlie"});
}

TEST_P(BoManager, StripRemovedAndRemoveAllThenSave)
{
    TmgrBoThing list;
    list.Load();
    list.ObjectByID(5)->SetRemoved();
    EXPECT_TRUE(list.IsChanged());
    EXPECT_EQ(list.CountActual(), 3);
    list.StripRemoved();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.ObjectByID(5), nullptr);
    EXPECT_EQ(Count("tblBoThing"), 4); // stripping writes nothing

    list.SetAllRemoved();
    list.Save();
    EXPECT_EQ(Count("tblBoThing"), 1); // the stripped one was never saved
    EXPECT_EQ(Count("tblBoThing", "ID = 5"), 1);
}

TEST_P(BoManager, ObjectByIDSortedAndUnsorted)
{
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        TmgrBoThing list;
        list.SortedByID = sorted;
        list.Load();
        if (sorted) {
            EXPECT_EQ(list.GetIDList(), "2,4,5,9");
        }
        for (int id : {2, 4, 5, 9})
            ASSERT_NE(list.ObjectByID(id), nullptr) << id;
        EXPECT_EQ(list.ObjectByID(9)->DisplayString(), "charlie");
        for (int id : {-2, 0, 3, 10})
            EXPECT_EQ(list.ObjectByID(id), nullptr) << id;
    }
    TmgrBoThing list;
    list.Load();
    list.SortByDisplayString();
    EXPECT_EQ(Names(list), (QStringList{"Alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(list.ObjectByDisplayString("BRAVO")->ID, 4);
}

// A reference list ignores rows added behind its back until someone marks the table changed
// (another connection on another thread here), then reloads on its next load.
TEST_P(BoManager, ReferenceListReloadsOnlyAfterTableChanged)
{
    TmgrBoThing reference;
    reference.SetAsReference();
    reference.Load();
    ASSERT_EQ(reference.GetCount(), 4);
    TBASEObject* first = reference.GetItem(0);

    // Written directly, without touching the table's stamp: not seen.
    Exec("insert into tblBoThing (ID, Code, Name) values (20, 'C20', 'echo')");
    reference.Load();
    EXPECT_EQ(reference.GetCount(), 4);
    EXPECT_EQ(reference.GetItem(0), first); // same objects: not reloaded

    // Another connection saves a thing through its mapper, which stamps the table.
    std::thread other([&] {
        TDatabaseDirector second(QStringLiteral("GLOBAL"), Settings());
        TBoThing thing;
        thing.Code = "C21";
        thing.Name = "foxtrot";
        // The second director is this thread's "GLOBAL".
        SetBoDirector(&second);
        thing.Save();
        second.CloseThreadConnection();
    });
    other.join();
    SetBoDirector(director_.get());

    reference.Load();
    EXPECT_EQ(reference.GetCount(), 6);
    reference.Load(); // unchanged since: kept
    EXPECT_EQ(reference.GetCount(), 6);
}

TEST_P(BoManager, LoaderThreadHandsEachObjectToTheMainThread)
{
    TmgrBoThing list;
    list.OrderByName = true;
    QStringList handed;
    auto* loader = new TManagerThread(&list, [&](TBASEObject* o) {
        EXPECT_TRUE(IsMainThread());
        handed << o->DisplayString();
    });
    loader->Start();
    ASSERT_TRUE(WaitUntil([&] { return loader->Finished(); }));
    loader->WaitFor();
    delete loader;
    EXPECT_EQ(handed, (QStringList{"Alpha", "bravo", "charlie", "delta"}));

    // Terminated before it starts: stops at the first row.
    TmgrBoThing stopped;
    int calls = 0;
    TManagerThread early(&stopped, [&](TBASEObject*) { ++calls; });
    early.Terminate();
    early.Start();
    ASSERT_TRUE(WaitUntil([&] { return early.Finished(); }));
    early.WaitFor();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(stopped.GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BoManager, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
