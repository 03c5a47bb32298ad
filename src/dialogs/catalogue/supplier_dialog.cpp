#include "dialogs/catalogue/supplier_dialog.h"

#include "core/activity_log.h"
#include "dataaccess/report_generator_manager.h"
#include "dialogs/catalogue/catalogue_entries.h"
#include "dialogs/catalogue/catalogue_forms.h"
#include "dialogs/catalogue/supplier_stock.h"
#include "framework/application_manager.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "framework/sql_builder.h"
#include "framework/db_director.h"
#include "objects/stock/supplier_submission.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cmath>

namespace bv {

using namespace catalogue;

namespace {

constexpr int kHighestSupplierID = 20000;

QWidget* FormPage(QTabWidget* pages, const char* name, const QString& caption, QFormLayout*& form)
{
    auto* page = Named(new QWidget, name);
    form = new QFormLayout(page);
    pages->addTab(page, caption);
    return page;
}

} // namespace

TfrmSupplierMod::TfrmSupplierMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmSupplierMod"));
    setWindowTitle(QStringLiteral("Add/Modify Supplier"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QGridLayout;
    main->addLayout(top);
    edtLogicalID = Edit(pnlDialogMain, "edtLogicalID");
    edtCode = Edit(pnlDialogMain, "edtCode");
    edtCode->setMaxLength(16);
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    edtABN = Edit(pnlDialogMain, "edtABN");
    edtABN->setMaxLength(32);
    lblABN = Label(pnlDialogMain, "lblABN", QStringLiteral("ABN"));
    cmbOrganization = Combo(pnlDialogMain, "cmbOrganization");
    cmbDepartment = Combo(pnlDialogMain, "cmbDepartment");
    lblOrganization = Label(pnlDialogMain, "lblOrganization", QStringLiteral("Organization"));
    lblDepartment = Label(pnlDialogMain, "lblDepartment", QStringLiteral("Department"));
    edtGeneralLedger = Edit(pnlDialogMain, "edtGeneralLedger");
    edtLeadTimeDays = Edit(pnlDialogMain, "edtLeadTimeDays");
    edtLastDelivery = Edit(pnlDialogMain, "edtLastDelivery");
    edtLastDelivery->setReadOnly(true);
    chkRetailOrder = Check(pnlDialogMain, "chkRetailOrder", QStringLiteral("Retail Order"));
    chkDisallowCredits = Check(pnlDialogMain, "chkDisallowCredits", QStringLiteral("Disallow Credits"));
    int row = 0;
    const auto add = [&](QWidget* label, QWidget* control, int column) {
        top->addWidget(label, row, column * 2);
        top->addWidget(control, row, column * 2 + 1);
    };
    add(new QLabel(QStringLiteral("ID"), pnlDialogMain), edtLogicalID, 0);
    add(new QLabel(QStringLiteral("Code"), pnlDialogMain), edtCode, 1);
    ++row;
    add(new QLabel(QStringLiteral("Name"), pnlDialogMain), edtDescription, 0);
    add(lblABN, edtABN, 1);
    ++row;
    add(lblOrganization, cmbOrganization, 0);
    add(lblDepartment, cmbDepartment, 1);
    ++row;
    add(new QLabel(QStringLiteral("General Ledger"), pnlDialogMain), edtGeneralLedger, 0);
    add(new QLabel(QStringLiteral("Lead Time (in days)"), pnlDialogMain), edtLeadTimeDays, 1);
    ++row;
    add(new QLabel(QStringLiteral("Last Delivery Received"), pnlDialogMain), edtLastDelivery, 0);
    top->addWidget(chkRetailOrder, row, 2);
    top->addWidget(chkDisallowCredits, row, 3);

    pgcDetails = Named(new QTabWidget(pnlDialogMain), "pgcDetails");
    main->addWidget(pgcDetails, 1);
    static const char* const words[7] = {"Name", "Phone", "Fax", "Mobile", "Pager", "Email", "Web"};
    for (int n = 0; n < 3; ++n) {
        QFormLayout* form = nullptr;
        const QByteArray page = "tabContact" + QByteArray::number(n + 1);
        FormPage(pgcDetails, page.constData(), QStringLiteral("Contact &%1").arg(n + 1), form);
        for (int w = 0; w < 7; ++w) {
            const QByteArray name = "edtContact" + QByteArray::number(n + 1) + words[w];
            auto* edit = Edit(pgcDetails, name.constData());
            edtContact[std::size_t(n)][std::size_t(w)] = edit;
            form->addRow(QLatin1String(words[w]), edit);
        }
    }
    QFormLayout* address = nullptr;
    FormPage(pgcDetails, "tabAddress", QStringLiteral("&Address"), address);
    edtAddressLine1 = Edit(pgcDetails, "edtAddressLine1");
    edtAddressLine2 = Edit(pgcDetails, "edtAddressLine2");
    edtAddressLine3 = Edit(pgcDetails, "edtAddressLine3");
    edtAddressState = Edit(pgcDetails, "edtAddressState");
    edtAddressPostcode = Edit(pgcDetails, "edtAddressPostcode");
    address->addRow(QStringLiteral("Address"), edtAddressLine1);
    address->addRow(QString(), edtAddressLine2);
    address->addRow(QStringLiteral("City"), edtAddressLine3);
    address->addRow(QStringLiteral("State"), edtAddressState);
    address->addRow(QStringLiteral("Zip Code"), edtAddressPostcode);
    memNotes = Named(new QPlainTextEdit, "memNotes");
    pgcDetails->addTab(memNotes, QStringLiteral("&Notes"));
    tabCodes = Named(new QWidget, "tabCodes");
    auto* codes = new QVBoxLayout(tabCodes);
    cxReview = Named(new TcxGrid(tabCodes), "cxReview");
    codes->addWidget(cxReview);
    pgcDetails->addTab(tabCodes, QStringLiteral("Supplier Codes"));

    tabSubmission = Named(new QWidget, "tabSubmission");
    auto* submission = new QVBoxLayout(tabSubmission);
    auto* serviceRow = new QFormLayout;
    cmbServiceType = Combo(tabSubmission, "cmbServiceType");
    serviceRow->addRow(QStringLiteral("Service Type"), cmbServiceType);
    submission->addLayout(serviceRow);
    const auto password = [](QWidget* parent, const char* name) {
        QLineEdit* e = Edit(parent, name);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    pnlSyscoDetails = Named(new QWidget(tabSubmission), "pnlSyscoDetails");
    auto* sysco = new QFormLayout(pnlSyscoDetails);
    edtSyscoUsername = Edit(pnlSyscoDetails, "edtSyscoUsername");
    edtSyscoPassword = password(pnlSyscoDetails, "edtSyscoPassword");
    edtSyscoURL = Edit(pnlSyscoDetails, "edtSyscoURL");
    sysco->addRow(QStringLiteral("Username"), edtSyscoUsername);
    sysco->addRow(QStringLiteral("Password"), edtSyscoPassword);
    sysco->addRow(QStringLiteral("URL"), edtSyscoURL);
    pnlCeposDetails = Named(new QWidget(tabSubmission), "pnlCeposDetails");
    auto* cepos = new QFormLayout(pnlCeposDetails);
    edtCepoUsername = Edit(pnlCeposDetails, "edtCepoUsername");
    edtCepoPassword = password(pnlCeposDetails, "edtCepoPassword");
    edtCepoAddress = Edit(pnlCeposDetails, "edtCepoAddress");
    edtCepoDirectory = Edit(pnlCeposDetails, "edtCepoDirectory");
    cepos->addRow(QStringLiteral("Username"), edtCepoUsername);
    cepos->addRow(QStringLiteral("Password"), edtCepoPassword);
    cepos->addRow(QStringLiteral("IP Address"), edtCepoAddress);
    cepos->addRow(QStringLiteral("Directory"), edtCepoDirectory);
    submission->addWidget(pnlSyscoDetails);
    submission->addWidget(pnlCeposDetails);
    submission->addStretch();
    pgcDetails->addTab(tabSubmission, QStringLiteral("Electronic Submisson"));

    auto* buttons = new QHBoxLayout;
    btnStock = Button(pnlDialogMain, "btnStock", QStringLiteral("Modify Stock Items ..."));
    btnPrintStock = Button(pnlDialogMain, "btnPrintStock", QStringLiteral("Print Stock Items"));
    buttons->addWidget(btnStock);
    buttons->addWidget(btnPrintStock);
    buttons->addStretch();
    main->addLayout(buttons);
    resize(640, 560);
}

TddSupplierMod::TddSupplierMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("SupplierRvw")))
{
    Frm->lblABN->setText(QStringLiteral("Vendor #"));
    if (ApplicationType() == atFennaroCorporate)
        Frm->lblDepartment->setText(QStringLiteral("Site"));
    else if (!ShowOrganizations())
        Frm->chkRetailOrder->hide();
    Frm->cmbServiceType->addItems({QStringLiteral("<None>"), QStringLiteral("Sysco"), QStringLiteral("Cepos")});
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] {
        if (!Loading)
            OnChangeOrganization();
    });
    QObject::connect(Frm->cmbDepartment, &QComboBox::currentIndexChanged, Frm, [this] {
        if (!Loading)
            OnChangeDepartment();
    });
    QObject::connect(Frm->cmbServiceType, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeServiceType(); });
    QObject::connect(Frm->btnStock, &QPushButton::clicked, Frm, [this] { ExecuteModifyStock(); });
    QObject::connect(Frm->btnPrintStock, &QPushButton::clicked, Frm, [this] { ExecutePrintStock(); });
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->AddField(QStringLiteral("fldDepartment"), CONST_DEPARTMENT_STR(), 100);
    grid_->AddField(QStringLiteral("fldCode"), QStringLiteral("Code"), 100);
    grid_->SetFieldEditable(QStringLiteral("fldCode"), true, true);
    grid_->AssignDataSource([this](int row, int column) { return CodeCell(row, column); },
                            [this] { return Working.DepartmentID == 0 ? departments_.GetCount() : 0; });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { SetCode(row, column, value); });
    OnChangeServiceType();
}

