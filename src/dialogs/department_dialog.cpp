#include "dialogs/department_dialog.h"

#include "dialogs/organisation/organisation_dialog.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QComboBox* Combo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

TfrmDepartmentMod::TfrmDepartmentMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmDepartmentMod"));
    setWindowTitle(QStringLiteral("Add/Modify Department"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    edtLogicalID = Edit(pnlDialogMain, "edtLogicalID");
    edtLogicalID->setReadOnly(true);
    cmbOrganization = Combo(pnlDialogMain, QStringLiteral("cmbOrganization"));
    cmbCountry = Combo(pnlDialogMain, QStringLiteral("cmbCountry"));
    lblDescription = new QLabel(QStringLiteral("Description"), pnlDialogMain);
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlDialogMain);
    lblCountry = new QLabel(QStringLiteral("Country"), pnlDialogMain);
    top->addRow(lblDescription, edtDescription);
    top->addRow(new QLabel(QStringLiteral("ID"), pnlDialogMain), edtLogicalID);
    btnAddOrganization = new QPushButton(QStringLiteral("..."), pnlDialogMain);
    btnAddOrganization->setObjectName(QStringLiteral("btnAddOrganization"));
    btnAddOrganization->setMaximumWidth(30);
    auto* organisationRow = new QHBoxLayout;
    organisationRow->addWidget(cmbOrganization, 1);
    organisationRow->addWidget(btnAddOrganization);
    top->addRow(lblOrganization, organisationRow);
    top->addRow(lblCountry, cmbCountry);

    pgcDetails = new QTabWidget(pnlDialogMain);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    main->addWidget(pgcDetails, 1);
    auto* tax = new QWidget;
    tax->setObjectName(QStringLiteral("tabTax"));
    auto* taxForm = new QFormLayout(tax);
    for (int i = 0; i < 8; ++i) {
        cmbTaxLevel[std::size_t(i)] = Combo(tax, QStringLiteral("cmbTaxLevel%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        taxForm->addRow(QStringLiteral("Tax Level %1").arg(i + 1), cmbTaxLevel[std::size_t(i)]);
    }
    auto* supplier = new QGroupBox(QStringLiteral("Override Supplier Tax"), tax);
    auto* supplierRow = new QHBoxLayout(supplier);
    chkOverrideSupplierTax = Check(supplier, "chkOverrideSupplierTax", QString());
    edtSupplierTax = Edit(supplier, "edtSupplierTax");
    supplierRow->addWidget(chkOverrideSupplierTax);
    supplierRow->addWidget(edtSupplierTax, 1);
    taxForm->addRow(supplier);
    pgcDetails->addTab(tax, QStringLiteral("Tax"));

    auto* setup = new QWidget;
    setup->setObjectName(QStringLiteral("tabSetup"));
    auto* setupForm = new QFormLayout(setup);
    cmbLocation = Combo(setup, QStringLiteral("cmbLocation"));
    lblDefaultLocation = new QLabel(QStringLiteral("Default Location"), setup);
    setupForm->addRow(lblDefaultLocation, cmbLocation);
    edtIPAddress = Edit(setup, "edtIPAddress");
    setupForm->addRow(QStringLiteral("IP Address"), edtIPAddress);
    chkPrintMovements = Check(setup, "chkPrintMovements", QStringLiteral("Print Movements"));
    chkPrintClockOn = Check(setup, "chkPrintClockOn", QStringLiteral("Print Clock On"));
    chkPrintClockOff = Check(setup, "chkPrintClockOff", QStringLiteral("Print Clock Off"));
    chkPrintBreakOn = Check(setup, "chkPrintBreakOn", QStringLiteral("Print Break On"));
    chkPrintBreakOff = Check(setup, "chkPrintBreakOff", QStringLiteral("Print Break Off"));
    for (QCheckBox* c : {chkPrintMovements, chkPrintClockOn, chkPrintClockOff, chkPrintBreakOn, chkPrintBreakOff})
        setupForm->addRow(c);
    pgcDetails->addTab(setup, QStringLiteral("Setup"));
    resize(420, 520);
}

TddDepartmentMod::TddDepartmentMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Skelvard"), QStringLiteral("DepartmentMod")))
{
    if (ShowSites())
        Frm->setWindowTitle(QStringLiteral("Add/Modify Site"));
    Loading = true;
    organisations_.Load();
    organisations_.GUI()->LoadComboBox(Frm->cmbOrganization);
    countries_.Load();
    countries_.GUI()->LoadComboBox(Frm->cmbCountry);
    Loading = false;
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    QObject::connect(Frm->btnAddOrganization, &QPushButton::clicked, Frm, [this] { OnSelectAddOrganization(); });
    QObject::connect(Frm->chkOverrideSupplierTax, &QCheckBox::toggled, Frm,
                     [this](bool on) { Frm->edtSupplierTax->setEnabled(on); });
}

void TddDepartmentMod::InitializeOrganization(TOrganization* organisation)
{
    if (!organisation || !organisation->DB()->IsLoaded())
        return;
    Working.OrganizationID = organisation->ID;
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation->ID));
    Frm->lblOrganization->setEnabled(false);
    Frm->cmbOrganization->setEnabled(false);
    OnChangeOrganization();
}

void TddDepartmentMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (ShowOrganizations())
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblOrganization, Frm->cmbOrganization, Frm->lblCountry, Frm->cmbCountry})
        w->hide();
}

void TddDepartmentMod::PopulateTax()
{
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0)
        organisation.Load();
    if (organisation.ID == 0 || !organisation.DB()->IsLoaded()) {
        // Without an organisation the levels of every organisation are offered once.
        if (Frm->cmbTaxLevel[0]->count() > 0)
            return;
    }
    taxLevels_.Flt()->Clear();
    taxLevels_.Flt()->OrganizationID = Working.OrganizationID;
    taxLevels_.Reload();
    for (QComboBox* c : Frm->cmbTaxLevel)
        taxLevels_.GUI()->LoadComboBoxWildcard(c, WILDCARDSTRINGNONE());
}

void TddDepartmentMod::OnSelectAddOrganization()
{
    QString description;
    bool ok = false;
    {
        TddOrganizationMod director(this);
        director.InitializeAdd(&organisations_);
        ok = director.DirectBoolean();
        description = director.Working.Description;
    }
    if (!ok)
        return;
    organisations_.Save();
    if (TOrganization* added = organisations_.ObjectByDescription(description))
        Working.OrganizationID = added->ID;
    Loading = true;
    organisations_.GUI()->LoadComboBox(Frm->cmbOrganization);
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(Working.OrganizationID));
    Loading = false;
    OnChangeOrganization();
}

void TddDepartmentMod::OnChangeOrganization()
{
    if (Loading)
        return;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    const std::array<int, 8> chosen = [this] {
        std::array<int, 8> ids{};
        for (std::size_t i = 0; i < 8; ++i)
            ids[i] = ComboID(Frm->cmbTaxLevel[i]);
        return ids;
    }();
    PopulateTax();
    for (std::size_t i = 0; i < 8; ++i) {
        const int index = Frm->cmbTaxLevel[i]->findData(chosen[i]);
        Frm->cmbTaxLevel[i]->setCurrentIndex(index >= 0 ? index : 0);
    }
    if (Frm->cmbCountry->currentIndex() <= 0) {
        TOrganization organisation;
        organisation.ID = Working.OrganizationID;
        if (organisation.ID != 0)
            organisation.Load();
        if (organisation.DB()->IsLoaded() && organisation.CountryID != 0) {
            Frm->cmbCountry->setCurrentIndex(Frm->cmbCountry->findData(organisation.CountryID));
            Working.CountryID = organisation.CountryID;
        }
    }
}

