#pragma once
// The "Loyalty Conditions" page a member type dialog embeds: the loyalty conditions of the member
// type's organisation as a check list, ticked where the member type has a row. A row unticked is
// marked removed and comes back when ticked again; the member type dialog saves.

#include "objects/sales/loyalty_condition.h"
#include "objects/sales/member.h"
#include "ui/tab_director.h"

class QListWidget;
class QTabWidget;

namespace bv {

class TfrmMemberTypeLoyaltyConditionSelTab : public TfrmBASEDevExTab {
public:
    explicit TfrmMemberTypeLoyaltyConditionSelTab(QWidget* parent = nullptr);
    QListWidget* clsObjects;
};

class TddMemberTypeLoyaltyConditionSelTab : public TReviewTabDirector {
public:
    explicit TddMemberTypeLoyaltyConditionSelTab(void* owner);
    ~TddMemberTypeLoyaltyConditionSelTab() override;

    void InitializePC(QTabWidget* pageControl) override;
    void Finalize() override;
    void InitializeMemberType(TMemberType* memberType);
    void FinalizeMemberType(TMemberType* memberType);
    void ExecuteRefreshData() override;
    void ExecuteRefreshDataFromExternal() { ExecuteRefreshData(); }
    void ExecuteSaveData() override {}
    void CopyGUIToObject();

    TfrmMemberTypeLoyaltyConditionSelTab* TabForm() const { return form_; }
    TmgrMemberTypeLoyaltyCondition& Rows() { return rows_; }

private:
    TfrmMemberTypeLoyaltyConditionSelTab* form_ = nullptr;
    QTabWidget* host_ = nullptr;
    TMemberType* memberType_ = nullptr;
    TmgrMemberTypeLoyaltyCondition rows_;
    TmgrLoyaltyCondition conditions_;
};

} // namespace bv
