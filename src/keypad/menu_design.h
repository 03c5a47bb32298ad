#pragma once
// The menu keypad (kind 9) of the handheld terminals: a tree of menus holding PLU, category,
// sub-menu and key items beside a tree of every category with its PLUs. The panel loads the
// keypad record's menu table and item table into the tree, edits it (add, drop, move, delete,
// rename, sort, sticky, links) and writes it back, menus renumbered depth-first.

#include "core/record_layouts.h"

#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace bv {

class ListStruct;

enum MenuNodeKind : qint32 {
    mnFree = 0,
    mnMainMenu = 1,
    mnSubMenu = 2,
    mnCategory = 3,
    mnPLU = 4,
    mnKey = 5,
    mnFinaliser = 6,
};

// The record behind a node of the menu tree that stands for a menu or an item.
struct MenuDesignNode {
    qint32 Id = -1; // Menu ID of a menu; -1 free
    qint32 Kind = mnFree;
    qint32 Link = 0; // 0 none, 1-999 a Menu ID, 1000 + n category n
    qint32 Reference = -1; // category, PLU or key number
    char Name[41]{};
    quint8 MainFlag = 0;
    quint8 Sticky = 0;
    qint32 Sort = 0;
    qint32 ItemCount = 0;
    KeypadKeyStruct Key{};
};

constexpr int kMenuNodePool = 1255;
constexpr int kMaxMenus = 255;
constexpr int kMaxMenuKeys = 255;
constexpr int kMaxMenuItems = 1000; // item entries of the record
constexpr int kMenuItemLimit = 100; // counted items of one menu

// Icons of the two trees, by index.
enum MenuIcon { miInMenu = 0, miNotInMenu, miMenu, miCategory, miPLUCatLinkLoaded, miMenuLink, miPLU, miCatLink,
                miCategoryMenuLink, miFinaliser, miNone = -1 };

// A tree that hands drops to the panel.
class TMenuTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidget* source, QTreeWidgetItem* target, bool onButton)> OnDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TMenuDesign : public QWidget {
    Q_OBJECT
public:
    explicit TMenuDesign(QWidget* parent = nullptr);

    // The record shown; every edit sets its modified byte.
    void SetRecord(KeypadStruct* record) { record_ = record; }
    void InitMenuKeypad(); // a new menu keypad's main menu
    void LoadMenuDesign(bool sortCategories);
    void SaveMenuDesign();

    // Editing (the buttons, the popups and the drops).
    void btnAddClick();
    void btnAddKeyClick();
    void DragFromCategoryStock(QTreeWidgetItem* target);
    void DragFromMenuTree(QTreeWidgetItem* target, bool onButton);
    void DropOnCategoryStock(); // the selected menu node dragged back
    void Delete1Click();
    void Rename(QTreeWidgetItem* item, const QString& text);
    void SetSort(int sorted);
    void Sticky1Click();
    void Sort2Click();
    void ppmMenuOptionsPopup();
    void LinkTo(int link); // 0 none, 1-999 a menu, 1000 + n a category

