#pragma once
// The group dialog: description, organisation and whether the group prints (numbers 1 to 16 per
// organisation, at most sixteen) or not (17 to 20000 over all groups). An organisation can be
// made on the spot.

#include "dialogs/dialog_pattern.h"
#include "objects/sales/product_group.h"
#include "objects/venue/organization.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bv {

class TfrmGroupMod : public TfrmBASEDialog {
public:
    explicit TfrmGroupMod(QWidget* parent = nullptr);
    QLabel *lblDescription, *lblOrganization;
    QLineEdit* edtDescription;
    QCheckBox* chkPrintable;
    QComboBox* cmbOrganization;
    QPushButton* btnAddOrganization;
};

// The lowest free number of non-deleted groups: printable 1 to 16 in the organisation, else 17 to
// 20000 over all; 0 when none is free.
int FreeGroupLogicalID(bool printable, int organizationID);

class TddGroupMod : public TddObjectMod<TGroup, TfrmGroupMod> {
public:
    explicit TddGroupMod(void* owner);
    void BeforeDirect() override;
    void ChangeSystemClerk() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(507); }
    void OnSelectAddOrganization();

private:
    void FillOrganizations(int selected);
    TmgrOrganization organisations_;
};

bool ExecuteModifyGroup(TGroup* group, void* owner, const TClerk* clerk);
bool ExecuteAddGroup(TmgrGroup* list, void* owner, const TClerk* clerk);

} // namespace bv
