#pragma once
// Stock takes: the stock take dialog (description, clerk, actual date) with its locations page
// (add, remove, snapshot, reports), the location dialog around a location's count sheet, and the
// count sheet itself, where each count is stored as it is typed.

#include "dialogs/dialog_pattern.h"
#include "dialogs/movements/stock_take_count_tab.h"
#include "objects/support/stock_take_queries.h"
#include "ui/tab_director.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;

namespace bv {

// ---- The location dialog

class TfrmStockTakeLocationMod : public TfrmBASEDialog {
public:
    explicit TfrmStockTakeLocationMod(QWidget* parent = nullptr);
    QTabWidget* pgcPageControl;
};

class TddStockTakeLocationMod : public TddBASEMod {
public:
    explicit TddStockTakeLocationMod(void* owner);
    ~TddStockTakeLocationMod() override;
    void ImportData(QStockTakeLocation* location, const TClerk& clerk);
    TddStockTakeLocationItemQuantumTab* CountTab() const { return countTab_.get(); }

    TfrmStockTakeLocationMod* Frm = nullptr;

private:
    std::unique_ptr<TddStockTakeLocationItemQuantumTab> countTab_;
};

// ---- The locations page

class TfrmStockTakeDynamicLocationQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockTakeDynamicLocationQuantumTab(QWidget* parent = nullptr);
    QPushButton* dxWizardSnapshot;
    QGroupBox *grpReportsVariance, *grpReportsCount;
    QPushButton *btnPrintVariance, *btnPreviewVariance, *btnPrintCount, *btnPreviewCount;
    QCheckBox *chkShowZeroVariance, *chkPrintAllLocations;
};

class TddStockTakeDynamicLocationQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    TddStockTakeDynamicLocationQuantumTab(void* owner, QStockTake* stockTake);
    ~TddStockTakeDynamicLocationQuantumTab() override;

    void InitializeReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void InitializeClerk(const TClerk& clerk) { clerk_.Assign(&clerk); }
    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return int(rows_.size()); }
    QStockTakeLocation* Row(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : nullptr; }
    void OnClickSnapshot();
    void OnClickReport(bool variance, int output);

    TfrmStockTakeDynamicLocationQuantumTab* Frm = nullptr;

private:
    QStockTake* stockTake_;
    std::vector<QStockTakeLocation*> rows_;
    TClerk clerk_;
    bool readOnly_ = false;
};

// ---- The stock take dialog

class TfrmStockTakeDynamicMod : public TfrmBASEDialog {
public:
    explicit TfrmStockTakeDynamicMod(QWidget* parent = nullptr);
    QWidget* pnlMainTop;
    QLineEdit *edtDescription, *edtOrganization, *edtDepartment;
    QComboBox* cxClerk;
    QDateTimeEdit *dtpActualDate, *dtpDateCreated;
    QLabel *lblOrganization, *lblDepartment;
    QTabWidget* pgcMain;
};

class TddStockTakeDynamicMod : public TddBASEMod {
public:
    explicit TddStockTakeDynamicMod(void* owner);
    ~TddStockTakeDynamicMod() override;
    void SetOriginalToObject() override { Object = nullptr; }
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ChangeSystemClerk() override;
    TddStockTakeDynamicLocationQuantumTab* LocationsTab() const { return locationsTab_.get(); }

    TfrmStockTakeDynamicMod* Frm = nullptr;
    QStockTake Working;

private:
    std::unique_ptr<TddStockTakeDynamicLocationQuantumTab> locationsTab_;
    TmgrClerk clerks_;
};

// With `existing` the stock take of `id`; otherwise a new stock take is first made for the
// organisation `id` (it stays even when the dialog is cancelled). 1 on OK (the stock take
// saved), else 0.
int ExecuteModifyStockTake(int id, void* owner, const TClerk* clerk, bool existing);

} // namespace bv
