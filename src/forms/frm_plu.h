#pragma once
// "Product Setup" (back-office command 4): the products with their 50 prices, categories
// with modifiers and links, groups, families, ingredients and recipes. The form edits
// working copies of the product, category, group and terminal tables and keeps the local
// store's family and recipe rows in memory; OK writes the store in one transaction, then
// puts the copies in place, saves the files and leaves the terminals' update flags; Cancel
// drops everything.

#include "core/record_layouts.h"
#include "downloads/product_download.h"
#include "ui/frm_dialog.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QSqlDatabase;
class QTreeWidgetItem;

namespace bv {

class ListStruct;
class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;

// The number of codes in a product's barcode list: 0 when the first code is empty; else
// one, and one more for each ";" followed by a code, up to the first ";" without one.
int CountBarcodes(const char* codes, std::size_t size);
// GM% of a price over a cost in hundredths; 0 for a cost of 0.
double GrossMarginPercent(qint32 price, qint32 cost);
// trunc(value x 100 + 0.5), the cost field of an amount.
qint32 CostCents(double value);

// The downloads' cached member list of a family is dropped through this (set by the forms module).
void SetFamilyCacheDrop(std::function<void(int family)> drop);

// Link coding of a category's two link fields.
inline bool IsProductLink(quint16 link) { return link != 0 && link <= 20000; }
inline bool IsCategoryLink(quint16 link) { return link > 20000; }
constexpr quint16 kCategoryLinkBase = 20000;

// A tree of the linking tab: drags carry the tree's name, drops go to the form.
class TLinkTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    static constexpr const char* kMimeType = "application/x-bv-link-tree";
    std::function<bool(const QString& source)> AcceptFrom;
    std::function<void(const QString& source, QTreeWidgetItem* target)> Dropped;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// One membership of a product in a family (a "tblPLUFamily" row or one to be).
struct PLUFamilyStruct {
    qint32 ID = 0; // the row's "ID"; 0 for one not yet stored
    quint16 Changed = 0;
    qint32 FamilyID = 0;
    qint32 PLUID = 0;
    bool Selected = false;
    void SetState(bool selected)
    {
        if (Selected != selected)
            Changed = 1;
        Selected = selected;
    }
};

struct FamilyStruct {
    quint16 ID = 0;
    quint8 Changed = 0;
    QString Name;
    bool HasMembers = false;
    std::vector<PLUFamilyStruct*> Members;
    std::unordered_set<const PLUFamilyStruct*> InMembers;
    void Join(PLUFamilyStruct* link)
    {
        HasMembers = true;
        if (InMembers.insert(link).second)
            Members.push_back(link);
    }
};

struct IngredientRecord {
    quint16 ID = 0;
    quint16 Changed = 0;
    QString Name;
    double Cost = 0;
    QString UnitLabel;
    qint32 TransferUnits = 1;
    QString TransferLabel;
    quint8 Deleted = 0;
};

// A row of "tblRecipeItems" as it will be after OK.
struct RecipeRow {
    qint32 ID = 0; // 0: not stored yet
    qint32 PLUID = 0;
    qint32 IngredientID = 0;
    double Quantity = 1.0;
};

// One (product, ingredient) pair of the recipe lists.
struct RecipeItemsStruct {
    qint32 PLUID = 0;
    qint32 IngredientID = 0;
    quint16 Category = 0;
    double Quantity = 1.0;
    double UnitCost = 0;
    QString PLUName, IngredientName;
    bool Stored = false;
};

class TfrmPLU : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmPLU(QWidget* parent = nullptr, QString localStore = QStringLiteral("Kestrum32DB"));
    ~TfrmPLU() override;

    // The open form, or null.
    static TfrmPLU* Instance();

    // ---- The form ----
    void pgeProductsChange();
    // OK's steps; false (the form stays open) when the store could not be written.
    bool cmbOKClick();
    void btnUpgradeClick(); // "Combo Wizard"
    void MarkFocusedProductChanged(bool full);
    void FlagTerminalsForCategories(int mode);
    void FlagTerminalsForModifierDefault();

    // ---- Products and prices ----
    void AddProduct();    // JvXPButton1
    void DeleteProduct(); // JvXPButton2
    void RenumberProduct(int row, int newId);
    void RenameProduct(int row, const QString& name);
    void SetProductCategory(int row, const QString& text);
    void SetProductBarcodes(int row, const QString& text);
    void SetProductBaseModifier(int row, bool on);
    void SetPrice(int level, const QString& text); // level from 1
    QString PriceText(int level) const;
    QString GMPText(int level) const;
    void edtCostChange();
    ProdStruct* FocusedProduct() const;
    void FocusProductRow(int row);
    int ProductRow(quint16 id) const;
    void ShowProduct();

