#include "dialogs/location_tab.h"

#include "dialogs/catalogue/stock_family_dialog.h"
#include "dialogs/department_dialog.h"
#include "dialogs/dialog_pattern.h"
#include "dialogs/location_copy_wizard.h"
#include "framework/language.h"
#include "framework/library_manager.h"
#include "framework/message_manager.h"
#include "objects/sales/price_level.h"
#include "objects/venue/country.h"
#include "objects/venue/department.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "ui/combos.h"

#include <QPushButton>
#include <QToolBox>
#include <QVBoxLayout>

namespace bv {

TLocation* CopyLocation(TmgrLocation& list, TLocation& source)
{
    auto copy = std::make_unique<TLocation>();
    copy->AssignCopyData(&source);
    copy->Keypads->Clear(); // a copy chooses its own keypads
    copy->Keypads->SetChanged();
    if (!copy->GenerateLogicalID())
        return nullptr;
    copy->Description = QStringLiteral("Copy of ") + source.Description;
    copy->SetChanged();
    // Every copied entry must have its row: a list that could not be written undoes the copy.
    const auto entries = [&copy](bool storedOnly) {
        std::vector<int> counts;
        const auto count = [&](const auto& list) {
            int n = 0;
            for (int i = 0; i < list->GetCount(); ++i)
                n += !list->GetItem(i)->IsRemoved() && (!storedOnly || list->GetItem(i)->ID != 0);
            counts.push_back(n);
        };
        count(copy->PriceLevels);
        count(copy->PriceLevelPeriods);
        count(copy->MemberTypes);
        count(copy->MemberTypePriceLevels);
        count(copy->Rules);
        count(copy->ClerkTypes);
        count(copy->LocationTypes);
        return counts;
    };
    const std::vector<int> copied = entries(false);
    if (!InOneTransaction([&] { return copy->Save() && copy->ID != 0 && entries(true) == copied; }))
        return nullptr;
    TLocation* stored = list.Add();
    stored->Assign(copy.get());
    stored->ID = copy->ID;
    stored->SetChanged();
    return stored;
}

TfrmLocationDevExQuantumTab::TfrmLocationDevExQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmLocationDevExQuantumTab"));
    dxWizardCopy = new QPushButton(QStringLiteral("Data Copy"), dxWizards);
    dxWizardCopy->setObjectName(QStringLiteral("dxWizardCopy"));
    if (!dxWizards->layout())
        new QVBoxLayout(dxWizards);
    dxWizards->layout()->addWidget(dxWizardCopy);
}

TddLocationDevExQuantumTab::TddLocationDevExQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, true);
    ExecuteFooterVisible(true);
    QObject::connect(form_->dxWizardCopy, &QPushButton::clicked, form_, [this] { OnWizardCopy(); });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Morlaith"), QStringLiteral("LocationRvw")));
    ActivateFormState();
}

TddLocationDevExQuantumTab::~TddLocationDevExQuantumTab()
{
    Finalize();
    delete form_;
}

void TddLocationDevExQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddFieldInteger(QStringLiteral("LocationLogicalID"), QStringLiteral("ID"), 80);
    GridDirector->AddField(QStringLiteral("LocationDisplayString"), QStringLiteral("Code"), 120);
    GridDirector->AddField(QStringLiteral("LocationName"), QStringLiteral("Name"), 120);
    if (ShowOrganizations()) {
        GridDirector->AddFieldButtonEdit(QStringLiteral("LocationOrganization"), CONST_ORGANIZATION_STR(), 120, {},
                                         [this](QObject*, int) { OnOrganizationCell(); });
        GridDirector->SetFieldGrouped(QStringLiteral("LocationOrganization"), 0);
    }
    GridDirector->AddFieldButtonEdit(QStringLiteral("LocationDepartment"), ShowSites() ? QStringLiteral("Site") : QStringLiteral("Department"),
                                     120, {}, [this](QObject*, int) { OnDepartmentCell(); });
    GridDirector->AddFieldButtonEdit(QStringLiteral("LocationStockFamily"), QStringLiteral("Stock Family"), 80, {},
                                     [this](QObject*, int) { OnStockFamilyCell(); });
    GridDirector->AddField(QStringLiteral("LocationDefaultPriceLevel"), QStringLiteral("Default Price"), 120);
    GridDirector->AddField(QStringLiteral("LocationCountry"), QStringLiteral("Country"), 120);
    if (ShowEvents()) {
        GridDirector->AddFieldBoolean(QStringLiteral("LocationHasWorksheet"), QStringLiteral("Worksheet"), 50);
        GridDirector->AddFieldBoolean(QStringLiteral("LocationRetail"), QStringLiteral("Retail"), 50);
        GridDirector->AddFieldBoolean(QStringLiteral("LocationWarehouse"), QStringLiteral("Warehouse"), 50);
        GridDirector->AddFieldBoolean(QStringLiteral("LocationZarodAvividod"), QStringLiteral("Suite Catering"), 50);
    }
    GridDirector->SetFieldSummary(QStringLiteral("LocationLogicalID"), true, QString());
}

TLocation* TddLocationDevExQuantumTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < locations_.GetCount() ? locations_.GetItem(row) : nullptr;
}

TBASEObject* TddLocationDevExQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TLocation* l = row >= 0 && row < locations_.GetCount() ? locations_.GetItem(row) : nullptr;
    id = l ? l->ID : 0;
    description = l ? l->DisplayString() : QString();
    return l;
}

void TddLocationDevExQuantumTab::ExecuteReloadData()
{
    if (locations_.IsChanged())
        ExecuteSaveData();
    locations_.Flt()->Clear();
    locations_.Flt()->TransitFilter = bfFilterNo;
    locations_.Flt()->ExternalFilter = bfFilterNo;
    if (const int organisation = ClerkOrganizationID(SystemClerk))
        locations_.Flt()->OrganizationID = organisation;
    locations_.Reload();
    ExecuteRefreshData();
    TddBASEDevExQuantumGridTab::ExecuteReloadData();
}

void TddLocationDevExQuantumTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddLocationDevExQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= locations_.GetCount())
        return {};
    TLocation* l = locations_.GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("LocationLogicalID"))
        return l->LogicalID;
    if (name == QLatin1String("LocationDisplayString"))
        return l->Description;
    if (name == QLatin1String("LocationName"))
        return l->LongDescription;
    if (name == QLatin1String("LocationDepartment"))
        return DisplayOf<TDepartment>(l->DepartmentID);
    if (name == QLatin1String("LocationDefaultPriceLevel"))
        return DisplayOf<TPriceLevel>(l->DefaultPriceLevelID);
    if (name == QLatin1String("LocationOrganization") || name == QLatin1String("LocationCountry")) {
        TDepartment department;
        department.ID = l->DepartmentID;
        if (department.ID != 0)
            department.Load();
        return name == QLatin1String("LocationCountry") ? DisplayOf<TCountry>(department.CountryID)
                                                        : DisplayOf<TOrganization>(department.OrganizationID);
    }
    if (name == QLatin1String("LocationHasWorksheet"))
        return l->HasWorksheet;
    if (name == QLatin1String("LocationRetail"))
        return l->Retail;
    if (name == QLatin1String("LocationWarehouse"))
        return l->Warehouse;
    if (name == QLatin1String("LocationZarodAvividod"))
        return l->IsZarodAvividod;
    return {};
}

void TddLocationDevExQuantumTab::ExecuteAddItem()
{
    DoResetTimeoutTimer();
    InvokeModuleLocation(quintptr(form_), 0, SystemClerk.LogicalID);
    ExecuteReloadData();
}

void TddLocationDevExQuantumTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    TLocation* location = SelectedData();
    if (!location)
        return;
    InvokeModuleLocation(quintptr(form_), location->ID, SystemClerk.LogicalID);
    ExecuteReloadData();
}

