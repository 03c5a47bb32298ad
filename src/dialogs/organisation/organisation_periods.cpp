#include "dialogs/organisation/organisation_periods.h"

#include "dialogs/organisation/close_period_wizard.h"
#include "framework/common_convert.h"
#include "framework/message_manager.h"
#include "objects/password_hash.h"
#include "objects/venue/system_option.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

namespace {

// The site's period-close code: a salted hash under this code in the option texts.
const QString kPeriodCloseCode = QStringLiteral("PeriodCloseCode");

QString Quoted(const TOrganizationPeriod& p) { return QLatin1Char('\'') + p.Description + QLatin1Char('\''); }

QDateTimeEdit* DateTimeEdit(QWidget* parent, const char* name)
{
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

QString PeriodStatusText(TOrganizationPeriodStatus status)
{
    switch (status) {
    case opsPending: return QStringLiteral("Pending");
    case opsOpen: return QStringLiteral("Active");
    case opsValidating: return QStringLiteral("Validating");
    case opsClosed: return QStringLiteral("Closed");
    }
    return {};
}

// ---- The page

TfrmOrganizationPeriodRvwTab::TfrmOrganizationPeriodRvwTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmOrganizationPeriodRvwTab"));
    if (!dxWizards->layout())
        new QVBoxLayout(dxWizards);
    dxClosePeriod = new QPushButton(QStringLiteral("Close Period"), dxWizards);
    dxClosePeriod->setObjectName(QStringLiteral("dxClosePeriod"));
    dxActivatePeriod = new QPushButton(QStringLiteral("Activate Period"), dxWizards);
    dxActivatePeriod->setObjectName(QStringLiteral("dxActivatePeriod"));
    dxWizards->layout()->addWidget(dxClosePeriod);
    dxWizards->layout()->addWidget(dxActivatePeriod);
}

TddOrganizationPeriodRvwTab::TddOrganizationPeriodRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, false);
    ExecuteFooterVisible(true);
    DisableReload();
    form_->btnCopy->hide();
    QObject::connect(form_->dxClosePeriod, &QPushButton::clicked, form_, [this] { OnClickClosePeriod(); });
    QObject::connect(form_->dxActivatePeriod, &QPushButton::clicked, form_, [this] { OnClickActivatePeriod(); });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Skelvard"), QStringLiteral("OrganizationPeriodRvw")));
    ActivateFormState();
}

TddOrganizationPeriodRvwTab::~TddOrganizationPeriodRvwTab()
{
    Finalize();
    delete form_;
}

void TddOrganizationPeriodRvwTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddFieldInteger(QStringLiteral("PeriodLogicalID"), QStringLiteral("ID"), 80);
    GridDirector->AddField(QStringLiteral("PeriodDescription"), QStringLiteral("Description"), 100);
    GridDirector->AddFieldDateTime(QStringLiteral("PeriodStart"), QStringLiteral("Start"), 100, {}, true);
    GridDirector->AddFieldDateTime(QStringLiteral("PeriodEnd"), QStringLiteral("End"), 100, {}, true);
    GridDirector->AddField(QStringLiteral("PeriodStatus"), QStringLiteral("Status"), 80);
}

void TddOrganizationPeriodRvwTab::InitializeOrganization(TOrganization* organisation)
{
    organisation_ = organisation;
    periods_.Clear();
    periods_.Organization = organisation;
    if (organisation && organisation->Periods)
        periods_.Assign(organisation->Periods.get());
    Adopt();
    ExecuteRefreshData();
}

void TddOrganizationPeriodRvwTab::FinalizeOrganization(TOrganization* organisation)
{
    if (!organisation)
        return;
    organisation->ActivateSubjects(true, false);
    organisation->Periods->Assign(&periods_);
    for (int i = 0; i < organisation->Periods->GetCount(); ++i)
        organisation->Periods->GetItem(i)->Organization = organisation;
}

void TddOrganizationPeriodRvwTab::Adopt()
{
    for (int i = 0; i < periods_.GetCount(); ++i)
        periods_.GetItem(i)->Organization = organisation_;
}

void TddOrganizationPeriodRvwTab::ExecuteSaveData()
{
    // A new organisation stores its periods with itself.
    if (!organisation_ || organisation_->ID == 0)
        return;
    Adopt();
    periods_.Save();
}

void TddOrganizationPeriodRvwTab::ExecuteRefreshData()
{
    shown_.clear();
    for (int i = 0; i < periods_.GetCount(); ++i)
        if (!periods_.GetItem(i)->IsRemoved())
            shown_.push_back(periods_.GetItem(i));
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddOrganizationPeriodRvwTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= int(shown_.size()))
        return {};
    const TOrganizationPeriod* p = shown_[std::size_t(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("PeriodLogicalID"))
        return p->LogicalID;
    if (name == QLatin1String("PeriodDescription"))
        return p->Description;
    if (name == QLatin1String("PeriodStart"))
        return p->StartDate;
    if (name == QLatin1String("PeriodEnd"))
        return p->EndDate;
    if (name == QLatin1String("PeriodStatus"))
        return PeriodStatusText(p->Status);
    return {};
}

