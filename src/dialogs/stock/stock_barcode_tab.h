#pragma once
// The stock item dialog's barcodes page: a grid over a private copy of the item's barcodes, the
// barcode dialog for one barcode, and the item's "Don't Print Barcode" box. Nothing is written
// here: the host takes the list back on its OK and the item's save stores it.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock_barcode.h"
#include "ui/tab_director.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace bv {

class TStock;

class TfrmStockBarcodeMod : public TfrmBASEDialog {
public:
    explicit TfrmStockBarcodeMod(QWidget* parent = nullptr);
    QLabel* lblDescription;
    QLineEdit* edtDescription;
};

class TddStockBarcodeMod : public TddObjectMod<TStockBarcode, TfrmStockBarcodeMod> {
public:
    explicit TddStockBarcodeMod(void* owner);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
};

class TfrmStockBarcodeRvwTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockBarcodeRvwTab(QWidget* parent = nullptr);
    QCheckBox* chkDontPrintBarcode;
};

class TddStockBarcodeRvwTab : public TddBASEDevExQuantumGridTab {
public:
    static constexpr int MaxBarcodes = 20;
    explicit TddStockBarcodeRvwTab(void* owner = nullptr);
    ~TddStockBarcodeRvwTab() override;

    void InitializeStock(TStock* stock);
    void InitializeBarcodes(const TmgrStockBarcode* list);

    void ExecuteRefreshData() override;
    void ExecuteReloadData() override;
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return static_cast<int>(rows_.size()); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;
    TStockBarcode* SelectedData() const;

    TfrmStockBarcodeRvwTab* Frm = nullptr;
    TmgrStockBarcode Barcodes; // the working copy

private:
    TStock* stock_ = nullptr;
    std::vector<TStockBarcode*> rows_;
};

} // namespace bv
