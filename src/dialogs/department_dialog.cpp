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
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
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

// A page holding one check list.
QListWidget* CheckListPage(QTabWidget* pages, QWidget*& page, const char* pageName, const char* name, const QString& caption)
{
    page = new QWidget;
    page->setObjectName(QLatin1String(pageName));
    auto* box = new QVBoxLayout(page);
    auto* list = new QListWidget(page);
    list->setObjectName(QLatin1String(name));
    box->addWidget(list);
    pages->addTab(page, caption);
    return list;
}

// The list's items, one per object, ticked where a link to it is kept.
template <class L>
void FillLinks(QListWidget* list, const TBASEObjectManager& objects, const L* links)
{
    list->clear();
    for (int i = 0; i < objects.GetCount(); ++i) {
        const TBASEObject* o = objects.GetItem(i);
        auto* item = new QListWidgetItem(o->DisplayString(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, o->ID);
        const auto* link = links ? links->ObjectByLinkedID(o->ID) : nullptr;
        item->setCheckState(link && !link->IsRemoved() ? Qt::Checked : Qt::Unchecked);
    }
}

// A ticked item keeps (restores) its link or gets a new one; an unticked one's link is removed.
template <class L>
void ReadLinks(const QListWidget* list, L* links)
{
    if (!links)
        return;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const int id = item->data(Qt::UserRole).toInt();
        auto* link = links->ObjectByLinkedID(id);
        if (item->checkState() == Qt::Checked) {
            if (!link) {
                link = links->Add();
                link->LinkedID = id;
            }
            link->SetUnRemoved();
            link->SetChanged();
        } else if (link) {
            link->SetRemoved();
        }
    }
    links->SetChanged();
}

