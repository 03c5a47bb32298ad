#pragma once
// The stock item dialog of database mode: codes, descriptions, category, PLU, type, the Units
// page (units, costs, the price grid by price level with markup, margin and cost of sales) and
// the item's tabs. OK checks the item in a fixed order; the caller saves it. The till-change and
// category-change markers tell the item's save what the tills must hear of.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_list.h"
#include "objects/sales/price_level.h"
#include "objects/stock/unit.h"
#include "ui/combos.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace bv {

class TcxGrid;
class TDevExQuantumGridDirector;
class TddStockBarcodeRvwTab;
class TddStockSupplierRvwTab;
class TddStockLocationPriceRvwTab;
class TddStockIngredientRvwTab;
class TddStockIngredientOfRvwTab;
class TddStockStockFamilySelTab;
class TddStockLocationBalanceTab;
class TddStockDepartmentOverrideRvwTab;
class TddStockDepartmentNotesRvwTab;

class TfrmStockMod : public TfrmBASEDialog {
public:
    explicit TfrmStockMod(QWidget* parent = nullptr);
    // General
    QGroupBox *grpGeneral, *grpSelling, *grpStockType;
    QLineEdit *edtCode, *edtShortDescription, *edtDescription, *edtGroup, *edtPLU;
    QPushButton *btnGenerateCode, *btnGeneratePLU;
    TcxComboBox *cxCategory, *cmbDepartment, *cmbSaleableGLCode;
    QLabel *lblDepartment, *lblSaleableGLCode;
    QComboBox* cmbDataInput;
    QCheckBox *chkTaxExempt, *chkBase, *chkSaleable, *chkStringPLU, *chkExcludeServiceCharge;
    QRadioButton *rdbStockTypeSupplied, *rdbStockTypeRecipe, *rdbStockTypeOther, *rdbStockTypeRetail;
    // Units page
    QTabWidget* pgcStockDetails;
    QWidget *tabUnits, *tabImage, *tabNotes;
    QWidget *pnlThreeUnits, *pnlReorderLevel;
    TcxComboBox *cmbBaseUnit, *cmbTransferUnit, *cmbStockUnit;
    QLineEdit *edtBaseUnitCost, *edtTransferUnitQuantity, *edtTransferUnitCost, *edtStockUnitQuantity, *edtStockUnitCost;
    QCheckBox* chkStockUnitQuantity;
    QComboBox* cmbSellingUnit;
    QLineEdit *edtSellingUnitCost, *edtAverageCost, *edtExpensesCost, *edtReorderLevel, *edtReorderUnits;
    QLabel *lblAverageCost, *lblExpensesCost, *lblReorderLevel;
    QPushButton *btnResetAverageCost, *btnResetExpensesCost;
    QGroupBox *grpPrices, *grpAverageCost;
    TcxGrid* cxReview;
    // Image and notes
    QLabel* imgStock;
    QPushButton *btnLoadImage, *btnClearImage;
    QTabWidget* pgcNotes;
    QPlainTextEdit *mmoNotes, *mmoPLUNotes;
    // Buttons beside OK and Cancel
    QPushButton *btnAddAnother, *btnCopyAnother, *btnRetail;
};

class TddStockMod : public TddObjectMod<TStock, TfrmStockMod> {
public:
    explicit TddStockMod(void* owner);
    ~TddStockMod() override;

    void BeforeDirect() override;
    int FormShowModal() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ChangeSystemClerk() override;
    void ExecuteHelpFile() override { OpenHelpContext(501); }
    void InitializeClerk(const TClerk* clerk);
    void HideContinueButtons();

    // After OK, by both entry functions: the item's picture as a keypad graphic.
    void ExternalSaveKeypadGraphic();

    // Grid of prices by price level.
    QVariant PopulateGridRow(int row, int column);
    void UpdateGridData(int row, int column, const QVariant& value);
    int PriceRowCount() const { return static_cast<int>(shownLevels_.size()); }
    void UpdatePriceLevelsEnabled();

    bool ContinueFlag = false;
    bool CopyFlag = false;
    bool RetailWizardPressed = false;
    // The image file the Load Image button takes (a file dialog unless set).
    std::function<QString(const QString& start)> AskImageFile;

    TddStockBarcodeRvwTab* BarcodeTab = nullptr;
    TddStockSupplierRvwTab* SupplierTab = nullptr;
    TddStockLocationPriceRvwTab* PriceOverrideTab = nullptr;
    TddStockIngredientRvwTab* IngredientTab = nullptr;
    TddStockIngredientOfRvwTab* IngredientOfTab = nullptr;
    TddStockStockFamilySelTab* FamilyTab = nullptr;
    TddStockLocationBalanceTab* BalanceTab = nullptr;
    TddStockDepartmentOverrideRvwTab* CostOverrideTab = nullptr;
    TddStockDepartmentNotesRvwTab* NotesOverrideTab = nullptr;
    std::unique_ptr<TDevExQuantumGridDirector> PriceGrid;
    std::unique_ptr<TAutoCombo> CategoryCombo, GLCodeCombo, DepartmentCombo;
    TmgrUniit Units;

protected:
    void CopyLists(TStock& to, const TStock& from) override;

private:
    // Main page
    void OnChangePLU();
    void OnGeneratePLU();
    void OnGenerateCode();
    void OnChangeCode();
    void OnChangeCategory();
    void OnChangeStockType();
    void UpdateStockType();
    TStockType StockTypeFromGUI() const;
    void OnLeaveShortDescription();
    void OnChangeDescription();
    void ShowCategory(int categoryID);
    void ApplyOrganisation(int organisationID);
    void SetMarkers();
    void LockRetail();
    void OnLoadImage();
    void OnClearImage();
    void OnOK(bool continueFlag, bool copyFlag);
    void OnSupplierTabChange();
    void OnRecipeTabChange();
    void OnPageChange();
    int OrganisationID() const;
    // Units, costs and prices
    void FillUnitCombos();
    void CopyObjectToGUI_Units();
    void CopyGUIToObject_Units();
    void CopyGUIToObject_Units(bool inBaseUnits);
    void ShowSellingUnitCost();
    void ShowUnitCosts();
    void OnChangeUnits();
    void OnAddUnit(TcxComboBox* combo);
    void OnChangeSellingUnit();
    void OnChangeAverageCost();
    void OnResetAverageCost();
    void OnResetExpensesCost();
    void OnRecipeCostRefresh();
    void UpdatePriceEditState();
    double MarginCost() const;
    TStockPriceLevel* PriceRow(int levelID, bool add);

    bool showSuppliers_ = true;
    bool upperCase_ = false;
    QString lastDescription_;
    // Remembered before the form is shown, for the markers.
    QString shownShortDescription_, shownPLU_, shownPrices_, shownBarcodes_;
    int shownCategoryID_ = -1;
    bool shownStringPLU_ = false;
    std::vector<int> shownLevels_;
    TmgrPriceLevel priceLevels_;
    QString shownPriceOrganisation_;
};

// Loads the item (unless changed), runs the dialog and on OK saves the item. `continueEntry` and
// `copy` tell what the user pressed (OK: both false; Continue: true, false; Copy Another: both).
bool ExecuteModifyStock(TStock* stock, void* owner, const TClerk* clerk, bool* continueEntry = nullptr, bool* copy = nullptr,
                        bool hideContinue = false);
// A new item added to the manager on OK; the caller saves the manager.
bool ExecuteAddStock(TmgrStock* manager, void* owner, const TClerk* clerk, bool* continueEntry = nullptr, bool* copy = nullptr,
                     bool hideContinue = false);

} // namespace bv