    // ---- Categories, modifiers, groups ----
    void ShowCategory(CategoryStruct* record);
    void StoreCategory(CategoryStruct* record);
    void FillGroupCombo();
    void FillLink1Combo();
    void FillLink2Combo();
    void FillRuleCombo();
    void ApplyLink2Rule();
    void SetCategoryEditorsEnabled(bool on);
    CategoryStruct* FocusedCategory() const;
    void FocusCategoryRow(int row);
    int CategoryRow(quint16 id) const;
    void AddCategory();    // JvXPButton3
    void DeleteCategory(); // JvXPButton4
    void RenumberCategory(int row, int newId);
    void RenameCategory(int row, const QString& name);
    void AddModifier();        // JvXPButton11
    void SetDefaultModifier(); // JvXPButton12
    void DeleteModifier();     // JvXPButton13
    void RenameModifier(int row, const QString& name);
    void AddGroup();    // JvXPButton5
    void DeleteGroup(); // JvXPButton6
    void RenameGroup(int row, const QString& name);

    // ---- Category linking ----
    void BuildLinkTrees();
    void RefreshLinkTree();
    void ExpandLinkNode(QTreeWidgetItem* node);
    void RemoveLinkNode(QTreeWidgetItem* node, bool descendants);
    void AddLinkRoot(QTreeWidget* source);
    bool AddLink(QTreeWidget* source, QTreeWidgetItem* target);
    void trvCatLinkDragDrop(QTreeWidget* source, QTreeWidgetItem* target);
    void trvCatProdDragDrop(QTreeWidget* source);
    void Delete1Click();
    QTreeWidgetItem* CategoryNode(quint16 id) const; // left tree
    QTreeWidgetItem* LinkRoot(quint16 id) const;     // right tree
    QTreeWidgetItem* ProductNode(quint16 id) const;  // left tree
    static int NodeImage(const QTreeWidgetItem* node);

    // ---- Families ----
    void LoadFamilies();
    void LoadFamilyLinks();
    void SetFamilyLink(qint32 product, qint32 family, bool selected, bool apply);
    PLUFamilyStruct* EnsureProductFamilyLink(qint32 product, qint32 family);
    void ShowFamilyMembers(FamilyStruct* family);
    FamilyStruct* FocusedFamily() const;
    void FocusFamilyRow(int row);
    void AddFamily();    // JvXPButton7
    void DeleteFamily(); // JvXPButton8
    void RenameFamily(int row, const QString& name);
    void MoveFamilyMembers(bool select, bool all); // BitBtn1-4
    void SetProductFamily(int row, bool selected); // "Selected" of the product's family page
    bool ProductInFamily(qint32 product, qint32 family) const;

    // ---- Ingredients and recipes ----
    void LoadIngredients();
    void OpenRecipeTable();
    void BuildProductRecipeLists();
    void BuildIngredientUseLists();
    void SplitIngredientUseLists();
    void SplitProductRecipeLists();
    void RecalculateRecipeCost(qint32 product, bool force);
    void ShowRecipeCost();
    void AddToRecipe();      // BitBtn10
    void RemoveFromRecipe(); // BitBtn9
    void SetRecipeQuantity(bool productPage, int row, const QString& text);
    void MoveIngredientUse(bool select, bool all); // BitBtn5-8
    IngredientRecord* FocusedIngredient() const;
    void FocusIngredientRow(int row);
    void AddIngredient();    // JvXPButton9
    void DeleteIngredient(); // JvXPButton10
    void SetIngredientCell(int row, int column, const QVariant& value);

