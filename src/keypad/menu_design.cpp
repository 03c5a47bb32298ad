#include "keypad/menu_design.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "keypad/form_helpers.h"
#include "core/record_defaults.h"
#include "platform/text8.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <set>

namespace bv {

namespace {

constexpr int kNodeRole = Qt::UserRole;        // MenuDesignNode* of a menu-tree item
constexpr int kIconRole = Qt::UserRole + 1;    // icon index shown
constexpr int kNumberRole = Qt::UserRole + 2;  // category or PLU number of a stock item
constexpr int kLinkRole = Qt::UserRole + 3;    // value of a link entry

using keypad_form::Tr;

const QIcon& MenuIconImage(int index)
{
    static const std::vector<QIcon> icons = [] {
        const QColor colours[] = {QColor(0, 160, 0),   QColor(170, 170, 170), QColor(230, 180, 0),  QColor(40, 90, 200),
                                  QColor(120, 60, 160), QColor(220, 60, 60),  QColor(20, 140, 160), QColor(200, 110, 20),
                                  QColor(160, 30, 100), QColor(30, 30, 30)};
        std::vector<QIcon> made;
        for (int i = 0; i < 10; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(colours[i]);
            p.setPen(Qt::black);
            if (i == miMenu)
                p.drawRect(2, 3, 12, 10);
            else
                p.drawEllipse(2, 2, 12, 12);
            made.emplace_back(pixmap);
        }
        return made;
    }();
    return icons[std::size_t(index)];
}

const ProdStruct* Product(int number)
{
    if (number <= 0 || number > 20000 || !Tables().Products)
        return nullptr;
    const auto* plu = reinterpret_cast<const ProdStruct*>(GetListRecord(quint32(number), Tables().Products));
    return plu && plu->ID != 0 ? plu : nullptr;
}

const CategoryStruct* Category(int number)
{
    if (number <= 0 || number > 254 || !Tables().Categories)
        return nullptr;
    const auto* category = reinterpret_cast<const CategoryStruct*>(GetListRecord(quint32(number), Tables().Categories));
    return category && category->ID != 0 ? category : nullptr;
}

QString PLUText(const ProdStruct& plu)
{
    return ReadField(plu.Name) + QStringLiteral(" {") + QString::number(plu.ID) + QLatin1Char('}');
}

// The number between the first "{" and the closing "}" of an entry's caption.
int NumberInBraces(const QString& caption)
{
    const int open = caption.indexOf(QLatin1Char('{'));
    return open < 0 ? 0 : caption.mid(open + 1).chopped(1).toInt();
}

} // namespace

// ---- The trees' drops ----

void TMenuTree::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void TMenuTree::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void TMenuTree::dropEvent(QDropEvent* event)
{
    auto* source = qobject_cast<QTreeWidget*>(event->source());
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* target = itemAt(at);
    const bool onButton = target && at.x() < visualItemRect(target).left();
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (OnDrop && source)
        OnDrop(source, target, onButton);
}

// ---- The panel ----

TMenuDesign::TMenuDesign(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlMenuDesign"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* trees = new QHBoxLayout;
    trvMenus = new TMenuTree(this);
    trvMenus->setObjectName(QStringLiteral("trvMenus"));
    trvCategoryStock = new TMenuTree(this);
    trvCategoryStock->setObjectName(QStringLiteral("trvCategoryStock"));
    for (TMenuTree* tree : {trvMenus, trvCategoryStock}) {
        tree->setHeaderHidden(true);
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    trvMenus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trees->addWidget(trvMenus, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Categories && PLUs").replace(QStringLiteral("&&"), QStringLiteral("&")), this));
    right->addWidget(trvCategoryStock, 1);
    trees->addLayout(right, 1);
    outer->addLayout(trees, 1);

    auto* counts = new QGridLayout;
    auto counter = [&](int row, int column, const char* caption, const char* limit, QLabel*& value, const char* name) {
        counts->addWidget(new QLabel(QString::fromLatin1(caption), this), row, column * 3);
        value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QString::fromLatin1(name));
        counts->addWidget(value, row, column * 3 + 1);
        counts->addWidget(new QLabel(QString::fromLatin1(limit), this), row, column * 3 + 2);
    };
    counter(0, 0, "Menus", "(255 max)", lblMenuCountValue, "lblMenuCountValue");
    counter(0, 1, "Keys", "(255 max)", lblKeyCountValue, "lblKeyCountValue");
    counter(1, 0, "Total items", "(1000 max)", lblTotalMenuItemCountValue, "lblTotalMenuItemCountValue");
    counter(1, 1, "Menu items", "(100 max)", lblMenuItemCountValue, "lblMenuItemCountValue");
    outer->addLayout(counts);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add menu"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAddKey = new QPushButton(QStringLiteral("Add Key"), this);
    btnAddKey->setObjectName(QStringLiteral("btnAddKey"));
    btnMenuClear = new QPushButton(QStringLiteral("Clear menu"), this);
    btnMenuClear->setObjectName(QStringLiteral("btnMenuClear"));
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnAddKey);
    buttons->addWidget(btnMenuClear);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnAddKey, &QPushButton::clicked, this, [this] { btnAddKeyClick(); });

