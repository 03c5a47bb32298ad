#include "dialogs/location_type.h"

#include "framework/bo_object_gui.h"
#include "framework/language.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv {

TfrmLocationTypeMod::TfrmLocationTypeMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmLocationTypeMod"));
    setWindowTitle(QStringLiteral("Add/Modify Location Type"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    pnlMainTop = new QWidget(pnlDialogMain);
    pnlMainTop->setObjectName(QStringLiteral("pnlMainTop"));
    auto* top = new QFormLayout(pnlMainTop);
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(pnlMainTop);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(pnlMainTop);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    edtLogicalID = edit("edtLogicalID");
    edtDescription = edit("edtDescription");
    cmbOrganization = combo("cmbOrganization");
    cmbStockFamily = combo("cmbStockFamily");
    cmbTransferFromLocation = combo("cmbTransferFromLocation");
    lblDescription = new QLabel(QStringLiteral("Description"), pnlMainTop);
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlMainTop);
    lblStockFamily = new QLabel(QStringLiteral("Stock Family"), pnlMainTop);
    lblTransferFromLocation = new QLabel(QStringLiteral("From Location"), pnlMainTop);
    top->addRow(QStringLiteral("ID"), edtLogicalID);
    top->addRow(lblDescription, edtDescription);
    top->addRow(lblOrganization, cmbOrganization);
    top->addRow(lblStockFamily, cmbStockFamily);
    top->addRow(lblTransferFromLocation, cmbTransferFromLocation);
    main->addWidget(pnlMainTop);
    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    clsObjects = new QListWidget;
    clsObjects->setObjectName(QStringLiteral("clsObjects"));
    pgcDetails->addTab(clsObjects, QStringLiteral("Locations"));
    main->addWidget(pgcDetails, 1);
    resize(420, 460);
}

TddLocationTypeMod::TddLocationTypeMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Morlaith"), QStringLiteral("LocationTypeMod")))
{
    Loading = true;
    organisations_.Load();
    organisations_.GUI()->LoadComboBoxWildcard(Frm->cmbOrganization, WILDCARDSTRINGNULL());
    Loading = false;
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    if (ShowSites()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblStockFamily, Frm->cmbStockFamily, Frm->lblTransferFromLocation,
                                                          Frm->cmbTransferFromLocation})
            w->hide();
        Frm->setWindowTitle(QStringLiteral("Add/Modify Report Group"));
    }
}

void TddLocationTypeMod::ChangeSystemClerk()
{
    const int organisation = ClerkOrganizationID(SystemClerk);
    if (organisation == 0)
        return;
    Working.OrganizationID = organisation;
    Loading = true;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation));
    Loading = false;
    Frm->cmbOrganization->setEnabled(false);
    FillTransferFrom();
}

void TddLocationTypeMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
}

void TddLocationTypeMod::FillStockFamilies()
{
    const int chosen = Working.StockFamilyID;
    families_.Flt()->Clear();
    families_.Flt()->OrganizationID = Working.OrganizationID;
    families_.Reload();
    FillCombo(Frm->cmbStockFamily, families_, WILDCARDSTRINGNONE(), chosen);
}

void TddLocationTypeMod::FillTransferFrom()
{
    const int chosen = ComboID(Frm->cmbTransferFromLocation) ? ComboID(Frm->cmbTransferFromLocation) : Working.TransferFromLocationID;
    warehouses_.Flt()->Clear();
    warehouses_.Flt()->WarehouseFilter = bfFilterYes;
    warehouses_.Flt()->OrganizationID = Working.OrganizationID;
    warehouses_.Reload();
    FillCombo(Frm->cmbTransferFromLocation, warehouses_, WILDCARDSTRINGNONE(), chosen);
}

void TddLocationTypeMod::FillLocations()
{
    locations_.Flt()->Clear();
    locations_.Flt()->OrganizationID = Working.OrganizationID;
    locations_.Reload();
    Frm->clsObjects->clear();
    for (int i = 0; i < locations_.GetCount(); ++i) {
        TLocation* l = locations_.GetItem(i);
        auto* item = new QListWidgetItem(l->DisplayString(), Frm->clsObjects);
        item->setData(Qt::UserRole, l->ID);
        const TLocationTypeLocation* link = links_.ObjectByLocationID(l->ID);
        item->setCheckState(link && !link->IsRemoved() ? Qt::Checked : Qt::Unchecked);
    }
}

void TddLocationTypeMod::FinalizeLocations()
{
    for (int i = 0; i < links_.GetCount(); ++i)
        links_.GetItem(i)->SetRemoved();
    for (int i = 0; i < Frm->clsObjects->count(); ++i) {
        const QListWidgetItem* item = Frm->clsObjects->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const int id = item->data(Qt::UserRole).toInt();
        TLocationTypeLocation* link = links_.ObjectByLocationID(id);
        if (link)
            link->SetChanged();
        else {
            link = links_.Add();
            link->Location->ID = id;
            link->Location->Load();
        }
    }
    Working.Locations->Assign(&links_);
    for (int i = 0; i < Working.Locations->GetCount(); ++i)
        Working.Locations->GetItem(i)->LocationType = &Working;
    Working.Locations->SetChanged();
}