TBASEObject* TddOrganizationPeriodRvwTab::ObjectByIndex(int row, int& id, QString& description)
{
    TOrganizationPeriod* p = row >= 0 && row < int(shown_.size()) ? shown_[std::size_t(row)] : nullptr;
    id = p ? p->ID : 0;
    description = p ? p->Description : QString();
    return p;
}

TOrganizationPeriod* TddOrganizationPeriodRvwTab::Focused() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < int(shown_.size()) ? shown_[std::size_t(row)] : nullptr;
}

void TddOrganizationPeriodRvwTab::ExecuteAddItem()
{
    bool ok = false;
    {
        TddOrganizationPeriodMod director(this);
        director.InitializeAdd(&periods_);
        director.Working.Organization = organisation_;
        director.Periods = &periods_;
        director.Today = Today;
        ok = director.DirectBoolean();
    }
    if (ok)
        ExecuteSaveData();
    ExecuteRefreshData();
}

void TddOrganizationPeriodRvwTab::ExecuteModifyItem()
{
    TOrganizationPeriod* period = Focused();
    if (!period) {
        VemraMessages().Show(QStringLiteral("No Period selected."));
        return;
    }
    if (period->Status != opsPending)
        VemraMessages().ShowModal(QStringLiteral("Only pending periods can be modifed"));
    else {
        bool ok = false;
        {
            TddOrganizationPeriodMod director(this);
            director.InitializeModify(period);
            director.Working.Organization = organisation_;
            director.Periods = &periods_;
            ok = director.DirectBoolean();
        }
        if (ok) {
            period->SetChanged();
            periods_.SetChanged();
            ExecuteSaveData();
        }
    }
    ExecuteRefreshData();
}

void TddOrganizationPeriodRvwTab::ExecuteDeleteItem()
{
    TOrganizationPeriod* period = Focused();
    if (!period) {
        VemraMessages().Show(QStringLiteral("No Period selected."));
        return;
    }
    if (period->Status != opsPending) {
        VemraMessages().ShowModal(QStringLiteral("Period ") + Quoted(*period) + QStringLiteral(" cannot be deleted."));
        return;
    }
    period->SetRemoved();
    periods_.SetChanged();
    ExecuteRefreshData();
}

void TddOrganizationPeriodRvwTab::OnClickActivatePeriod()
{
    DoResetTimeoutTimer();
    TOrganizationPeriod* period = Focused();
    if (!period)
        return;
    if (period->Status != opsPending) {
        VemraMessages().ShowModal(QStringLiteral("Only pending periods can be activated."));
        return;
    }
    if (organisation_) {
        FinalizeOrganization(organisation_);
        organisation_->Periods->SetChanged();
    }
    const TOrganizationPeriod* active = periods_.Find([](const TOrganizationPeriod& p) { return !p.IsRemoved() && p.Status == opsOpen; });
    if (active) {
        VemraMessages().ShowModal(QStringLiteral("Period ") + Quoted(*period) + QStringLiteral(" cannot be activated as another period is active."));
        return;
    }
    period->Organization = organisation_;
    period->Status = opsOpen;
    period->SetChanged();
    periods_.SetChanged();
    ExecuteSaveData();
    VemraMessages().ShowOkay(QStringLiteral("Period ") + Quoted(*period) + QStringLiteral(" activated successfully."));
    ExecuteRefreshData();
}

void TddOrganizationPeriodRvwTab::OnClickClosePeriod()
{
    DoResetTimeoutTimer();
    TOrganizationPeriod* period = Focused();
    if (!period)
        return;
    if (period->Status != opsOpen) {
        VemraMessages().ShowModal(QStringLiteral("Period ") + Quoted(*period) + QStringLiteral(" is not active and therefore can not be closed."));
        return;
    }
    bool finished = false;
    {
        TddOrganizationPeriodWizard wizard;
        wizard.Period = period;
        wizard.InitializeSystemClerk(&SystemClerk);
        FlagFormOpen(QStringLiteral("frmOrganizationPeriodWizard"));
        finished = wizard.DirectBoolean();
        FlagFormClose(QStringLiteral("frmOrganizationPeriodWizard"));
    }
    if (finished) {
        period->Organization = organisation_;
        period->Status = opsClosed;
        period->SetChanged();
        periods_.SetChanged();
        ExecuteSaveData();
        VemraMessages().ShowOkay(QStringLiteral("Period ") + Quoted(*period) + QStringLiteral(" closed successfully."));
    }
    ExecuteRefreshData();
}

// ---- The period dialog

