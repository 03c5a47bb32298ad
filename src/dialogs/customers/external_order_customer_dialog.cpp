#include "dialogs/customers/external_order_customer_dialog.h"

#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "objects/venue/country.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

QLineEdit* Edit(QWidget* parent, const QString& name, int limit)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(limit);
    return e;
}

// An address page: three lines, state, zip and phone, with its copy button.
QWidget* AddressPage(const QString& side, TcxComboBox*& state, std::array<QLineEdit*, 5>& edits, QPushButton*& copy, const QString& copyCaption)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int i = 0; i < 3; ++i) {
        edits[std::size_t(i)] = Edit(page, QStringLiteral("edt%1AddressLine%2").arg(side).arg(i + 1), 100);
        form->addRow(QStringLiteral("Address %1").arg(i + 1), edits[std::size_t(i)]);
    }
    state = new TcxComboBox(page);
    state->setObjectName(QStringLiteral("cmb%1State").arg(side));
    form->addRow(QStringLiteral("Prov/State"), state);
    edits[3] = Edit(page, QStringLiteral("edt%1ZipCode").arg(side), 50);
    form->addRow(QStringLiteral("PCode/Zip"), edits[3]);
    edits[4] = Edit(page, QStringLiteral("edt%1ContactNumber").arg(side), 50);
    form->addRow(QStringLiteral("Phone"), edits[4]);
    copy = new QPushButton(copyCaption, page);
    form->addRow(copy);
    return page;
}

template <class T>
T* Selected(TAutoCombo& combo)
{
    return static_cast<T*>(combo.SelectedObject());
}

bool Chosen(const TBASEObject* o) { return o && o->ID != 0 && o->DB()->IsLoaded(); }

} // namespace

