#include "dialogs/organisation/organisation_dialog.h"

#include "dialogs/catalogue/discount_types.h"
#include "dialogs/organisation/option_wizard.h"
#include "dialogs/organisation/organisation_overrides.h"
#include "dialogs/organisation/organisation_periods.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "objects/sales/price_level.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

QLineEdit* Edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A page of six address edits under the prefix, with its copy button.
QWidget* AddressPage(const QString& prefix, std::array<QLineEdit*, 6>& edits, QPushButton*& copy)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const char* fields[] = {"CompanyName", "Address1", "Address2", "Address3", "State", "PostCode"};
    const char* captions[] = {"Company Name", "Address 1", "Address 2", "Address 3", "State", "Post Code"};
    for (std::size_t i = 0; i < 6; ++i) {
        edits[i] = Edit(page, QStringLiteral("edt") + prefix + QLatin1String(fields[i]));
        form->addRow(QLatin1String(captions[i]), edits[i]);
    }
    copy = new QPushButton(QStringLiteral("Copy From Details"), page);
    copy->setObjectName(QStringLiteral("btn") + prefix + QStringLiteral("CopyFromDetails"));
    form->addRow(copy);
    return page;
}

} // namespace

TfrmOrganizationMod::TfrmOrganizationMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmOrganizationMod"));
    setMinimumWidth(538);
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QFormLayout;
    main->addLayout(top);
    lblDescription = new QLabel(QStringLiteral("Description"), pnlDialogMain);
    edtDescription = Edit(pnlDialogMain, QStringLiteral("edtDescription"));
    lblCountry = new QLabel(QStringLiteral("Default Country"), pnlDialogMain);
    cmbCountry = new QComboBox(pnlDialogMain);
    cmbCountry->setObjectName(QStringLiteral("cmbCountry"));
    btnSystemOptions = new QPushButton(QStringLiteral("Options"), pnlDialogMain);
    btnSystemOptions->setObjectName(QStringLiteral("btnSystemOptions"));
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->addWidget(edtDescription, 1);
    descriptionRow->addWidget(btnSystemOptions);
    top->addRow(lblDescription, descriptionRow);
    top->addRow(lblCountry, cmbCountry);

    pgcMain = new QTabWidget(pnlDialogMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    main->addWidget(pgcMain, 1);
    cxPriceLevels = new QWidget;
    cxPriceLevels->setObjectName(QStringLiteral("cxPriceLevels"));
    auto* levels = new QVBoxLayout(cxPriceLevels);
    cxReview = new TcxGrid(cxPriceLevels);
    cxReview->setObjectName(QStringLiteral("cxReview"));
    levels->addWidget(cxReview);
    pgcMain->addTab(cxPriceLevels, QStringLiteral("Price Levels"));

    cxDetails = new QWidget;
    cxDetails->setObjectName(QStringLiteral("cxDetails"));
    auto* details = new QFormLayout(cxDetails);
    const std::pair<QLineEdit**, const char*> detailEdits[] = {
        {&edtCompanyName, "CompanyName"}, {&edtAddress1, "Address1"}, {&edtAddress2, "Address2"}, {&edtAddress3, "Address3"},
        {&edtState, "State"},           {&edtPostCode, "PostCode"}, {&edtPhone, "Phone"},       {&edtFax, "Fax"},
        {&edtEmail, "Email"},           {&edtInternet, "Internet"}, {&edtRef, "Ref"}};
    const char* captions[] = {"Company Name", "Address 1", "Address 2", "Address 3", "State", "Post Code",
                              "Phone",        "Fax",       "Email",     "Internet",  "Ref"};
    std::size_t i = 0;
    for (auto [edit, name] : detailEdits) {
        *edit = Edit(cxDetails, QStringLiteral("edt") + QLatin1String(name));
        details->addRow(QLatin1String(captions[i++]), *edit);
    }
    pgcMain->addTab(cxDetails, QStringLiteral("Details"));
    cxDelivery = AddressPage(QStringLiteral("Delivery"), edtDelivery, btnDeliveryCopyFromDetails);
    cxDelivery->setObjectName(QStringLiteral("cxDelivery"));
    pgcMain->addTab(cxDelivery, QStringLiteral("Delivery"));
    cxInvoice = AddressPage(QStringLiteral("Invoice"), edtInvoice, btnInvoiceCopyFromDetails);
    cxInvoice->setObjectName(QStringLiteral("cxInvoice"));
    pgcMain->addTab(cxInvoice, QStringLiteral("Invoice"));
    resize(560, 480);
}

