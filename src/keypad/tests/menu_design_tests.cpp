// The menu keypad in the designer: its record read into the menu tree and written back, the
// editing operations with their limits and counts, and the links that follow their menus.

#include "designer_fixture.h"

#include "keypad/key_types.h"
#include "keypad/menu_design.h"
#include "platform/text8.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace bv::test {
namespace {

class MenuDesigner : public Designer {
protected:
    static void AddCategory(int number, const QString& name)
    {
        CategoryStruct c{};
        c.ID = quint16(number);
        WriteField(c.Name, name);
        ASSERT_TRUE(Tables().Categories->PutRecord(quint32(number), &c, 0, 0, true));
    }
    static void AddPLUs(int first, int count, int category)
    {
        for (int n = first; n < first + count; ++n) {
            ProdStruct p{};
            p.ID = quint16(n);
            p.Category = quint16(category);
            WriteField(p.Name, QStringLiteral("PLU %1").arg(n));
            ASSERT_TRUE(Tables().Products->PutRecord(quint32(n), &p, 0, 0, true));
        }
    }
    // A menu keypad record: `menus` (label, parent index or -1), then `items` put in order.
    struct Item {
        int menu, code, link;
    };
    static KeypadStruct& MenuKeypad(int id, const std::vector<QString>& labels, const std::vector<Item>& items)
    {
        KeypadStruct& pad = AddKeypad(id, 9, "Handheld");
        for (std::size_t i = 0; i < labels.size(); ++i) {
            KeypadMenuEntry& m = pad.Menu.Menus[i];
            m.MenuID = quint8(i + 1);
            WriteField(m.Label, 17, labels[i]);
            m.Label[17] = i == 0 ? 1 : 0;
            m.Sorted = 1;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            KeypadMenuItem& e = pad.Menu.Items[i];
            e.MenuID = quint8(items[i].menu);
            e.ItemID = quint16(items[i].code);
            e.LinkID = quint16(items[i].link);
        }
        return pad;
    }
    static QTreeWidgetItem* Find(TMenuDesign& d, const QString& text)
    {
        const auto found = d.trvMenus->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QTreeWidgetItem* FindStock(TMenuDesign& d, const QString& text)
    {
        const auto found = d.trvCategoryStock->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static const KeypadStruct& Stored(int id)
    {
        return *reinterpret_cast<const KeypadStruct*>(GetListRecord(quint32(id), Tables().Keypads));
    }
    static QString MenuLabel(const KeypadStruct& pad, int index) { return ReadField(pad.Menu.Menus[index].Label, 17); }
};

TEST_F(MenuDesigner, ANewMenuKeypadHoldsTheMainMenuAndTheDefaultFinaliser)
{
    AddTerminal(1, 9, 0);
    TfrmKeypad f;
    f.show();
    ASSERT_TRUE(f.StrandelMenu1->isVisible());
    f.StrandelMenu1->trigger();
    TMenuDesign& d = *f.pnlMenuDesign;
    EXPECT_TRUE(d.isVisible());
    QTreeWidgetItem* main = d.MainMenu();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(0), QStringLiteral("Main menu"));
    ASSERT_EQ(main->childCount(), 1);
    EXPECT_EQ(main->child(0)->text(0), QStringLiteral("<Default Finaliser>"));
    EXPECT_EQ(TMenuDesign::IconOf(main), miMenu);
    EXPECT_EQ(TMenuDesign::IconOf(main->child(0)), miFinaliser);

    f.cmbOKClick();
    KeypadStruct expected{};
    InitNewKeypadRecord(expected, nullptr);
    expected.ID = 1;
    WriteField(expected.Name, QStringLiteral("Keypad 1"));
    expected.Kind = 9;
    ClearKeypadKeys(expected);
    expected.Menu.Menus[0].MenuID = 1;
    WriteField(expected.Menu.Menus[0].Label, 17, QStringLiteral("Main menu"));
    expected.Menu.Menus[0].Label[17] = 1;
    expected.Menu.Menus[0].Sorted = 1;
    expected.Menu.Items[0].MenuID = 1;
    expected.Menu.Items[0].ItemID = 60000;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&Stored(1)), sizeof(KeypadStruct)),
              QByteArray(reinterpret_cast<const char*>(&expected), sizeof expected));
}

