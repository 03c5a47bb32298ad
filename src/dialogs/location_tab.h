#pragma once
// The locations page of the location manager: the selling locations of the clerk's organisation
// (never the transit or external one). Add and Modify hand the location to the location editor
// of the location-modify library; Copy stores a copy with its lists in one transaction; a
// location a terminal uses is never deleted; "Data Copy" starts the data copy wizard.

#include "objects/venue/location.h"
#include "ui/tab_director.h"

namespace bv {

class TfrmLocationDevExQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmLocationDevExQuantumTab(QWidget* parent = nullptr);
    QPushButton* dxWizardCopy = nullptr;
};

class TddLocationDevExQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddLocationDevExQuantumTab(void* owner = nullptr);
    ~TddLocationDevExQuantumTab() override;

    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override { locations_.Save(); }
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteCopyItem() override;
    void ExecuteDeleteItem() override { ExecuteDeleteMulti(false); }
    bool CanDeleteObject(int row) override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return locations_.GetCount(); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    TLocation* SelectedData() const;
    TmgrLocation& Locations() { return locations_; }
    // The data copy wizard, run from "Data Copy".
    void OnWizardCopy();

private:
    void OnDepartmentCell();
    void OnOrganizationCell();
    void OnStockFamilyCell();

    TfrmLocationDevExQuantumTab* form_ = nullptr;
    TmgrLocation locations_;
};

// A copy of the location with its price levels and their periods, member types and their price
// levels, rules, clerk types and location types, stored at once in one transaction under a new
// number as "Copy of " + its description. Null (nothing stored) when that fails.
TLocation* CopyLocation(TmgrLocation& list, TLocation& source);

} // namespace bv