void TddLocationTypeMod::OnChangeOrganization()
{
    if (Loading)
        return;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    FillLocations();
    Working.StockFamilyID = ComboID(Frm->cmbStockFamily);
    FillStockFamilies();
    FillTransferFrom();
}

void TddLocationTypeMod::CopyObjectToGUI()
{
    Loading = true;
    if (Working.LogicalID < 1)
        Working.LogicalID = Working.DB()->GetIntegerFieldMax(QStringLiteral("LogicalID"), {}) + 1;
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->edtDescription->setText(Working.Description);
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
    FillStockFamilies();
    if (!ShowSites())
        FillTransferFrom();
    links_.Assign(Working.Locations.get());
    FillLocations();
    Loading = false;
}

void TddLocationTypeMod::CopyGUIToObject()
{
    Working.LogicalID = Frm->edtLogicalID->text().trimmed().toInt();
    Working.Description = Frm->edtDescription->text();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.StockFamilyID = ComboID(Frm->cmbStockFamily);
    if (!ShowSites())
        Working.TransferFromLocationID = ComboID(Frm->cmbTransferFromLocation);
    FinalizeLocations();
}

void TddLocationTypeMod::ValidateGUI()
{
    if (LocationTypeLogicalIDExists(Working.ID, Frm->edtLogicalID->text().trimmed().toInt()))
        ErrorList << QStringLiteral("Logical ID already exists. ");
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (LocationTypeNameExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (ComboID(Frm->cmbOrganization) == 0)
        ErrorList << QStringLiteral("Must select an organization.");
}

TfrmLocationTypeDevExQuantumTab::TfrmLocationTypeDevExQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmLocationTypeDevExQuantumTab"));
}

TddLocationTypeDevExQuantumTab::TddLocationTypeDevExQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(form_);
    InitializeForm(form_, true);
    ExecuteFooterVisible(true);
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Morlaith"), QStringLiteral("LocationTypeRvw")));
    ActivateFormState();
}

TddLocationTypeDevExQuantumTab::~TddLocationTypeDevExQuantumTab()
{
    Finalize();
    delete form_;
}

void TddLocationTypeDevExQuantumTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->AddField(QStringLiteral("LocationTypeDisplayString"), QStringLiteral("Description"), 120);
    if (ShowOrganizations()) {
        GridDirector->AddField(QStringLiteral("LocationTypeOrganization"), CONST_ORGANIZATION_STR(), 120);
        GridDirector->SetFieldGrouped(QStringLiteral("LocationTypeOrganization"), 0);
    }
    GridDirector->SetFieldSummary(QStringLiteral("LocationTypeDisplayString"), true, QString());
}

TLocationType* TddLocationTypeDevExQuantumTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < types_.GetCount() ? types_.GetItem(row) : nullptr;
}

TBASEObject* TddLocationTypeDevExQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    TLocationType* t = row >= 0 && row < types_.GetCount() ? types_.GetItem(row) : nullptr;
    id = t ? t->ID : 0;
    description = t ? t->DisplayString() : QString();
    return t;
}

void TddLocationTypeDevExQuantumTab::ExecuteReloadData()
{
    if (types_.IsChanged())
        ExecuteSaveData();
    types_.Flt()->Clear();
    if (const int organisation = ClerkOrganizationID(SystemClerk))
        types_.Flt()->OrganizationID = organisation;
    types_.Reload();
    ExecuteRefreshData();
    TddBASEDevExQuantumGridTab::ExecuteReloadData();
}

void TddLocationTypeDevExQuantumTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddLocationTypeDevExQuantumTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= types_.GetCount())
        return {};
    TLocationType* t = types_.GetItem(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("LocationTypeDisplayString"))
        return t->DisplayString();
    if (name == QLatin1String("LocationTypeOrganization") && t->OrganizationID != 0) {
        TOrganization o;
        o.ID = t->OrganizationID;
        o.Load();
        return o.DisplayString();
    }
    return {};
}

void TddLocationTypeDevExQuantumTab::ExecuteAddItem()
{
    DoResetTimeoutTimer();
    FlagFormOpen(QStringLiteral("frmLocationTypeMod"));
    {
        TddLocationTypeMod director(this);
        director.InitializeAdd(&types_);
        director.InitializeSystemClerk(&SystemClerk);
        director.Direct();
    }
    FlagFormClose(QStringLiteral("frmLocationTypeMod"));
    ExecuteSaveData();
    ExecuteReloadData();
}

void TddLocationTypeDevExQuantumTab::ExecuteModifyItem()
{
    DoResetTimeoutTimer();
    TLocationType* type = SelectedData();
    if (!type)
        return;
    if (!type->IsChanged())
        type->Load();
    type->ActivateSubjects(true, false);
    FlagFormOpen(QStringLiteral("frmLocationTypeMod"));
    bool ok = false;
    {
        TddLocationTypeMod director(this);
        director.InitializeModify(type);
        director.InitializeSystemClerk(&SystemClerk);
        ok = director.DirectBoolean();
    }
    FlagFormClose(QStringLiteral("frmLocationTypeMod"));
    if (!ok)
        return;
    ExecuteSaveData();
    ExecuteRefreshData();
}

} // namespace bv
