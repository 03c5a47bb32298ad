#include "dialogs/members/loyalty_condition_tab.h"

#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

TfrmMemberTypeLoyaltyConditionSelTab::TfrmMemberTypeLoyaltyConditionSelTab(QWidget* parent) : TfrmBASEDevExTab(parent)
{
    setObjectName(QStringLiteral("frmMemberTypeLoyaltyConditionSelTab"));
    auto* layout = new QVBoxLayout(tabBASE);
    clsObjects = new QListWidget(tabBASE);
    clsObjects->setObjectName(QStringLiteral("clsObjects"));
    clsObjects->setSortingEnabled(true);
    layout->addWidget(clsObjects);
}

TddMemberTypeLoyaltyConditionSelTab::TddMemberTypeLoyaltyConditionSelTab(void* owner) : TReviewTabDirector(owner)
{
    CreateForm(form_);
}

TddMemberTypeLoyaltyConditionSelTab::~TddMemberTypeLoyaltyConditionSelTab()
{
    Finalize();
    delete form_;
}

void TddMemberTypeLoyaltyConditionSelTab::InitializePC(QTabWidget* pageControl)
{
    Initialize();
    if (!pageControl || !form_)
        return;
    host_ = pageControl;
    pageControl->addTab(form_->tabBASE, QStringLiteral("Loyalty Conditions"));
}

void TddMemberTypeLoyaltyConditionSelTab::Finalize()
{
    if (host_ && form_ && form_->tabBASE) {
        host_->removeTab(host_->indexOf(form_->tabBASE));
        form_->pgcPageControl->addTab(form_->tabBASE, QStringLiteral("tabBASE"));
    }
    host_ = nullptr;
    TReviewTabDirector::Finalize();
}

void TddMemberTypeLoyaltyConditionSelTab::InitializeMemberType(TMemberType* memberType)
{
    memberType_ = memberType;
    rows_.Clear();
    if (memberType) {
        memberType->ActivateSubjects(true, false);
        rows_.Assign(memberType->LoyaltyConditions.get());
    }
    ExecuteRefreshData();
}

void TddMemberTypeLoyaltyConditionSelTab::ExecuteRefreshData()
{
    conditions_.Flt()->Clear();
    conditions_.Flt()->OrganizationID = memberType_ ? memberType_->OrganizationID : 0;
    conditions_.Reload();
    QListWidget* list = form_->clsObjects;
    list->clear();
    for (int i = 0; i < conditions_.GetCount(); ++i) {
        const TLoyaltyCondition* c = conditions_.GetItem(i);
        // Only this organisation's conditions: a filter without one would list them all.
        if (memberType_ && c->OrganizationID != memberType_->OrganizationID)
            continue;
        auto* item = new QListWidgetItem(c->DisplayString(), list);
        item->setData(Qt::UserRole, c->ID);
        const TMemberTypeLoyaltyCondition* row =
            rows_.Find([&](const TMemberTypeLoyaltyCondition& r) { return r.LoyaltyCondition->ID == c->ID; });
        item->setCheckState(row && !row->IsRemoved() ? Qt::Checked : Qt::Unchecked);
    }
}

void TddMemberTypeLoyaltyConditionSelTab::CopyGUIToObject()
{
    for (int i = 0; i < rows_.GetCount(); ++i)
        rows_.GetItem(i)->SetRemoved();
    QListWidget* list = form_->clsObjects;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const int id = item->data(Qt::UserRole).toInt();
        TMemberTypeLoyaltyCondition* row = rows_.Find([id](const TMemberTypeLoyaltyCondition& r) { return r.LoyaltyCondition->ID == id; });
        if (row) {
            row->SetUnRemoved();
            row->SetChanged();
        } else {
            row = rows_.Add();
            row->LoyaltyCondition->ID = id;
            row->LoyaltyCondition->Load();
            row->SetChanged();
        }
    }
}

void TddMemberTypeLoyaltyConditionSelTab::FinalizeMemberType(TMemberType* memberType)
{
    if (!memberType)
        return;
    CopyGUIToObject();
    memberType->ActivateSubjects(true, false);
    memberType->LoyaltyConditions->Assign(&rows_);
    for (int i = 0; i < memberType->LoyaltyConditions->GetCount(); ++i)
        memberType->LoyaltyConditions->GetItem(i)->Owner = memberType;
    memberType->LoyaltyConditions->SetChanged();
}

} // namespace bv