    ppmMenuOptions = new QMenu(this);
    ppmMenuOptions->setObjectName(QStringLiteral("ppmMenuOptions"));
    Sort1 = ppmMenuOptions->addMenu(QStringLiteral("Sort"));
    auto sortEntry = [&](const char* text, int sorted) {
        QAction* a = Sort1->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, sorted] { SetSort(sorted); });
        return a;
    };
    None1 = sortEntry("None", 0);
    Alphabetical1 = sortEntry("Alphabetical", 1);
    PLU1 = sortEntry("PLU", 2);
    BestSellers1 = sortEntry("Best Sellers", 0);
    Sticky1 = ppmMenuOptions->addAction(QStringLiteral("Sticky"), this, [this] { Sticky1Click(); });
    Sticky1->setCheckable(true);
    Rename1 = ppmMenuOptions->addAction(QStringLiteral("Rename"), this, [this] {
        if (QTreeWidgetItem* item = trvMenus->currentItem(); item && item->parent() && item->childCount() > 0) {
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            trvMenus->editItem(item);
            Modified();
        }
    });
    ppmMenuOptions->addSeparator();
    Link1 = ppmMenuOptions->addMenu(QStringLiteral("Link"));
    Category1 = Link1->addMenu(QStringLiteral("Category"));
    Menu1 = Link1->addMenu(QStringLiteral("Menu"));
    None2 = Link1->addAction(QStringLiteral("None"), this, [this] { LinkTo(0); });
    None2->setCheckable(true);
    Delete1 = ppmMenuOptions->addAction(QStringLiteral("Delete"), this, [this] { Delete1Click(); });
    ppmCatPLUTreeOptions = new QMenu(this);
    Sort2 = ppmCatPLUTreeOptions->addAction(QStringLiteral("Sort Alphabetical"), this, [this] { Sort2Click(); });
    Sort2->setCheckable(true);

    connect(trvMenus, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { SelectNode(item); });
    connect(trvMenus, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = trvMenus->itemAt(at);
        if (!item || !Node(item))
            return;
        trvMenus->setCurrentItem(item);
        ppmMenuOptionsPopup();
        ppmMenuOptions->popup(trvMenus->viewport()->mapToGlobal(at));
    });
    connect(trvCategoryStock, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ppmCatPLUTreeOptions->popup(trvCategoryStock->viewport()->mapToGlobal(at));
    });
    connect(trvMenus, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (MenuDesignNode* node = Node(item); node && node->Kind == mnSubMenu && item->text(0) != ReadField(node->Name))
            Rename(item, item->text(0));
    });
    trvMenus->OnDrop = [this](QTreeWidget* source, QTreeWidgetItem* target, bool onButton) {
        if (!target)
            return;
        if (target == MainMenu()) {
            target = target->childCount() ? target->child(0) : nullptr;
            onButton = false;
            if (!target)
                return;
        }
        if (source == trvCategoryStock)
            DragFromCategoryStock(target);
        else if (source == trvMenus)
            DragFromMenuTree(target, onButton);
    };
    trvCategoryStock->OnDrop = [this](QTreeWidget* source, QTreeWidgetItem*, bool) {
        if (source == trvMenus)
            DropOnCategoryStock();
    };
}

// ---- Nodes ----