TddSupplierMod::~TddSupplierMod() { grid_.reset(); }

void TddSupplierMod::InitializeOrganization(const TOrganization* organisation)
{
    organisation_.Clear();
    organisation_.ID = organisation ? organisation->ID : 0;
    if (organisation_.ID != 0)
        organisation_.Load();
}

void TddSupplierMod::ChangeSystemClerk()
{
    TOrganization clerkOrganisation;
    clerkOrganisation.ID = ClerkOrganizationID(SystemClerk);
    InitializeOrganization(&clerkOrganisation);
}

void TddSupplierMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
}

bool TddSupplierMod::CodesPageShown() const { return Frm->pgcDetails->isTabVisible(Frm->pgcDetails->indexOf(Frm->tabCodes)); }

QVariant TddSupplierMod::CodeCell(int row, int column) const
{
    if (row < 0 || row >= departments_.GetCount())
        return {};
    const TDepartment* department = departments_.GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("fldDepartment"))
        return department->DisplayString();
    if (name == QLatin1String("fldCode")) {
        const TSupplierDepartment* entry = Working.Departments ? Working.Departments->ObjectByDepartment(department->ID) : nullptr;
        return entry && !entry->IsRemoved() ? entry->SupplierCode : QString();
    }
    return {};
}

void TddSupplierMod::SetCode(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= departments_.GetCount() || grid_->FieldNameByIndex(column) != QLatin1String("fldCode"))
        return;
    const int departmentID = departments_.GetItem(row)->ID;
    TmgrSupplierDepartment& codes = Working.GetDepartments();
    TSupplierDepartment* entry = codes.ObjectByDepartment(departmentID);
    if (!entry) {
        entry = codes.Add();
        entry->DepartmentID = departmentID;
    }
    entry->SupplierCode = value.toString();
    entry->SetChanged();
    codes.SetChanged();
}