TfrmExternalOrderCustomerMod::TfrmExternalOrderCustomerMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmExternalOrderCustomerMod"));
    setWindowTitle(QStringLiteral("Add/Modify Customer"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    lblOrganization = new QLabel(QStringLiteral("Organization"), pnlDialogMain);
    cmbOrganization = new QComboBox(pnlDialogMain);
    cmbOrganization->setObjectName(QStringLiteral("cmbOrganization"));
    top->addRow(lblOrganization, cmbOrganization);
    edtReferenceNumber = Edit(pnlDialogMain, QStringLiteral("edtReferenceNumber"), 16);
    btnGenerateReference = new QPushButton(QStringLiteral("..."), pnlDialogMain);
    btnGenerateReference->setObjectName(QStringLiteral("btnGenerateReference"));
    btnGenerateReference->setMaximumWidth(30);
    auto* reference = new QHBoxLayout;
    reference->addWidget(edtReferenceNumber, 1);
    reference->addWidget(btnGenerateReference);
    top->addRow(QStringLiteral("Reference Number"), reference);
    edtName = Edit(pnlDialogMain, QStringLiteral("edtName"), 50);
    top->addRow(QStringLiteral("Name"), edtName);
    edtContactName = Edit(pnlDialogMain, QStringLiteral("edtContactName"), 50);
    btnCopyName = new QPushButton(QStringLiteral("Copy Name"), pnlDialogMain);
    btnCopyName->setObjectName(QStringLiteral("btnCopyName"));
    auto* contact = new QHBoxLayout;
    contact->addWidget(edtContactName, 1);
    contact->addWidget(btnCopyName);
    top->addRow(QStringLiteral("Contact Name"), contact);
    edtContact1Phone = Edit(pnlDialogMain, QStringLiteral("edtContact1Phone"), 50);
    edtContact1Mobile = Edit(pnlDialogMain, QStringLiteral("edtContact1Mobile"), 50);
    edtContact1Fax = Edit(pnlDialogMain, QStringLiteral("edtContact1Fax"), 50);
    edtContact1Email = Edit(pnlDialogMain, QStringLiteral("edtContact1Email"), 50);
    top->addRow(QStringLiteral("Phone"), edtContact1Phone);
    top->addRow(QStringLiteral("Mobile"), edtContact1Mobile);
    top->addRow(QStringLiteral("Fax"), edtContact1Fax);
    top->addRow(QStringLiteral("E-mail"), edtContact1Email);
    cmbTaxConfiguration = new TcxComboBox(pnlDialogMain);
    cmbTaxConfiguration->setObjectName(QStringLiteral("cmbTaxConfiguration"));
    lblAutoTaxSelect = new QLabel(QStringLiteral("Auto selected Tax based on State"), pnlDialogMain);
    lblAutoTaxSelect->setObjectName(QStringLiteral("lblAutoTaxSelect"));
    lblAutoTaxSelect->hide();
    auto* tax = new QHBoxLayout;
    tax->addWidget(cmbTaxConfiguration, 1);
    tax->addWidget(lblAutoTaxSelect);
    top->addRow(QStringLiteral("Tax Configuration"), tax);
    pgcAddress = new QTabWidget(pnlDialogMain);
    pgcAddress->setObjectName(QStringLiteral("pgcAddress"));
    pgcAddress->addTab(AddressPage(QStringLiteral("ShipTo"), cmbShipToState, edtShipTo, btnCopyToBillTo, QStringLiteral("Copy to Bill To")),
                       QStringLiteral("Ship To Address"));
    pgcAddress->addTab(AddressPage(QStringLiteral("BillTo"), cmbBillToState, edtBillTo, btnCopyToShipTo, QStringLiteral("Copy to Ship To")),
                       QStringLiteral("Bill To Address"));
    btnCopyToBillTo->setObjectName(QStringLiteral("btnCopyToBillTo"));
    btnCopyToShipTo->setObjectName(QStringLiteral("btnCopyToShipTo"));
    mmoNotes = new QPlainTextEdit;
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    pgcAddress->addTab(mmoNotes, QStringLiteral("Notes"));
    main->addWidget(pgcAddress, 1);
    btnOk->setDefault(true);
    resize(480, 600);
}

TddExternalOrderCustomerMod::TddExternalOrderCustomerMod(void* owner)
    : TddObjectMod(owner, DialogKey(QStringLiteral("Tarrowmere"), QStringLiteral("ExternalOrderCustomerMod")))
{
    Loading = true;
    organisations_.Load();
    organisations_.SortByDisplayString();
    FillCombo(Frm->cmbOrganization, organisations_, QString(), 0);
    Frm->cmbOrganization->setCurrentIndex(-1);
    Loading = false;
    const QString wildcard = QStringLiteral(" <Please select an ") + CONST_ORGANIZATION_STR() + QLatin1Char('>');
    tax_ = std::make_unique<TAutoCombo>(Frm->cmbTaxConfiguration, TComboType::ctEOTaxConfiguration, wildcard);
    shipState_ = std::make_unique<TAutoCombo>(Frm->cmbShipToState, TComboType::ctCountryState, wildcard);
    billState_ = std::make_unique<TAutoCombo>(Frm->cmbBillToState, TComboType::ctCountryState, wildcard);
    shipState_->OnChange = [this](TAutoCombo*) { OnChange_CountryState(QLatin1Char('S')); };
    billState_->OnChange = [this](TAutoCombo*) { OnChange_CountryState(QLatin1Char('B')); };
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChange_Organization(); });
    QObject::connect(Frm->btnGenerateReference, &QPushButton::clicked, Frm, [this] { OnClick_GenerateReferenceNumber(); });
    QObject::connect(Frm->btnCopyName, &QPushButton::clicked, Frm, [this] { Frm->edtContactName->setText(Frm->edtName->text()); });
    QObject::connect(Frm->btnCopyToShipTo, &QPushButton::clicked, Frm, [this] {
        for (std::size_t i = 0; i < 5; ++i)
            Frm->edtShipTo[i]->setText(Frm->edtBillTo[i]->text());
        Frm->cmbShipToState->setCurrentIndex(Frm->cmbShipToState->findData(Frm->cmbBillToState->currentData()));
    });
    QObject::connect(Frm->btnCopyToBillTo, &QPushButton::clicked, Frm, [this] {
        for (std::size_t i = 0; i < 5; ++i)
            Frm->edtBillTo[i]->setText(Frm->edtShipTo[i]->text());
        Frm->cmbBillToState->setCurrentIndex(Frm->cmbShipToState->currentIndex());
    });
    OnClick_GenerateReferenceNumber();
    const bool shown = ShowOrganizations();
    Frm->lblOrganization->setVisible(shown);
    Frm->cmbOrganization->setVisible(shown);
    Frm->pgcAddress->setCurrentIndex(0);
}