    // State seen by the tests.
    ListStruct* WorkingProducts() const { return products_; }
    ListStruct* WorkingCategories() const { return categories_; }
    ListStruct* WorkingGroups() const { return groups_; }
    ListStruct* WorkingTerminals() const { return terminals_; }
    const TPLUList& ProductList() const { return pluList_; }
    const std::vector<quint16>& CategoryRows() const { return catRows_; }
    const std::vector<quint16>& GroupRows() const { return grpRows_; }
    const std::vector<quint16>& FamilyRows() const { return famRows_; }
    const std::vector<quint16>& IngredientRows() const { return ingRows_; }
    const std::vector<QByteArray>& Modifiers() const { return modifiers_; }
    const std::vector<RecipeItemsStruct*>& RecipeItems() const { return pSel_; }
    const std::vector<RecipeItemsStruct*>& RecipeCandidates() const { return pUnSel_; }
    const std::vector<RecipeItemsStruct*>& IngredientUsers() const { return iSel_; }
    const std::vector<RecipeItemsStruct*>& IngredientNonUsers() const { return iUnSel_; }
    const std::vector<qint32>& FamilySelected() const { return famSel_; }
    const std::vector<qint32>& FamilyUnselected() const { return famUnSel_; }
    FamilyStruct* Family(quint16 id) const;
    IngredientRecord* Ingredient(quint16 id) const;
    TDevExQuantumGridDirector* ProductGrid() const { return pluGrid_.get(); }
    TDevExQuantumGridDirector* PriceGrid() const { return plvGrid_.get(); }
    TDevExQuantumGridDirector* CategoryGrid() const { return catGrid_.get(); }
    TDevExQuantumGridDirector* ModifierGrid() const { return modGrid_.get(); }
    TDevExQuantumGridDirector* GroupGrid() const { return grpGrid_.get(); }
    TDevExQuantumGridDirector* FamilyGrid() const { return famGrid_.get(); }
    TDevExQuantumGridDirector* ProductFamilyGrid() const { return pluFamGrid_.get(); }
    TDevExQuantumGridDirector* SelFamilyGrid() const { return selFamGrid_.get(); }
    TDevExQuantumGridDirector* UnSelFamilyGrid() const { return unselFamGrid_.get(); }
    TDevExQuantumGridDirector* IngredientGrid() const { return ingGrid_.get(); }
    TDevExQuantumGridDirector* PSelRecipeGrid() const { return pSelGrid_.get(); }
    TDevExQuantumGridDirector* PUnSelRecipeGrid() const { return pUnSelGrid_.get(); }
    TDevExQuantumGridDirector* SelRecipeGrid() const { return iSelGrid_.get(); }
    TDevExQuantumGridDirector* UnSelRecipeGrid() const { return iUnSelGrid_.get(); }
    // The store's recipe rows as OK would leave them.
    std::vector<RecipeRow> PendingRecipeRows() const;

    // Controls, by their form names.
    QPushButton* cxButton1 = nullptr; // "Combo Wizard"
    TcxPageControl* pgeProducts = nullptr;
    QWidget* tabPLU = nullptr;
    QWidget* tabCategory = nullptr;
    QWidget* tabLinking = nullptr;
    QWidget* tabGroup = nullptr;
    QWidget* tabFamily = nullptr;
    QWidget* tabIngredients = nullptr;
    // PLU tab
    TcxGrid* ggPLUList = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QPushButton* JvXPButton2 = nullptr;
    TcxPageControl* pgePLU = nullptr;
    QWidget* tabPrices = nullptr;
    QWidget* tabPLUFamily = nullptr;
    QWidget* tabStockIngredients = nullptr;
    TcxGrid* ggPLVs = nullptr;
    TcxGrid* ggPLUFamily = nullptr;
    QLabel* Label9 = nullptr;
    TcxGrid* ggPSelRecipe = nullptr;
    TcxGrid* ggPUnSelRecipe = nullptr;
    QWidget* Panel27 = nullptr;
    QWidget* Panel28 = nullptr;
    QWidget* Panel30 = nullptr;
    QLineEdit* edtCost = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    // Category tab
    TcxGrid* ggCat = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QPushButton* JvXPButton4 = nullptr;
    QLabel* lblLink1 = nullptr;
    QComboBox* cbxLink1 = nullptr;
    QLabel* lblLink2 = nullptr;
    QComboBox* cbxLink2 = nullptr;
    QComboBox* cbxGroup = nullptr;
    QComboBox* cbxRules = nullptr;
    QCheckBox* chkFractional = nullptr;
    QCheckBox* chkInstruction = nullptr;
    QCheckBox* chkAutoAdd = nullptr;
    QCheckBox* chkNonSale = nullptr;
    TcxGrid* ggModList = nullptr;
    QPushButton* JvXPButton11 = nullptr;
    QPushButton* JvXPButton12 = nullptr;
    QPushButton* JvXPButton13 = nullptr;
    // Linking tab
    TLinkTree* trvCatProd = nullptr;
    TLinkTree* trvCatLink = nullptr;
    QMenu* pmuCatLink = nullptr;
    // Group tab
    TcxGrid* ggGrp = nullptr;
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton6 = nullptr;
    QCheckBox* chkAutoSort = nullptr;
    QCheckBox* chkAutoIns = nullptr;
    // Family tab
    TcxGrid* ggFamily = nullptr;
    QPushButton* JvXPButton7 = nullptr;
    QPushButton* JvXPButton8 = nullptr;
    QWidget* Panel5 = nullptr;
    TcxGrid* ggSelFamily = nullptr;
    TcxGrid* ggUnSelFamily = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QComboBox* cbxFamilyCat = nullptr;
    // Ingredients tab
    TcxGrid* ggIngredients = nullptr;
    QPushButton* JvXPButton9 = nullptr;
    QPushButton* JvXPButton10 = nullptr;
    QWidget* Panel18 = nullptr;
    QLabel* lblInIngredients = nullptr;
    QLabel* lblNotInIngredients = nullptr;
    TcxGrid* ggSelRecipe = nullptr;
    TcxGrid* ggUnSelRecipe = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QComboBox* cbxIngredientCat = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void BuildPLUTab();
    void BuildCategoryTab();
    void BuildLinkingTab();
    void BuildGroupTab();
    void BuildFamilyTab();
    void BuildIngredientsTab();
    void SetUpProductGrid();
    void SetUpPriceGrid();
    void SetUpProductFamilyGrid();
    void SetUpCategoryGrid();
    void SetUpModifierGrid();
    void SetUpGroupGrid();
    void SetUpFamilyGrid();
    void SetUpIngredientGrid();
    void SetUpMemberGrids();
    void MakeGroups();
    void BuildProductList();
    void BuildCategoryRows();
    void FillCategoryChoices();
    void ProductFocusChanged();
    void CategoryFocusChanged();
    void CategoryEditorChanged(QObject* control);
    void RefreshProductGrids();
    void RefreshModifierGrid();
    void RefreshFamilyMemberGrids();
    void RefreshRecipeGrids();
    void FillCategoryFilter(QComboBox* combo);
    void UpdateMoveButtons();
    bool WriteStore(QSqlDatabase& db, QString& failure);
    bool WriteFamilyLinks(QSqlDatabase& db);
    bool WriteFamilies(QSqlDatabase& db);
    bool WriteRecipes(QSqlDatabase& db);
    void FlagTillsForFamily(bool deleted, quint16 family, quint16 product);
    void DropCachedFamily(qint32 family);
    void MoveCategoryReferences(quint16 oldId, quint16 newId);
    void MoveProductReferences(quint16 oldId, quint16 newId);
    void SetRecipeRow(qint32 product, qint32 ingredient, bool stored, double quantity);
    const RecipeRow* FindRecipeRow(qint32 product, qint32 ingredient) const;
    double RecipeSum(const std::vector<RecipeItemsStruct*>& items) const;
    QString CategoryName(quint16 id) const;
    QString ProductName(quint16 id) const;
    QTreeWidgetItem* AddLinkNode(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text, bool category,
                                 quint16 id, int image);
    void SetNodeImage(QTreeWidgetItem* node, int image);
    CategoryStruct* NodeCategory(const QTreeWidgetItem* node) const;
    static bool NodeIsCategory(const QTreeWidgetItem* node);
    static quint16 NodeId(const QTreeWidgetItem* node);
    static bool NodeHasItem(const QTreeWidgetItem* node);