void TddSupplierMod::OnChangeOrganization()
{
    const bool wasLoading = Loading;
    Loading = true;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    departments_.Flt()->Clear();
    departments_.Flt()->OrganizationID = Working.OrganizationID;
    departments_.Flt()->ClerkTypeID = SystemClerk.DB()->IsLoaded() ? SystemClerk.ClerkType->ID : 0;
    departments_.Reload();
    if (Working.OrganizationID != 0) {
        FillCombo(Frm->cmbDepartment, departments_, WILDCARDSTRINGORGANIZATION(), Working.DepartmentID);
        Frm->cmbDepartment->setEnabled(true);
    } else {
        FillCombo(Frm->cmbDepartment, departments_, WILDCARDSTRINGSYSTEM(), Working.DepartmentID);
        Frm->cmbDepartment->setEnabled(false);
    }
    Loading = wasLoading;
    OnChangeDepartment();
}

void TddSupplierMod::OnChangeDepartment()
{
    Working.DepartmentID = ComboID(Frm->cmbDepartment);
    Frm->pgcDetails->setTabVisible(Frm->pgcDetails->indexOf(Frm->tabCodes), Working.DepartmentID == 0);
    grid_->RefreshGrid();
}

void TddSupplierMod::OnChangeServiceType()
{
    Frm->pnlSyscoDetails->setVisible(Frm->cmbServiceType->currentIndex() == ssSysco);
    Frm->pnlCeposDetails->setVisible(Frm->cmbServiceType->currentIndex() == ssCepos);
}

void TddSupplierMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->cmbOrganization->clear();
    if (organisation_.ID != 0 && organisation_.DB()->IsLoaded()) {
        Frm->cmbOrganization->addItem(organisation_.DisplayString(), organisation_.ID);
        Frm->cmbOrganization->setCurrentIndex(0);
    } else {
        organisations_.Reload();
        FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGSYSTEM(), Working.OrganizationID);
    }
    if (Working.LogicalID <= 0) {
        TDatabaseDirector* director = BoDirector();
        const qint64 unused =
            director ? GetIntegerFieldUnused(*director, QStringLiteral("tblSupplier"), QStringLiteral("LogicalID"), 1, kHighestSupplierID) : 0;
        Working.LogicalID = unused > 0 ? int(unused) : 0;
    }
    Frm->edtLogicalID->setEnabled(Working.LogicalID <= 0);
    Frm->edtLogicalID->setText(QString::number(Working.LogicalID));
    Frm->edtCode->setText(Working.Code);
    Frm->edtDescription->setText(Working.Description);
    Frm->edtABN->setText(Working.ABN);
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    if (organisation >= 0)
        Frm->cmbOrganization->setCurrentIndex(organisation);
    OnChangeOrganization();
    Loading = true;
    const int department = Frm->cmbDepartment->findData(Working.DepartmentID);
    Frm->cmbDepartment->setCurrentIndex(department >= 0 ? department : 0);
    Frm->edtGeneralLedger->setText(Working.GeneralLedger);
    Frm->edtLeadTimeDays->setText(QString::number(Working.LeadTimeDays));
    Frm->edtAddressLine1->setText(Working.AddressLine1);
    Frm->edtAddressLine2->setText(Working.AddressLine2);
    Frm->edtAddressLine3->setText(Working.AddressLine3);
    Frm->edtAddressState->setText(Working.State);
    Frm->edtAddressPostcode->setText(Working.Postcode);
    const std::array<const TSupplier::Contact*, 3> contacts = {&Working.Contact1, &Working.Contact2, &Working.Contact3};
    for (std::size_t n = 0; n < 3; ++n) {
        const TSupplier::Contact& c = *contacts[n];
        const std::array<const QString*, 7> values = {&c.Name, &c.Phone, &c.Fax, &c.Mobile, &c.Pager, &c.Email, &c.Web};
        for (std::size_t w = 0; w < 7; ++w)
            Frm->edtContact[n][w]->setText(*values[w]);
    }
    Frm->chkRetailOrder->setChecked(Working.RetailOrder);
    // A stored value not above 1 (a day) is no delivery.
    const bool delivered = Working.LastDelivery.isValid() && Working.LastDelivery > QDateTime(QDate(1899, 12, 31), QTime(0, 0));
    Frm->edtLastDelivery->setText(delivered ? QLocale().toString(Working.LastDelivery.date(), QLocale::ShortFormat) : QStringLiteral("N/A"));
    Frm->memNotes->setPlainText(Working.Notes);
    const int service = Working.ServiceTypeID == ssSysco || Working.ServiceTypeID == ssCepos ? Working.ServiceTypeID : ssNone;
    Frm->cmbServiceType->setCurrentIndex(service);
    const TSupplierSubmission details = SupplierSubmissionDetails(Working);
    Frm->edtSyscoUsername->setText(service == ssSysco ? details.Username : QString());
    Frm->edtSyscoPassword->setText(service == ssSysco ? details.Password : QString());
    Frm->edtSyscoURL->setText(service == ssSysco ? details.Address : QString());
    Frm->edtCepoUsername->setText(service == ssCepos ? details.Username : QString());
    Frm->edtCepoPassword->setText(service == ssCepos ? details.Password : QString());
    Frm->edtCepoAddress->setText(service == ssCepos ? details.Address : QString());
    Frm->edtCepoDirectory->setText(service == ssCepos ? details.Directory : QString());
    Frm->chkDisallowCredits->setChecked(Working.DisallowCredits);
    stored_ = Working.ID != 0 && !Working.DB()->IsNew();
    Frm->btnStock->setEnabled(stored_);
    Frm->btnPrintStock->setEnabled(stored_);
    Loading = false;
    OnChangeDepartment();
}

