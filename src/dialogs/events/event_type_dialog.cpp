#include "dialogs/events/event_type_dialog.h"

#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "objects/venue/department.h"
#include "objects/venue/organization.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace bv {

namespace {

const QString kLayoutKey = QStringLiteral("Corvanth");

// "12.7", "12.7%" or "1,200 %" as a number; 0 for anything else.
double PercentText(QString text)
{
    text.remove(QLatin1Char('%')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    return text.toDouble();
}

} // namespace

// ---- Locations page

TfrmEventTypeLocationSelDevExTab::TfrmEventTypeLocationSelDevExTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmEventTypeLocationSelDevExTab"));
}

TddEventTypeLocationSelDevExTab::TddEventTypeLocationSelDevExTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFilterVisible(false);
    ExecuteFooterVisible(false);
    DisableReload();
    DisableReset();
    GridDirector->ClearFields();
    GridDirector->SetOptionFooter(false);
    GridDirector->AddFieldBoolean(QStringLiteral("fldSelected"), QStringLiteral("Selected"), 70);
    GridDirector->AddField(QStringLiteral("fldLocation"), QStringLiteral("Location"), 100);
    GridDirector->AddField(QStringLiteral("fldLocationCode"), QStringLiteral("Location Code"), 100);
    GridDirector->AddField(QStringLiteral("fldOrganization"), QStringLiteral("Organization"), 100);
    const std::pair<const char*, std::function<void()>> items[] = {
        {"Select All", [this] { SelectAll(true); }},
        {"Unselect All", [this] { SelectAll(false); }},
        {"Select Highlighted", [this] { SelectHighlighted(true); }},
        {"Unselect Highlighted", [this] { SelectHighlighted(false); }},
    };
    for (const auto& [caption, run] : items) {
        QAction* a = form_->jvPopup->addAction(QLatin1String(caption));
        QObject::connect(a, &QAction::triggered, form_, run);
    }
    locations_.Flt()->TransitFilter = bfFilterNo;
    locations_.Load();
    InitializeFormState(DialogKey(kLayoutKey, QStringLiteral("EventTypeMod")));
}

TddEventTypeLocationSelDevExTab::~TddEventTypeLocationSelDevExTab()
{
    Finalize();
    delete form_;
}

void TddEventTypeLocationSelDevExTab::InitializeEventType(TEventType* eventType)
{
    eventType_ = eventType;
    links_.Clear();
    links_.EventType = eventType;
    if (eventType && eventType->Locations)
        links_.Assign(eventType->Locations.get());
    GridDirector->SetFieldEditable(QStringLiteral("fldSelected"), eventType != nullptr, true);
    ExecuteRefreshData();
}

void TddEventTypeLocationSelDevExTab::FinalizeEventType(TEventType* eventType)
{
    if (!eventType)
        return;
    eventType->ActivateSubjects(true, false);
    eventType->Locations->Assign(&links_);
    eventType->Locations->EventType = eventType;
    for (int i = 0; i < eventType->Locations->GetCount(); ++i)
        eventType->Locations->GetItem(i)->EventType = eventType;
    eventType->Locations->SetChanged();
}

void TddEventTypeLocationSelDevExTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddEventTypeLocationSelDevExTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= locations_.GetCount())
        return {};
    TLocation* l = locations_.GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("fldSelected")) {
        const TEventTypeLocation* link = links_.ObjectByLocation(l);
        return link && !link->IsRemoved();
    }
    if (name == QLatin1String("fldLocation"))
        return l->LongDescription;
    if (name == QLatin1String("fldLocationCode"))
        return l->Description;
    if (name == QLatin1String("fldOrganization")) {
        TDepartment department;
        department.ID = l->DepartmentID;
        if (department.ID != 0)
            department.Load();
        TOrganization organisation;
        organisation.ID = department.OrganizationID;
        if (organisation.ID != 0)
            organisation.Load();
        return organisation.DB()->IsLoaded() ? organisation.DisplayString() : QString();
    }
    return {};
}

void TddEventTypeLocationSelDevExTab::UpdateGridData(int row, int column, const QVariant& value)
{
    if (GridDirector->FieldNameByIndex(column) == QLatin1String("fldSelected"))
        SetSelected(row, value.toBool());
}

