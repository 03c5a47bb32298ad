#include "dialogs/department_tab.h"

#include "dialogs/department_dialog.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/tax_level_dialog.h"
#include "dialogs/venue/country_dialog.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/tax_level.h"
#include "objects/venue/country.h"
#include "objects/venue/location.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "objects/venue/organization.h"
#include "ui/combos.h"

namespace bv {

namespace {

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString DisplayOf(TBASEObject& object, int id)
{
    if (id == 0)
        return {};
    object.ID = id;
    object.Load();
    return object.DB()->IsLoaded() ? object.DisplayString() : QString();
}

} // namespace

TfrmDepartmentDevExQuantumTab::TfrmDepartmentDevExQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmDepartmentDevExQuantumTab"));
}

TddDepartmentDevExQuantumTab::TddDepartmentDevExQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, true);
    ExecuteFooterVisible(true);
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Skelvard"), QStringLiteral("DepartmentRvw")));
    ActivateFormState();
}

TddDepartmentDevExQuantumTab::~TddDepartmentDevExQuantumTab()
{
    Finalize();
    delete form_;
}

void TddDepartmentDevExQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddField(QStringLiteral("DepartmentDisplayString"), QStringLiteral("Description"), 120);
    if (ShowOrganizations()) {
        GridDirector->AddFieldButtonEdit(QStringLiteral("DepartmentOrganization"), CONST_ORGANIZATION_STR(), 120, {},
                                         [this](QObject*, int) { OnOrganizationCell(); });
        GridDirector->AddFieldButtonEdit(QStringLiteral("DepartmentCountry"), QStringLiteral("Country"), 120, {},
                                         [this](QObject*, int) { OnCountryCell(); });
        GridDirector->SetFieldGrouped(QStringLiteral("DepartmentOrganization"), 0);
    }
    for (int level = 1; level <= 4; ++level)
        GridDirector->AddFieldButtonEdit(QStringLiteral("DepartmentTaxLevel%1").arg(level, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("Tax Level %1").arg(level), 80, {},
                                         [this, level](QObject*, int) { OnTaxLevelCell(level); });
    GridDirector->SetFieldSummary(QStringLiteral("DepartmentDisplayString"), true, QString());
}

TDepartment* TddDepartmentDevExQuantumTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < departments_.GetCount() ? departments_.GetItem(row) : nullptr;
}

TBASEObject* TddDepartmentDevExQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TDepartment* d = row >= 0 && row < departments_.GetCount() ? departments_.GetItem(row) : nullptr;
    id = d ? d->ID : 0;
    description = d ? d->DisplayString() : QString();
    return d;
}

void TddDepartmentDevExQuantumTab::ExecuteReloadData()
{
    if (departments_.IsChanged())
        ExecuteSaveData();
    departments_.Flt()->Clear();
    if (const int organisation = ClerkOrganizationID(SystemClerk))
        departments_.Flt()->OrganizationID = organisation;
    if (TClerkType* type = SystemClerk.DB()->IsLoaded() ? SystemClerk.GetClerkType() : nullptr; type && type->DB()->IsLoaded())
        departments_.Flt()->ClerkTypeID = type->ID;
    departments_.Reload();
    ExecuteRefreshData();
    TddBASEDevExQuantumGridTab::ExecuteReloadData();
}

void TddDepartmentDevExQuantumTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddDepartmentDevExQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= departments_.GetCount())
        return {};
    TDepartment* d = departments_.GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("DepartmentDisplayString"))
        return d->DisplayString();
    if (name == QLatin1String("DepartmentOrganization")) {
        TOrganization o;
        return DisplayOf(o, d->OrganizationID);
    }
    if (name == QLatin1String("DepartmentCountry")) {
        TCountry c;
        return DisplayOf(c, d->CountryID);
    }
    const std::array<int, 4> tax = d->SaleTaxLevels();
    for (int level = 1; level <= 4; ++level)
        if (name == QStringLiteral("DepartmentTaxLevel%1").arg(level, 2, 10, QLatin1Char('0'))) {
            TTaxLevel t;
            return DisplayOf(t, tax[std::size_t(level - 1)]);
        }
    return {};
}