MenuDesignNode* TMenuDesign::Node(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<MenuDesignNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

int TMenuDesign::IconOf(const QTreeWidgetItem* item)
{
    const QVariant v = item ? item->data(0, kIconRole) : QVariant();
    return v.isValid() ? v.toInt() : miNone;
}

void TMenuDesign::SetIcon(QTreeWidgetItem* item, int icon)
{
    if (!item)
        return;
    item->setData(0, kIconRole, icon);
    item->setIcon(0, icon >= 0 ? MenuIconImage(icon) : QIcon());
}

QTreeWidgetItem* TMenuDesign::CategoryNode(int number) const
{
    return number >= 0 && number < int(categoryNodes_.size()) ? categoryNodes_[std::size_t(number)] : nullptr;
}

QTreeWidgetItem* TMenuDesign::PLUNode(int number) const
{
    return number > 0 && number < int(pluNodes_.size()) ? pluNodes_[std::size_t(number)] : nullptr;
}

MenuDesignNode* TMenuDesign::AllocMenuNode(int id, int kind, int link, int reference, const QString& name, int mainFlag,
                                           int sticky, int sort)
{
    auto free = std::find_if(pool_.begin(), pool_.end(), [](const MenuDesignNode& n) { return n.Id == -1 && n.Kind == mnFree; });
    if (free == pool_.end())
        return nullptr;
    if (kind == mnKey) {
        if (reference < 0)
            reference = GetFreeKeyNumber();
        else if (IsKeyNumberUsed(reference))
            reference = -1;
    }
    MenuDesignNode& n = *free;
    n = MenuDesignNode{};
    n.Id = id;
    n.Kind = kind;
    n.Link = link;
    n.Reference = reference;
    WriteField(n.Name, name, FieldEnd::Full);
    n.MainFlag = quint8(mainFlag);
    n.Sticky = quint8(sticky);
    n.Sort = sort;
    ClearKeypadKey(n.Key);
    return &n;
}

void TMenuDesign::FreeMenuNode(MenuDesignNode* node)
{
    if (!node)
        return;
    if (node == currentKeyNode_)
        currentKeyNode_ = nullptr;
    *node = MenuDesignNode{};
}

void TMenuDesign::ClearMenuNodes()
{
    currentKeyNode_ = nullptr;
    for (MenuDesignNode& n : pool_)
        n = MenuDesignNode{};
}

int TMenuDesign::GetFreeMenuID() const
{
    int highest = 0;
    bool anyFree = false;
    for (const MenuDesignNode& n : pool_) {
        if (n.Kind == mnFree)
            anyFree = true;
        else
            highest = std::max(highest, n.Id);
    }
    if (!anyFree) {
        ShowMessageBox(Tr("Error getting Menu ID."), Tr("Error - GetFreeMenuID()."), MB_OK | MB_ICONERROR);
        return -1;
    }
    return highest + 1;
}

int TMenuDesign::GetFreeKeyNumber() const
{
    std::vector<bool> used(kMenuNodePool + 1, false);
    for (const MenuDesignNode& n : pool_)
        if (n.Kind == mnKey && n.Reference >= 0 && n.Reference < int(used.size()))
            used[std::size_t(n.Reference)] = true;
    const auto free = std::find(used.begin(), used.end(), false);
    return int(free - used.begin());
}

bool TMenuDesign::IsKeyNumberUsed(int number) const
{
    return std::any_of(pool_.begin(), pool_.end(),
                       [number](const MenuDesignNode& n) { return n.Kind == mnKey && n.Reference == number; });
}

QTreeWidgetItem* TMenuDesign::FindKeyItemNode(int keyNumber) const
{
    QTreeWidgetItem* found = nullptr;
    ForEachNode([&](QTreeWidgetItem* item) {
        const MenuDesignNode* n = Node(item);
        if (!found && n && n->Kind == mnKey && n->Reference == keyNumber)
            found = item;
    });
    return found;
}

QTreeWidgetItem* TMenuDesign::ItemOf(const MenuDesignNode* node) const
{
    QTreeWidgetItem* found = nullptr;
    ForEachNode([&](QTreeWidgetItem* item) {
        if (!found && node && Node(item) == node)
            found = item;
    });
    return found;
}

QTreeWidgetItem* TMenuDesign::FindPlaceholderChild(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    for (int i = 0; i < item->childCount(); ++i)
        if (!Node(item->child(i)))
            return item->child(i);
    return nullptr;
}

void TMenuDesign::ForEachNode(const std::function<void(QTreeWidgetItem*)>& f) const
{
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        f(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < trvMenus->topLevelItemCount(); ++i)
        walk(trvMenus->topLevelItem(i));
}

int TMenuDesign::NodeCount() const
{
    int count = 0;
    ForEachNode([&](QTreeWidgetItem*) { ++count; });
    return count;
}

int TMenuDesign::ItemEntryCount() const
{
    int count = 0;
    ForEachNode([&](QTreeWidgetItem* item) {
        if (const MenuDesignNode* n = Node(item); n && n->Kind != mnMainMenu)
            ++count;
    });
    return count;
}

int TMenuDesign::CountCategoryPLUs(int category) const
{
    return category >= 0 && category < int(pluCountByCategory_.size()) ? pluCountByCategory_[std::size_t(category)] : 0;
}

QTreeWidgetItem* TMenuDesign::MenuOf(QTreeWidgetItem* item) const
{
    return item ? item->parent() : nullptr;
}

int TMenuDesign::AmountOf(const MenuDesignNode* node) const
{
    if (!node)
        return 0;
    switch (node->Kind) {
    case mnCategory: return CountCategoryPLUs(node->Reference);
    case mnPLU:
    case mnSubMenu:
    case mnFinaliser: return 1;
    default: return 0;
    }
}

void TMenuDesign::AddCount(QTreeWidgetItem* menu, int amount)
{
    if (MenuDesignNode* m = Node(menu); m && (m->Kind == mnMainMenu || m->Kind == mnSubMenu)) {
        m->ItemCount = std::max(0, m->ItemCount + amount);
        lblMenuItemCountValue->setText(QString::number(m->ItemCount));
    }
}

QTreeWidgetItem* TMenuDesign::AddPlaceholder(QTreeWidgetItem* menu)
{
    auto* placeholder = new QTreeWidgetItem(menu, QStringList(Tr(" <None>")));
    placeholder->setFlags(placeholder->flags() & ~Qt::ItemIsEditable);
    return placeholder;
}

void TMenuDesign::ShowCounts()
{
    lblTotalMenuItemCountValue->setText(QString::number(NodeCount()));
    lblKeyCountValue->setText(QString::number(keyCount_));
    lblMenuCountValue->setText(QString::number(subMenuCount_));
}

void TMenuDesign::Modified()
{
    if (record_)
        record_->Modified = 1;
    if (OnModified)
        OnModified();
}

// ---- Category and PLU tree ----

void TMenuDesign::FillCategoryStockTree()
{
    if (stockFilled_) {
        std::function<void(QTreeWidgetItem*)> reset = [&](QTreeWidgetItem* item) {
            SetIcon(item, miNotInMenu);
            for (int i = 0; i < item->childCount(); ++i)
                reset(item->child(i));
        };
        for (int i = 0; i < trvCategoryStock->topLevelItemCount(); ++i)
            reset(trvCategoryStock->topLevelItem(i));
        return;
    }
    categoryNodes_.fill(nullptr);
    std::fill(pluNodes_.begin(), pluNodes_.end(), nullptr);
    AddCategoryNodes();
    AddPLUNodes();
    stockFilled_ = true;
}

void TMenuDesign::AddCategoryNodes()
{
    const bool firstTime = !stockFilled_;
    if (ListStruct* categories = Tables().Categories)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories);) {
            const auto* category = reinterpret_cast<const CategoryStruct*>(r);
            if (category->ID == 0 || category->ID >= categoryNodes_.size())
                continue;
            const QString name = ReadField(category->Name);
            auto* item = new QTreeWidgetItem(trvCategoryStock, QStringList(name));
            item->setData(0, kNumberRole, int(category->ID));
            SetIcon(item, miNotInMenu);
            categoryNodes_[category->ID] = item;
            if (firstTime) {
                QAction* a = Category1->addAction(name + QStringLiteral(" {") + QString::number(category->ID) + QLatin1Char('}'));
                a->setCheckable(true);
                const int link = 1000 + category->ID;
                a->setData(link);
                connect(a, &QAction::triggered, this, [this, link] { LinkTo(link); });
            }
        }
    auto* none = new QTreeWidgetItem(trvCategoryStock, QStringList(Tr(" <None>")));
    none->setData(0, kNumberRole, 0);
    categoryNodes_[0] = none;
}

void TMenuDesign::AddPLUNodes()
{
    pluCountByCategory_.assign(65536, 0);
    ListStruct* products = Tables().Products;
    if (!products)
        return;
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, products);) {
        const auto* plu = reinterpret_cast<const ProdStruct*>(r);
        if (plu->ID == 0)
            continue;
        ++pluCountByCategory_[plu->Category];
        if (plu->ID >= pluNodes_.size())
            continue;
        QTreeWidgetItem* parent = CategoryNode(plu->Category);
        if (!parent || plu->Category == 0)
            parent = categoryNodes_[0];
        auto* item = new QTreeWidgetItem(parent, QStringList(PLUText(*plu)));
        item->setData(0, kNumberRole, int(plu->ID));
        SetIcon(item, miNotInMenu);
        pluNodes_[plu->ID] = item;
    }
}

QTreeWidgetItem* TMenuDesign::FindStockItem(int category, int plu)
{
    QTreeWidgetItem* parent = CategoryNode(category);
    if (!parent)
        parent = categoryNodes_[0];
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->data(0, kNumberRole).toInt() == plu)
                return parent->child(i);
    ShowMessageBox(Tr("Error finding stock item."), Tr("Error - FindStockItem()."), MB_OK | MB_ICONERROR);
    return nullptr;
}