    // Lookups and counts.
    MenuDesignNode* Node(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* MenuNode(int id) const { return id >= 0 && id < int(menuNodes_.size()) ? menuNodes_[std::size_t(id)] : nullptr; }
    QTreeWidgetItem* CategoryNode(int number) const;
    QTreeWidgetItem* PLUNode(int number) const;
    QTreeWidgetItem* FindKeyItemNode(int keyNumber) const;
    QTreeWidgetItem* ItemOf(const MenuDesignNode* node) const;
    QTreeWidgetItem* FindPlaceholderChild(QTreeWidgetItem* item) const;
    static int IconOf(const QTreeWidgetItem* item);
    int CountCategoryPLUs(int category) const;
    static bool FitsMenuLimit(int count, int amount) { return count + amount <= kMenuItemLimit; }
    int GetFreeMenuID() const;
    int GetFreeKeyNumber() const;
    bool IsKeyNumberUsed(int number) const;
    int SubMenuCount() const { return subMenuCount_; }
    int KeyCount() const { return keyCount_; }
    int ItemEntryCount() const; // item entries a save would write
    int NodeCount() const;
    QTreeWidgetItem* MainMenu() const { return trvMenus->topLevelItemCount() ? trvMenus->topLevelItem(0) : nullptr; }

    // The key item or default finaliser being edited (null for other nodes).
    MenuDesignNode* CurrentKeyNode() const { return currentKeyNode_; }
    void RefreshCurrentKeyText();

    std::function<void()> OnModified;
    std::function<void(MenuDesignNode*)> OnKeySelected; // null: no key

    TMenuTree* trvMenus = nullptr;
    TMenuTree* trvCategoryStock = nullptr;
    QLabel* lblMenuCountValue = nullptr;
    QLabel* lblKeyCountValue = nullptr;
    QLabel* lblTotalMenuItemCountValue = nullptr;
    QLabel* lblMenuItemCountValue = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnAddKey = nullptr;
    QPushButton* btnMenuClear = nullptr;
    QMenu* ppmMenuOptions = nullptr;
    QMenu* Sort1 = nullptr;
    QAction* None1 = nullptr;
    QAction* Alphabetical1 = nullptr;
    QAction* PLU1 = nullptr;
    QAction* BestSellers1 = nullptr;
    QAction* Sticky1 = nullptr;
    QAction* Rename1 = nullptr;
    QMenu* Link1 = nullptr;
    QMenu* Category1 = nullptr;
    QMenu* Menu1 = nullptr;
    QAction* None2 = nullptr;
    QAction* Delete1 = nullptr;
    QMenu* ppmCatPLUTreeOptions = nullptr;
    QAction* Sort2 = nullptr;

private:
    MenuDesignNode* AllocMenuNode(int id, int kind, int link, int reference, const QString& name, int mainFlag, int sticky,
                                  int sort);
    void FreeMenuNode(MenuDesignNode* node);
    void ClearMenuNodes();
    void FillCategoryStockTree();
    void AddCategoryNodes();
    void AddPLUNodes();
    void LoadMenuDesignItems();
    void AddToMenu();
    void AddEmptyMenuPlaceholders();
    void BuildMenuLinkList();
    void RefreshMenuLinkList();
    void SetLinkItems(int link);
    QTreeWidgetItem* FindStockItem(int category, int plu);
    QTreeWidgetItem* MenuOf(QTreeWidgetItem* item) const; // the menu holding an item
    int AmountOf(const MenuDesignNode* node) const;
    void AddCount(QTreeWidgetItem* menu, int amount);
    bool RoomForItem(const QString& caption); // the record's 1000 item entries
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, QTreeWidgetItem* before, QTreeWidgetItem* placeholder,
                                MenuDesignNode* node);
    bool PlaceNew(QTreeWidgetItem*& parent, QTreeWidgetItem*& before, QTreeWidgetItem*& placeholder, bool& inserted);
    void SetIcon(QTreeWidgetItem* item, int icon);
    QTreeWidgetItem* AddPlaceholder(QTreeWidgetItem* menu);
    void RemoveItemCleanUp(QTreeWidgetItem* item);
    void DeleteMenuSubtree(QTreeWidgetItem* item);
    void DeleteTreeItem(QTreeWidgetItem* item);
    void RenumberMenuIDs(int id);
    void ForEachNode(const std::function<void(QTreeWidgetItem*)>& f) const;
    void ShowCounts();
    void SelectNode(QTreeWidgetItem* item);
    void Modified();
    void WriteMenuTree(QTreeWidgetItem* item, int parent);
    int WriteMenuEntry(QTreeWidgetItem* item, int parent);
    void WriteItemEntry(QTreeWidgetItem* item, int parent);

    KeypadStruct* record_ = nullptr;
    std::vector<MenuDesignNode> pool_ = std::vector<MenuDesignNode>(kMenuNodePool);
    std::array<QTreeWidgetItem*, 255> categoryNodes_{};
    std::vector<QTreeWidgetItem*> pluNodes_ = std::vector<QTreeWidgetItem*>(20001, nullptr);
    std::array<QTreeWidgetItem*, kMenuNodePool + 2> menuNodes_{};
    std::vector<int> pluCountByCategory_;
    int subMenuCount_ = 0, keyCount_ = 0;
    MenuDesignNode* currentKeyNode_ = nullptr;
    bool stockFilled_ = false;
    // Saving.
    int menuCounter_ = 0, menuIndex_ = 0, itemIndex_ = 0;
    std::map<int, int> savedIds_; // node id -> number written
    std::vector<std::pair<int, int>> savedLinks_; // item entry, node link
};

} // namespace bv
