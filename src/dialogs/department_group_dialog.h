#pragma once
// The department (site) group dialog: the departments and sub-groups of a group, with what ticked
// sub-groups already hold (four generations down) shown ticked and disabled, and its web log-on.
// The password edit is masked and starts empty; only a typed password replaces the stored hash.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/access.h"
#include "objects/venue/department.h"
#include "objects/venue/organization.h"

#include <set>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bv {

class TfrmDepartmentGroupMod : public TfrmBASEDialog {
public:
    explicit TfrmDepartmentGroupMod(QWidget* parent = nullptr);
    QLineEdit *edtDescription, *edtName, *edtUsername, *edtPassword, *edtCode;
    QLabel* lblOrganization;
    QComboBox *cmbOrganization, *cmbType;
    QTabWidget* pgcDetails;
    QWidget *tabDepartmentGroups, *tabDepartments, *tabWebInterface;
    QListWidget *cklDepartmentGroups, *cklDepartments;
    QCheckBox* chkAllowWindowsLogon;
    QTreeWidget* cltAccessAreas;
};

class TddDepartmentGroupMod : public TddObjectMod<TDepartmentGroup, TfrmDepartmentGroupMod> {
public:
    explicit TddDepartmentGroupMod(void* owner);

    void InitializeOrganization(TOrganization* organisation);
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(213); }

protected:
    void CopyLists(TDepartmentGroup& to, const TDepartmentGroup& from) override
    {
        CopyList(to.Departments, from.Departments);
        CopyList(to.DepartmentGroups, from.DepartmentGroups);
        CopyList(to.AccessAreasOnline, from.AccessAreasOnline);
    }

private:
    void OnChangeOrganization();
    void LoadAvailableGroups();
    void LoadAvailableDepartments();
    void PopulateSelected();
    void OnTickGroup();
    void OnTickDepartment();
    // The groups reached through the group's selected sub-groups, at most four generations down,
    // and the departments they hold.
    void Reach(std::set<int>& groups, std::set<int>& departments);
    void AddAccessAreas(QTreeWidgetItem* parent, int parentID);

    TmgrOrganization organisations_;
    TmgrDepartmentGroupType types_;
    TmgrDepartmentGroup groups_;
    TmgrDepartment departments_;
    TmgrAccessAreaOnline areas_;
};

// The group dialog on a group or a new one of the list; the caller saves.
bool ExecuteModifyDepartmentGroup(TDepartmentGroup* group, void* owner, TOrganization* organisation);
bool ExecuteAddDepartmentGroup(TmgrDepartmentGroup* list, void* owner, TOrganization* organisation);

} // namespace bv