TEST_F(MenuDesigner, SavingNumbersMenusDepthFirstAndLinksFollowThem)
{
    AddTerminal(1, 9, 1);
    AddCategory(1, QStringLiteral("Drinks"));
    AddPLUs(5, 3, 1);
    // Main(1) { Hot(2) { Tea(3) { PLU 6 -> Food } }, PLU 5 -> Tea, Food(4) { category 1 -> Hot } }
    MenuKeypad(1, {QStringLiteral("Main menu"), QStringLiteral("Hot"), QStringLiteral("Tea"), QStringLiteral("Food")},
               {{1, 60000, 0}, {1, 30002, 0}, {2, 30003, 0}, {3, 6, 4}, {1, 5, 3}, {1, 30004, 0}, {4, 20001, 2},
                {0, 7, 0} /* a free entry */});
    {
        TfrmKeypad f;
        f.show();
        TMenuDesign& d = *f.pnlMenuDesign;
        ASSERT_NE(Find(d, QStringLiteral("Tea")), nullptr);
        EXPECT_EQ(d.SubMenuCount(), 3);
        EXPECT_EQ(TMenuDesign::IconOf(Find(d, QStringLiteral("PLU 6 {6}"))), miMenuLink);
        EXPECT_EQ(TMenuDesign::IconOf(Find(d, QStringLiteral("Drinks"))), miCategoryMenuLink);
        EXPECT_EQ(TMenuDesign::IconOf(FindStock(d, QStringLiteral("PLU 7 {7}"))), miNotInMenu);
        EXPECT_EQ(TMenuDesign::IconOf(FindStock(d, QStringLiteral("PLU 5 {5}"))), miInMenu);
        // A new sub menu at the top of the main menu: first in walk order, so it takes number 2.
        d.trvMenus->setCurrentItem(d.MainMenu());
        QTest::mouseClick(d.btnAdd, Qt::LeftButton);
        EXPECT_EQ(d.MainMenu()->child(0)->text(0), QStringLiteral("Sub menu"));
        EXPECT_EQ(d.SubMenuCount(), 4);
        // A PLU dropped into the new menu's placeholder, then linked to "Food".
        d.trvCategoryStock->setCurrentItem(FindStock(d, QStringLiteral("PLU 7 {7}")));
        d.DragFromCategoryStock(d.MainMenu()->child(0)->child(0));
        QTreeWidgetItem* plu7 = Find(d, QStringLiteral("PLU 7 {7}"));
        ASSERT_NE(plu7, nullptr);
        EXPECT_EQ(plu7->parent(), d.MainMenu()->child(0));
        d.trvMenus->setCurrentItem(plu7);
        d.LinkTo(d.Node(Find(d, QStringLiteral("Food")))->Id);
        EXPECT_EQ(TMenuDesign::IconOf(plu7), miMenuLink);
        f.cmbOKClick();
    }
    // Main 1, Sub menu 2, Hot 3, Tea 4, Food 5.
    const KeypadStruct& pad = Stored(1);
    const QStringList labels{QStringLiteral("Main menu"), QStringLiteral("Sub menu"), QStringLiteral("Hot"),
                             QStringLiteral("Tea"), QStringLiteral("Food")};
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(pad.Menu.Menus[i].MenuID, i + 1);
        EXPECT_EQ(MenuLabel(pad, i), labels[i]);
        EXPECT_EQ(pad.Menu.Menus[i].Label[17], i == 0 ? 1 : 0);
    }
    EXPECT_EQ(pad.Menu.Menus[5].MenuID, 0);
    struct Entry {
        int menu, code, link;
    };
    const Entry expected[] = {{1, 30002, 0}, {2, 7, 5}, {1, 60000, 0}, {1, 30003, 0}, {3, 30004, 0},
                              {4, 6, 5},     {1, 5, 4}, {1, 30005, 0}, {5, 20001, 3}, {0, 0, 0}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const KeypadMenuItem& e = pad.Menu.Items[i];
        EXPECT_EQ(e.MenuID, expected[i].menu) << i;
        EXPECT_EQ(e.ItemID, expected[i].code) << i;
        EXPECT_EQ(e.LinkID, expected[i].link) << i;
        EXPECT_EQ(e.ItemNumber, 0) << i;
    }

    // Deleting "Tea": the links to it go, the others follow the renumbering.
    {
        TfrmKeypad f;
        f.show();
        TMenuDesign& d = *f.pnlMenuDesign;
        d.trvMenus->setCurrentItem(Find(d, QStringLiteral("Tea")));
        EXPECT_EQ(d.Node(Find(d, QStringLiteral("PLU 7 {7}")))->Link, 5);
        EXPECT_EQ(d.Node(Find(d, QStringLiteral("Food")))->Id, 5);
        boxes_->Answer(IDOK);
        d.Delete1Click();
        EXPECT_EQ(BoxTexts().last(), QStringLiteral("This will delete ALL Sub-Menu Items, are you sure?"));
        EXPECT_EQ(TMenuDesign::IconOf(Find(d, QStringLiteral("PLU 5 {5}"))), miPLU);
        EXPECT_EQ(d.Node(Find(d, QStringLiteral("PLU 7 {7}")))->Link, 4);
        EXPECT_EQ(d.Node(Find(d, QStringLiteral("Food")))->Id, 4);
        f.cmbOKClick();
    }
    const KeypadStruct& after = Stored(1);
    EXPECT_EQ(MenuLabel(after, 3), QStringLiteral("Food"));
    EXPECT_EQ(after.Menu.Menus[3].MenuID, 4);
    // Reloaded, the finaliser comes first again; Hot (3) is empty now: only its sub-menu item is written.
    EXPECT_EQ(after.Menu.Items[0].ItemID, 60000);
    EXPECT_EQ(after.Menu.Items[3].ItemID, 30003);
    EXPECT_EQ(after.Menu.Items[4].MenuID, 1);
    EXPECT_EQ(after.Menu.Items[4].ItemID, 5);
    EXPECT_EQ(after.Menu.Items[4].LinkID, 0) << "the link to the deleted menu is dropped";
    EXPECT_EQ(after.Menu.Items[6].ItemID, 20001);
    EXPECT_EQ(after.Menu.Items[6].LinkID, 3) << "still Hot";
    EXPECT_EQ(after.Menu.Items[2].ItemID, 7);
    EXPECT_EQ(after.Menu.Items[2].LinkID, 4) << "still Food";
}

