#pragma once
// The retail editor: a retail object (a garment, say) with its styles and colours, and one
// retail stock item generated per chosen style and colour, with names, codes, PLUs counted down
// from 18999, prices, units, GL codes and supplier terms taken from the object. Nothing is
// stored before Finish; the caller saves the object and then the generated items.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/retail.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/unit.h"
#include "objects/venue/organization.h"
#include "ui/combos.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace bv {

class TcxGrid;
class TDevExQuantumGridDirector;

class TfrmRetailMod : public TfrmBASEDialog {
public:
    explicit TfrmRetailMod(QWidget* parent = nullptr);
    QTabWidget* JvWizard1;
    QWidget *pgDefinition, *pgStyles, *pgColours, *pgStock;
    QPushButton *btnBack, *btnNext, *btnFinish;
    // Definition
    QLineEdit *edtDescription, *edtTillDescription, *edtCode, *edtTransferUnitQuantity, *edtStockUnitQuantity, *edtMinOrderQty;
    TcxComboBox *cmbOrganization, *cmbCategory, *cmbSaleableGLCode, *cmbSuppliedGLCode, *cmbSupplier, *cmbBaseUnit,
        *cmbTransferUnit, *cmbStockUnit;
    QLabel* lblOrganization;
    QComboBox *cmbSellingUnit, *cmbDataInput;
    QCheckBox *chkColourFirst, *chkStockUnitQuantity;
    QRadioButton *rdbInclusive, *rdbExclusive, *rdbExempt;
    // Styles and colours
    QListWidget *cklStyles, *cklColours;
    QGroupBox* grpPrices;
    QLabel* lblCost;
    QLineEdit* edtCost;
    QCheckBox *chkApplyToStock, *chkApplyAllSizes;
    TcxGrid* cxReviewPrices;
    // Stock
    QCheckBox* chkCodeBarcode;
    TcxGrid* cxReview;
};

class TddRetailMod : public TddObjectMod<TRetail, TfrmRetailMod> {
public:
    explicit TddRetailMod(void* owner);
    ~TddRetailMod() override;

    void CopyObjectToGUI() override;
    void CopyGUIToObject() override {}
    void ChangeSystemClerk() override;
    void ExecuteHelpFile() override {}
    void InitializeClerk(const TClerk* clerk);

    // The page steps, also run by the wizard's page changes.
    void CopyDefinition();
    void CopyStyles();
    void CopyColours();
    void GenerateStock();
    void SelectStyle(int row);
    // After the caller saved the retail object: the generated items stored with it.
    bool FinalizeStock(TRetail& saved);

    QVariant StockValue(int row, int column);
    void StockUpdate(int row, int column, const QVariant& value);
    QVariant StylePriceValue(int row, int column);
    void StylePriceUpdate(int row, int column, const QVariant& value);

    TmgrStock Items;                 // the retail object's items, old and generated
    std::vector<TStock*> Generated;  // those not removed, as the grid lists them
    std::vector<int> PriceLevelIDs;  // the organisation's enabled levels, in order
    std::vector<QString> PriceLevelNames;
    std::unique_ptr<TDevExQuantumGridDirector> StockGrid, StylePriceGrid;
    std::unique_ptr<TAutoCombo> CategoryCombo, SupplierCombo, SuppliedGLCombo, SaleableGLCombo;
    TmgrOrganization Organisations;
    TmgrUniit Units;
    TmgrStyle Styles;
    TmgrColour Colours;

private:
    void SetupStockGrid();
    void OnChangeOrganization();
    void SetupOrganisation();
    void OnCostChange();
    void OnApplyFlag();
    TRetailStyle* SelectedStyle = nullptr;
    std::map<TRetailStyle*, bool> applyToStock_;
    int previousPage_ = 0;
};

// The retail editor in modify mode on the object; on OK the object and its items are stored in
// one transaction. False when cancelled or nothing could be stored.
bool RunRetailEditor(TRetail* retail, void* owner, const TClerk* clerk);
// A new retail object made in the editor and stored with its items.
bool RunAddRetail(void* owner, const TClerk* clerk);

// sp_tblStock_GenerateRetailPLU: the highest PLU at or below the candidate that no item of the
// organisation holds, 0 when there is none.
void RegisterRetailProcedures();

} // namespace bv