    QString store_;
    ListStruct* terminals_ = nullptr;
    ListStruct* products_ = nullptr;
    ListStruct* categories_ = nullptr;
    ListStruct* groups_ = nullptr;
    ListStruct* rules_ = nullptr;
    ListStruct* upsizes_ = nullptr;
    TPLUList pluList_;
    std::vector<quint16> catRows_, grpRows_, famRows_, ingRows_;
    std::vector<QByteArray> modifiers_; // the shown category's names
    quint16 shownCategory_ = 0;
    std::vector<std::pair<QString, qint32>> categoryChoices_; // the product grid's category column
    std::unique_ptr<TDevExQuantumGridDirector> pluGrid_, plvGrid_, pluFamGrid_, catGrid_, modGrid_, grpGrid_,
        famGrid_, selFamGrid_, unselFamGrid_, ingGrid_, pSelGrid_, pUnSelGrid_, iSelGrid_, iUnSelGrid_;
    // Families: the link list, each product's holder (by product id, then family id).
    bool familiesLoaded_ = false, linksLoaded_ = false;
    std::map<quint16, std::unique_ptr<FamilyStruct>> families_;
    std::vector<std::unique_ptr<PLUFamilyStruct>> links_;
    std::unordered_map<qint32, std::map<qint32, PLUFamilyStruct*>> holders_;
    std::vector<qint32> famSel_, famUnSel_;
    QSet<qint32> changedFamilies_; // families whose members' links changed
    QSet<quint16> deletedGroups_;
    // Ingredients and recipes.
    bool ingredientsLoaded_ = false, recipesOpen_ = false, recipesAvailable_ = false;
    std::map<quint16, std::unique_ptr<IngredientRecord>> ingredients_;
    std::map<std::pair<qint32, qint32>, RecipeRow> recipes_, storedRecipes_; // (product, ingredient): now, in the table
    std::vector<std::unique_ptr<RecipeItemsStruct>> pItems_, iItems_;
    std::vector<RecipeItemsStruct*> pSel_, pUnSel_, iSel_, iUnSel_;
    int panel27Height_ = -1;
    // Linking.
    std::vector<QTreeWidgetItem*> catNodes_, linkRoots_, prodNodes_;
    int loading_ = 0;
    bool pluTabMade_ = false, catTabMade_ = false, grpTabMade_ = false, famTabMade_ = false, ingTabMade_ = false;
    bool committed_ = false;
};

} // namespace bv