TEST_F(MenuDesigner, CountsAndTheLimitsOfAMenu)
{
    AddTerminal(1, 9, 1);
    AddCategory(1, QStringLiteral("Thirty"));
    AddCategory(2, QStringLiteral("Sixty"));
    AddCategory(3, QStringLiteral("Fifty"));
    AddPLUs(1, 30, 1);
    AddPLUs(101, 60, 2);
    AddPLUs(201, 50, 3);
    AddPLUs(301, 2, 200); // a category with no record: under " <None>"
    // Main { Full { 50 x PLU 1 }, Outer { Inner { PLU 2 } , category 1 } }
    std::vector<Item> items{{1, 60000, 0}, {1, 30002, 0}};
    for (int i = 0; i < 50; ++i)
        items.push_back({2, 1, 0});
    items.push_back({1, 30003, 0});
    items.push_back({3, 30004, 0});
    items.push_back({4, 2, 0});
    items.push_back({3, 20001, 0});
    MenuKeypad(1, {QStringLiteral("Main menu"), QStringLiteral("Full"), QStringLiteral("Outer"), QStringLiteral("Inner")},
               items);
    TfrmKeypad f;
    f.show();
    TMenuDesign& d = *f.pnlMenuDesign;
    QTreeWidgetItem* full = Find(d, QStringLiteral("Full"));
    QTreeWidgetItem* outer = Find(d, QStringLiteral("Outer"));
    EXPECT_EQ(d.Node(full)->ItemCount, 50);
    EXPECT_EQ(d.Node(outer)->ItemCount, 31) << "a sub menu and a category of 30";
    EXPECT_EQ(d.Node(d.MainMenu())->ItemCount, 3);
    EXPECT_EQ(d.CountCategoryPLUs(1), 30);

    // 60 PLUs into a menu of 50 are refused; 50 fill it to 100.
    d.trvCategoryStock->setCurrentItem(FindStock(d, QStringLiteral("Sixty")));
    d.DragFromCategoryStock(full->child(0));
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("Menus can only have 100 items included in them."));
    EXPECT_EQ(d.Node(full)->ItemCount, 50);
    EXPECT_EQ(full->childCount(), 50);
    d.trvCategoryStock->setCurrentItem(FindStock(d, QStringLiteral("Fifty")));
    d.DragFromCategoryStock(full->child(0));
    EXPECT_EQ(d.Node(full)->ItemCount, 100);
    EXPECT_EQ(TMenuDesign::IconOf(FindStock(d, QStringLiteral("Fifty"))), miInMenu);
    EXPECT_EQ(full->child(0)->text(0), QStringLiteral("Fifty"));
    d.trvCategoryStock->setCurrentItem(FindStock(d, QStringLiteral("PLU 3 {3}")));
    d.DragFromCategoryStock(full->child(0));
    EXPECT_EQ(full->childCount(), 51) << "one more PLU is refused";

    // The " <None>" group is not a category and is not taken into a menu.
    const int nodes = d.NodeCount();
    d.trvCategoryStock->setCurrentItem(FindStock(d, QStringLiteral(" <None>")));
    d.DragFromCategoryStock(outer->child(0));
    EXPECT_EQ(d.NodeCount(), nodes);

    // Moving a PLU from Full into Outer: counts follow.
    d.trvMenus->setCurrentItem(full->child(1));
    d.DragFromMenuTree(outer->child(0), false);
    EXPECT_EQ(d.Node(full)->ItemCount, 99);
    EXPECT_EQ(d.Node(outer)->ItemCount, 32);

    // Deleting Outer (holding Inner) lowers the sub-menu count by 2 and frees the icons.
    EXPECT_EQ(d.SubMenuCount(), 3);
    d.trvMenus->setCurrentItem(outer);
    boxes_->Answer(IDOK);
    d.Delete1Click();
    EXPECT_EQ(d.SubMenuCount(), 1);
    EXPECT_EQ(d.Node(d.MainMenu())->ItemCount, 2);
    EXPECT_EQ(TMenuDesign::IconOf(FindStock(d, QStringLiteral("Thirty"))), miNotInMenu);
    EXPECT_EQ(TMenuDesign::IconOf(FindStock(d, QStringLiteral("PLU 2 {2}"))), miNotInMenu);

    // A menu dragged back onto the category tree goes with Delete's steps.
    d.trvMenus->setCurrentItem(full);
    d.DropOnCategoryStock();
    EXPECT_EQ(d.SubMenuCount(), 0);
    EXPECT_EQ(d.Node(d.MainMenu())->ItemCount, 1);
    EXPECT_EQ(TMenuDesign::IconOf(FindStock(d, QStringLiteral("Fifty"))), miNotInMenu);
    EXPECT_EQ(d.NodeCount(), 2) << "main menu and finaliser";
}

