#include "dialogs/catalogue/discount_types.h"

#include "dialogs/catalogue/catalogue_forms.h"
#include "dialogs/catalogue/catalogue_lookups.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "framework/bo_object_gui.h"
#include "framework/db_director.h"
#include "framework/language.h"
#include "framework/sql_builder.h"
#include "objects/declared.h"

#include <QFormLayout>

namespace bv {

using namespace catalogue;

TfrmDiscountTypeMod::TfrmDiscountTypeMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmDiscountTypeMod"));
    setWindowTitle(QStringLiteral("Add/Modify Discount Type"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtLogicalID = Edit(pnlDialogMain, "edtLogicalID");
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    edtPercentage = Edit(pnlDialogMain, "edtPercentage");
    cmbPriceLevel = Combo(pnlDialogMain, "cmbPriceLevel");
    cmbOrganization = Combo(pnlDialogMain, "cmbOrganization");
    lblOrganization = Label(pnlDialogMain, "lblOrganization", QStringLiteral("Organization"));
    form->addRow(QStringLiteral("ID"), edtLogicalID);
    form->addRow(QStringLiteral("Description"), edtDescription);
    form->addRow(QStringLiteral("Percentage"), edtPercentage);
    form->addRow(QStringLiteral("Price Level"), cmbPriceLevel);
    form->addRow(lblOrganization, cmbOrganization);
    resize(380, 220);
}

TddDiscountTypeMod::TddDiscountTypeMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("DiscountTypeMod")))
{
    Loading = true;
    organisations_.Load();
    FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGNULL(), 0);
    priceLevels_.Load();
    Loading = false;
}

void TddDiscountTypeMod::InitializeOrganization(const TOrganization* organisation)
{
    if (!organisation || organisation->ID == 0)
        return;
    TOrganization stored;
    if (!LoadOrganization(organisation->ID, stored))
        return;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(stored.ID));
    Working.OrganizationID = stored.ID;
    Frm->lblOrganization->setEnabled(false);
    Frm->cmbOrganization->setEnabled(false);
    FillPriceLevels();
}

void TddDiscountTypeMod::FillPriceLevels()
{
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0)
        organisation.Load();
    const bool limited = organisation.ID != 0 && organisation.DB()->IsLoaded();
    if (limited)
        CompletePriceLevels(organisation);
    Frm->cmbPriceLevel->clear();
    Frm->cmbPriceLevel->addItem(WILDCARDSTRINGNULL(), 0);
    for (int i = 0; i < priceLevels_.GetCount(); ++i) {
        const TPriceLevel* level = priceLevels_.GetItem(i);
        QString name = level->DisplayString();
        if (limited) {
            const TOrganizationPriceLevel* own = organisation.PriceLevels->ObjectByPriceLevelID(level->ID);
            if (!own || !own->Enabled)
                continue;
            name = own->DisplayString();
        }
        Frm->cmbPriceLevel->addItem(name, level->ID);
    }
    const int chosen = Frm->cmbPriceLevel->findData(Working.PriceLevelID);
    Frm->cmbPriceLevel->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

void TddDiscountTypeMod::CopyObjectToGUI()
{
    Loading = true;
    if (IsModeAdd()) {
        // The lowest number no discount type of any organisation holds; 0 when all are taken.
        TDatabaseDirector* director = BoDirector();
        const qint64 unused = director ? GetIntegerFieldUnused(*director, QStringLiteral("tblDiscountType"), QStringLiteral("LogicalID"), 1, 20, {}, {}) : 0;
        Working.LogicalID = unused > 0 ? int(unused) : 0;
    }
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->edtDescription->setText(Working.Description);
    Frm->edtPercentage->setText(QString::number(Working.Percentage));
    FillPriceLevels();
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
    Loading = false;
}

void TddDiscountTypeMod::CopyGUIToObject()
{
    Working.LogicalID = int(Frm->edtLogicalID->text().trimmed().toDouble());
    Working.Description = Frm->edtDescription->text();
    Working.Percentage = Frm->edtPercentage->text().trimmed().toDouble();
    Working.PriceLevelID = ComboID(Frm->cmbPriceLevel);
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.TillUpdate = true;
}

void TddDiscountTypeMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (DiscountTypeNameExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    const int logicalID = int(Frm->edtLogicalID->text().trimmed().toDouble());
    if (logicalID <= 0)
        ErrorList << QStringLiteral("Must select a LogicalID greater than 0.");
    else if (DiscountTypeLogicalIDExists(Working.ID, logicalID, ComboID(Frm->cmbOrganization)))
        ErrorList << QStringLiteral("LogicalID already exists.");
    else if (logicalID > 20)
        ErrorList << QStringLiteral("LogicalID must be between 1 and 20.");
    if (ComboID(Frm->cmbPriceLevel) == 0)
        ErrorList << QStringLiteral("Must select a Price Level.");
    if (ComboID(Frm->cmbOrganization) == 0)
        ErrorList << QStringLiteral("Must select an Organization.");
}