void TMenuDesign::Sort2Click()
{
    Sort2->setChecked(!Sort2->isChecked());
    if (Sort2->isChecked()) {
        trvCategoryStock->setSortingEnabled(true);
        trvCategoryStock->sortItems(0, Qt::AscendingOrder);
        return;
    }
    trvCategoryStock->setSortingEnabled(false);
    trvCategoryStock->clear();
    categoryNodes_.fill(nullptr);
    std::fill(pluNodes_.begin(), pluNodes_.end(), nullptr);
    AddCategoryNodes();
    AddPLUNodes();
}

// ---- Loading ----

void TMenuDesign::InitMenuKeypad()
{
    if (!record_)
        return;
    KeypadMenuEntry& main = record_->Menu.Menus[0];
    main.MenuID = 1;
    WriteField(main.Label, 17, Tr("Main menu"));
    main.Label[17] = 1; // main-menu flag
    main.Sticky = 0;
    main.Sorted = 1;
    LoadMenuDesign(false);
}

void TMenuDesign::LoadMenuDesign(bool sortCategories)
{
    if (!record_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker block(trvMenus);
    ClearMenuNodes();
    for (QLabel* l : {lblMenuCountValue, lblKeyCountValue, lblTotalMenuItemCountValue, lblMenuItemCountValue})
        l->setText(QStringLiteral("0"));
    FillCategoryStockTree();
    LoadMenuDesignItems();
    BuildMenuLinkList();
    if (QTreeWidgetItem* main = MainMenu()) {
        trvMenus->setCurrentItem(main);
        main->setExpanded(true);
    }
    if (sortCategories) {
        Sort2->setChecked(false);
        Sort2Click();
    }
    QApplication::restoreOverrideCursor();
    SelectNode(trvMenus->currentItem());
}

void TMenuDesign::LoadMenuDesignItems()
{
    trvMenus->clear();
    menuNodes_.fill(nullptr);
    const KeypadMenuEntry& entry = record_->Menu.Menus[0];
    MenuDesignNode* main = AllocMenuNode(entry.MenuID, mnMainMenu, 0, 0, ReadField(entry.Label, 17), entry.Label[17],
                                         entry.Sticky, entry.Sorted);
    if (!main) {
        ShowMessageBox(Tr("Error setting Menu Item."), Tr("Error - LoadMenuDesignItems()."), MB_OK | MB_ICONERROR);
        return;
    }
    auto* item = new QTreeWidgetItem(trvMenus, QStringList(ReadField(main->Name)));
    item->setData(0, kNodeRole, QVariant::fromValue(quintptr(main)));
    SetIcon(item, miMenu);
    menuNodes_[1] = item;
    AddToMenu();
    AddEmptyMenuPlaceholders();
    ShowCounts();
}

void TMenuDesign::AddToMenu()
{
    QTreeWidgetItem* mainItem = MainMenu();
    MenuDesignNode* finaliser = AllocMenuNode(0, mnFinaliser, 0, 0, QStringLiteral("<Default Finaliser>"), 0, 0, 1);
    QTreeWidgetItem* finaliserItem = nullptr;
    if (!finaliser) {
        ShowMessageBox(Tr("Error setting Menu Item."), Tr("Error - btnAddKeyClick()."), MB_OK | MB_ICONERROR);
    } else {
        finaliserItem = new QTreeWidgetItem(mainItem, QStringList(ReadField(finaliser->Name)));
        finaliserItem->setData(0, kNodeRole, QVariant::fromValue(quintptr(finaliser)));
        SetIcon(finaliserItem, miFinaliser);
    }
    keyCount_ = subMenuCount_ = 0;
    auto attach = [&](QTreeWidgetItem* parent, MenuDesignNode* node, const QString& text) {
        auto* item = new QTreeWidgetItem(parent, QStringList(text));
        item->setData(0, kNodeRole, QVariant::fromValue(quintptr(node)));
        return item;
    };
    auto failed = [] { ShowMessageBox(Tr("Error setting Menu Item."), Tr("Error - AddToMenu()."), MB_OK | MB_ICONERROR); };
    for (const KeypadMenuItem& entry : record_->Menu.Items) {
        if (entry.MenuID == 0)
            continue;
        QTreeWidgetItem* parent = MenuNode(entry.MenuID);
        if (!parent)
            continue; // a menu not loaded: its items have nowhere to go
        const int code = entry.ItemID;
        if (code >= 30001 && code <= 49999) {
            const KeypadMenuEntry& menu = record_->Menu.Menus[(code - 30001) % 255];
            MenuDesignNode* node = AllocMenuNode(menu.MenuID, mnSubMenu, 0, 0, ReadField(menu.Label, 17), 0, menu.Sticky,
                                                 menu.Sorted);
            if (!node) {
                failed();
                continue;
            }
            QTreeWidgetItem* item = attach(parent, node, ReadField(node->Name));
            menuNodes_[menu.MenuID] = item;
            AddCount(parent, 1);
            SetIcon(item, miMenu);
            ++subMenuCount_;
        } else if (code >= 20001 && code <= 30000) {
            const CategoryStruct* category = Category(code - 20000);
            if (!category)
                continue;
            MenuDesignNode* node =
                AllocMenuNode(0, mnCategory, entry.LinkID, category->ID, ReadField(category->Name), 0, 0, 0);
            if (!node) {
                failed();
                continue;
            }
            QTreeWidgetItem* item = attach(parent, node, ReadField(node->Name));
            SetIcon(CategoryNode(category->ID), miInMenu);
            AddCount(parent, CountCategoryPLUs(category->ID));
            SetIcon(item, entry.LinkID >= 1 && entry.LinkID <= 999 ? miCategoryMenuLink
                          : entry.LinkID > 1000                    ? miCatLink
                                                                   : miCategory);
        } else if (code >= 1 && code <= 20000) {
            const ProdStruct* plu = Product(code);
            if (!plu)
                continue;
            MenuDesignNode* node = AllocMenuNode(0, mnPLU, entry.LinkID, plu->ID, PLUText(*plu), 0, 0, 0);
            if (!node) {
                failed();
                continue;
            }
            QTreeWidgetItem* item = attach(parent, node, PLUText(*plu));
            SetIcon(item, entry.LinkID >= 1 && entry.LinkID <= 999 ? miMenuLink
                          : entry.LinkID > 1000                    ? miPLUCatLinkLoaded
                                                                   : miPLU);
            AddCount(parent, 1);
            SetIcon(PLUNode(plu->ID), miInMenu);
        } else if (code >= 50000 && code <= 59999) {
            MenuDesignNode* node =
                AllocMenuNode(0, mnKey, 0, code - 50000, ReadField(entry.Key.Label), 0, 0, 0);
            if (!node) {
                failed();
                continue;
            }
            node->Key = entry.Key;
            attach(parent, node, ReadField(node->Name));
            ++keyCount_;
        } else if (code >= 60000 && finaliser) {
            finaliser->Key = entry.Key;
            // A finaliser without a caption keeps its name, or the node would show nothing.
            if (const QString caption = ReadField(entry.Key.Label); !caption.isEmpty())
                finaliserItem->setText(0, caption);
            AddCount(mainItem, 1);
        }
    }
}

void TMenuDesign::AddEmptyMenuPlaceholders()
{
    for (QTreeWidgetItem* menu : menuNodes_)
        if (menu && menu->childCount() == 0)
            AddPlaceholder(menu);
}

// ---- Saving ----

void TMenuDesign::SaveMenuDesign()
{
    if (!record_ || !MainMenu())
        return;
    for (KeypadMenuItem& item : record_->Menu.Items)
        ClearKeypadKeyEx(item);
    ClearKeypadKeys(*record_);
    menuCounter_ = menuIndex_ = itemIndex_ = 0;
    savedIds_.clear();
    savedLinks_.clear();
    WriteMenuTree(MainMenu(), 0);
    // Links name menus by the numbers just given; a link to a menu no longer there is dropped.
    for (const auto& [index, link] : savedLinks_) {
        int written = link;
        if (link >= 1 && link <= 999) {
            const auto found = savedIds_.find(link);
            written = found == savedIds_.end() ? 0 : found->second;
        }
        record_->Menu.Items[index].LinkID = quint16(written);
    }
}

void TMenuDesign::WriteMenuTree(QTreeWidgetItem* item, int parent)
{
    if (item->childCount() > 0) {
        const int n = WriteMenuEntry(item, parent);
        if (n <= 0)
            return;
        for (int i = 0; i < item->childCount(); ++i)
            WriteMenuTree(item->child(i), n);
    } else {
        WriteItemEntry(item, parent);
    }
}

int TMenuDesign::WriteMenuEntry(QTreeWidgetItem* item, int parent)
{
    const MenuDesignNode* node = Node(item);
    if (!node)
        return 0;
    // The record holds 255 menus and 1000 items: what would not fit is left out, logged.
    if (menuIndex_ >= kMaxMenus || (parent != 0 && itemIndex_ >= kMaxMenuItems)) {
        LogActivity(QStringLiteral("Menu keypad \"%1\": menu \"%2\" left out, the record is full")
                        .arg(ReadField(record_->Name), ReadField(node->Name)));
        return 0;
    }
    const int n = ++menuCounter_;
    KeypadMenuEntry& entry = record_->Menu.Menus[menuIndex_++];
    entry.MenuID = quint8(n);
    WriteField(entry.Label, 17, ReadField(node->Name).left(16));
    entry.Label[17] = node->MainFlag;
    entry.Sticky = node->Sticky;
    entry.Sorted = node->Sort;
    savedIds_[node->Id] = n;
    if (parent != 0) {
        KeypadMenuItem& sub = record_->Menu.Items[itemIndex_++];
        sub.MenuID = quint8(parent);
        sub.ItemID = quint16(30000 + n);
    }
    return n;
}

void TMenuDesign::WriteItemEntry(QTreeWidgetItem* item, int parent)
{
    MenuDesignNode* node = Node(item);
    if (!node)
        return;
    if (itemIndex_ >= kMaxMenuItems) {
        LogActivity(QStringLiteral("Menu keypad \"%1\": item \"%2\" left out, the record is full")
                        .arg(ReadField(record_->Name), ReadField(node->Name)));
        return;
    }
    KeypadMenuItem& entry = record_->Menu.Items[itemIndex_];
    entry.MenuID = quint8(parent);
    switch (node->Kind) {
    case mnCategory: entry.ItemID = quint16(20000 + node->Reference); break;
    case mnPLU: entry.ItemID = quint16(node->Reference); break;
    case mnKey:
        if (node->Reference < 0)
            node->Reference = GetFreeKeyNumber();
        entry.ItemID = quint16(50000 + node->Reference);
        entry.Key = node->Key;
        break;
    case mnFinaliser:
        entry.ItemID = quint16(60000 + node->Reference);
        entry.Key = node->Key;
        break;
    default: entry.ItemID = 0; break;
    }
    entry.LinkID = quint16(node->Link);
    savedLinks_.emplace_back(itemIndex_, node->Link);
    ++itemIndex_;
}

// ---- Editing ----

bool TMenuDesign::RoomForItem(const QString& caption)
{
    if (ItemEntryCount() + 1 <= kMaxMenuItems)
        return true;
    ShowMessageBox(Tr("MAXIMUM number of ITEMS (1000 Items) already being used."), caption, MB_OK | MB_ICONERROR);
    return false;
}

// Where a new node goes: under `parent` before `before` (null: at the end), or in place of `placeholder`.
bool TMenuDesign::PlaceNew(QTreeWidgetItem*& parent, QTreeWidgetItem*& before, QTreeWidgetItem*& placeholder, bool& inserted)
{
    QTreeWidgetItem* s = trvMenus->currentItem();
    if (!s)
        s = MainMenu();
    if (!s)
        return false;
    const MenuDesignNode* node = Node(s);
    parent = before = placeholder = nullptr;
    inserted = false;
    if (node && node->Kind == mnFinaliser)
        return false;
    if (node && node->Kind == mnMainMenu) {
        parent = s;
        placeholder = FindPlaceholderChild(s);
        if (!placeholder)
            before = s->childCount() ? s->child(0) : nullptr;
    } else if (node) {
        parent = s->parent();
        before = s;
        inserted = true;
    } else {
        parent = s->parent();
        placeholder = s;
    }
    return parent != nullptr;
}

QTreeWidgetItem* TMenuDesign::InsertNode(QTreeWidgetItem* parent, QTreeWidgetItem* before, QTreeWidgetItem* placeholder,
                                         MenuDesignNode* node)
{
    auto* item = new QTreeWidgetItem(QStringList(ReadField(node->Name)));
    item->setData(0, kNodeRole, QVariant::fromValue(quintptr(node)));
    const int at = placeholder ? parent->indexOfChild(placeholder) : before ? parent->indexOfChild(before) : parent->childCount();
    parent->insertChild(at, item);
    delete placeholder;
    return item;
}

void TMenuDesign::btnAddClick()
{
    if (!MainMenu())
        return;
    const QString caption = Tr("Error - btnAddClick().");
    if (subMenuCount_ + 1 >= kMaxMenus) {
        ShowMessageBox(Tr("MAXIMUM number of MENUS (255 Menus) already being used."), Tr("Error - btnAddKeyClick()."),
                       MB_OK | MB_ICONERROR);
        return;
    }
    QTreeWidgetItem *parent, *before, *placeholder;
    bool inserted;
    if (!PlaceNew(parent, before, placeholder, inserted))
        return;
    if (!RoomForItem(caption))
        return;
    if (!FitsMenuLimit(Node(parent)->ItemCount, 1)) {
        ShowMessageBox(Tr("Menus can only have 100 items included in them."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    const int id = GetFreeMenuID();
    MenuDesignNode* node = id > 0 ? AllocMenuNode(id, mnSubMenu, 0, 0, Tr("Sub menu"), 0, 0, 1) : nullptr;
    if (!node) {
        ShowMessageBox(Tr("Error setting Menu Item."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    AddCount(parent, 1);
    QTreeWidgetItem* item = InsertNode(parent, before, placeholder, node);
    SetIcon(item, miMenu);
    if (id < int(menuNodes_.size()))
        menuNodes_[std::size_t(id)] = item;
    QTreeWidgetItem* none = AddPlaceholder(item);
    item->setExpanded(true);
    trvMenus->setFocus();
    trvMenus->setCurrentItem(none);
    Modified();
    ++subMenuCount_;
    ShowCounts();
}

void TMenuDesign::btnAddKeyClick()
{
    if (!MainMenu())
        return;
    const QString caption = Tr("Error - btnAddKeyClick().");
    if (keyCount_ >= kMaxMenuKeys) {
        ShowMessageBox(Tr("MAXIMUM number of KEYS (255 Keys) already being used."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    QTreeWidgetItem *parent, *before, *placeholder;
    bool inserted;
    if (!PlaceNew(parent, before, placeholder, inserted))
        return;
    if (!RoomForItem(caption))
        return;
    if (inserted && !FitsMenuLimit(Node(parent)->ItemCount, 1)) {
        ShowMessageBox(Tr("Menus can only have 100 items included in them."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    const int id = GetFreeMenuID();
    MenuDesignNode* node = id > 0 ? AllocMenuNode(id, mnKey, 0, -1, Tr("Key Type"), 0, 0, 1) : nullptr;
    if (!node) {
        ShowMessageBox(Tr("Error setting Menu Item."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    if (inserted)
        AddCount(parent, 1);
    QTreeWidgetItem* item = InsertNode(parent, before, placeholder, node);
    ClearKeypadKey(node->Key);
    ++keyCount_;
    trvMenus->setFocus();
    trvMenus->setCurrentItem(item);
    Modified();
    ShowCounts();
}

void TMenuDesign::DragFromCategoryStock(QTreeWidgetItem* target)
{
    QTreeWidgetItem* dragged = trvCategoryStock->currentItem();
    if (!dragged || !target)
        return;
    const bool isPLU = dragged->parent() != nullptr;
    const int number = dragged->data(0, kNumberRole).toInt();
    // The " <None>" group is no category: it would be saved as PLU 20000.
    if (number <= 0)
        return;
    const int kind = isPLU ? mnPLU : mnCategory;
    const int amount = isPLU ? 1 : CountCategoryPLUs(number);
    const QString caption = Tr("Error - DragFromCategoryStock().");
    QTreeWidgetItem* menu = target->parent();
    if (!menu)
        return;
    if (!RoomForItem(caption))
        return;
    if (!FitsMenuLimit(Node(menu)->ItemCount, amount)) {
        ShowMessageBox(Tr("Menus can only have 100 items included in them."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    MenuDesignNode* node = AllocMenuNode(0, kind, 0, number, dragged->text(0), 0, 0, 0);
    if (!node) {
        ShowMessageBox(Tr("Error setting Menu Item."), caption, MB_OK | MB_ICONERROR);
        return;
    }
    AddCount(menu, amount);
    auto* item = new QTreeWidgetItem(QStringList(dragged->text(0)));
    item->setData(0, kNodeRole, QVariant::fromValue(quintptr(node)));
    menu->insertChild(menu->indexOfChild(target), item);
    if (!Node(target))
        delete target; // the placeholder: the menu is no longer empty
    SetIcon(dragged, miInMenu);
    SetIcon(item, isPLU ? miPLU : miCategory);
    ShowCounts();
    trvMenus->setFocus();
    trvMenus->setCurrentItem(item);
    Modified();
}

void TMenuDesign::DragFromMenuTree(QTreeWidgetItem* target, bool onButton)
{
    QTreeWidgetItem* moved = trvMenus->currentItem();
    MenuDesignNode* node = Node(moved);
    if (!node || !target || node->Kind == mnMainMenu || target == moved)
        return;
    for (QTreeWidgetItem* up = target; up; up = up->parent())
        if (up == moved)
            return; // never into its own subtree
    QTreeWidgetItem* from = moved->parent();
    QTreeWidgetItem* receiving = onButton ? target : target->parent();
    if (!receiving || !Node(receiving))
        return;
    const int amount = AmountOf(node);
    if (receiving != from && !FitsMenuLimit(Node(receiving)->ItemCount, amount)) {
        ShowMessageBox(Tr("Menus can only have 100 items included in them."), Tr("Error - DragFromMenuTree()."),
                       MB_OK | MB_ICONERROR);
        return;
    }
    AddCount(receiving, amount);
    from->removeChild(moved);
    if (onButton)
        receiving->addChild(moved);
    else
        receiving->insertChild(receiving->indexOfChild(target), moved);
    AddCount(from, -amount);
    if (from->childCount() == 0)
        AddPlaceholder(from);
    if (!onButton && !Node(target))
        delete target;
    trvMenus->setCurrentItem(moved);
    Modified();
    ShowCounts();
}

void TMenuDesign::RemoveItemCleanUp(QTreeWidgetItem* item)
{
    const MenuDesignNode* node = Node(item);
    if (!node)
        return;
    switch (node->Kind) {
    case mnCategory: SetIcon(CategoryNode(node->Reference), miNotInMenu); break;
    case mnPLU:
        if (const ProdStruct* plu = Product(node->Reference))
            SetIcon(FindStockItem(plu->Category >= 1 && plu->Category <= 254 && CategoryNode(plu->Category) ? plu->Category : 0,
                                  plu->ID),
                    miNotInMenu);
        break;
    case mnKey: --keyCount_; break;
    default: break;
    }
}

void TMenuDesign::DeleteTreeItem(QTreeWidgetItem* item)
{
    FreeMenuNode(Node(item));
    delete item;
}

void TMenuDesign::DeleteMenuSubtree(QTreeWidgetItem* item)
{
    std::vector<int> removed;
    std::function<void(QTreeWidgetItem*)> remove = [&](QTreeWidgetItem* menu) {
        while (menu->childCount() > 0) {
            QTreeWidgetItem* child = menu->child(0);
            const MenuDesignNode* n = Node(child);
            if (n && n->Kind == mnSubMenu) {
                remove(child);
            } else {
                RemoveItemCleanUp(child);
                DeleteTreeItem(child);
            }
        }
        if (const MenuDesignNode* n = Node(menu)) {
            removed.push_back(n->Id);
            if (n->Id >= 0 && n->Id < int(menuNodes_.size()) && menuNodes_[std::size_t(n->Id)] == menu)
                menuNodes_[std::size_t(n->Id)] = nullptr;
        }
        DeleteTreeItem(menu);
        --subMenuCount_;
    };
    remove(item);
    // Links to the menus removed go; the rest follow the renumbering.
    const std::set<int> gone(removed.begin(), removed.end());
    ForEachNode([&](QTreeWidgetItem* i) {
        if (MenuDesignNode* n = Node(i); n && n->Link >= 1 && n->Link <= 999 && gone.count(n->Link)) {
            n->Link = 0;
            SetIcon(i, n->Kind == mnPLU ? miPLU : miCategory);
        }
    });
    std::sort(removed.rbegin(), removed.rend());
    for (int id : removed)
        RenumberMenuIDs(id);
}

void TMenuDesign::RenumberMenuIDs(int id)
{
    std::vector<QTreeWidgetItem*> order;
    ForEachNode([&](QTreeWidgetItem* i) { order.push_back(i); });
    int want = id + 1;
    for (QTreeWidgetItem* i : order) {
        MenuDesignNode* n = Node(i);
        if (!n || n->Id != want)
            continue;
        n->Id = want - 1;
        if (n->Kind == mnMainMenu || n->Kind == mnSubMenu) {
            ForEachNode([&](QTreeWidgetItem* other) {
                if (MenuDesignNode* o = Node(other); o && o->Link == want)
                    o->Link = want - 1;
            });
            if (want < int(menuNodes_.size()) && menuNodes_[std::size_t(want)] == i) {
                menuNodes_[std::size_t(want)] = nullptr;
                menuNodes_[std::size_t(want - 1)] = i;
            }
        }
        ++want;
    }
}

void TMenuDesign::Delete1Click()
{
    QTreeWidgetItem* s = trvMenus->currentItem();
    MenuDesignNode* node = Node(s);
    if (!node || node->Kind == mnFinaliser || node->Kind == mnMainMenu)
        return;
    QTreeWidgetItem* parent = s->parent();
    if (s->childCount() > 0) {
        if (ShowMessageBox(Tr("This will delete ALL Sub-Menu Items, are you sure?"), Tr("Warning"),
                           MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
        trvMenus->setCurrentItem(parent);
        DeleteMenuSubtree(s);
        AddCount(parent, -1);
    } else {
        if (ShowMessageBox(Tr("Sure you want to delete this item?"), Tr("Warning"), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
        RemoveItemCleanUp(s);
        AddCount(parent, -AmountOf(node));
        trvMenus->setCurrentItem(parent);
        DeleteTreeItem(s);
    }
    if (parent->childCount() == 0)
        AddPlaceholder(parent);
    Modified();
    ShowCounts();
}

void TMenuDesign::DropOnCategoryStock()
{
    QTreeWidgetItem* m = trvMenus->currentItem();
    MenuDesignNode* node = Node(m);
    if (!node || node->Kind == mnMainMenu || node->Kind == mnFinaliser)
        return;
    QTreeWidgetItem* parent = m->parent();
    trvMenus->setCurrentItem(parent);
    if (node->Kind == mnSubMenu) {
        // A menu goes with all the steps Delete takes: counts, icons, pool.
        DeleteMenuSubtree(m);
        AddCount(parent, -1);
    } else {
        RemoveItemCleanUp(m);
        AddCount(parent, -AmountOf(node));
        DeleteTreeItem(m);
    }
    if (parent->childCount() == 0)
        AddPlaceholder(parent);
    Modified();
    ShowCounts();
}

void TMenuDesign::Rename(QTreeWidgetItem* item, const QString& text)
{
    MenuDesignNode* node = Node(item);
    if (!node || node->Kind != mnSubMenu)
        return;
    const QSignalBlocker block(trvMenus);
    WriteField(node->Name, text.left(16), FieldEnd::Full);
    item->setText(0, ReadField(node->Name));
    Modified();
}

void TMenuDesign::SetSort(int sorted)
{
    MenuDesignNode* node = Node(trvMenus->currentItem());
    if (!node || (node->Kind != mnMainMenu && node->Kind != mnSubMenu))
        return;
    node->Sort = sorted;
    Modified();
}

void TMenuDesign::Sticky1Click()
{
    MenuDesignNode* node = Node(trvMenus->currentItem());
    if (!node || (node->Kind != mnMainMenu && node->Kind != mnSubMenu))
        return;
    node->Sticky = node->Sticky ? 0 : 1;
    Sticky1->setChecked(node->Sticky != 0);
    Modified();
}

void TMenuDesign::ppmMenuOptionsPopup()
{
    QTreeWidgetItem* s = trvMenus->currentItem();
    const MenuDesignNode* node = Node(s);
    if (!node)
        return;
    Link1->setTitle(Tr("Link"));
    const bool menu = node->Kind == mnMainMenu || node->Kind == mnSubMenu;
    const bool linkable = node->Kind == mnPLU || node->Kind == mnCategory;
    if (menu || linkable)
        RefreshMenuLinkList();
    Sort1->setEnabled(menu);
    Sticky1->setEnabled(menu);
    Rename1->setEnabled(menu);
    Link1->setEnabled(menu || linkable);
    Delete1->setEnabled(node->Kind != mnMainMenu);
    if (menu) {
        Sticky1->setChecked(node->Sticky != 0);
        Link1->setTitle(Tr("Assign links to items"));
        SetLinkItems(0);
        const QList<QAction*> sorts{None1, Alphabetical1, PLU1};
        for (int i = 0; i < sorts.size(); ++i)
            sorts[i]->setChecked(i == node->Sort);
        BestSellers1->setChecked(false);
    } else if (linkable) {
        SetLinkItems(node->Link);
    }
}

void TMenuDesign::BuildMenuLinkList()
{
    Menu1->clear();
    for (const KeypadMenuEntry& entry : record_->Menu.Menus) {
        if (entry.MenuID == 0)
            continue;
        QAction* a = Menu1->addAction(ReadField(entry.Label, 17) + QStringLiteral(" {") + QString::number(entry.MenuID) +
                                      QLatin1Char('}'));
        a->setCheckable(true);
    }
    QAction* none = Menu1->addAction(Tr(" <None>") + QStringLiteral(" {0}"));
    none->setCheckable(true);
    none->setChecked(true);
}

void TMenuDesign::RefreshMenuLinkList()
{
    Menu1->clear();
    ForEachNode([&](QTreeWidgetItem* item) {
        const MenuDesignNode* n = Node(item);
        if (!n || (n->Kind != mnMainMenu && n->Kind != mnSubMenu))
            return;
        QAction* a = Menu1->addAction(ReadField(n->Name) + QStringLiteral(" {") + QString::number(n->Id) + QLatin1Char('}'));
        a->setCheckable(true);
        const int link = n->Id;
        a->setData(link);
        connect(a, &QAction::triggered, this, [this, link] { LinkTo(link); });
    });
}

void TMenuDesign::SetLinkItems(int link)
{
    for (QMenu* list : {Category1, Menu1})
        for (QAction* a : list->actions())
            a->setChecked(false);
    None2->setChecked(link == 0);
    Category1->menuAction()->setCheckable(true);
    Menu1->menuAction()->setCheckable(true);
    Category1->menuAction()->setChecked(link >= 1000);
    Menu1->menuAction()->setChecked(link > 0 && link < 1000);
    if (link == 0)
        return;
    QMenu* list = link < 1000 ? Menu1 : Category1;
    for (QAction* a : list->actions())
        if (NumberInBraces(a->text()) + (link < 1000 ? 0 : 1000) == link)
            a->setChecked(true);
}

void TMenuDesign::LinkTo(int link)
{
    QTreeWidgetItem* s = trvMenus->currentItem();
    MenuDesignNode* node = Node(s);
    if (!node)
        return;
    auto give = [&](QTreeWidgetItem* item, bool single) {
        MenuDesignNode* n = Node(item);
        if (!n || (n->Kind != mnPLU && n->Kind != mnCategory))
            return;
        n->Link = link;
        if (link == 0)
            SetIcon(item, n->Kind == mnPLU ? miPLU : miCategory);
        else if (link >= 1000)
            SetIcon(item, miCatLink);
        else
            SetIcon(item, single && n->Kind == mnCategory ? miCategoryMenuLink : miMenuLink);
    };
    if (node->Kind == mnMainMenu || node->Kind == mnSubMenu) {
        if (s->childCount() == 0)
            return;
        if (ShowMessageBox(Tr("This action will replace ALL links within this Menu.  Do you wish to continue?"),
                           Tr("Warning!!!"), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
        for (int i = 0; i < s->childCount(); ++i)
            give(s->child(i), false);
    } else if (node->Kind == mnPLU || node->Kind == mnCategory) {
        give(s, true);
    } else {
        return;
    }
    SetLinkItems(link);
    Modified();
}

// ---- Selecting ----

void TMenuDesign::SelectNode(QTreeWidgetItem* item)
{
    MenuDesignNode* node = Node(item);
    if (node && (node->Kind == mnMainMenu || node->Kind == mnSubMenu))
        lblMenuItemCountValue->setText(QString::number(node->ItemCount));
    currentKeyNode_ = node && (node->Kind == mnKey || node->Kind == mnFinaliser) ? node : nullptr;
    if (OnKeySelected)
        OnKeySelected(currentKeyNode_);
}

void TMenuDesign::RefreshCurrentKeyText()
{
    if (!currentKeyNode_)
        return;
    ForEachNode([&](QTreeWidgetItem* item) {
        if (Node(item) == currentKeyNode_) {
            const QString caption = ReadField(currentKeyNode_->Key.Label);
            if (currentKeyNode_->Kind == mnKey)
                WriteField(currentKeyNode_->Name, caption, FieldEnd::Full);
            const QSignalBlocker block(trvMenus);
            item->setText(0, caption.isEmpty() && currentKeyNode_->Kind == mnFinaliser ? ReadField(currentKeyNode_->Name)
                                                                                        : caption);
        }
    });
}

} // namespace bv
