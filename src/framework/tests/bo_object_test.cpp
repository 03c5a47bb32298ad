// Business objects in memory: child-list activation, state transitions, ID lists, filters,
// and the helpers' combo boxes on real Qt widgets.

#include "bo_test_things.h"

#include "framework/bo_filter.h"
#include "framework/bo_object_gui.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace bv::test {
namespace {

// What ActivateSubjects does from each subject state: (create, force) -> created / destroyed / loaded counts.
TEST(BoObject, ActivateSubjectsTable)
{
    struct Case {
        TSubjectState from;
        bool create, force;
        int created, destroyed, loaded;
        TSubjectState to;
    };
    const Case cases[] = {
        {sbNone, false, false, 0, 0, 0, sbNone},
        {sbNone, true, false, 1, 0, 1, sbActivated},
        {sbNone, true, true, 1, 0, 1, sbActivated},
        {sbUncreated, false, false, 1, 0, 1, sbActivated},
        {sbUncreated, true, false, 1, 0, 1, sbActivated},
        {sbUncreated, true, true, 1, 0, 1, sbActivated},
        {sbCreated, false, false, 0, 0, 1, sbActivated},
        {sbCreated, true, false, 0, 0, 1, sbActivated},
        {sbCreated, true, true, 1, 1, 1, sbActivated},
        {sbActivated, false, false, 0, 0, 0, sbActivated},
        {sbActivated, true, false, 0, 0, 0, sbActivated},
        {sbActivated, true, true, 1, 1, 1, sbActivated},
        {sbActivatedLock, false, false, 0, 0, 0, sbActivatedLock},
        {sbActivatedLock, true, false, 0, 0, 0, sbActivatedLock},
        {sbActivatedLock, true, true, 0, 0, 0, sbActivatedLock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " (" << c.create << ", " << c.force << ")");
        TBoThing thing;
        thing.SetSubjectState(c.from);
        thing.ActivateSubjects(c.create, c.force);
        EXPECT_EQ(thing.Created, c.created);
        EXPECT_EQ(thing.Destroyed, c.destroyed);
        EXPECT_EQ(thing.Loaded, c.loaded);
        EXPECT_EQ(thing.SubjectState(), c.to);
    }
}

TEST(BoObject, RemoveAndUnremoveFromEachPersistentState)
{
    struct Case {
        TPersistentState from, removed, unremoved;
    };
    const Case cases[] = {
        {psNew, psLogicallyDeleted, psNew},
        {psLoaded, psDeleted, psChanged},
        {psChanged, psDeleted, psChanged},
        {psLoadErr, psLogicallyDeleted, psNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        TBoThing thing;
        switch (c.from) {
        case psLoaded: thing.DB()->SetLoaded(); break;
        case psChanged: thing.DB()->SetLoaded(); thing.DB()->SetChanged(); break;
        case psLoadErr: thing.DB()->SetLoadError(); break;
        default: break;
        }
        thing.SetRemoved();
        EXPECT_TRUE(thing.IsRemoved());
        EXPECT_EQ(thing.DB()->PersistentState(), c.removed);
        EXPECT_EQ(thing.GUI()->State(), gsHidden);
        thing.SetChanged(); // an edit does not bring it back
        EXPECT_TRUE(thing.IsRemoved());
        thing.SetUnRemoved();
        EXPECT_TRUE(thing.IsChanged());
        EXPECT_EQ(thing.DB()->PersistentState(), c.unremoved);
        EXPECT_EQ(thing.GUI()->State(), gsActive);
    }
    TBoThing greyed;
    greyed.GUI()->ShowRemovedInactive = true;
    greyed.SetRemoved();
    EXPECT_EQ(greyed.GUI()->State(), gsInactive);
}

TEST(BoObject, IDExistsInIDList)
{
    TBoThing thing;
    thing.ID = 12;
    for (const char* yes : {"12", "1,12", " 12 ,3", "x,12,-1"})
        EXPECT_TRUE(thing.IDExistsInIDList(yes)) << yes;
    for (const char* no : {"", "1,2", "112", "-12", "12x"})
        EXPECT_FALSE(thing.IDExistsInIDList(no)) << no;
    thing.ID = 0;
    EXPECT_FALSE(thing.IDExistsInIDList("x,-0a"));
    EXPECT_TRUE(thing.IDExistsInIDList("a,0"));
}

TEST(BoObject, FilterMatches)
{
    TBoThing a, b, none;
    a.ID = 3;
    b.ID = 4;
    EXPECT_TRUE(TObjectFilter::MatchBASE(nullptr, &b));
    EXPECT_TRUE(TObjectFilter::MatchBASE(&none, nullptr));
    EXPECT_TRUE(TObjectFilter::MatchBASE(&a, &a));
    EXPECT_FALSE(TObjectFilter::MatchBASE(&a, &b));
    EXPECT_FALSE(TObjectFilter::MatchBASE(&a, nullptr));
    EXPECT_TRUE(TObjectFilter::MatchInteger(0, 7));
    EXPECT_FALSE(TObjectFilter::MatchInteger(6, 7));
    EXPECT_TRUE(TObjectFilter::MatchString("", "x"));
    EXPECT_TRUE(TObjectFilter::MatchString("BAR", "bar"));
    EXPECT_FALSE(TObjectFilter::MatchString("bar", "bars"));
    EXPECT_TRUE(TObjectFilter::MatchSubstring("AR", "bars"));
    EXPECT_FALSE(TObjectFilter::MatchSubstring("z", "bars"));
    EXPECT_TRUE(TObjectFilter::MatchBoolean(bfUnfiltered, false));
    EXPECT_TRUE(TObjectFilter::MatchBoolean(bfFilterYes, true));
    EXPECT_FALSE(TObjectFilter::MatchBoolean(bfFilterYes, false));
    EXPECT_TRUE(TObjectFilter::MatchBoolean(bfFilterNo, false));
    const QDateTime limit(QDate(2026, 1, 1), QTime(12, 0));
    EXPECT_TRUE(TObjectFilter::MatchDateAfter(limit, limit));
    EXPECT_FALSE(TObjectFilter::MatchDateBefore(limit, limit));
    // A zero limit is a limit: nothing is before it.
    EXPECT_FALSE(TObjectFilter::MatchDateBefore(QDateTime::fromMSecsSinceEpoch(0), limit));
}

class BoGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [id, name] : {std::pair{3, "three"}, {1, "one"}, {2, "two"}}) {
            auto* t = static_cast<TBoThing*>(list.Add());
            t->ID = id;
            t->Name = name;
        }
        list.GetItem(2)->SetRemoved(); // "two" is not listed
    }
    static QStringList Texts(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }
    TmgrBoThing list;
};

