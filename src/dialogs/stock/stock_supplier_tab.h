#pragma once
// The stock item dialog's suppliers page: a grid over a private copy of the item's stock
// suppliers, the preferred supplier and the supplied GL code; the stock supplier dialog with its
// purchase-unit form and live conversions. Only a GL code, supplier or unit made on the spot is
// written at once; the host takes the rest back on its OK.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/money_lookups.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "objects/stock/unit.h"
#include "ui/combos.h"
#include "ui/tab_director.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;

namespace bv {

class TStock;

class TfrmStockSupplierUnitMod : public TfrmBASEDialog {
public:
    explicit TfrmStockSupplierUnitMod(QWidget* parent = nullptr);
    QCheckBox* chkSupplyUnitStock;
    QWidget* pnlSupplyUnitDetail;
    TcxComboBox* cmbSupplyUnit;
    QGroupBox* grpSupply;
    QRadioButton *rdbBaseUnitQty, *rdbTransferUnitQty;
    QLineEdit *edtBaseUnitQty, *edtTransferUnitQty;
    QLabel *lblBaseUnitDesc, *lblTransferUnitDesc;
};

class TfrmStockSupplierMod : public TfrmBASEDialog {
public:
    explicit TfrmStockSupplierMod(QWidget* parent = nullptr);
    QLineEdit *edtStock, *edtStockDescription, *edtSupplierCode, *edtSupplyUnitDesc, *edtSupplyUnitCost, *edtOrderQuantity,
        *edtCalcOrderCost;
    TcxComboBox* cmbSupplier;
    QPushButton* btnChangeUnit;
    QLabel *lblSupplyUnitSymbol, *lblOrderQtyDesc;
    QRadioButton *rdoInclusive, *rdoExclusive, *rdoExempt;
};

class TddStockSupplierMod : public TddObjectMod<TStockSupplier, TfrmStockSupplierMod> {
public:
    explicit TddStockSupplierMod(void* owner);
    ~TddStockSupplierMod() override;

    void InitializeStock(TStock* stock);
    void InitializeSupplierLocked(const TSupplier* supplier);
    int FormShowModal() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void AddToList() override;

    void UpdateCalculations();
    void OnChangeBaseUnitQty();
    void OnChangeTransferUnitQty();
    void OnChangeSupplyUnitType1();
    void OnChangeSupplyUnitType2();
    void OnSelectChangeUnit();
    void OnSelectAddSupplier();
    void OnSelectAddUnit();

    TfrmStockSupplierUnitMod* UnitForm = nullptr;
    TmgrSupplier Suppliers;
    TmgrUniit Units;

private:
    void SetTaxFormState(TStock* stock);
    TSupplyUnitType KindFromControls() const;
    int OrganisationID() const;
    TStock* stock_ = nullptr;
};

class TfrmStockSupplierRvwTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockSupplierRvwTab(QWidget* parent = nullptr);
    QComboBox* cmbDefaultSupplier;
    TcxComboBox* cmbSuppliedGLCode;
};

class TddStockSupplierRvwTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockSupplierRvwTab(void* owner = nullptr);
    ~TddStockSupplierRvwTab() override;

    void InitializeDefaultSupplier(int supplierID) { DefaultSupplierID = supplierID; }
    void InitializeSuppliedGLCode(int glCodeID) { SuppliedGLCodeID = glCodeID; }
    void InitializeStock(TStock* stock, bool copyList);
    void SetDescription(const QString& oldText, const QString& newText);

    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return static_cast<int>(rows_.size()); }
    TStockSupplier* SelectedData() const;

    void PopulateComboBox();
    void OnSelectDefaultSupplier();
    void OnSelectSuppliedGLCode();
    void OnSelectAddGLCode();

    TfrmStockSupplierRvwTab* Frm = nullptr;
    TmgrStockSupplier StockSuppliers; // the working copy
    int DefaultSupplierID = 0;
    int SuppliedGLCodeID = 0;
    TmgrGLCode GLCodes;
    std::function<void(TddStockSupplierRvwTab*)> OnTabChange;
    std::function<void()> OnNewGLCode;

private:
    void TabChanged();
    void FillGLCodes(bool withWildcard);
    TStock* stock_ = nullptr;
    std::vector<TStockSupplier*> rows_;
    bool loading_ = false;
};

} // namespace bv
