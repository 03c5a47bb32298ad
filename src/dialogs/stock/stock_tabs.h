#pragma once
// The stock item dialog's other tabs: recipe lines with the ingredient dialog, the recipes an item
// is used in, the family choice, the balance per location, the cost and notes overrides per
// department, and the location price dialog behind the price overrides tab. Each works on its
// own copy of the item's list; the host takes the copies back on its OK.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/location_stock.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_department.h"
#include "objects/stock/stock_ingredient.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/stock_price_level.h"
#include "objects/stock/stock_stock_family.h"
#include "objects/stock/stock_supplier.h"
#include "objects/venue/organization.h"
#include "ui/combos.h"
#include "ui/tab_director.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace bv {

// ---- Recipe lines

class TfrmStockIngredientMod : public TfrmBASEDialog {
public:
    explicit TfrmStockIngredientMod(QWidget* parent = nullptr);
    QLineEdit *edtStock, *edtAmount, *edtCalcUnitAmount, *edtCalcUnitCost, *edtCalcTotal;
    QComboBox *cmbCategory, *cmbIngredient;
    QLabel *lblAmount, *lblAmountUnits;
    QCheckBox* chkPrint;
    QPushButton* btnContinue;
};

class TddStockIngredientMod : public TddObjectMod<TStockIngredient, TfrmStockIngredientMod> {
public:
    explicit TddStockIngredientMod(void* owner);
    void InitializeStock(TStock* stock) { Working.ParentStock = parent_ = stock; }
    void InitializeOrganization(int organisationID) { organisationID_ = organisationID; }
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void AddToList() override;
    bool ContinueMark = false;
    TmgrStockCategory Categories;
    TmgrStock Items;

private:
    void PopulateStockCombo();
    void OnChangeCategory();
    void OnChangeIngredient();
    void UpdateCalculations();
    TStock* parent_ = nullptr;
    int organisationID_ = 0;
    int openedItemID_ = 0;
};

class TfrmStockIngredientRvwTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockIngredientRvwTab(QWidget* parent = nullptr);
    QCheckBox* chkStockTypeCoupon;
    QWidget *pnlTabFooterRecipe, *pnlTabFooterRecipeChargeable, *pnlTabFooterRecipeMaster, *pnlTabFooterCoupon;
    QComboBox *cmbChargeableItem, *cmbChargeableMaster, *cmbChargeableRecipe;
    QLineEdit *edtCouponGross, *edtCouponNet;
};

class TddStockIngredientRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockIngredientRvwTab(void* owner = nullptr);
    ~TddStockIngredientRvwTab() override;

    void InitializeRefreshChanges(std::function<void()> event) { refreshChanges_ = std::move(event); }
    void InitializeStockType(TStockType type);
    void InitializeStock(TStock* stock);
    void FinalizeStock(TStock* stock);
    void FinalizeStockType(TStock* stock);
    bool CouponChecked() const;

    void ExecuteRefreshData() override;
    void ExecuteReloadData() override;
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return static_cast<int>(rows_.size()); }
    TStockIngredient* SelectedData() const;

    TfrmStockIngredientRvwTab* Frm = nullptr;
    TmgrStockIngredient Ingredients; // the working copy
    TStock ChargeableItem, ChargeableRecipe, PriceItemMaster;
    TmgrStock Masters;
    double CouponGross = 0, CouponNet = 0;
    bool RecipeActive = false, CouponActive = false;
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    void PopulateItemComboBox();
    void PopulateRecipeComboBox();
    void PopulateChargeableMasterCombo();
    void ClearChargeableMasterCombo();
    void OnSelectChargeableItem();
    void OnClickModifyStock();
    TStock* stock_ = nullptr;
    std::vector<TStockIngredient*> rows_;
    std::function<void()> refreshChanges_;
    bool loading_ = false;
};

// ---- The recipes an item is used in

class TddStockIngredientOfRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockIngredientOfRvwTab(void* owner = nullptr);
    ~TddStockIngredientOfRvwTab() override;
    void InitializeStock(TStock* stock);
    void InitializeDisplay();
    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return Lines.GetCount(); }
    TmgrStockIngredient Lines;

private:
    TfrmBASEDevExQuantumGridTab* frm_ = nullptr;
    TStock* stock_ = nullptr;
    std::map<int, std::unique_ptr<TStock>> recipes_;
    bool loaded_ = false;
};

// ---- Families