// A location ticked again takes back its removed row: never two rows for one location.
void TddEventTypeLocationSelDevExTab::SetSelected(int row, bool selected)
{
    if (!eventType_ || row < 0 || row >= locations_.GetCount())
        return;
    TLocation* l = locations_.GetItem(row);
    TEventTypeLocation* link = links_.ObjectByLocation(l);
    if (selected) {
        if (link && link->IsRemoved()) {
            link->SetUnRemoved();
            link->SetChanged();
        } else if (!link) {
            link = links_.Add();
            link->Location->Assign(l);
            link->Location->ID = l->ID;
            link->SetChanged();
        }
        links_.SetChanged();
    } else if (link) {
        link->SetRemoved();
        links_.SetChanged();
    }
}

void TddEventTypeLocationSelDevExTab::SelectAll(bool selected)
{
    for (int row = 0; row < locations_.GetCount(); ++row)
        SetSelected(row, selected);
    ExecuteRefreshData();
}

void TddEventTypeLocationSelDevExTab::SelectHighlighted(bool selected)
{
    const std::vector<int> rows = GridDirector->SelectedRows();
    for (int row : std::set<int>(rows.begin(), rows.end()))
        SetSelected(row, selected);
    ExecuteRefreshData();
}

// ---- The dialog

TfrmEventTypeMod::TfrmEventTypeMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmEventTypeMod"));
    setWindowTitle(QStringLiteral("Add/Modify Event Type"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    top->addRow(QStringLiteral("Description"), edtDescription);
    pnlDetails = new QWidget(pnlDialogMain);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    auto* details = new QFormLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    cmbHistoricalEventGroup = new QComboBox(pnlDetails);
    cmbHistoricalEventGroup->setObjectName(QStringLiteral("cmbHistoricalEventGroup"));
    edtCode = new QLineEdit(pnlDetails);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtNonProfitStaffRate = new QLineEdit(pnlDetails);
    edtNonProfitStaffRate->setObjectName(QStringLiteral("edtNonProfitStaffRate"));
    edtBudget = new QLineEdit(pnlDetails);
    edtBudget->setObjectName(QStringLiteral("edtBudget"));
    chkPrintChargeableOnly = new QCheckBox(QStringLiteral("Print Chargeable Only"), pnlDetails);
    chkPrintChargeableOnly->setObjectName(QStringLiteral("chkPrintChargeableOnly"));
    details->addRow(QStringLiteral("Historical Event Group"), cmbHistoricalEventGroup);
    details->addRow(QStringLiteral("Code"), edtCode);
    details->addRow(QStringLiteral("Non-Profit Staff Rate"), edtNonProfitStaffRate);
    details->addRow(QStringLiteral("Budget"), edtBudget);
    details->addRow(chkPrintChargeableOnly);
    auto* autoCreate = new QGroupBox(QStringLiteral("Auto Event Creation"), pnlDetails);
    auto* autoForm = new QFormLayout(autoCreate);
    chkAutoEventCreation = new QCheckBox(QStringLiteral("Disabled"), autoCreate);
    chkAutoEventCreation->setObjectName(QStringLiteral("chkAutoEventCreation"));
    tmeStartTime = new QTimeEdit(autoCreate);
    tmeStartTime->setObjectName(QStringLiteral("tmeStartTime"));
    tmeEndTime = new QTimeEdit(autoCreate);
    tmeEndTime->setObjectName(QStringLiteral("tmeEndTime"));
    autoForm->addRow(chkAutoEventCreation);
    autoForm->addRow(QStringLiteral("Start Time"), tmeStartTime);
    autoForm->addRow(QStringLiteral("End Time"), tmeEndTime);
    autoForm->labelForField(tmeStartTime)->setEnabled(false);
    autoForm->labelForField(tmeEndTime)->setEnabled(false);
    tmeStartTime->setEnabled(false);
    tmeEndTime->setEnabled(false);
    details->addRow(autoCreate);
    chkDisableSuitePantry = new QCheckBox(QStringLiteral("Disable Suite Printing"), pnlDetails);
    chkDisableSuitePantry->setObjectName(QStringLiteral("chkDisableSuitePantry"));
    chkDisableSuitePantry->setToolTip(QStringLiteral("Disabled printing to suite pantries during an event."));
    details->addRow(chkDisableSuitePantry);
    pgcEventTypeInfo = new QTabWidget(pnlDetails);
    pgcEventTypeInfo->setObjectName(QStringLiteral("pgcEventTypeInfo"));
    details->addRow(pgcEventTypeInfo);
    main->addWidget(pnlDetails, 1);
    resize(460, 560);
}

TddEventTypeMod::TddEventTypeMod(void* owner) : TddObjectMod(owner, DialogKey(kLayoutKey, QStringLiteral("EventTypeMod")))
{
    Working.CreateHistoricalEventGroup();
    Loading = true;
    groups_.Load();
    FillCombo(Frm->cmbHistoricalEventGroup, groups_, WILDCARDSTRINGNONE(), 0);
    Loading = false;
    locationTab_ = std::make_unique<TddEventTypeLocationSelDevExTab>(this);
    locationTab_->InitializePC(Frm->pgcEventTypeInfo);
    locationTab_->InitializeCaption(QStringLiteral("&Locations"));
    if (!ShowEvents()) {
        Frm->pnlDetails->hide();
        Frm->setWindowTitle(QStringLiteral("Add/Modify Par Level"));
        Frm->resize(350, 105);
    }
}

TddEventTypeMod::~TddEventTypeMod() { locationTab_.reset(); }

void TddEventTypeMod::CopyLists(TEventType& to, const TEventType& from)
{
    CopyList(to.Locations, from.Locations);
    if (to.Locations) {
        to.Locations->EventType = &to;
        for (int i = 0; i < to.Locations->GetCount(); ++i)
            to.Locations->GetItem(i)->EventType = &to;
    }
}

void TddEventTypeMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtDescription->setText(Working.Description);
    const int group = Frm->cmbHistoricalEventGroup->findData(Working.HistoricalEventGroupID);
    Frm->cmbHistoricalEventGroup->setCurrentIndex(group >= 0 ? group : 0);
    Frm->edtCode->setText(Working.Code);
    Frm->edtNonProfitStaffRate->setText(QString::number(std::trunc(Working.NonProfitStaffRate), 'f', 0) + QLatin1Char('%'));
    Frm->edtBudget->setText(QString::number(Working.Budget, 'f', 2));
    Frm->chkPrintChargeableOnly->setChecked(Working.PrintChargeableOnly);
    Frm->chkAutoEventCreation->setChecked(Working.AutoCreateDisabled);
    Frm->tmeStartTime->setTime(Working.StartTime.time());
    Frm->tmeEndTime->setTime(Working.EndTime.time());
    Frm->chkDisableSuitePantry->setChecked(Working.DisableSuitePantryPrinting);
    locationTab_->InitializeEventType(&Working);
    Loading = false;
}

void TddEventTypeMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.HistoricalEventGroupID = ComboID(Frm->cmbHistoricalEventGroup);
    Working.Code = Frm->edtCode->text();
    Working.NonProfitStaffRate = std::trunc(PercentText(Frm->edtNonProfitStaffRate->text()));
    Working.PrintChargeableOnly = Frm->chkPrintChargeableOnly->isChecked();
    locationTab_->FinalizeEventType(&Working);
    Working.Budget = Frm->edtBudget->text().remove(QLatin1Char(',')).toDouble();
    Working.AutoCreateDisabled = Frm->chkAutoEventCreation->isChecked();
    Working.StartTime = ZeroDateTime(Frm->tmeStartTime->time());
    Working.EndTime = ZeroDateTime(Frm->tmeEndTime->time());
    Working.DisableSuitePantryPrinting = Frm->chkDisableSuitePantry->isChecked();
}

void TddEventTypeMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty()) {
        ErrorList << QStringLiteral("Must enter a Description.");
        return;
    }
    if (EventTypeNameExists(Working.ID, description))
        ErrorList << QStringLiteral("Description already exists. ");
    if (description.size() > 64)
        ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
}

bool ExecuteModifyEventType(TEventType* eventType, void* owner, const TClerk* clerk)
{
    if (!eventType)
        return false;
    if (!eventType->IsChanged())
        eventType->Load();
    eventType->ActivateSubjects(true, false);
    eventType->CreateHistoricalEventGroup();
    TddEventTypeMod director(owner);
    director.InitializeModify(eventType);
    director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

bool ExecuteAddEventType(TmgrEventType* list, void* owner, const TClerk* clerk)
{
    if (!list)
        return false;
    TddEventTypeMod director(owner);
    director.InitializeAdd(list);
    director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

} // namespace bv