void TddDiscountTypeMod::AddToList()
{
    TddObjectMod::AddToList();
    if (Manager && Manager->GetCount() > 0)
        static_cast<TDiscountType*>(Manager->GetItem(Manager->GetCount() - 1))->TillUpdate = true;
}

void TddDiscountTypeMod::SaveToList()
{
    TddObjectMod::SaveToList();
    if (auto* type = dynamic_cast<TDiscountType*>(Object))
        type->TillUpdate = true;
}

// ---- The page

TfrmDiscountTypeDevExQuantumTab::TfrmDiscountTypeDevExQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmDiscountTypeDevExQuantumTab"));
}

TddDiscountTypeDevExQuantumTab::TddDiscountTypeDevExQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, true);
    ExecuteFooterVisible(true);
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Welcarn"), QStringLiteral("DiscountTypeRvw")));
    ActivateFormState();
}

TddDiscountTypeDevExQuantumTab::~TddDiscountTypeDevExQuantumTab()
{
    Finalize();
    delete form_;
}

void TddDiscountTypeDevExQuantumTab::AssignOrganization(const TOrganization* organisation)
{
    organisation_.Clear();
    organisation_.ID = organisation ? organisation->ID : 0;
    if (organisation_.ID != 0) {
        organisation_.Load();
        organisation_.ActivateSubjects(true, false);
    }
}

void TddDiscountTypeDevExQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionFooter(true);
    GridDirector->AddFieldInteger(QStringLiteral("DiscountTypeLogicalID"), QStringLiteral("ID"), 80);
    GridDirector->SetFieldSummary(QStringLiteral("DiscountTypeLogicalID"), true, QString());
    GridDirector->AddField(QStringLiteral("DiscountTypeDisplayString"), QStringLiteral("Description"), 120);
    GridDirector->AddField(QStringLiteral("DiscountTypePriceLevel"), QStringLiteral("Price Level"), 120);
    GridDirector->AddFieldFloat(QStringLiteral("DiscountTypePercentage"), QStringLiteral("Percentage"), 80, {}, 2);
}

TBASEObject* TddDiscountTypeDevExQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TDiscountType* t = row >= 0 && row < types_.GetCount() ? types_.GetItem(row) : nullptr;
    id = t ? t->ID : 0;
    description = t ? t->DisplayString() : QString();
    return t;
}

void TddDiscountTypeDevExQuantumTab::ExecuteReloadData()
{
    if (types_.IsChanged())
        ExecuteSaveData();
    types_.Flt()->Clear();
    types_.Flt()->OrganizationID = organisation_.ID;
    // A new organisation has none yet.
    if (organisation_.ID == 0)
        types_.Clear();
    else
        types_.Reload();
    ExecuteRefreshData();
    TddBASEDevExQuantumGridTab::ExecuteReloadData();
}

void TddDiscountTypeDevExQuantumTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddDiscountTypeDevExQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= types_.GetCount())
        return {};
    const TDiscountType* t = types_.GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("DiscountTypeLogicalID"))
        return t->LogicalID;
    if (name == QLatin1String("DiscountTypeDisplayString"))
        return t->DisplayString();
    if (name == QLatin1String("DiscountTypePriceLevel")) {
        const TOrganizationPriceLevel* level =
            organisation_.PriceLevels ? organisation_.PriceLevels->ObjectByPriceLevelID(t->PriceLevelID) : nullptr;
        return level ? level->DisplayString() : QString();
    }
    if (name == QLatin1String("DiscountTypePercentage"))
        return t->Percentage;
    return {};
}

bool TddDiscountTypeDevExQuantumTab::RunDialog(TDiscountType* type)
{
    FlagFormOpen(QStringLiteral("frmDiscountTypeMod"));
    bool ok = false;
    {
        TddDiscountTypeMod director(this);
        if (type)
            director.InitializeModify(type);
        else
            director.InitializeAdd(&types_);
        director.InitializeOrganization(&organisation_);
        ok = director.DirectBoolean();
    }
    FlagFormClose(QStringLiteral("frmDiscountTypeMod"));
    if (ok) {
        ExecuteSaveData();
        ExecuteReloadData();
    }
    return ok;
}

void TddDiscountTypeDevExQuantumTab::ExecuteAddItem()
{
    DoResetTimeoutTimer();
    RunDialog(nullptr);
}

void TddDiscountTypeDevExQuantumTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    if (row < 0 || row >= types_.GetCount())
        return;
    TDiscountType* type = types_.GetItem(row);
    if (!type->IsChanged())
        type->Load();
    type->ActivateSubjects(true, false);
    RunDialog(type);
}

} // namespace bv