template <class L, class O>
void OwnLinks(L* links, O* owner)
{
    if (!links)
        return;
    links->Owner = owner;
    for (int i = 0; i < links->GetCount(); ++i)
        links->GetItem(i)->Owner = owner;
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
    cmbKeypad = Combo(setup, QStringLiteral("cmbKeypad"));
    lblDefaultKeypad = new QLabel(QStringLiteral("Default Keypad"), setup);
    setupForm->insertRow(1, lblDefaultKeypad, cmbKeypad);
    pgcDetails->addTab(setup, QStringLiteral("Setup"));
    cmbWeeklyTakingsType = Combo(pnlDialogMain, QStringLiteral("cmbWeeklyTakingsType"));
    lblWeeklyTakingsType = new QLabel(QStringLiteral("Weekly Takings Type"), pnlDialogMain);
    top->addRow(lblWeeklyTakingsType, cmbWeeklyTakingsType);
    cmbBudgetTemplate = Combo(pnlDialogMain, QStringLiteral("cmbBudgetTemplate"));
    lblBudgetTemplate = new QLabel(QStringLiteral("Budget Template"), pnlDialogMain);
    top->addRow(lblBudgetTemplate, cmbBudgetTemplate);

    cklClerkTypes = CheckListPage(pgcDetails, tabClerkTypes, "tabClerkTypes", "cklClerkTypes", QStringLiteral("Clerk Types"));
    cklKeypads = CheckListPage(pgcDetails, tabKeypads, "tabKeypads", "cklKeypads", QStringLiteral("Keypads"));
    cklExpense = CheckListPage(pgcDetails, tabExpenses, "tabExpenses", "cklExpense", QStringLiteral("Expenses"));
    tabFranchiseFees = new QWidget;
    tabFranchiseFees->setObjectName(QStringLiteral("tabFranchiseFees"));
    auto* feeBox = new QVBoxLayout(tabFranchiseFees);
    cxReview = new QTableWidget(0, 5, tabFranchiseFees);
    cxReview->setObjectName(QStringLiteral("cxReview"));
    cxReview->setHorizontalHeaderLabels(
        {QStringLiteral("Enabled"), QStringLiteral("Franchise Fee"), QStringLiteral("Percentage"), QStringLiteral("Is Gross"), QStringLiteral("Tax Rate")});
    cxReview->verticalHeader()->hide();
    feeBox->addWidget(cxReview);
    pgcDetails->addTab(tabFranchiseFees, QStringLiteral("Franchise Fees"));
    cklMemberTypes = CheckListPage(pgcDetails, tabMemberTypes, "tabMemberTypes", "cklMemberTypes", QStringLiteral("Member Types"));
    tabRosters = new QWidget;
    tabRosters->setObjectName(QStringLiteral("tabRosters"));
    auto* rosterForm = new QFormLayout(tabRosters);
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (std::size_t i = 0; i < 7; ++i) {
        cmbRosterType[i] = new TcxComboBox(tabRosters);
        cmbRosterType[i]->setObjectName(QStringLiteral("cmb") + QLatin1String(days[i]) + QStringLiteral("RosterType"));
        rosterForm->addRow(QLatin1String(days[i]), cmbRosterType[i]);
    }
    pgcDetails->addTab(tabRosters, QStringLiteral("Rosters"));
    tabPaymentTerms = new QWidget;
    tabPaymentTerms->setObjectName(QStringLiteral("tabPaymentTerms"));
    auto* termsBox = new QVBoxLayout(tabPaymentTerms);
    mmoLoyaltyDisclaimer = new QPlainTextEdit(tabPaymentTerms);
    mmoLoyaltyDisclaimer->setObjectName(QStringLiteral("mmoLoyaltyDisclaimer"));
    termsBox->addWidget(mmoLoyaltyDisclaimer);
    pgcDetails->addTab(tabPaymentTerms, QStringLiteral("Payment Terms"));
    cklJobCodes = CheckListPage(pgcDetails, tabJobCodes, "tabJobCodes", "cklJobCodes", QStringLiteral("Job Codes"));
    resize(420, 560);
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
    Loading = true;
    allKeypads_.Load();
    budgets_.Load();
    budgets_.GUI()->LoadComboBoxWildcard(Frm->cmbBudgetTemplate, WILDCARDSTRINGNONE());
    takingsTypes_.Load();
    takingsTypes_.GUI()->LoadComboBoxWildcard(Frm->cmbWeeklyTakingsType, WILDCARDSTRINGNONE());
    memberTypes_.Load();
    expenses_.Load();
    fees_.Load();
    Loading = false;
    for (std::size_t i = 0; i < 7; ++i)
        rosters_[i] = std::make_unique<TAutoCombo>(Frm->cmbRosterType[i], TComboType::ctRosterType, WILDCARDSTRINGNULL());
    QObject::connect(Frm->cxReview, &QTableWidget::cellChanged, Frm, [this](int row, int column) { OnFranchiseFeeEdited(row, column); });
}

void TddDepartmentMod::CopyLists(TDepartment& to, const TDepartment& from)
{
    CopyList(to.ClerkTypes, from.ClerkTypes);
    CopyList(to.Keypads, from.Keypads);
    CopyList(to.Expenses, from.Expenses);
    CopyList(to.FranchiseFees, from.FranchiseFees);
    CopyList(to.JobCodes, from.JobCodes);
    CopyList(to.MemberTypes, from.MemberTypes);
    // The copies belong to the object they were copied into, not to the one they came from.
    OwnLinks(to.ClerkTypes.get(), &to);
    OwnLinks(to.Keypads.get(), &to);
    OwnLinks(to.Expenses.get(), &to);
    OwnLinks(to.FranchiseFees.get(), &to);
    OwnLinks(to.JobCodes.get(), &to);
    OwnLinks(to.MemberTypes.get(), &to);
}