TEST_F(MenuDesigner, TheRecordBoundsRefuseThe1001stItemAndThe256thMenu)
{
    AddTerminal(1, 9, 1);
    AddCategory(1, QStringLiteral("Food"));
    AddPLUs(1, 2, 1);
    // 1000 item entries: the finaliser, 10 sub menus of 98 PLUs, 9 PLUs in the main menu.
    std::vector<QString> labels{QStringLiteral("Main menu")};
    std::vector<Item> items{{1, 60000, 0}};
    for (int m = 0; m < 10; ++m) {
        labels.push_back(QStringLiteral("M%1").arg(m));
        items.push_back({1, 30002 + m, 0});
    }
    for (int m = 0; m < 10; ++m)
        for (int i = 0; i < 98; ++i)
            items.push_back({2 + m, 1, 0});
    for (int i = 0; i < 9; ++i)
        items.push_back({1, 2, 0});
    ASSERT_EQ(items.size(), 1000u);
    MenuKeypad(1, labels, items);
    // 255 menus: three under the main menu holding 90, 90 and 71.
    labels.assign({QStringLiteral("Main menu")});
    items.assign({{1, 60000, 0}});
    for (int m = 0; m < 254; ++m)
        labels.push_back(QStringLiteral("S%1").arg(m));
    for (int m = 0; m < 3; ++m)
        items.push_back({1, 30002 + m, 0});
    for (int s = 3; s < 254; ++s)
        items.push_back({2 + (s < 93 ? 0 : s < 183 ? 1 : 2), 30002 + s, 0});
    MenuKeypad(2, labels, items);
    ASSERT_TRUE(Tables().Keypads->SaveToFile());
    const QString tep = Tables().Keypads->DataFile();
    const qint64 size = QFileInfo(tep).size();

    TfrmKeypad f;
    f.show();
    TMenuDesign& d = *f.pnlMenuDesign;
    f.tbcKeypad->setCurrentIndex(FindComboObject(f.cbxKeyPad, 1));
    ASSERT_EQ(f.Current().ID, 1);
    EXPECT_EQ(d.ItemEntryCount(), 1000);
    d.trvMenus->setCurrentItem(d.MainMenu());
    d.btnAddClick();
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("MAXIMUM number of ITEMS (1000 Items) already being used."));
    d.trvMenus->setCurrentItem(Find(d, QStringLiteral("M3")));
    d.trvCategoryStock->setCurrentItem(FindStock(d, QStringLiteral("PLU 1 {1}")));
    d.DragFromCategoryStock(Find(d, QStringLiteral("M3")));
    d.btnAddKeyClick();
    EXPECT_EQ(boxes_->Boxes().size(), 3u);
    EXPECT_EQ(d.ItemEntryCount(), 1000);

    f.tbcKeypad->setCurrentIndex(FindComboObject(f.cbxKeyPad, 2));
    ASSERT_EQ(f.Current().ID, 2);
    EXPECT_EQ(d.SubMenuCount(), 254);
    d.trvMenus->setCurrentItem(Find(d, QStringLiteral("S100")));
    d.btnAddClick();
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("MAXIMUM number of MENUS (255 Menus) already being used."));
    EXPECT_EQ(d.SubMenuCount(), 254);
    // Deleting one empty sub menu leaves room for one.
    boxes_->Answer(IDOK);
    d.Delete1Click();
    d.trvMenus->setCurrentItem(Find(d, QStringLiteral("S101")));
    d.btnAddClick();
    EXPECT_EQ(d.SubMenuCount(), 254);
    f.cmbOKClick();

    EXPECT_EQ(QFileInfo(tep).size(), size);
    const KeypadStruct& first = Stored(1);
    EXPECT_EQ(first.Menu.Items[999].MenuID, 1);
    const KeypadStruct& second = Stored(2);
    EXPECT_EQ(second.Menu.Menus[254].MenuID, 255);
    EXPECT_EQ(MenuLabel(second, 0), QStringLiteral("Main menu"));
}