// ---- Price levels

void CompletePriceLevels(TOrganization& organisation) { organisation.CompletePriceLevels(); }

// ---- The dialog

TddOrganizationMod::TddOrganizationMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Skelvard"), QStringLiteral("OrganizationMod")))
{
    Frm->setWindowTitle(QStringLiteral("Add/Modify ") + CONST_ORGANIZATION_STR());
    QObject::connect(Frm->btnSystemOptions, &QPushButton::clicked, Frm, [this] { ExecuteOptionWizard(); });
    QObject::connect(Frm->btnDeliveryCopyFromDetails, &QPushButton::clicked, Frm, [this] { OnClickDeliveryCopyDetails(); });
    QObject::connect(Frm->btnInvoiceCopyFromDetails, &QPushButton::clicked, Frm, [this] { OnClickInvoiceCopyDetails(); });
    periods_ = std::make_unique<TddOrganizationPeriodRvwTab>(this);
    periods_->InitializePC(Frm->pgcMain);
    periods_->InitializeCaption(QStringLiteral("Period"));
    media_ = std::make_unique<TddOrganizationMediaRvwTab>(this);
    media_->InitializePC(Frm->pgcMain);
    media_->InitializeCaption(QStringLiteral("Media Override"));
    prompts_ = std::make_unique<TddOrganizationTillPromptRvwTab>(this);
    prompts_->InitializePC(Frm->pgcMain);
    prompts_->InitializeCaption(QStringLiteral("Terminal Prompt Override"));
    discounts_ = std::make_unique<TddDiscountTypeDevExQuantumTab>(this);
    discounts_->InitializePC(Frm->pgcMain);
    discounts_->InitializeCaption(QStringLiteral("Discount Types"));
    discounts_->AssignOrganization(&Working);
    Loading = true;
    countries_.Load();
    FillCombo(Frm->cmbCountry, countries_, WILDCARDSTRINGNONE(), 0);
    Frm->cmbCountry->model()->sort(0);
    Loading = false;
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->AssignDataSource([this](int row, int column) { return PopulateGridRow(row, column); }, [this] { return GetRecordCount(); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { UpdateGridData(row, column, value); });
    SetupReportView();
}

TddOrganizationMod::~TddOrganizationMod()
{
    grid_.reset();
    discounts_.reset();
    prompts_.reset();
    media_.reset();
    periods_.reset();
}

void TddOrganizationMod::SetupReportView()
{
    grid_->ClearFields();
    grid_->AddFieldInteger(QStringLiteral("plID"), QStringLiteral("ID"), 80);
    grid_->AddField(QStringLiteral("plPriceLevel"), QStringLiteral("Price Level"), 120);
    grid_->AddField(QStringLiteral("plDescription"), QStringLiteral("Description"), 120);
    grid_->AddFieldBoolean(QStringLiteral("plEnabled"), QStringLiteral("Enabled"), 80);
    grid_->SetFieldEditable(QStringLiteral("plDescription"), true, true);
    grid_->SetFieldEditable(QStringLiteral("plEnabled"), true, true);
}

int TddOrganizationMod::GetRecordCount() const { return Working.PriceLevels ? Working.PriceLevels->GetCount() : 0; }

QVariant TddOrganizationMod::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= GetRecordCount())
        return {};
    const TOrganizationPriceLevel* level = Working.PriceLevels->GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("plID"))
        return level->PriceLevelID;
    if (name == QLatin1String("plPriceLevel")) {
        TPriceLevel system;
        system.ID = level->PriceLevelID;
        system.Load();
        return system.DB()->IsLoaded() ? system.DisplayString() : QString();
    }
    if (name == QLatin1String("plDescription"))
        return level->PriceLevelDescription;
    if (name == QLatin1String("plEnabled"))
        return level->Enabled;
    return {};
}