void TddDepartmentMod::LoadAvailableClerkTypes()
{
    clerkTypes_.Clear();
    keypads_.Clear();
    jobCodes_.Clear();
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0)
        organisation.Load();
    if (organisation.DB()->IsLoaded()) {
        clerkTypes_.Flt()->Clear();
        clerkTypes_.Flt()->OrganizationID = organisation.ID;
        clerkTypes_.Reload();
        keypads_.Flt()->Clear();
        keypads_.Flt()->OrganizationID = organisation.ID;
        keypads_.Reload();
        jobCodes_.Flt()->Clear();
        jobCodes_.Flt()->OrganizationID = organisation.ID;
        jobCodes_.Reload();
    }
    FillLinks(Frm->cklClerkTypes, clerkTypes_, Working.ClerkTypes.get());
    FillLinks(Frm->cklKeypads, keypads_, Working.Keypads.get());
    FillLinks(Frm->cklJobCodes, jobCodes_, Working.JobCodes.get());
}

void TddDepartmentMod::RefreshFranchiseFees()
{
    const bool was = Loading;
    Loading = true;
    QTableWidget* grid = Frm->cxReview;
    grid->setRowCount(fees_.GetCount());
    for (int row = 0; row < fees_.GetCount(); ++row) {
        const TBASEObject* fee = fees_.GetItem(row);
        const TDepartmentFranchiseFee* link = Working.FranchiseFees ? Working.FranchiseFees->ObjectByLinkedID(fee->ID) : nullptr;
        const bool enabled = link && !link->IsRemoved();
        auto* on = new QTableWidgetItem;
        on->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        on->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
        grid->setItem(row, 0, on);
        auto* name = new QTableWidgetItem(fee->DisplayString());
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        name->setData(Qt::UserRole, fee->ID);
        grid->setItem(row, 1, name);
        grid->setItem(row, 2, new QTableWidgetItem(QString::number(link ? link->FeeRate : 0, 'f', 2)));
        auto* gross = new QTableWidgetItem;
        gross->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        gross->setCheckState(link && link->IsGross ? Qt::Checked : Qt::Unchecked);
        grid->setItem(row, 3, gross);
        grid->setItem(row, 4, new QTableWidgetItem(QString::number(link ? link->TaxRate : 0, 'f', 2)));
    }
    Loading = was;
}

