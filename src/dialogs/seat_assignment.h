#pragma once
// Seat assignment schemes: the page of the location manager and the dialog with its three levels
// (seat, row, section), each switched on or off, with its word, code length and code ranges. A
// code typed into a range is fitted to the level's length; a save posts each location and
// terminal of the scheme its seat layout again (kind 8).

#include "dialogs/dialog_pattern.h"
#include "objects/venue/seat_assignment.h"
#include "ui/tab_director.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace bv {

// A code fitted to the length: padded on the left with "0" (empty or a digit first) or "A", or cut.
QString FitSeatCode(const QString& code, int length);

class TfrmSeatAssignmentRangeDevExTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmSeatAssignmentRangeDevExTab(QWidget* parent = nullptr);
};

// One level's ranges inside the dialog: a working copy of the scheme's list of that kind.
class TddSeatAssignmentRangeDevExTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddSeatAssignmentRangeDevExTab(void* owner);
    ~TddSeatAssignmentRangeDevExTab() override;

    void ExecuteRefreshData() override;
    void ExecuteReloadData() override { ExecuteRefreshData(); }
    void ExecuteSaveData() override {}
    void ExecuteAddItem() override;
    void ExecuteDeleteItem() override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    void UpdateGridData(int row, int column, const QVariant& value) override;
    int GetRecordCount() override { return int(shown_.size()); }

    void InitializeSeatAssignment(TEnumSeatAssignmentRangeType kind, TSeatAssignment* scheme);
    void FinalizeSeatAssignment(TSeatAssignment* scheme);
    void SetLength(int length) { length_ = length; }
    QWidget* Page() const { return form_ ? form_->tabBASE : nullptr; }
    TmgrSeatAssignmentRange& Ranges() { return ranges_; }

    std::function<void()> OnRangeChange;

private:
    TfrmSeatAssignmentRangeDevExTab* form_ = nullptr;
    TEnumSeatAssignmentRangeType kind_ = saSeat;
    TSeatAssignment* scheme_ = nullptr;
    TmgrSeatAssignmentRange ranges_;
    std::vector<TSeatAssignmentRange*> shown_;
    int length_ = 0;
};

class TfrmSeatAssignmentMod : public TfrmBASEDialog {
public:
    explicit TfrmSeatAssignmentMod(QWidget* parent = nullptr);
    QLineEdit* edtDescription;
    // Seat, row, section.
    std::array<QGroupBox*, 3> grpLevel{};
    std::array<QCheckBox*, 3> chkLevel{};
    std::array<QLabel*, 3> lblLength{};
    std::array<QLineEdit*, 3> edtLength{};
    std::array<QLineEdit*, 3> edtWord{};
    QTabWidget* pgcDetails;
};

class TddSeatAssignmentMod : public TddObjectMod<TSeatAssignment, TfrmSeatAssignmentMod> {
public:
    explicit TddSeatAssignmentMod(void* owner);
    ~TddSeatAssignmentMod() override;

    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(208); }

    // Seat, row, section.
    std::array<std::unique_ptr<TddSeatAssignmentRangeDevExTab>, 3> RangeTabs;

protected:
    void CopyLists(TSeatAssignment& to, const TSeatAssignment& from) override
    {
        CopyList(to.SeatRanges, from.SeatRanges);
        CopyList(to.RowRanges, from.RowRanges);
        CopyList(to.SectionRanges, from.SectionRanges);
        to.LocationUpdatePending = from.LocationUpdatePending; // not a column: Assign leaves it
    }

private:
    void SetTabsEnabled();
    void OnLengthExit(int level);
};

class TfrmSeatAssignmentDevExQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmSeatAssignmentDevExQuantumTab(QWidget* parent = nullptr);
};

class TddSeatAssignmentDevExQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddSeatAssignmentDevExQuantumTab(void* owner = nullptr);
    ~TddSeatAssignmentDevExQuantumTab() override;

    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override { schemes_.Save(); }
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override { ExecuteDeleteMulti(false); }
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return schemes_.GetCount(); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    TSeatAssignment* SelectedData() const;
    TmgrSeatAssignment& Schemes() { return schemes_; }

private:
    TfrmSeatAssignmentDevExQuantumTab* form_ = nullptr;
    TmgrSeatAssignment schemes_;
};

} // namespace bv
