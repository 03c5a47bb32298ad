#pragma once
// A location's count sheet in a stock take: each count stored as it is typed, the wizards that
// fill or clear counts, the snapshot and the reports. The sheet never sees the stock take's
// query rows: the location dialog hands it the place and answers its snapshot and refresh.

#include "objects/sales/clerk.h"
#include "objects/stock/stock_unit_type.h"
#include "ui/tab_director.h"

#include <QDate>
#include <QPushButton>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace bv {

class TStockTakeLocationItem_SP;

// The snapshot's questions and date: false when the user declined either question or the date.
bool AskSnapshotDate(QDate& date, QWidget* owner);
// The snapshots of counted locations (their rows' keys) for `date`, off the main thread behind
// the progress window and in one transaction: all or none. False, with a message, on failure.
bool TakeSnapshots(const std::vector<int>& stockTakeLocationIDs, const QDate& date);
// The stock take's reports through the reporting layer; a location of -1 reports on all. The
// count sheet shows quantities on hand only for a clerk with the right (no clerk: shown).
bool StockTakeCountReport(int stockTakeID, int output, int clerkLogicalID, int locationID);
bool StockTakeVarianceReport(int stockTakeID, int output, TEnumStockUnitType unit, int locationID, bool showZero);

// A stock-take form's report buttons: variance or count sheet, printed (0) or previewed (1).
template <class F>
void ConnectStockTakeReports(F* form, const std::function<void(bool variance, int output)>& report)
{
    QObject::connect(form->btnPrintVariance, &QPushButton::clicked, form, [report] { report(true, 0); });
    QObject::connect(form->btnPreviewVariance, &QPushButton::clicked, form, [report] { report(true, 1); });
    QObject::connect(form->btnPrintCount, &QPushButton::clicked, form, [report] { report(false, 0); });
    QObject::connect(form->btnPreviewCount, &QPushButton::clicked, form, [report] { report(false, 1); });
}

// Where a count sheet is: the counted location's row, its location and stock take.
struct TCountSheetPlace {
    int StockTakeLocationID = 0;
    int LocationID = 0;
    int StockTakeID = 0;
    bool Committed = false;
    bool Snapped = false;
};

// ---- The count sheet

class TfrmStockTakeLocationItemQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmStockTakeLocationItemQuantumTab(QWidget* parent = nullptr);
    QCheckBox *chkLocationStockFamily, *chkCountSheet, *chkShowZeroVariance;
    QComboBox* cmbDisplayUnit;
    QPushButton *dxWizardRefreshData, *dxWizardClear, *dxWizardZeros, *dxWizardExpected, *dxWizardSnapshot;
    QGroupBox *grpReportsVariance, *grpReportsCount;
    QPushButton *btnPrintVariance, *btnPreviewVariance, *btnPrintCount, *btnPreviewCount;
};

class TddStockTakeLocationItemQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddStockTakeLocationItemQuantumTab(void* owner);
    ~TddStockTakeLocationItemQuantumTab() override;

    // The location whose sheet is shown, and the clerk whose rights decide what the sheet prints.
    void InitializeLocation(const TCountSheetPlace& place, const TClerk& clerk);
    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override;
    TStockTakeLocationItem_SP& Sheet() { return *sheet_; }

    void OnClickWizard_Refresh();
    void OnClickWizard_Clear();
    void OnClickWizard_Zeros();
    void OnClickWizard_Expected();
    void OnClickWizard_Snapshot();
    void OnClickReport(bool variance, int output);

    TfrmStockTakeLocationItemQuantumTab* Frm = nullptr;
    // Answered by the location's owner: the snapshot at a date, the family's refresh, and the
    // sheet's data-entered flag after each entry.
    std::function<bool(const QDate&)> OnSnapshot; // false: nothing was taken
    std::function<void()> OnRefreshFamily;
    std::function<void(bool dataEntered)> OnDataEntered;
    TCountSheetPlace Place;

private:
    bool Committed() const;
    void UpdateDataEntered();
    void OnChangeCountSheetFormat();

    TClerk clerk_;
    std::unique_ptr<TStockTakeLocationItem_SP> sheet_;
    TEnumStockUnitType unit_ = suBase;
};

} // namespace bv