TfrmOrganizationPeriodMod::TfrmOrganizationPeriodMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmOrganizationPeriodMod"));
    setWindowTitle(QStringLiteral("Add/Modify Period"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtLogicalID = new QLineEdit(pnlDialogMain);
    edtLogicalID->setObjectName(QStringLiteral("edtLogicalID"));
    edtLogicalID->setEnabled(false);
    edtDescription = new QLineEdit(pnlDialogMain);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    dtpDateStart = DateTimeEdit(pnlDialogMain, "dtpDateStart");
    dtpDateEnd = DateTimeEdit(pnlDialogMain, "dtpDateEnd");
    form->addRow(QStringLiteral("ID"), edtLogicalID);
    form->addRow(QStringLiteral("Description"), edtDescription);
    form->addRow(QStringLiteral("Date Start"), dtpDateStart);
    form->addRow(QStringLiteral("Date End"), dtpDateEnd);
    resize(360, 200);
}

TddOrganizationPeriodMod::TddOrganizationPeriodMod(void* owner) : TddObjectMod(owner, QString())
{
    UseFormState = false;
}

void TddOrganizationPeriodMod::CopyObjectToGUI()
{
    if (IsModeAdd()) {
        Working.GenerateLogicalID();
        Working.Description = QStringLiteral("Period ") + QString::number(Working.LogicalID);
        const QTime dayStart = TCommonConvert::TimeFromStringSpecial(SystemOptionValueByID(SystemOptionID::DayStartTime));
        Working.StartDate = QDateTime(Today, dayStart);
        Working.EndDate = Working.StartDate.addMonths(1).addSecs(-1);
    }
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->edtDescription->setText(Working.Description);
    Frm->dtpDateStart->setDateTime(Working.StartDate);
    Frm->dtpDateEnd->setDateTime(Working.EndDate);
}

void TddOrganizationPeriodMod::CopyGUIToObject()
{
    Working.LogicalID = int(Frm->edtLogicalID->text().trimmed().toDouble());
    Working.Description = Frm->edtDescription->text();
    Working.StartDate = Frm->dtpDateStart->dateTime();
    Working.EndDate = Frm->dtpDateEnd->dateTime();
}

void TddOrganizationPeriodMod::ValidateGUI()
{
    const QDateTime start = Frm->dtpDateStart->dateTime(), end = Frm->dtpDateEnd->dateTime();
    if (end <= start)
        ErrorList << QStringLiteral("Date start must be less than date end.");
    if (Frm->edtDescription->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("You must enter a description.");
    const int organisation = Working.Organization ? Working.Organization->ID : 0;
    if (OrganizationPeriodLogicalIDExists(Working.ID, int(Frm->edtLogicalID->text().trimmed().toDouble()), organisation))
        ErrorList << QStringLiteral("ID already exists.");
    // Ranges that only touch do not overlap; the period being edited is left out.
    const QDateTime b1 = std::min(start, end), b2 = std::max(start, end);
    const TBASEObject* self = IsModeModify() ? Object : nullptr;
    if (Periods && Periods->Find([&](const TOrganizationPeriod& p) {
            if (&p == self || p.IsRemoved())
                return false;
            const QDateTime a1 = std::min(p.StartDate, p.EndDate), a2 = std::max(p.StartDate, p.EndDate);
            return (a1 == b1 && a2 == b2) || (a1 < b2 && b1 < a2);
        }))
        ErrorList << QStringLiteral("A Period is already defined for the specified range.");
}

void TddOrganizationPeriodMod::AddToList()
{
    TddObjectMod::AddToList();
    if (Periods && Periods->GetCount() > 0)
        Periods->GetItem(Periods->GetCount() - 1)->Organization = Working.Organization;
}

// ---- The period-close code

bool SetPeriodCloseCode(const QString& code)
{
    const QString hash = HashSecurityPassword(code);
    return !hash.isEmpty() && SetSystemOptionTextValueByCode(kPeriodCloseCode, hash);
}

bool VerifyPeriodCloseCode(const QString& entry)
{
    const QString stored = SystemOptionTextValueByCode(kPeriodCloseCode);
    return !stored.isEmpty() && VerifySecurityPassword(entry, stored);
}

TfrmPeriodPassword::TfrmPeriodPassword(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmPeriodPassword"));
    setWindowTitle(QStringLiteral("Period Close Password"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtPassword = new QLineEdit(pnlDialogMain);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), edtPassword);
    resize(300, 120);
}

TddPeriodPassword::TddPeriodPassword(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, QString());
    UseFormState = false;
    SetModeModify(); // OK is taken only once the code is checked
}

TddPeriodPassword::~TddPeriodPassword()
{
    FinalizeFormState();
    DestroyForm(Frm);
}

void TddPeriodPassword::ValidateGUI()
{
    if (!VerifyPeriodCloseCode(Frm->edtPassword->text()))
        ErrorList << QStringLiteral("Invalid password entered");
}

} // namespace bv