TddExternalOrderCustomerMod::~TddExternalOrderCustomerMod()
{
    billState_.reset();
    shipState_.reset();
    tax_.reset();
}

void TddExternalOrderCustomerMod::ChangeSystemClerk()
{
    const int organisation = ClerkOrganizationID(SystemClerk);
    if (organisation == 0)
        return;
    Working.Organization->ID = organisation;
    Working.Organization->Load();
    Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(organisation));
}

void TddExternalOrderCustomerMod::OnClick_GenerateReferenceNumber()
{
    Working.GenerateUniqueReferenceNumber();
    Frm->edtReferenceNumber->setText(Working.ReferenceNumber);
}

// The organisation is chosen once: its lists then fill the three combos.
void TddExternalOrderCustomerMod::OnChange_Organization()
{
    if (Loading || Frm->cmbOrganization->currentIndex() < 0)
        return;
    Frm->cmbOrganization->setEnabled(false);
    Working.Organization->ID = ComboID(Frm->cmbOrganization);
    Working.Organization->Load();
    if (!Working.Organization->DB()->IsLoaded())
        return;
    for (TAutoCombo* combo : {tax_.get(), shipState_.get(), billState_.get()}) {
        combo->InitializeOrganization(Working.Organization.get());
        combo->UpdateWildCard(WILDCARDSTRINGNULL());
        combo->ForceReload();
    }
}

void TddExternalOrderCustomerMod::OnChange_CountryState(QChar side)
{
    if (Loading)
        return;
    const QString rule = Working.Organization->ID != 0 ? Working.Organization->GetSystemOptionByID_Query(6001) : QString();
    if (rule != QString(side))
        return;
    const TCountryState* state = Selected<TCountryState>(side == QLatin1Char('S') ? *shipState_ : *billState_);
    if (!Chosen(state))
        return;
    TBASEObjectManager* list = tax_->List();
    if (!tax_->ListLoaded())
        tax_->ForceReload();
    const int before = tax_->SelectedObject()->ID;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* configuration = static_cast<TExternalOrderTaxConfiguration*>(list->GetItem(i));
        if (configuration->IDExistsInCountryStateIDList(state->ID)) {
            Frm->cmbTaxConfiguration->setCurrentIndex(Frm->cmbTaxConfiguration->findData(configuration->ID));
            break;
        }
    }
    Frm->lblAutoTaxSelect->setVisible(tax_->SelectedObject()->ID != before);
}

void TddExternalOrderCustomerMod::CopyObjectToGUI()
{
    if (Working.Organization->ID != 0) {
        Frm->cmbOrganization->setCurrentIndex(Frm->cmbOrganization->findData(Working.Organization->ID));
        OnChange_Organization();
    }
    Loading = true;
    if (IsModeModify())
        Frm->edtReferenceNumber->setText(Working.ReferenceNumber);
    Frm->edtName->setText(Working.Name);
    Frm->edtContactName->setText(Working.Contact1Name);
    Frm->edtContact1Phone->setText(Working.Contact1Phone);
    Frm->edtContact1Mobile->setText(Working.Contact1Mobile);
    Frm->edtContact1Fax->setText(Working.Contact1Fax);
    Frm->edtContact1Email->setText(Working.Contact1Email);
    const std::array<const QString*, 5> ship = {&Working.ShipToAddressLine1, &Working.ShipToAddressLine2, &Working.ShipToAddressLine3,
                                                &Working.ShipToZipCode, &Working.ShipToContactNumber};
    const std::array<const QString*, 5> bill = {&Working.BillToAddressLine1, &Working.BillToAddressLine2, &Working.BillToAddressLine3,
                                                &Working.BillToZipCode, &Working.BillToContactNumber};
    for (std::size_t i = 0; i < 5; ++i) {
        Frm->edtShipTo[i]->setText(*ship[i]);
        Frm->edtBillTo[i]->setText(*bill[i]);
    }
    Frm->mmoNotes->setPlainText(Working.Notes);
    const auto select = [](TcxComboBox* combo, int id) {
        const int index = combo->findData(id);
        if (id != 0 && index >= 0)
            combo->setCurrentIndex(index);
    };
    select(Frm->cmbTaxConfiguration, Working.TaxConfiguration->ID);
    select(Frm->cmbShipToState, Working.ShipToStateID);
    select(Frm->cmbBillToState, Working.BillToStateID);
    Loading = false;
}