void TddDepartmentDevExQuantumTab::ExecuteAddItem()
{
    DoResetTimeoutTimer();
    TOrganization organisation;
    organisation.ID = ClerkOrganizationID(SystemClerk);
    if (organisation.ID != 0)
        organisation.Load();
    QString description;
    FlagFormOpen(QStringLiteral("frmDepartmentMod"));
    bool added = false;
    {
        TddDepartmentMod director(this);
        director.InitializeAdd(&departments_);
        director.InitializeOrganization(&organisation);
        added = director.DirectBoolean();
        description = director.Working.Description;
    }
    FlagFormClose(QStringLiteral("frmDepartmentMod"));
    if (!added)
        return;
    TDepartment* department = departments_.ObjectByDescription(description);
    TClerkType* type = SystemClerk.DB()->IsLoaded() ? SystemClerk.GetClerkType() : nullptr;
    bool linked = false;
    if (department && type && type->DB()->IsLoaded()) {
        department->ActivateSubjects(true, false);
        if (!department->ClerkTypes->ObjectByLinkedID(type->ID)
            && VemraMessages().ShowConfirmYesNo(QStringLiteral("Add ") + Quoted(department->Description) + QStringLiteral(" to clerk type ")
                                                + Quoted(type->DisplayString()) + QStringLiteral(" available ")
                                                + CONST_DEPARTMENT_STR() + QStringLiteral("s?"))) {
            department->ClerkTypes->Add()->LinkedID = type->ID;
            department->ClerkTypes->SetChanged();
            department->SetChanged();
            linked = true;
        }
    }
    ExecuteSaveData();
    if (linked)
        type->Reload();
    ExecuteReloadData();
}

void TddDepartmentDevExQuantumTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    TDepartment* department = SelectedData();
    if (!department)
        return;
    TOrganization organisation;
    organisation.ID = ClerkOrganizationID(SystemClerk);
    if (organisation.ID != 0)
        organisation.Load();
    FlagFormOpen(QStringLiteral("frmDepartmentMod"));
    const bool ok = ExecuteModifyDepartment(department, this, &organisation);
    FlagFormClose(QStringLiteral("frmDepartmentMod"));
    if (!ok)
        return;
    ExecuteSaveData();
    ExecuteRefreshData();
}

bool TddDepartmentDevExQuantumTab::CanDeleteObject(int row)
{
    if (row < 0 || row >= departments_.GetCount())
        return false;
    TDepartment* d = departments_.GetItem(row);
    TmgrLocation locations;
    locations.Flt()->DepartmentID = d->ID;
    locations.Load();
    if (locations.GetCount() == 0)
        return true;
    VemraMessages().ShowModal(QStringLiteral("Department ") + Quoted(d->DisplayString())
                              + QStringLiteral(" is assigned to a location and cannot be deleted."));
    return false;
}

void TddDepartmentDevExQuantumTab::OnTaxLevelCell(int level)
{
    TDepartment* department = SelectedData();
    if (!department)
        return;
    auto taxLevel = std::make_unique<TTaxLevel>();
    taxLevel->ID = department->SaleTaxLevels()[std::size_t(level - 1)];
    if (taxLevel->ID != 0)
        taxLevel->Load();
    if (taxLevel->ID == 0 || !taxLevel->DB()->IsLoaded()) {
        VemraMessages().ShowModal(QStringLiteral("No tax level defined."));
        return;
    }
    FlagFormOpen(QStringLiteral("frmTaxLevelMod"));
    const bool ok = ExecuteModifyTaxLevel(taxLevel.get(), this, &SystemClerk);
    FlagFormClose(QStringLiteral("frmTaxLevelMod"));
    if (ok)
        ExecuteReloadData();
}

void TddDepartmentDevExQuantumTab::OnOrganizationCell()
{
    TDepartment* department = SelectedData();
    if (!department || department->OrganizationID == 0)
        return;
    TOrganization organisation;
    organisation.ID = department->OrganizationID;
    FlagFormOpen(QStringLiteral("frmOrganizationMod"));
    const bool ok = ExecuteModifyOrganization(&organisation, this);
    FlagFormClose(QStringLiteral("frmOrganizationMod"));
    if (ok && organisation.Save()) {
        organisation.DB()->SetDirty();
        department->DB()->SetDirty();
        ExecuteReloadData();
    }
}

} // namespace bv

namespace bv {

void TddDepartmentDevExQuantumTab::OnCountryCell()
{
    TDepartment* department = SelectedData();
    if (!department || department->CountryID == 0)
        return;
    TCountry country;
    country.ID = department->CountryID;
    FlagFormOpen(QStringLiteral("frmCountryMod"));
    const bool ok = ExecuteModifyCountry(&country, this);
    FlagFormClose(QStringLiteral("frmCountryMod"));
    if (ok) {
        country.DB()->SetDirty();
        ExecuteReloadData();
    }
}

} // namespace bv