TEST_F(MenuDesigner, KeyItemsAreEditedThroughTheKeyPanel)
{
    AddTerminal(1, 9, 0);
    TfrmKeypad f;
    f.show();
    f.StrandelMenu1->trigger();
    ASSERT_TRUE(f.chbMenuRecordVoids->isVisible());
    QTest::mouseClick(f.chbMenuRecordVoids, Qt::LeftButton);
    EXPECT_EQ(f.Current().RecordVoids, 1);
    TMenuDesign& d = *f.pnlMenuDesign;
    d.trvMenus->setCurrentItem(d.MainMenu());
    QTest::mouseClick(d.btnAddKey, Qt::LeftButton);
    QTreeWidgetItem* key = d.MainMenu()->child(0);
    ASSERT_EQ(d.trvMenus->currentItem(), key);
    EXPECT_EQ(d.KeyCount(), 1);
    EXPECT_EQ(d.Node(key)->Reference, 0);
    ASSERT_TRUE(f.ltbKeyType->isEnabled());
    ClickItem(f.ltbKeyType, 6); // No sale
    EXPECT_EQ(d.Node(key)->Key.Type, 6);
    Type(f.edtDescription, QStringLiteral("Drawer"));
    EXPECT_EQ(key->text(0), QStringLiteral("Drawer"));
    // The finaliser's key is edited the same way.
    d.trvMenus->setCurrentItem(d.MainMenu()->child(1));
    EXPECT_EQ(d.CurrentKeyNode()->Kind, mnFinaliser);
    // A menu node has no key.
    d.trvMenus->setCurrentItem(d.MainMenu());
    EXPECT_FALSE(f.ltbKeyType->isEnabled());

    f.cmbOKClick();
    const KeypadStruct& pad = Stored(1);
    EXPECT_EQ(pad.Menu.Items[0].ItemID, 50000);
    EXPECT_EQ(pad.Menu.Items[0].Key.Type, 6);
    EXPECT_EQ(ReadField(pad.Menu.Items[0].Key.Label), QStringLiteral("Drawer"));
    EXPECT_EQ(pad.Menu.Items[1].ItemID, 60000);
    EXPECT_EQ(pad.RecordVoids, 1);
}