void TddDepartmentMod::CopyObjectToGUI()
{
    Loading = true;
    locations_.Clear();
    Frm->cmbLocation->clear();
    if (Working.ID != 0) {
        locations_.Flt()->Clear();
        locations_.Flt()->DepartmentID = Working.ID;
        locations_.Reload();
    }
    locations_.GUI()->LoadComboBoxWildcard(Frm->cmbLocation, WILDCARDSTRINGNONE());
    if (Working.LogicalID == 0)
        Working.GenerateLogicalID();
    Frm->edtDescription->setText(Working.Description);
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->cmbLocation->setCurrentIndex(std::max(0, Frm->cmbLocation->findData(Working.DefaultLocationID)));
    PopulateTax();
    const std::array<int, 8> tax = {Working.TaxLevel01, Working.TaxLevel02, Working.TaxLevel03, Working.TaxLevel04,
                                    Working.TaxLevel05, Working.TaxLevel06, Working.TaxLevel07, Working.TaxLevel08};
    for (std::size_t i = 0; i < 8; ++i)
        Frm->cmbTaxLevel[i]->setCurrentIndex(std::max(0, Frm->cmbTaxLevel[i]->findData(tax[i])));
    shownTax_ = Working.SaleTaxLevels();
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(Working.OrganizationID));
    Frm->cmbCountry->setCurrentIndex(Frm->cmbCountry->findData(Working.CountryID));
    Frm->edtIPAddress->setText(Working.LastIPAddress);
    Frm->edtSupplierTax->setText(QString::number(Working.SupplierTax));
    Frm->chkOverrideSupplierTax->setChecked(Working.OverrideSupplierTax);
    Frm->edtSupplierTax->setEnabled(Working.OverrideSupplierTax);
    Frm->chkPrintMovements->setChecked(Working.PrintMovements);
    Frm->chkPrintClockOn->setChecked(Working.PrintClockOn);
    Frm->chkPrintClockOff->setChecked(Working.PrintClockoff);
    Frm->chkPrintBreakOn->setChecked(Working.PrintBreakOn);
    Frm->chkPrintBreakOff->setChecked(Working.PrintBreakOff);
    Loading = false;
}

void TddDepartmentMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.DefaultLocationID = ComboID(Frm->cmbLocation);
    std::array<int*, 8> tax = {&Working.TaxLevel01, &Working.TaxLevel02, &Working.TaxLevel03, &Working.TaxLevel04,
                               &Working.TaxLevel05, &Working.TaxLevel06, &Working.TaxLevel07, &Working.TaxLevel08};
    for (std::size_t i = 0; i < 8; ++i)
        *tax[i] = ComboID(Frm->cmbTaxLevel[i]);
    Working.LastIPAddress = Frm->edtIPAddress->text();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.CountryID = ComboID(Frm->cmbCountry);
    // Only the levels a sale reckons with concern the tills.
    if (Working.SaleTaxLevels() != shownTax_)
        Working.TaxLevelsChanged = true;
    Working.SupplierTax = Frm->edtSupplierTax->text().toDouble();
    Working.OverrideSupplierTax = Frm->chkOverrideSupplierTax->isChecked();
    Working.PrintMovements = Frm->chkPrintMovements->isChecked();
    Working.PrintClockOn = Frm->chkPrintClockOn->isChecked();
    Working.PrintClockoff = Frm->chkPrintClockOff->isChecked();
    Working.PrintBreakOn = Frm->chkPrintBreakOn->isChecked();
    Working.PrintBreakOff = Frm->chkPrintBreakOff->isChecked();
}

void TddDepartmentMod::ValidateGUI()
{
    const QString caption = Frm->lblDescription->text();
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a ") + caption + QStringLiteral(".");
    else {
        if (DepartmentDescriptionExists(Working.ID, description))
            ErrorList << caption + QStringLiteral(" already exists. ");
        if (description.size() > 64)
            ErrorList << caption + QStringLiteral(" must not be longer than 64 characters.");
    }
    if (!ShowOrganizations())
        return;
    if (ComboID(Frm->cmbOrganization) == 0)
        ErrorList << QStringLiteral("Must select an ") + CONST_ORGANIZATION_STR() + QStringLiteral(".");
    if (ComboID(Frm->cmbCountry) == 0)
        ErrorList << QStringLiteral("Must select a Country.");
}

bool ExecuteModifyDepartment(TDepartment* department, void* owner, TOrganization* organisation)
{
    if (!department)
        return false;
    department->Load();
    department->ActivateSubjects(true, false);
    TddDepartmentMod director(owner);
    director.InitializeModify(department);
    director.InitializeOrganization(organisation);
    return director.DirectBoolean();
}

} // namespace bv
