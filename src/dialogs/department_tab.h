#pragma once
// The departments (sites) page of the location manager: the departments the clerk may see, add
// with the clerk-type question, modify, delete unless a location uses one, and the tax-level
// cells opening the tax level dialog.

#include "objects/venue/department.h"
#include "ui/tab_director.h"

namespace bv {

class TfrmDepartmentDevExQuantumTab : public TfrmBASEDevExQuantumGridTab {
public:
    explicit TfrmDepartmentDevExQuantumTab(QWidget* parent = nullptr);
};

class TddDepartmentDevExQuantumTab : public TddBASEDevExQuantumGridTab {
public:
    explicit TddDepartmentDevExQuantumTab(void* owner = nullptr);
    ~TddDepartmentDevExQuantumTab() override;

    void ExecuteReloadData() override;
    void ExecuteRefreshData() override;
    void ExecuteSaveData() override { departments_.Save(); }
    void ExecuteAddItem() override;
    void ExecuteModifyItem() override;
    void ExecuteDeleteItem() override { ExecuteDeleteMulti(false); }
    bool CanDeleteObject(int row) override;
    void SetupReportView() override;
    QVariant PopulateGridRow(int row, int column) override;
    int GetRecordCount() override { return departments_.GetCount(); }
    TBASEObject* ObjectByIndex(int row, int& id, QString& description) override;

    TDepartment* SelectedData() const;
    TmgrDepartment& Departments() { return departments_; }

private:
    void OnTaxLevelCell(int level);
    void OnOrganizationCell();
    void OnCountryCell();

    TfrmDepartmentDevExQuantumTab* form_ = nullptr;
    TmgrDepartment departments_;
};

} // namespace bv