void TddDepartmentMod::OnFranchiseFeeEdited(int row, int column)
{
    if (Loading || row < 0 || row >= fees_.GetCount() || !Working.FranchiseFees)
        return;
    QTableWidget* grid = Frm->cxReview;
    const int fee = fees_.GetItem(row)->ID;
    TDepartmentFranchiseFee* link = Working.FranchiseFees->ObjectByLinkedID(fee);
    if (column == 0) {
        if (grid->item(row, 0)->checkState() == Qt::Checked) {
            if (!link) {
                link = Working.FranchiseFees->Add();
                link->LinkedID = fee;
                link->Owner = &Working;
            }
            link->SetUnRemoved();
        } else if (link) {
            link->SetRemoved();
        }
    } else if (link) {
        // A fee without a link takes no rate.
        if (column == 2)
            link->FeeRate = grid->item(row, 2)->text().toDouble();
        else if (column == 3)
            link->IsGross = grid->item(row, 3)->checkState() == Qt::Checked;
        else if (column == 4)
            link->TaxRate = grid->item(row, 4)->text().toDouble();
    }
    if (link)
        link->SetChanged();
    Working.FranchiseFees->SetChanged();
    if (!link) {
        Loading = true;
        for (int c : {2, 4})
            grid->item(row, c)->setText(QStringLiteral("0.00"));
        grid->item(row, 3)->setCheckState(Qt::Unchecked);
        Loading = false;
    }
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
    const auto showPage = [this](QWidget* page, bool shown) { Frm->pgcDetails->setTabVisible(Frm->pgcDetails->indexOf(page), shown); };
    const bool sites = ShowSites();
    for (QWidget* page : {Frm->tabExpenses, Frm->tabFranchiseFees, Frm->tabRosters, Frm->tabPaymentTerms, Frm->tabJobCodes})
        showPage(page, sites);
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblBudgetTemplate, Frm->cmbBudgetTemplate, Frm->lblWeeklyTakingsType,
                                                      Frm->cmbWeeklyTakingsType})
        w->setVisible(sites);
    if (ShowOrganizations())
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblOrganization, Frm->cmbOrganization, Frm->btnAddOrganization, Frm->lblCountry, Frm->cmbCountry,
                                                      Frm->lblDefaultLocation, Frm->cmbLocation, Frm->lblDefaultKeypad, Frm->cmbKeypad})
        w->hide();
    showPage(Frm->tabClerkTypes, false);
    showPage(Frm->tabKeypads, false);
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
    ReadLinks(Frm->cklClerkTypes, Working.ClerkTypes.get());
    ReadLinks(Frm->cklKeypads, Working.Keypads.get());
    ReadLinks(Frm->cklJobCodes, Working.JobCodes.get());
    LoadAvailableClerkTypes();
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
    allKeypads_.GUI()->LoadComboBoxWildcard(Frm->cmbKeypad, WILDCARDSTRINGNONE());
    Frm->cmbKeypad->setCurrentIndex(std::max(0, Frm->cmbKeypad->findData(Working.DefaultKeypadID)));
    Frm->cmbBudgetTemplate->setCurrentIndex(std::max(0, Frm->cmbBudgetTemplate->findData(Working.BudgetTemplateID)));
    Frm->cmbWeeklyTakingsType->setCurrentIndex(std::max(0, Frm->cmbWeeklyTakingsType->findData(Working.WeeklyTakingsTypeID)));
    Working.ActivateSubjects(true, false);
    LoadAvailableClerkTypes();
    FillLinks(Frm->cklExpense, expenses_, Working.Expenses.get());
    FillLinks(Frm->cklMemberTypes, memberTypes_, Working.MemberTypes.get());
    RefreshFranchiseFees();
    const std::array<int, 7> rosters = {Working.SundayRosterTypeID,   Working.MondayRosterTypeID, Working.TuesdayRosterTypeID,
                                        Working.WednesdayRosterTypeID, Working.ThursdayRosterTypeID, Working.FridayRosterTypeID,
                                        Working.SaturdayRosterTypeID};
    for (std::size_t i = 0; i < 7; ++i) {
        TBASEObject* chosen = rosters_[i]->SelectedObject();
        chosen->ID = rosters[i];
        if (chosen->ID != 0)
            chosen->Load();
        rosters_[i]->UpdateSelectedObject();
    }
    Frm->mmoLoyaltyDisclaimer->setPlainText(Working.LoyaltyDisclaimer);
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
    Working.DefaultKeypadID = ComboID(Frm->cmbKeypad);
    Working.BudgetTemplateID = ComboID(Frm->cmbBudgetTemplate);
    Working.WeeklyTakingsTypeID = ComboID(Frm->cmbWeeklyTakingsType);
    Working.ActivateSubjects(true, false);
    ReadLinks(Frm->cklClerkTypes, Working.ClerkTypes.get());
    ReadLinks(Frm->cklKeypads, Working.Keypads.get());
    ReadLinks(Frm->cklExpense, Working.Expenses.get());
    ReadLinks(Frm->cklJobCodes, Working.JobCodes.get());
    ReadLinks(Frm->cklMemberTypes, Working.MemberTypes.get());
    std::array<int*, 7> rosters = {&Working.SundayRosterTypeID,   &Working.MondayRosterTypeID, &Working.TuesdayRosterTypeID,
                                   &Working.WednesdayRosterTypeID, &Working.ThursdayRosterTypeID, &Working.FridayRosterTypeID,
                                   &Working.SaturdayRosterTypeID};
    for (std::size_t i = 0; i < 7; ++i) {
        const TBASEObject* chosen = rosters_[i]->SelectedObject();
        *rosters[i] = chosen && chosen->DB()->IsLoaded() ? chosen->ID : 0;
    }
    Working.LoyaltyDisclaimer = Frm->mmoLoyaltyDisclaimer->toPlainText();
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
