#include "ui/attached_data.h"

#include <QComboBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace bv {
namespace {

QComboBox* Combo(QWidget* parent, const std::vector<std::pair<const char*, int>>& items)
{
    auto* combo = new QComboBox(parent);
    for (const auto& [text, id] : items)
        AddCxComboItem(combo, QString::fromLatin1(text), id, 0, 0);
    return combo;
}

TEST(AttachedData, TheFindersAndTheirFallbacks)
{
    QWidget owner;
    QComboBox* withNone = Combo(&owner, {{"Bar", 3}, {" <None>", 0}, {"Deck", 5}});
    QComboBox* plain = Combo(&owner, {{"Bar", 3}, {"Deck", 5}});
    QComboBox* twoNones = Combo(&owner, {{" <None>", 0}, {"Bar", 3}, {" <Original destination>", 0}});
    QComboBox* empty = Combo(&owner, {});
    struct Row {
        const char* name;
        QComboBox* combo;
        int id;
        int found, exact;
    };
    const Row rows[] = {
        {"present", withNone, 5, 2, 2},
        {"absent, with a none item", withNone, 9, 1, -1},
        {"absent, without one", plain, 9, 0, -1},
        {"absent, two none items: the last", twoNones, 9, 2, -1},
        {"id 0 itself: the first", twoNones, 0, 0, 0},
        {"empty list", empty, 9, 0, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FindCxComboItem(r.combo, r.id), r.found) << r.name;
        EXPECT_EQ(FindComboItem(r.combo, r.id), r.found) << r.name;
        EXPECT_EQ(FindCxComboItemExact(r.combo, r.id), r.exact) << r.name;
    }
    EXPECT_EQ(FindCxComboItemByText(withNone, QStringLiteral("Deck")), 2);
    EXPECT_EQ(FindCxComboItemByText(withNone, QStringLiteral("deck")), 1); // exact case; fallback to the none item
    EXPECT_EQ(ItemObject(withNone, 2)->STR, QStringLiteral("Deck"));
}

TEST(AttachedData, StringListsAndTheirTextLookups)
{
    TStrings list;
    EXPECT_EQ(IndexOfStringsText(list, QStringLiteral("x")), -1);
    EXPECT_EQ(GetStringsItemId(list, QStringLiteral("x")), 0);
    qint32 id = 77;
    EXPECT_FALSE(GetStringsItemIdEx(list, QStringLiteral("x"), id));
    EXPECT_EQ(id, 77);
    EXPECT_EQ(FindStringsItemExact(list, 1), -1);
    EXPECT_EQ(FindStringsItem(list, 1), 0);

    AddStringsItem(list, QStringLiteral("Bar"), 3, 1, 2);
    AddStringsItemText(list, QStringLiteral("Deck"), 5, 0, 0);
    EXPECT_TRUE(list[0].Object->STR.isEmpty());
    EXPECT_EQ(list[1].Object->STR, QStringLiteral("Deck"));
    EXPECT_EQ(GetStringsItemId(list, QStringLiteral("Deck")), 5);
    EXPECT_EQ(GetStringsItemId(list, QStringLiteral("Nowhere")), 3); // the first item's
    EXPECT_EQ(FindStringsItemExact(list, 9), -1);

    list.AddObject(QStringLiteral("Loose"), nullptr); // an item without object
    EXPECT_EQ(FindStringsItemSafe(list, 9), 0);
    EXPECT_EQ(FindStringsItemSafe(list, 5), 1);
    EXPECT_TRUE(GetStringsItemIdEx(list, QStringLiteral("Bar"), id));
    EXPECT_FALSE(GetStringsItemIdEx(list, QStringLiteral("Loose"), id));
}

TEST(AttachedData, CheckListsInsertAtTheTopAndDeleteWithTheirObjects)
{
    QListWidget list;
    AddCxCheckListItem(&list, QStringLiteral("B"), 2, 0, 0, 7);
    InsertCxCheckListItem(&list, QStringLiteral("A"), 1, 0, 0, 0);
    AddCxCheckListItem(&list, QStringLiteral("C"), 3, 0, 0, 0);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(ItemObject(&list, 1)->Extra, 7);
    EXPECT_EQ(FindCxCheckListItem(&list, 3), 2);
    EXPECT_EQ(FindCxCheckListItem(&list, 4), -1);
    std::weak_ptr<TAttachedData> held = list.item(1)->data(AttachedDataRole).value<TAttachedDataPtr>();
    DeleteCxCheckListItem(&list, 1);
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(list.count(), 2);
    list.addItem(QStringLiteral("no object"));
    DeleteCxListBoxItem(&list, 2);
    EXPECT_EQ(list.count(), 2);
}

TEST(AttachedData, FreeListItemObjectsKeepsTheItems)
{
    QWidget dialog;
    auto* inner = new QWidget(&dialog);
    QComboBox* combo = Combo(inner, {{"A", 1}, {"B", 2}});
    combo->addItem(QStringLiteral("plain"));
    auto* list = new QListWidget(&dialog);
    AddCxListBoxItem(list, QStringLiteral("T (1)"), 1, 0, 0, 0);
    std::weak_ptr<TAttachedData> held = combo->itemData(1, AttachedDataRole).value<TAttachedDataPtr>();
    FreeListItemObjects(&dialog, &dialog);
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(ItemObject(list, 0), nullptr);
}

} // namespace
} // namespace bv
