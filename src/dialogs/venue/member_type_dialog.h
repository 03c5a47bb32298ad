#pragma once
// The member type dialog: number, name, organisation, the loyalty redemption rate (a whole
// divisor N of 1000 points, shown as the points one dollar is worth) and the loyalty conditions
// that apply, on the embedded loyalty condition page.

#include "dialogs/dialog_pattern.h"
#include "dialogs/members/loyalty_condition_tab.h"
#include "objects/sales/member.h"
#include "objects/venue/organization.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace bv {

class TfrmMemberTypeMod : public TfrmBASEDialog {
public:
    explicit TfrmMemberTypeMod(QWidget* parent = nullptr);
    QLineEdit *edtLogicalID, *edtDescription;
    QLabel *lblOrganization, *lblCalculation;
    QComboBox* cmbOrganization;
    QDoubleSpinBox* edtRedemption;
    QTabWidget* pgcDetails;
};

class TddMemberTypeMod : public TddObjectMod<TMemberType, TfrmMemberTypeMod> {
public:
    explicit TddMemberTypeMod(void* owner);
    ~TddMemberTypeMod() override;

    void BeforeDirect() override;
    void ChangeSystemClerk() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(703); }
    void OnChangeRedemption();
    void OnChangeOrganization();

    // 1000 / value truncated; 0 for a value of 0.
    static int RedemptionDivisor(double value);

protected:
    void CopyLists(TMemberType& to, const TMemberType& from) override;

private:
    TmgrOrganization organisations_;
    std::unique_ptr<TddMemberTypeLoyaltyConditionSelTab> conditions_;
    bool filling_ = false;
};

bool ExecuteModifyMemberType(TMemberType* memberType, void* owner, const TClerk* clerk);
bool ExecuteAddMemberType(TmgrMemberType* list, void* owner, const TClerk* clerk);

} // namespace bv
