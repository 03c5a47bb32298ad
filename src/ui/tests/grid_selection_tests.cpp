// The selection and history routines on a real grid and the registry files of a throw-away
// program folder, each as a table of the cases that matter.

#include "platform/registry.h"
#include "ui/grid_selection.h"
#include "support/temp_home.h"
#include "ui/grid_director.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace bv {
namespace {

struct GridFixture {
    explicit GridFixture(int rows, bool multi = true) : count(rows)
    {
        director.AddField(QStringLiteral("Id"), QStringLiteral("Id"), 40);
        director.AssignDataSource([](int row, int) { return (row + 1) * 10; }, [this] { return count; });
        director.SetOptionMultiSelect(multi);
        director.RefreshGrid();
    }
    std::vector<int> Selected() const
    {
        std::vector<int> s = director.SelectedRows();
        std::sort(s.begin(), s.end());
        return s;
    }
    int Focused() const
    {
        const QModelIndex c = director.GridView()->selectionModel()->currentIndex();
        return c.isValid() ? director.Proxy()->mapToSource(c).row() : -1;
    }
    int count;
    TcxGrid grid;
    TDevExQuantumGridDirector director{&grid, false};
};

const QString kList = QStringLiteral("\\Forms\\frmTest\\ggList\\");

void WriteSelected(const QVariant& value)
{
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa") + kList, true));
    if (value.typeId() == QMetaType::Int)
        reg.WriteInteger(QStringLiteral("Selected"), value.toInt());
    else if (value.isValid())
        reg.WriteString(QStringLiteral("Selected"), value.toString());
}

TEST(GridListSelection, LoadFollowsTheStoredIndexAndItsFallbacks)
{
    struct Case {
        const char* what;
        int rows;
        bool keyExists;
        QVariant stored;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"stored index inside the list", 5, true, 3, {3}},
        {"index equal to the row count selects row 0", 3, true, 3, {0}},
        {"no key selects row 0", 4, false, {}, {0}},
        {"key without \"Selected\" selects nothing", 4, true, {}, {}},
        {"a text value selects nothing", 4, true, QStringLiteral("2"), {}},
        {"an empty list selects nothing", 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        test::TempHome home;
        if (c.keyExists)
            WriteSelected(c.stored);
        GridFixture g(c.rows, false);
        LoadGridListSelection(g.director, c.rows, kList, RegistryHive::User);
        EXPECT_EQ(g.Selected(), c.selected) << c.what;
    }
}

TEST(GridListSelection, SaveReplacesTheKeyWithTheFirstSelectedRow)
{
    test::TempHome home;
    {
        Registry reg(RegistryHive::User);
        reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa") + kList, true);
        reg.WriteInteger(QStringLiteral("Stale"), 1);
    }
    GridFixture g(4, false);
    FocusGridCell(g.director, 2, true);
    SaveGridListSelection(g.director, kList, RegistryHive::User);
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa") + kList));
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("Selected")});
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Selected")), 2);

    // Nothing selected: the key stays, empty.
    g.director.GridView()->clearSelection();
    SaveGridListSelection(g.director, kList, RegistryHive::User);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa") + kList));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
}

TEST(GridSelectionIds, FocusRestoreAndSaveByRowId)
{
    // Row n has id 100 + n; ids stored as value names, their data not compared.
    const auto idOf = [](int n) { return 100 + n; };
    const QString subkey = QStringLiteral("\\Forms\\frmUpdate\\ggTill\\");
    struct Case {
        const char* what;
        int rows;
        std::vector<int> storedIds; // empty with `key` false: no key at all
        bool key;
        std::vector<int> selected;
        int focused;
    };
    const Case cases[] = {
        {"no key: row 0 selected and focused", 3, {}, false, {0}, 0},
        {"empty key: row 0", 3, {}, true, {0}, 0},
        {"saved ids select their rows, the first focused", 5, {103, 101}, true, {1, 3}, 1},
        {"an id no row has is ignored", 3, {999, 102}, true, {2}, 2},
        {"empty grid: nothing, nothing fails", 0, {}, false, {}, -1},
    };
    for (const Case& c : cases) {
        test::TempHome home;
        if (c.key) {
            Registry reg(RegistryHive::User);
            ASSERT_TRUE(reg.OpenKey(SelectionKey(subkey), true));
            for (int id : c.storedIds)
                reg.WriteInteger(QString::number(id), 7); // data other than the id
        }
        GridFixture g(c.rows);
        RestoreSelectedRows(g.director, c.rows, idOf, subkey, RegistryHive::User);
        EXPECT_EQ(g.Selected(), c.selected) << c.what;
        EXPECT_EQ(g.Focused(), c.focused) << c.what;
    }

    test::TempHome home;
    GridFixture g(4);
    FocusGridCell(g.director, 3, true);
    FocusGridCell(g.director, 1, true);
    FocusGridCell(g.director, 9, true); // outside the grid: the focus stays
    EXPECT_EQ(g.Focused(), 1);
    FocusGridCell(g.director, 3, false); // focused, no longer selected
    EXPECT_EQ(g.Focused(), 3);
    EXPECT_EQ(g.Selected(), std::vector<int>{1});
    FocusGridCell(g.director, 2, true);
    ASSERT_TRUE(SaveSelectedRows(g.director, idOf, subkey, RegistryHive::User));
    Registry reg(RegistryHive::User);
    // The composed key doubles the separators where they meet; it is the same key.
    EXPECT_EQ(SelectionKey(subkey), QStringLiteral("\\Software\\Vemra POS\\Morvessa\\\\Forms\\frmUpdate\\ggTill\\\\"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Forms\\frmUpdate\\ggTill")));
    QStringList names = reg.GetValueNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("102")), 102);
    // Saving with nothing selected leaves an empty key, from which row 0 is restored.
    g.director.GridView()->clearSelection();
    ASSERT_TRUE(SaveSelectedRows(g.director, idOf, subkey, RegistryHive::User));
    ASSERT_TRUE(reg.OpenKeyReadOnly(SelectionKey(subkey)));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
    GridFixture again(4);
    RestoreSelectedRows(again.director, 4, idOf, subkey, RegistryHive::User);
    EXPECT_EQ(again.Selected(), std::vector<int>{0});
}

TEST(MRUList, SavedInOrderReplacingTheOldAndLoadedBack)
{
    test::TempHome home;
    const QString subkey = QStringLiteral("\\Forms\\frmSystem\\History\\");
    QStringList none;
    EXPECT_EQ(LoadMRUList(none, subkey, RegistryHive::User), 0) << "no key";
    EXPECT_TRUE(SaveMRUList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, subkey, RegistryHive::User));
    EXPECT_TRUE(SaveMRUList({QStringLiteral("x"), QStringLiteral("y")}, subkey, RegistryHive::User));
    QStringList list{QStringLiteral("kept")};
    EXPECT_EQ(LoadMRUList(list, subkey, RegistryHive::User), 2);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), QStringLiteral("x"), QStringLiteral("y")}));
    // A value that is no string is counted as a name but skipped.
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKey(SelectionKey(subkey), false));
    reg.WriteInteger(QStringLiteral("2"), 5);
    QStringList again;
    EXPECT_EQ(LoadMRUList(again, subkey, RegistryHive::User), 3);
    EXPECT_EQ(again, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

} // namespace
} // namespace bv