void TddSupplierMod::CopyGUIToObject()
{
    Working.LogicalID = Frm->edtLogicalID->text().trimmed().toInt();
    Working.Code = Frm->edtCode->text();
    Working.Description = Frm->edtDescription->text();
    Working.ABN = Frm->edtABN->text();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.DepartmentID = ComboID(Frm->cmbDepartment);
    Working.GeneralLedger = Frm->edtGeneralLedger->text();
    Working.LeadTimeDays = int(std::trunc(Frm->edtLeadTimeDays->text().trimmed().toDouble()));
    Working.AddressLine1 = Frm->edtAddressLine1->text();
    Working.AddressLine2 = Frm->edtAddressLine2->text();
    Working.AddressLine3 = Frm->edtAddressLine3->text();
    Working.State = Frm->edtAddressState->text();
    Working.Postcode = Frm->edtAddressPostcode->text();
    const std::array<TSupplier::Contact*, 3> contacts = {&Working.Contact1, &Working.Contact2, &Working.Contact3};
    for (std::size_t n = 0; n < 3; ++n) {
        TSupplier::Contact& c = *contacts[n];
        const std::array<QString*, 7> values = {&c.Name, &c.Phone, &c.Fax, &c.Mobile, &c.Pager, &c.Email, &c.Web};
        for (std::size_t w = 0; w < 7; ++w)
            *values[w] = Frm->edtContact[n][w]->text();
    }
    Working.RetailOrder = Frm->chkRetailOrder->isChecked();
    Working.Notes = Frm->memNotes->toPlainText();
    const int service = Frm->cmbServiceType->currentIndex();
    TSupplierSubmission details;
    if (service == ssSysco)
        details = {Frm->edtSyscoUsername->text(), Frm->edtSyscoPassword->text(), Frm->edtSyscoURL->text(), {}};
    else if (service == ssCepos)
        details = {Frm->edtCepoUsername->text(), Frm->edtCepoPassword->text(), Frm->edtCepoAddress->text(), Frm->edtCepoDirectory->text()};
    Working.ServiceTypeID = service == ssSysco || service == ssCepos ? service : ssNone;
    Working.ServiceTypeDetails.clear();
    if (!SetSupplierSubmissionDetails(Working, details))
        LogActivity(QStringLiteral("Supplier ") + Working.Description
                        + QStringLiteral(": the submission password is not stored: the database key does not open"),
                    {.Show = true});
    Working.DisallowCredits = Frm->chkDisallowCredits->isChecked();
}

void TddSupplierMod::ValidateGUI()
{
    const int logicalID = Frm->edtLogicalID->text().trimmed().toInt();
    if (logicalID <= 0 || logicalID > kHighestSupplierID)
        ErrorList << QStringLiteral("Logical ID must be a number between 1 and ") + QString::number(kHighestSupplierID) + QStringLiteral(".");
    else if (SupplierLogicalIDExists(Working.ID, logicalID))
        ErrorList << QStringLiteral("Logical ID already exists. ");
    const QString description = Frm->edtDescription->text().trimmed();
    if (description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else {
        if (SupplierNameExists(Working.ID, description, ComboID(Frm->cmbOrganization)))
            ErrorList << QStringLiteral("Supplier Name already exists. ");
        if (description.size() > 64)
            ErrorList << QStringLiteral("Description must not be longer than 64 characters.");
    }
    if (Frm->cmbOrganization->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select an Organization.");
    const int service = Frm->cmbServiceType->currentIndex();
    if (service == ssSysco && Frm->edtSyscoURL->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("URL cannot be blank");
    if (service == ssCepos && Frm->edtCepoAddress->text().trimmed().isEmpty())
        ErrorList << QStringLiteral("IP Address cannot be blank");
    if (service != ssNone && !(service == ssSysco ? Frm->edtSyscoPassword : Frm->edtCepoPassword)->text().isEmpty()) {
        TSupplier probe;
        probe.ServiceTypeID = service;
        if (!SetSupplierSubmissionDetails(probe, {{}, QStringLiteral("x"), {}, {}}))
            ErrorList << QStringLiteral("The password cannot be stored: the database key does not open.");
    }
}

bool TddSupplierMod::ExecuteModifyStock()
{
    if (!stored_)
        return false;
    TddSupplierStockMod director(this, true);
    director.InitializeData(&Working);
    if (!director.DirectBoolean())
        return false;
    return director.FinalizeData();
}

void TddSupplierMod::ExecutePrintStock()
{
    if (!stored_)
        return;
    TReportGeneratorManager* reports = ReportGeneratorManager();
    if (!reports) {
        LogActivity(QStringLiteral("No handler for Print_Supplier_Stock"));
        return;
    }
    reports->Print_Supplier_Stock(0, Working.ID);
}

bool ExecuteModifySupplier(TSupplier* supplier, void* owner, const TClerk* clerk)
{
    return catalogue::RunModify<TddSupplierMod>(supplier, owner, clerk);
}

bool ExecuteAddSupplier(TmgrSupplier* list, void* owner, const TClerk* clerk) { return catalogue::RunAdd<TddSupplierMod>(list, owner, clerk); }

} // namespace bv