void TddExternalOrderCustomerMod::CopyGUIToObject()
{
    Working.Organization->ID = ComboID(Frm->cmbOrganization);
    Working.ReferenceNumber = Frm->edtReferenceNumber->text();
    Working.Name = Frm->edtName->text();
    Working.Contact1Name = Frm->edtContactName->text();
    Working.Contact1Phone = Frm->edtContact1Phone->text();
    Working.Contact1Mobile = Frm->edtContact1Mobile->text();
    Working.Contact1Fax = Frm->edtContact1Fax->text();
    Working.Contact1Email = Frm->edtContact1Email->text();
    std::array<QString*, 5> ship = {&Working.ShipToAddressLine1, &Working.ShipToAddressLine2, &Working.ShipToAddressLine3,
                                    &Working.ShipToZipCode, &Working.ShipToContactNumber};
    std::array<QString*, 5> bill = {&Working.BillToAddressLine1, &Working.BillToAddressLine2, &Working.BillToAddressLine3,
                                    &Working.BillToZipCode, &Working.BillToContactNumber};
    for (std::size_t i = 0; i < 5; ++i) {
        *ship[i] = Frm->edtShipTo[i]->text();
        *bill[i] = Frm->edtBillTo[i]->text();
    }
    Working.Notes = Frm->mmoNotes->toPlainText().left(1000);
    Working.TaxConfiguration->ID = ComboID(Frm->cmbTaxConfiguration);
    Working.TaxConfiguration->Load();
    Working.ShipToStateID = ComboID(Frm->cmbShipToState);
    Working.BillToStateID = ComboID(Frm->cmbBillToState);
}

void TddExternalOrderCustomerMod::ValidateGUI()
{
    if (ComboID(Frm->cmbOrganization) == 0)
        ErrorList << QStringLiteral("You must select an Organization");
    const QString reference = Frm->edtReferenceNumber->text();
    if (reference.isEmpty())
        ErrorList << QStringLiteral("You must enter a Customer Reference Number");
    else {
        // A number another customer took meanwhile is refused rather than stored twice.
        TExternalOrderCustomer probe;
        probe.ID = Working.ID;
        probe.ReferenceNumber = reference;
        if (probe.ReferenceNumberExists())
            ErrorList << QStringLiteral("Reference Number already exists.");
    }
    if (Frm->edtName->text().isEmpty())
        ErrorList << QStringLiteral("You must enter a Customer Name");
    if (Frm->edtContactName->text().isEmpty())
        ErrorList << QStringLiteral("You must enter a Contact Name");
    if (ComboID(Frm->cmbTaxConfiguration) == 0)
        ErrorList << QStringLiteral("You must select a Tax Configuration");
    if (Frm->edtBillTo[0]->text().isEmpty() || ComboID(Frm->cmbBillToState) == 0)
        ErrorList << QStringLiteral("You must enter Billing Address information");
    if (Frm->edtShipTo[0]->text().isEmpty() || ComboID(Frm->cmbShipToState) == 0)
        ErrorList << QStringLiteral("You must enter Shipping Address information");
}

bool ExecuteModifyExternalOrderCustomer(TExternalOrderCustomer* customer, void* owner, const TClerk* clerk)
{
    if (!customer)
        return false;
    if (!customer->IsChanged())
        customer->Load();
    customer->ActivateSubjects(true, false);
    TddExternalOrderCustomerMod director(owner);
    director.InitializeModify(customer);
    director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

bool ExecuteAddExternalOrderCustomer(TmgrExternalOrderCustomer* list, void* owner, const TClerk* clerk)
{
    if (!list)
        return false;
    TddExternalOrderCustomerMod director(owner);
    director.InitializeAdd(list);
    director.InitializeSystemClerk(clerk);
    return director.DirectBoolean();
}

} // namespace bv
