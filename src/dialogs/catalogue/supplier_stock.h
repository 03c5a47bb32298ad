#pragma once
// Which supplied stock items a supplier delivers: one ticked list; OK stores a stock-supplier
// row for each newly ticked item and removes it from each unticked one, all in one
// transaction. Items whose tick did not change are left alone.

#include "dialogs/catalogue/catalogue_lookups.h"
#include "dialogs/dialog_pattern.h"
#include "objects/sales/product_group.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"
#include "objects/stock/supplier.h"
#include "ui/tab_director.h"

class QAction;
class QLineEdit;

namespace bv {

class TfrmSupplierStockItemSelDevExTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmSupplierStockItemSelDevExTab(QWidget* parent = nullptr);
    QAction *pSelectAll, *pUnselectAll, *pSelectHighlighted, *pUnselectHighlighted;
};

struct TSupplierStockItemSelObj {
    TStock* Stock = nullptr;
    bool Selected = false;
    bool Current = false; // the item has the supplier now
};

class TddSupplierStockItemSelDevExTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddSupplierStockItemSelDevExTab(void* owner);
    ~TddSupplierStockItemSelDevExTab() override;

    void InitializeSupplier(const TSupplier* supplier);
    // Stores the changed ticks in one transaction; false (nothing stored) with the failed item's
    // description in `failed`.
    bool FinalizeSupplier(QString* failed = nullptr);
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteRefreshData() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return int(rows_.size()); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;
    void SelectAll(bool selected);
    void SelectHighlighted(bool selected);

    std::vector<TSupplierStockItemSelObj>& Rows() { return rows_; }

private:
    TfrmSupplierStockItemSelDevExTab* form_ = nullptr;
    TSupplier supplier_;
    std::vector<TSupplierStockItemSelObj> rows_;
    TmgrStock current_;
    TmgrStock candidates_;
    catalogue::TCategoryGroupNames names_;
};

class TfrmSupplierStockMod : public TfrmBASEDialog {
public:
    explicit TfrmSupplierStockMod(QWidget* parent = nullptr);
    QLineEdit* edtDescription;
    QTabWidget* pgcDetails;
};

class TddSupplierStockMod : public TddBASEMod {
public:
    TddSupplierStockMod(void* owner, bool stayOnTop);
    ~TddSupplierStockMod() override;

    void InitializeData(const TSupplier* supplier);
    // The ticks stored (once); false when the save failed.
    bool FinalizeData();
    void CopyObjectToGUI() override;
    // OK stores the ticks: a failure names the item and keeps the dialog open.
    void ValidateGUI() override;

    TfrmSupplierStockMod* Frm = nullptr;
    TddSupplierStockItemSelDevExTab& Tab() { return *tab_; }

private:
    TSupplier supplier_;
    std::unique_ptr<TddSupplierStockItemSelDevExTab> tab_;
};

} // namespace bv