// Recording on a menu keypad takes its keys from the menu tree: a multi key gets the key
// numbers of the typed key nodes clicked (an untyped one is not recorded), a fast-cash key the
// first node clicked as its next key; the key recorded for is edited again afterwards.
TEST_F(MenuDesigner, RecordingTakesItsKeysFromTheMenuTree)
{
    AddTerminal(1, 9, 0);
    TfrmKeypad f;
    f.show();
    f.StrandelMenu1->trigger();
    TMenuDesign& d = *f.pnlMenuDesign;
    struct Key {
        int type;
        const char* caption;
        QTreeWidgetItem* item = nullptr;
    };
    std::vector<Key> keys{{60, "Multi"}, {6, "One"}, {0, ""}, {6, "Two"}, {100, "Cash"}};
    for (Key& k : keys) {
        d.trvMenus->setCurrentItem(d.MainMenu());
        QTest::mouseClick(d.btnAddKey, Qt::LeftButton);
        k.item = d.trvMenus->currentItem();
        ASSERT_NE(d.Node(k.item), nullptr);
        if (k.type != 0) {
            ClickItem(f.ltbKeyType, k.type);
            Type(f.edtDescription, QString::fromLatin1(k.caption));
        }
    }
    auto number = [&](int i) { return d.Node(keys[std::size_t(i)].item)->Reference; };

    d.trvMenus->setCurrentItem(keys[0].item);
    ASSERT_EQ(d.CurrentKeyNode()->Key.Type, 60);
    f.spbCreateMulti->click();
    ASSERT_TRUE(f.spbCreateMulti->isChecked());
    for (int i : {1, 2, 3})
        d.trvMenus->setCurrentItem(keys[std::size_t(i)].item);
    f.spbCreateMulti->click();
    EXPECT_FALSE(f.spbCreateMulti->isChecked());
    const KeypadKeyStruct& multi = d.Node(keys[0].item)->Key;
    EXPECT_EQ(MultiKeys(multi), (std::vector<quint16>{quint16(number(1)), quint16(number(3))}));
    EXPECT_EQ(MultiSlot(multi, 2), 255);
    ASSERT_EQ(f.ltbMultiKeyKeys->count(), 2);
    EXPECT_EQ(f.ltbMultiKeyKeys->item(0)->text(), QStringLiteral("One"));
    EXPECT_EQ(d.trvMenus->currentItem(), keys[0].item) << "the multi key is edited again";

    d.trvMenus->setCurrentItem(keys[4].item);
    f.spbRecord1->click();
    d.trvMenus->setCurrentItem(keys[3].item);
    EXPECT_FALSE(f.spbRecord1->isChecked()) << "one next key ends the recording";
    EXPECT_EQ(d.Node(keys[4].item)->Key.Data2, number(3));
    EXPECT_EQ(d.trvMenus->currentItem(), keys[4].item);
    EXPECT_EQ(d.Node(keys[3].item)->Key.Type, 6) << "the key clicked is not changed";
}