void TddOrganizationMod::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= GetRecordCount())
        return;
    TOrganizationPriceLevel* level = Working.PriceLevels->GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("plDescription"))
        level->PriceLevelDescription = value.toString();
    else if (name == QLatin1String("plEnabled"))
        level->Enabled = value.toBool();
    else
        return;
    level->SetChanged();
    Working.PriceLevels->SetChanged();
}

void TddOrganizationMod::CopyLists(TOrganization& to, const TOrganization& from)
{
    CopyList(to.PriceLevels, from.PriceLevels);
    CopyList(to.Options, from.Options);
    CopyList(to.Periods, from.Periods);
    CopyList(to.MediaList, from.MediaList);
    CopyList(to.TillPrompts, from.TillPrompts);
    CopyList(to.StockCategories, from.StockCategories);
    // The copies belong to their own organisation.
    to.ActivateSubjects(true, false);
    const auto adopt = [&to](auto& list) {
        if (!list)
            return;
        list->Organization = &to;
        for (int i = 0; i < list->GetCount(); ++i)
            list->GetItem(i)->Organization = &to;
    };
    adopt(to.PriceLevels);
    adopt(to.Options);
    adopt(to.Periods);
    adopt(to.MediaList);
    adopt(to.TillPrompts);
    adopt(to.StockCategories);
}

void TddOrganizationMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (ShowOrganizations())
        Frm->setMinimumHeight(std::max(Frm->minimumHeight(), 435));
    else {
        Frm->lblCountry->hide();
        Frm->cmbCountry->hide();
    }
}

std::array<QLineEdit*, 6> TddOrganizationMod::DetailEdits() const
{
    return {Frm->edtCompanyName, Frm->edtAddress1, Frm->edtAddress2, Frm->edtAddress3, Frm->edtState, Frm->edtPostCode};
}

void TddOrganizationMod::CopyObjectToGUI()
{
    Loading = true;
    if (Working.LogicalID == 0)
        Working.GenerateLogicalID();
    CompletePriceLevels(Working);
    Frm->edtDescription->setText(Working.Description);
    const std::array<const QString*, 11> details = {&Working.CompanyName, &Working.Address1, &Working.Address2, &Working.Address3,
                                                    &Working.State,       &Working.PostCode, &Working.Phone,    &Working.Fax,
                                                    &Working.Email,       &Working.Internet, &Working.Ref};
    const std::array<QLineEdit*, 11> edits = {Frm->edtCompanyName, Frm->edtAddress1, Frm->edtAddress2, Frm->edtAddress3,
                                              Frm->edtState,       Frm->edtPostCode, Frm->edtPhone,    Frm->edtFax,
                                              Frm->edtEmail,       Frm->edtInternet, Frm->edtRef};
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setText(*details[i]);
    const std::array<const QString*, 6> delivery = {&Working.DeliveryCompanyName, &Working.DeliveryAddress1, &Working.DeliveryAddress2,
                                                    &Working.DeliveryAddress3,    &Working.DeliveryState,    &Working.DeliveryPostCode};
    const std::array<const QString*, 6> invoice = {&Working.InvoiceCompanyName, &Working.InvoiceAddress1, &Working.InvoiceAddress2,
                                                   &Working.InvoiceAddress3,    &Working.InvoiceState,    &Working.InvoicePostCode};
    for (std::size_t i = 0; i < 6; ++i) {
        Frm->edtDelivery[i]->setText(*delivery[i]);
        Frm->edtInvoice[i]->setText(*invoice[i]);
    }
    const int country = Frm->cmbCountry->findData(Working.CountryID);
    Frm->cmbCountry->setCurrentIndex(country >= 0 ? country : 0);
    periods_->InitializeOrganization(&Working);
    media_->InitializeOrganization(&Working);
    prompts_->InitializeOrganization(&Working);
    discounts_->AssignOrganization(&Working);
    discounts_->ExecuteReloadDataFromExternal();
    grid_->RefreshGrid();
    Loading = false;
}

void TddOrganizationMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    const std::array<QString*, 11> details = {&Working.CompanyName, &Working.Address1, &Working.Address2, &Working.Address3,
                                              &Working.State,       &Working.PostCode, &Working.Phone,    &Working.Fax,
                                              &Working.Email,       &Working.Internet, &Working.Ref};
    const std::array<QLineEdit*, 11> edits = {Frm->edtCompanyName, Frm->edtAddress1, Frm->edtAddress2, Frm->edtAddress3,
                                              Frm->edtState,       Frm->edtPostCode, Frm->edtPhone,    Frm->edtFax,
                                              Frm->edtEmail,       Frm->edtInternet, Frm->edtRef};
    for (std::size_t i = 0; i < edits.size(); ++i)
        *details[i] = edits[i]->text();
    const std::array<QString*, 6> delivery = {&Working.DeliveryCompanyName, &Working.DeliveryAddress1, &Working.DeliveryAddress2,
                                              &Working.DeliveryAddress3,    &Working.DeliveryState,    &Working.DeliveryPostCode};
    const std::array<QString*, 6> invoice = {&Working.InvoiceCompanyName, &Working.InvoiceAddress1, &Working.InvoiceAddress2,
                                             &Working.InvoiceAddress3,    &Working.InvoiceState,    &Working.InvoicePostCode};
    for (std::size_t i = 0; i < 6; ++i) {
        *delivery[i] = Frm->edtDelivery[i]->text();
        *invoice[i] = Frm->edtInvoice[i]->text();
    }
    Working.CountryID = ComboID(Frm->cmbCountry);
    periods_->FinalizeOrganization(&Working);
    media_->FinalizeOrganization(&Working);
    prompts_->FinalizeOrganization(&Working);
    Working.Periods->SetChanged();
    Working.MediaList->SetChanged();
    Working.TillPrompts->SetChanged();
}

void TddOrganizationMod::ValidateGUI()
{
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (OrganizationDescriptionExists(Working.ID, description))
            ErrorList << QStringLiteral("Description already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (Working.LogicalID < 1 || Working.LogicalID > 10)
        ErrorList << QStringLiteral("Only 10 organizations can be defined.");
}

void TddOrganizationMod::OnClickDeliveryCopyDetails()
{
    const auto from = DetailEdits();
    for (std::size_t i = 0; i < 6; ++i)
        Frm->edtDelivery[i]->setText(from[i]->text());
}

void TddOrganizationMod::OnClickInvoiceCopyDetails()
{
    const auto from = DetailEdits();
    for (std::size_t i = 0; i < 6; ++i)
        Frm->edtInvoice[i]->setText(from[i]->text());
}

void TddOrganizationMod::ExecuteOptionWizard()
{
    TddOrganizationOptionWizard wizard(this);
    wizard.InitializeOrganization(&Working);
    if (!wizard.DirectBoolean())
        return;
    Working.Options->Clear();
    Working.Options->Assign(wizard.Organization().Options.get());
    Working.Options->SetChanged();
    Working.StockCategories->Assign(wizard.Organization().StockCategories.get());
    Working.StockCategories->SetChanged();
    for (int i = 0; i < Working.Options->GetCount(); ++i)
        Working.Options->GetItem(i)->Organization = &Working;
    for (int i = 0; i < Working.StockCategories->GetCount(); ++i)
        Working.StockCategories->GetItem(i)->Organization = &Working;
}

bool ExecuteModifyOrganization(TOrganization* organisation, void* owner)
{
    if (!organisation)
        return false;
    if (!organisation->IsChanged())
        organisation->Load();
    organisation->ActivateSubjects(true, false);
    TddOrganizationMod director(owner);
    director.InitializeModify(organisation);
    const bool ok = director.DirectBoolean();
    if (ok)
        organisation->DB()->SetDirty();
    return ok;
}

} // namespace bv