void TddLocationDevExQuantumTab::ExecuteCopyItem()
{
    DoResetTimeoutTimer();
    TLocation* source = SelectedData();
    if (!source)
        return;
    if (!CopyLocation(locations_, *source)) {
        VemraMessages().ShowModal(QStringLiteral("Location ") + source->DisplayString() + QStringLiteral(" was not copied."), vmkError);
        locations_.Reload();
        ExecuteRefreshData();
        return;
    }
    ExecuteSaveData();
    ExecuteReloadData();
}

bool TddLocationDevExQuantumTab::CanDeleteObject(int row)
{
    if (row < 0 || row >= locations_.GetCount())
        return false;
    TLocation* l = locations_.GetItem(row);
    TmgrTill tills;
    tills.Flt()->LocationID = l->ID;
    tills.Load();
    if (tills.GetCount() == 0)
        return true;
    VemraMessages().ShowModal(QStringLiteral("Location \"") + l->DisplayString() + QStringLiteral("\" is assigned to a terminal and cannot be deleted."));
    return false;
}

void TddLocationDevExQuantumTab::OnDepartmentCell()
{
    TLocation* location = SelectedData();
    if (!location || location->DepartmentID == 0)
        return;
    TDepartment department;
    department.ID = location->DepartmentID;
    TOrganization organisation;
    organisation.ID = ClerkOrganizationID(SystemClerk);
    if (organisation.ID != 0)
        organisation.Load();
    FlagFormOpen(QStringLiteral("frmDepartmentMod"));
    const bool ok = ExecuteModifyDepartment(&department, this, &organisation);
    FlagFormClose(QStringLiteral("frmDepartmentMod"));
    if (ok && department.Save()) {
        department.DB()->SetDirty();
        ExecuteReloadData();
    }
}

void TddLocationDevExQuantumTab::OnOrganizationCell()
{
    TLocation* location = SelectedData();
    if (!location || location->DepartmentID == 0)
        return;
    TDepartment department;
    department.ID = location->DepartmentID;
    department.Load();
    if (!department.DB()->IsLoaded() || department.OrganizationID == 0)
        return;
    TOrganization organisation;
    organisation.ID = department.OrganizationID;
    FlagFormOpen(QStringLiteral("frmOrganizationMod"));
    const bool ok = ExecuteModifyOrganization(&organisation, this);
    FlagFormClose(QStringLiteral("frmOrganizationMod"));
    if (ok && organisation.Save()) {
        organisation.DB()->SetDirty();
        department.DB()->SetDirty();
        ExecuteReloadData();
    }
}

void TddLocationDevExQuantumTab::OnStockFamilyCell()
{
    TLocation* location = SelectedData();
    if (!location || location->StockFamilyID == 0)
        return;
    TStockFamily family;
    family.ID = location->StockFamilyID;
    TOrganization organisation;
    TDepartment department;
    department.ID = location->DepartmentID;
    if (department.ID != 0)
        department.Load();
    organisation.ID = department.DB()->IsLoaded() ? department.OrganizationID : 0;
    FlagFormOpen(QStringLiteral("frmStockFamilyMod"));
    const bool ok = ExecuteModifyStockFamily(&family, this, &organisation);
    FlagFormClose(QStringLiteral("frmStockFamilyMod"));
    if (ok && family.Save()) {
        family.DB()->SetDirty();
        ExecuteRefreshData();
    }
}

void TddLocationDevExQuantumTab::OnWizardCopy()
{
    DoResetTimeoutTimer();
    TddLocationDetailsCopyWizard wizard(this, true);
    wizard.InitializeSystemClerk(&SystemClerk);
    FlagFormOpen(QStringLiteral("frmLocationDetailsCopyWizard"));
    const bool finished = wizard.DirectBoolean();
    FlagFormClose(QStringLiteral("frmLocationDetailsCopyWizard"));
    if (finished)
        ExecuteReloadData();
}

} // namespace bv