TEST_F(BoGui, ComboBoxes)
{
    QComboBox box;
    list.GUI()->LoadComboBox(&box);
    EXPECT_EQ(Texts(box), (QStringList{"three", "one"}));
    EXPECT_EQ(box.itemData(1).toInt(), 1);

    list.GUI()->LoadComboBoxWildcard(&box, "<All>");
    EXPECT_EQ(Texts(box), (QStringList{"<All>", "three", "one"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(TBASEObjectGUI::GetIDFromComboBox(&box), 0);

    ASSERT_TRUE(list.GetItem(1)->GUI()->SetComboBoxByID(&box)); // its own ID
    EXPECT_EQ(box.currentText(), "one");
    EXPECT_FALSE(list.GUI()->SetComboBoxByID(&box, 2)); // removed: not listed

    // Remember keeps the choice while it is still listed.
    box.setCurrentIndex(box.findData(3));
    list.GUI()->LoadComboBoxWildcardRemember(&box, "<All>");
    EXPECT_EQ(TBASEObjectGUI::GetIDFromComboBox(&box), 3);
    list.GetItem(0)->SetRemoved();
    list.GUI()->LoadComboBoxRemember(&box);
    EXPECT_EQ(Texts(box), QStringList{"one"});
    EXPECT_EQ(TBASEObjectGUI::GetIDFromComboBox(&box), 1);

    QComboBox single;
    list.GetItem(1)->GUI()->AddToComboBox(&single);
    list.GetItem(1)->GUI()->AddToComboBox(&single);
    EXPECT_EQ(single.count(), 2);

    QListWidget listBox;
    list.GUI()->LoadComboBox(&listBox);
    ASSERT_EQ(listBox.count(), 1);
    EXPECT_EQ(listBox.item(0)->data(Qt::UserRole).toInt(), 1);
}

TEST_F(BoGui, DisplayStringModes)
{
    TBASEObjectGUI* gui = list.GUI();
    EXPECT_TRUE(gui->IsDisplayStringFull());
    gui->SetDisplayStringShort();
    EXPECT_TRUE(gui->IsDisplayStringShort());
    gui->SetDisplayStringBoth();
    EXPECT_TRUE(gui->IsDisplayStringBoth());
    EXPECT_FALSE(gui->IsDisplayStringFull());
}

} // namespace
} // namespace bv::test