TEST_F(MenuDesigner, LinkingAMenuLinksOnlyItsOwnPLUAndCategoryItems)
{
    AddTerminal(1, 9, 1);
    AddCategory(1, QStringLiteral("Food"));
    AddPLUs(1, 3, 1);
    MenuKeypad(1, {QStringLiteral("Main menu"), QStringLiteral("Sub"), QStringLiteral("Deep")},
               {{1, 60000, 0}, {1, 30002, 0}, {2, 1, 0}, {2, 20001, 0}, {2, 30003, 0}, {3, 2, 0}});
    TfrmKeypad f;
    f.show();
    TMenuDesign& d = *f.pnlMenuDesign;
    QTreeWidgetItem* sub = Find(d, QStringLiteral("Sub"));
    d.trvMenus->setCurrentItem(sub);
    d.ppmMenuOptionsPopup();
    EXPECT_EQ(d.Link1->title(), QStringLiteral("Assign links to items"));
    QStringList entries;
    for (QAction* a : d.Menu1->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Main menu {1}"), QStringLiteral("Sub {2}"), QStringLiteral("Deep {3}")}));
    boxes_->Answer(IDCANCEL);
    d.Category1->actions().first()->trigger();
    EXPECT_EQ(d.Node(sub->child(0))->Link, 0) << "cancelled";
    boxes_->Answer(IDOK);
    d.Category1->actions().first()->trigger();
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("This action will replace ALL links within this Menu.  Do you wish to continue?"));
    EXPECT_EQ(d.Node(sub->child(0))->Link, 1001);
    EXPECT_EQ(d.Node(sub->child(1))->Link, 1001);
    EXPECT_EQ(d.Node(Find(d, QStringLiteral("PLU 2 {2}")))->Link, 0) << "the nested menu's items are left";
    EXPECT_EQ(TMenuDesign::IconOf(sub->child(0)), miCatLink);
    // "None" on a single PLU item.
    d.trvMenus->setCurrentItem(sub->child(0));
    d.ppmMenuOptionsPopup();
    EXPECT_TRUE(d.Category1->actions().first()->isChecked());
    d.None2->trigger();
    EXPECT_EQ(d.Node(sub->child(0))->Link, 0);
    EXPECT_EQ(TMenuDesign::IconOf(sub->child(0)), miPLU);
    d.trvMenus->expandAll();
    d.trvCategoryStock->expandAll();
    d.trvMenus->setCurrentItem(sub);
    const QString dir = QDir::temp().filePath(QStringLiteral("bv_keypad"));
    QDir().mkpath(dir);
    EXPECT_TRUE(f.grab().save(dir + QStringLiteral("/designer_menu.png")));
}

} // namespace
} // namespace bv::test