class TfrmStockStockFamilySelTab : public TfrmBASEDevExTab {
public:
    explicit TfrmStockStockFamilySelTab(QWidget* parent = nullptr);
    QListWidget *lbAvailable, *lbSelected, *lbDefault;
    QPushButton *btnAddFamily, *btnSelectSingle, *btnUnselectSingle, *btnSelectAll, *btnUnselectAll;
};

class TddStockStockFamilySelTab : public TReviewTabDirector {
public:
    explicit TddStockStockFamilySelTab(void* owner = nullptr);
    ~TddStockStockFamilySelTab() override;
    void InitializePC(QTabWidget* pageControl) override;
    void Finalize() override;
    void InitializeStock(TStock* stock) { stock_ = stock; }
    void InitializeDisplay(bool force);
    void FinalizeStock(TStock* stock);
    void CopyGUIToObject();
    void ExecuteAddFamily();
    void ExecuteSelectAll();
    void ExecuteSelectSingle();
    void ExecuteUnselectAll();
    void ExecuteUnselectSingle();

    TfrmStockStockFamilySelTab* Frm = nullptr;
    TmgrStockStockFamily Links; // the working copy
    TmgrStockFamily Selected, Available;

private:
    void DetermineFamiliesSelected();
    void DetermineFamiliesAvailable();
    void PopulateStockStockFamilys();
    TStock* stock_ = nullptr;
    bool filled_ = false;
    QTabWidget* host_ = nullptr;
};

// ---- Balance per location

class TfrmStockLocationBalanceTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockLocationBalanceTab(QWidget* parent = nullptr);
    TcxComboBox* cmbLocationType;
    QComboBox* cmbDisplayUnit;
    QLineEdit *edtUnitDescription, *edtQOO;
    QLabel* lblUnitDescription;
};

class TddStockLocationBalanceTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockLocationBalanceTab(void* owner = nullptr);
    ~TddStockLocationBalanceTab() override;
    void InitializeStock(TStock* stock);
    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return static_cast<int>(rows_.size()); }

    TfrmStockLocationBalanceTab* Frm = nullptr;
    TLocationStockAdvanced_SP Balances;
    TEnumStockUnitType DisplayUnit = suBase;
    std::unique_ptr<TAutoCombo> LocationTypeCombo;

private:
    void OnChangeDisplayUnits();
    TStock* stock_ = nullptr;
    std::vector<TLocationStockAdvanced_SP_Obj*> rows_;
    bool firstRow_ = true;
};

// ---- Per department: costs and notes

class TddStockDepartmentOverrideRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockDepartmentOverrideRvwTab(void* owner = nullptr);
    ~TddStockDepartmentOverrideRvwTab() override;
    void InitializeStock(TStock* stock);
    void InitializeSuppliers(const TmgrStockSupplier* list);
    void FinalizeStock(TStock* stock);
    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return static_cast<int>(rows_.size()); }
    TmgrStockDepartmentOverride Overrides;
    TmgrStockSupplier Suppliers;

private:
    const TStockSupplier* LinkOf(const TStockDepartmentOverride* row) const;
    TfrmBASEDevExQuantumGridTab* frm_ = nullptr;
    TStock* stock_ = nullptr;
    std::vector<TStockDepartmentOverride*> rows_;
    bool loading_ = false;
};

class TddStockDepartmentNotesRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockDepartmentNotesRvwTab(void* owner = nullptr);
    ~TddStockDepartmentNotesRvwTab() override;
    void InitializeStock(TStock* stock);
    void FinalizeStock(TStock* stock);
    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return static_cast<int>(rows_.size()); }
    TmgrStockDepartmentNotes Notes;

private:
    TfrmBASEDevExQuantumGridTab* frm_ = nullptr;
    TStock* stock_ = nullptr;
    std::vector<TStockDepartmentNotes*> rows_;
};

// ---- One price at a location and price level

class TfrmStockLocationPriceMod : public TfrmBASEDialog {
public:
    explicit TfrmStockLocationPriceMod(QWidget* parent = nullptr);
    QComboBox *cxLocation, *cmbPriceLevel, *cmbPrice;
};

class TddStockLocationPriceMod : public TddObjectMod<TStockLocationPriceLevel, TfrmStockLocationPriceMod> {
public:
    explicit TddStockLocationPriceMod(void* owner);
    void InitializeStock(TStock* stock) { stock_ = stock; }
    void InitializeOrganization(int organisationID);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;

private:
    TStock* stock_ = nullptr;
    TOrganization organisation_;
    TmgrLocation locations_;
    int openedLocationID_ = 0, openedPriceLevelID_ = 0;
};

// The dialogs of this folder in the object-dialog factory.
void RegisterStockTabDialogs();

} // namespace bv
