#include "dialogs/organisation/option_wizard.h"

#include "dialogs/dialog_pattern.h"
#include "dialogs/organisation/organisation_dialog.h"
#include "dialogs/organisation/system_products.h"
#include "objects/venue/loyalty_password.h"
#include "framework/application_manager.h"
#include "framework/bo_object_gui.h"
#include "framework/common_convert.h"
#include "framework/message_manager.h"
#include "framework/language.h"
#include "objects/venue/till_update.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace bv {

namespace {

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QGroupBox* Group(QWidget* page, const QString& caption, std::initializer_list<QWidget*> controls)
{
    auto* g = new QGroupBox(caption, page);
    auto* column = new QVBoxLayout(g);
    for (QWidget* c : controls) {
        c->setParent(g);
        column->addWidget(c);
    }
    page->layout()->addWidget(g);
    return g;
}

QWidget* Page(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    new QVBoxLayout(page);
    return page;
}

const TOrganizationOption* Stored(const TmgrOrganizationOption& options, int number)
{
    const TOrganizationOption* o = options.ObjectByOptionTypeID(number);
    return o && !o->IsRemoved() ? o : nullptr;
}

double Number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

TfrmOrganizationOptionWizard::TfrmOrganizationOptionWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrganizationOptionWizard"));
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    lstRoute = Named(new QListWidget(this), "lstRoute");
    lstRoute->addItems({QStringLiteral("Welcome"), QStringLiteral("General"), QStringLiteral("Terminals"), QStringLiteral("Interface"),
                        QStringLiteral("Events"), QStringLiteral("Stock"), QStringLiteral("System PLU's"), QStringLiteral("Printing"),
                        QStringLiteral("Loyalty")});
    lstRoute->setMaximumWidth(130);
    body->addWidget(lstRoute);
    JvWizard1 = new QStackedWidget(this);
    body->addWidget(JvWizard1, 1);

    pgeWelcome = Page("pgeWelcome");
    lblWelcome = new QLabel(pgeWelcome);
    lblWelcome->setWordWrap(true);
    pgeWelcome->layout()->addWidget(lblWelcome);

    pgeGeneralOptions = Page("pgeGeneralOptions");
    chkAutoInsert = Named(new QCheckBox(QStringLiteral("Auto Insert")), "chkAutoInsert");
    cmbAutoSort = Named(new QComboBox, "cmbAutoSort");
    cmbAutoSort->addItems({QStringLiteral("Exclude master terminal"), QStringLiteral("None"), QStringLiteral("On")});
    Group(pgeGeneralOptions, QStringLiteral("Group Properties"), {chkAutoInsert, new QLabel(QStringLiteral("Auto Sort")), cmbAutoSort});
    chkZeroPriceMode = Named(new QCheckBox(QStringLiteral("Zero price clerk meals")), "chkZeroPriceMode");
    grpEmployeeMeals = Group(pgeGeneralOptions, QStringLiteral("Employee Meals"), {chkZeroPriceMode});
    chkShowMeals = Named(new QCheckBox(QStringLiteral("Show meals in reports")), "chkShowMeals");
    chkShowSpoilage = Named(new QCheckBox(QStringLiteral("Show spoilage in reports")), "chkShowSpoilage");
    chkConsolidatedClerkReportShowRedeemed =
        Named(new QCheckBox(QStringLiteral("Show redeemed in consolidated clerk")), "chkConsolidatedClerkReportShowRedeemed");
    chkHideEventsDates = Named(new QCheckBox(QStringLiteral("Hide Event Dates")), "chkHideEventsDates");
    chkGroupTotals = Named(new QCheckBox(QStringLiteral("Show group totals in consolidated clerk")), "chkGroupTotals");
    chkHideShading = Named(new QCheckBox(QStringLiteral("Hide Shading")), "chkHideShading");
    chkCovers = Named(new QCheckBox(QStringLiteral("Show covers in consolidated clerk")), "chkCovers");
    Group(pgeGeneralOptions, QStringLiteral("Reports"),
          {chkShowMeals, chkShowSpoilage, chkConsolidatedClerkReportShowRedeemed, chkHideEventsDates, chkGroupTotals, chkHideShading, chkCovers});
    edtWarningDays = Named(new QLineEdit, "edtWarningDays");
    edtErrorDays = Named(new QLineEdit, "edtErrorDays");
    grpSiteFlashing = Group(pgeGeneralOptions, QStringLiteral("Sales Warning"),
                            {new QLabel(QStringLiteral("Warning Days")), edtWarningDays, new QLabel(QStringLiteral("Error Days")), edtErrorDays});
    grpSiteFlashing->setObjectName(QStringLiteral("grpSiteFlashing"));
    chkStockTakeSnapshot = Named(new QCheckBox(QStringLiteral("Snapshot on creation")), "chkStockTakeSnapshot");
    chkAutoCommitStockTake = Named(new QCheckBox(QStringLiteral("Auto commit from terminal")), "chkAutoCommitStockTake");
    Group(pgeGeneralOptions, QStringLiteral("Stock Takes"), {chkStockTakeSnapshot, chkAutoCommitStockTake});
    edtDefaultTagExpiry = Named(new QLineEdit, "edtDefaultTagExpiry");
    Group(pgeGeneralOptions, QStringLiteral("Default Tag Expiry (days)"), {edtDefaultTagExpiry});
    edtMinClerkClockBreak = Named(new QLineEdit, "edtMinClerkClockBreak");
    Group(pgeGeneralOptions, QStringLiteral("Minimum Clerk Break Minutes"), {edtMinClerkClockBreak});
    chkAllowDuplicates = Named(new QCheckBox(QStringLiteral("Allow duplicate drop #'s")), "chkAllowDuplicates");
    grpCashroom = Group(pgeGeneralOptions, QStringLiteral("Cash Up"), {chkAllowDuplicates});
    grpCashroom->setObjectName(QStringLiteral("grpCashroom"));
    static_cast<QVBoxLayout*>(pgeGeneralOptions->layout())->addStretch(1);

    pgeTillOptions = Page("pgeTillOptions");
    auto* pair = new QWidget(pgeTillOptions);
    auto* grid = new QHBoxLayout(pair);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(pair);
    new QVBoxLayout(left);
    auto* right = new QWidget(pair);
    new QVBoxLayout(right);
    grid->addWidget(left);
    grid->addWidget(right);
    pgeTillOptions->layout()->addWidget(pair);
    rdoDDMMYY = Named(new QRadioButton(QStringLiteral("DDMMYY")), "rdoDDMMYY");
    rdoMMDDYY = Named(new QRadioButton(QStringLiteral("MMDDYY")), "rdoMMDDYY");
    rdoMMDDYY->setChecked(true);
    Group(left, QStringLiteral("Date Format"), {rdoDDMMYY, rdoMMDDYY});
    edtMaxTableNumber = Named(new QLineEdit, "edtMaxTableNumber");
    Group(left, QStringLiteral("Max Table #"), {edtMaxTableNumber});
    edtDollarAmount = Named(new QLineEdit, "edtDollarAmount");
    rdoDollars = Named(new QRadioButton(QStringLiteral("Dollars")), "rdoDollars");
    rdoCents = Named(new QRadioButton(QStringLiteral("Cents")), "rdoCents");
    rdoDollars->setChecked(true);
    Group(left, QStringLiteral("Dollar Entry"),
          {new QLabel(QStringLiteral("Maximum dollar amount")), edtDollarAmount, new QLabel(QStringLiteral("*must be multiples of 100")), rdoDollars, rdoCents});
    rdo12Hour = Named(new QRadioButton(QStringLiteral("12 Hour")), "rdo12Hour");
    rdo24Hour = Named(new QRadioButton(QStringLiteral("24 Hour")), "rdo24Hour");
    rdo12Hour->setChecked(true);
    Group(right, QStringLiteral("Time Format"), {rdo12Hour, rdo24Hour});
    edtRoundingAmount = Named(new QLineEdit, "edtRoundingAmount");
    rdoDown = Named(new QRadioButton(QStringLiteral("Down")), "rdoDown");
    rdoNone = Named(new QRadioButton(QStringLiteral("None")), "rdoNone");
    rdoUpDown = Named(new QRadioButton(QStringLiteral("Up/Down")), "rdoUpDown");
    rdoDown->setChecked(true);
    Group(right, QStringLiteral("Rounding"), {new QLabel(QStringLiteral("Rounding Amount")), edtRoundingAmount, rdoDown, rdoNone, rdoUpDown});
    chkEuroFont = Named(new QCheckBox(QStringLiteral("Euro font")), "chkEuroFont");
    chkLocationLogon = Named(new QCheckBox(QStringLiteral("Location logon")), "chkLocationLogon");
    chkSplitPayment = Named(new QCheckBox(QStringLiteral("Open drawer on split payment")), "chkSplitPayment");
    chkPriceLevelRecording = Named(new QCheckBox(QStringLiteral("Price level recording")), "chkPriceLevelRecording");
    chkTableIndexing = Named(new QCheckBox(QStringLiteral("Table indexing")), "chkTableIndexing");
    chkCashupReset = Named(new QCheckBox(QStringLiteral("Terminal report reset creates cashup entry")), "chkCashupReset");
    chkAutoLogOn = Named(new QCheckBox(QStringLiteral("Clerk \"Log On/Off\" auto creates  \"Clock On/Off\"")), "chkAutoLogOn");
    Group(pgeTillOptions, QStringLiteral("Other"),
          {chkEuroFont, chkLocationLogon, chkSplitPayment, chkPriceLevelRecording, chkTableIndexing, chkCashupReset, chkAutoLogOn});
    static_cast<QVBoxLayout*>(pgeTillOptions->layout())->addStretch(1);

    pgeInterfaceOptions = Page("pgeInterfaceOptions");
    edtDieboldLocation = Named(new QLineEdit, "edtDieboldLocation");
    rdbAppendZero = Named(new QRadioButton(QStringLiteral("Append Zero")), "rdbAppendZero");
    rdbAppendLCC1 = Named(new QRadioButton(QStringLiteral("Append LCC in 1 digit")), "rdbAppendLCC1");
    rdbAppendLCC2 = Named(new QRadioButton(QStringLiteral("Append LCC in 2 digits")), "rdbAppendLCC2");
    rdbAppendZero->setChecked(true);
    Group(pgeInterfaceOptions, QStringLiteral("Diebold Location"), {edtDieboldLocation, rdbAppendZero, rdbAppendLCC1, rdbAppendLCC2});
    static_cast<QVBoxLayout*>(pgeInterfaceOptions->layout())->addStretch(1);

    pgeEventsOptions = Page("pgeEventsOptions");
    cmbSWSPageSize = Named(new QComboBox, "cmbSWSPageSize");
    chkShowDecimalPlaces = Named(new QCheckBox(QStringLiteral("Show Decimal Places")), "chkShowDecimalPlaces");
    chkShowTotalAvailable = Named(new QCheckBox(QStringLiteral("Show column 'Total Available'")), "chkShowTotalAvailable");
    Group(pgeEventsOptions, QStringLiteral("Stand Worksheet"),
          {new QLabel(QStringLiteral("Default Page Size")), cmbSWSPageSize, chkShowDecimalPlaces, chkShowTotalAvailable});
    chkAllowMovementToCloseEvents = Named(new QCheckBox(QStringLiteral("Allow to closed events")), "chkAllowMovementToCloseEvents");
    Group(pgeEventsOptions, QStringLiteral("Movements"), {chkAllowMovementToCloseEvents});
    static_cast<QVBoxLayout*>(pgeEventsOptions->layout())->addStretch(1);

    pgeStockOptions = Page("pgeStockOptions");
    chkRecipeChargeablOnly = Named(new QCheckBox(QStringLiteral("Recipe chargeable only")), "chkRecipeChargeablOnly");
    grpStockEntry = Group(pgeStockOptions, QStringLiteral("Stock Entry"), {chkRecipeChargeablOnly});
    chkGLCodeMandatory = Named(new QCheckBox(QStringLiteral("Mandatory")), "chkGLCodeMandatory");
    grpGLCode = Group(pgeStockOptions, QStringLiteral("GL Code"), {chkGLCodeMandatory});
    edtSupplierTax = Named(new QLineEdit, "edtSupplierTax");
    grpSuppliers = Group(pgeStockOptions, QStringLiteral("Suppliers"), {new QLabel(QStringLiteral("Tax %")), edtSupplierTax});
    edtDrinkingAge = Named(new QLineEdit, "edtDrinkingAge");
    edtStateDescription = Named(new QLineEdit, "edtStateDescription");
    edtOtherDescription = Named(new QLineEdit, "edtOtherDescription");
    cmbDrinkingCategory = Named(new QComboBox, "cmbDrinkingCategory");
    Group(pgeStockOptions, QStringLiteral("Drivers License Setup"),
          {new QLabel(QStringLiteral("Minimum Drinking Age")), edtDrinkingAge, new QLabel(QStringLiteral("State Description")), edtStateDescription,
           new QLabel(QStringLiteral("Other Description")), edtOtherDescription, new QLabel(QStringLiteral("Category")), cmbDrinkingCategory});
    edtServiceCharge = Named(new QLineEdit, "edtServiceCharge");
    cmbSCCategory = Named(new QComboBox, "cmbSCCategory");
    chkEnterAsPercentage = Named(new QCheckBox(QStringLiteral("Enter As Percentage")), "chkEnterAsPercentage");
    edtServiceChargePercentage = Named(new QLineEdit, "edtServiceChargePercentage");
    edtServiceChargePercentage->hide();
    cmbSCPrice = Named(new QComboBox, "cmbSCPrice");
    cmbSCPrice->setEditable(true);
    cmbSCPrice->addItem(QStringLiteral("Open"));
    cmbSCPrice->setCurrentIndex(-1);
    edtRounding = Named(new QLineEdit, "edtRounding");
    rdbSCNone = Named(new QRadioButton(QStringLiteral("None")), "rdbSCNone");
    rdbSCDown = Named(new QRadioButton(QStringLiteral("Down")), "rdbSCDown");
    rdbSCUpDown = Named(new QRadioButton(QStringLiteral("Up/Down")), "rdbSCUpDown");
    rdbSCNone->setChecked(true);
    auto* rounding = new QGroupBox(QStringLiteral("Rounding"));
    rounding->setObjectName(QStringLiteral("grpRounding"));
    auto* roundingColumn = new QVBoxLayout(rounding);
    for (QWidget* w : std::initializer_list<QWidget*>{edtRounding, rdbSCNone, rdbSCDown, rdbSCUpDown})
        roundingColumn->addWidget(w);
    grpRounding = rounding;
    grpRounding->setEnabled(false);
    Group(pgeStockOptions, QStringLiteral("Service Charge"),
          {edtServiceCharge, new QLabel(QStringLiteral("Category")), cmbSCCategory, chkEnterAsPercentage, edtServiceChargePercentage, cmbSCPrice,
           grpRounding});
    static_cast<QVBoxLayout*>(pgeStockOptions->layout())->addStretch(1);

    pgeSystemPLUs = Page("pgeSystemPLUs");
    cxSystemPLUs = Named(new TcxGrid(pgeSystemPLUs), "cxSystemPLUs");
    pgeSystemPLUs->layout()->addWidget(cxSystemPLUs);

    pgePrintingOptions = Page("pgePrintingOptions");
    edtEndingCountVariance = Named(new QLineEdit, "edtEndingCountVariance");
    grpEndCountVariance = Group(pgePrintingOptions, QStringLiteral("End Count Variance"), {edtEndingCountVariance});
    edtCashCountVariance = Named(new QLineEdit, "edtCashCountVariance");
    Group(pgePrintingOptions, QStringLiteral("Cash Count Variance"), {edtCashCountVariance});
    chkTagSummaryReceipt = Named(new QCheckBox(QStringLiteral("Enabled")), "chkTagSummaryReceipt");
    Group(pgePrintingOptions, QStringLiteral("Tag Summary Receipt"), {chkTagSummaryReceipt});
    mmoTrailer = Named(new QPlainTextEdit, "mmoTrailer");
    Group(pgePrintingOptions, QStringLiteral("Terminal Report"), {mmoTrailer});
    static_cast<QVBoxLayout*>(pgePrintingOptions->layout())->addStretch(1);

    pgeLoyalty = Page("pgeLoyalty");
    rdoLocal = Named(new QRadioButton(QStringLiteral("Local")), "rdoLocal");
    rdoCentral = Named(new QRadioButton(QStringLiteral("Lumarex")), "rdoCentral");
    rdoLocal->setChecked(true);
    cmbSubmitLoyaltySales = Named(new QComboBox, "cmbSubmitLoyaltySales");
    cmbSubmitLoyaltySales->addItems({QStringLiteral("Batch Sales"), QStringLiteral("DLL"), QStringLiteral("Web Service")});
    cmbLoyaltyWorkstation = Named(new QComboBox, "cmbLoyaltyWorkstation");
    edtLCSApplicationID = Named(new QLineEdit, "edtLCSApplicationID");
    edtLCSPassword = Named(new QLineEdit, "edtLCSPassword");
    edtLCSPassword->setEchoMode(QLineEdit::Password);
    edtLCSURL = Named(new QLineEdit, "edtLCSURL");
    chkAcceptCCRequests = Named(new QCheckBox(QStringLiteral("Accept Lumarex credit card requests")), "chkAcceptCCRequests");
    Group(pgeLoyalty, QStringLiteral("Loyalty"),
          {rdoLocal, rdoCentral, new QLabel(QStringLiteral("Master Workstation")), cmbLoyaltyWorkstation, new QLabel(QStringLiteral("Application ID")),
           edtLCSApplicationID, new QLabel(QStringLiteral("Password")), edtLCSPassword, new QLabel(QStringLiteral("URL")), edtLCSURL,
           new QLabel(QStringLiteral("Submit Loyalty Sales")), cmbSubmitLoyaltySales, chkAcceptCCRequests});
    edtRedemption = Named(new QLineEdit, "edtRedemption");
    lblCalculation = Named(new QLabel(QStringLiteral("(1000/0)")), "lblCalculation");
    Group(pgeLoyalty, QStringLiteral("Local Redemption Rate"), {new QLabel(QStringLiteral("$1 = ")), edtRedemption, lblCalculation});
    static_cast<QVBoxLayout*>(pgeLoyalty->layout())->addStretch(1);

    for (QWidget* page : {pgeWelcome, pgeGeneralOptions, pgeTillOptions, pgeInterfaceOptions, pgeEventsOptions, pgeStockOptions, pgeSystemPLUs,
                          pgePrintingOptions, pgeLoyalty})
        JvWizard1->addWidget(page);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = Named(new QPushButton(caption, this), name);
        buttons->addWidget(b);
        return b;
    };
    btnBack = button("btnBack", QStringLiteral("< &Back"));
    btnNext = button("btnNext", QStringLiteral("&Next >"));
    btnFinish = button("btnFinish", QStringLiteral("&Finish"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));
    main->addLayout(buttons);
    resize(640, 520);
}

TddOrganizationOptionWizard::TddOrganizationOptionWizard(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeForm(Frm);
    organisation_.ActivateSubjects(true, false);
    entered_.assign(pCount, false);
    QString welcome = QStringLiteral(
        "Welcome to the Organization Option Wizard.  This wizard is used to define options that effect the way the system functions.  "
        "Use the progress tree to the left to jump to a specific section and click finish at any time to confirm changes.");
    if (ShowOrganizations()) {
        Frm->setWindowTitle(CONST_ORGANIZATION_STR() + QStringLiteral(" Option Wizard"));
        welcome.replace(QStringLiteral("Organization"), CONST_ORGANIZATION_STR());
    } else {
        Frm->setWindowTitle(QStringLiteral("Site Details Option Wizard"));
        welcome.replace(QStringLiteral("Organization Option Wizard"), QStringLiteral("Site Details Option Wizard"));
        Frm->chkShowMeals->hide();
        Frm->grpSiteFlashing->hide();
        Frm->grpEmployeeMeals->hide();
        Frm->grpStockEntry->hide();
    }
    Frm->lblWelcome->setText(welcome);
    const auto tr = [](const char* word) { return GetLanguageStringDLL(QLatin1String(word)); };
    Frm->cmbSWSPageSize->addItems({tr("A4") + QLatin1Char(' ') + tr("(Small)"), tr("Legal") + QLatin1Char(' ') + tr("(Large)")});
    if (ApplicationType() == 0)
        Frm->grpSiteFlashing->hide();
    if (ShowEvents()) {
        static_cast<QGroupBox*>(Frm->grpCashroom)->setTitle(QStringLiteral("Cashroom"));
    } else {
        // Neither page can be reached, so their options are never written.
        for (int page : {int(pInterface), int(pEvents)})
            Frm->lstRoute->item(page)->setHidden(true);
        Frm->pgeInterfaceOptions->setEnabled(false);
        Frm->pgeEventsOptions->setEnabled(false);
        Frm->grpEndCountVariance->hide();
        Frm->chkHideEventsDates->hide();
    }
    Frm->grpGLCode->setVisible(!AppMgr || AppMgr->ShowGLCodes());
    Frm->grpSuppliers->setVisible(!AppMgr || AppMgr->ShowSuppliers());
    Bind();

    const auto flag = [this](bool& which) {
        return [this, &which] {
            if (!filling_)
                which = true;
        };
    };
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{Frm->rdoDDMMYY, Frm->rdoMMDDYY, Frm->rdoDollars, Frm->rdoCents, Frm->chkEuroFont,
                                                                      Frm->chkLocationLogon, Frm->chkSplitPayment, Frm->chkTableIndexing,
                                                                      Frm->rdo12Hour, Frm->rdo24Hour, Frm->chkAutoInsert})
        QObject::connect(b, &QAbstractButton::clicked, Frm, flag(SystemUpdate));
    QObject::connect(Frm->edtMaxTableNumber, &QLineEdit::textEdited, Frm, flag(SystemUpdate));
    QObject::connect(Frm->edtDollarAmount, &QLineEdit::textEdited, Frm, flag(SystemUpdate));
    QObject::connect(Frm->cmbAutoSort, &QComboBox::activated, Frm, flag(SystemUpdate));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{Frm->rdoDown, Frm->rdoUpDown, Frm->rdoNone})
        QObject::connect(b, &QAbstractButton::clicked, Frm, flag(TerminalUpdate));
    QObject::connect(Frm->edtRoundingAmount, &QLineEdit::textEdited, Frm, flag(TerminalUpdate));
    QObject::connect(Frm->chkPriceLevelRecording, &QAbstractButton::clicked, Frm, flag(LocationUpdate));
    QObject::connect(Frm->edtRedemption, &QLineEdit::editingFinished, Frm, [this] { OnChangeRedemption(); });
    QObject::connect(Frm->rdoLocal, &QAbstractButton::clicked, Frm, [this] { UpdateLoyaltyEnabled(); });
    QObject::connect(Frm->rdoCentral, &QAbstractButton::clicked, Frm, [this] { UpdateLoyaltyEnabled(); });
    QObject::connect(Frm->chkEnterAsPercentage, &QCheckBox::toggled, Frm, [this] { OnClickUsePercentage(); });
    products_.Flt()->SystemPLU = bfFilterYes;
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxSystemPLUs, true);
    grid_->SetOptionFooter(false);
    grid_->AssignDataSource([this](int row, int column) { return PopulateGridRow(row, column); }, [this] { return GetRecordCount(); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { UpdateGridData(row, column, value); });

    QObject::connect(Frm->lstRoute, &QListWidget::itemClicked, Frm, [this](QListWidgetItem* item) { ShowPage(Frm->lstRoute->row(item)); });
    // Back and Next step over the pages this edition hides.
    const auto step = [this](int by) {
        int page = CurrentPage() + by;
        while (page > pWelcome && page < pLoyalty && Frm->lstRoute->item(page)->isHidden())
            page += by;
        ShowPage(std::clamp(page, int(pWelcome), int(pLoyalty)));
    };
    QObject::connect(Frm->btnNext, &QPushButton::clicked, Frm, [step] { step(1); });
    QObject::connect(Frm->btnBack, &QPushButton::clicked, Frm, [step] { step(-1); });
    QObject::connect(Frm->btnFinish, &QPushButton::clicked, Frm, [this] { FormFinishClick(); });
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, &QDialog::reject);
    ShowPage(pWelcome);
}

TddOrganizationOptionWizard::~TddOrganizationOptionWizard()
{
    grid_.reset();
    DestroyForm(Frm);
}

void TddOrganizationOptionWizard::InitializeOrganization(const TOrganization* organisation)
{
    if (!organisation)
        return;
    organisation_.Assign(organisation);
    organisation_.ActivateSubjects(true, false);
    organisation_.Options->Assign(organisation->Options.get());
    organisation_.StockCategories->Assign(organisation->StockCategories.get());
    organisation_.PriceLevels->Assign(organisation->PriceLevels.get());
    organisation_.Options->Organization = &organisation_;
    organisation_.StockCategories->Organization = &organisation_;
    for (int i = 0; i < organisation_.Options->GetCount(); ++i)
        organisation_.Options->GetItem(i)->Organization = &organisation_;
    for (int i = 0; i < organisation_.StockCategories->GetCount(); ++i)
        organisation_.StockCategories->GetItem(i)->Organization = &organisation_;
    CompletePriceLevels(organisation_);
    SetupReportView();
}

int TddOrganizationOptionWizard::CurrentPage() const { return Frm->JvWizard1->currentIndex(); }

void TddOrganizationOptionWizard::ShowPage(int page)
{
    if (page < 0 || page >= pCount || Frm->lstRoute->item(page)->isHidden())
        return;
    const int leaving = CurrentPage();
    if (leaving != page && leaving >= 0 && entered_[std::size_t(leaving)])
        SavePage(leaving);
    Frm->JvWizard1->setCurrentIndex(page);
    Frm->lstRoute->setCurrentRow(page);
    Frm->btnBack->setEnabled(page > pWelcome);
    Frm->btnNext->setVisible(page != pLoyalty);
    LoadPage(page);
}

void TddOrganizationOptionWizard::LoadPage(int page)
{
    entered_[std::size_t(page)] = true;
    filling_ = true;
    for (const Binding& b : bindings_)
        if (b.Page == page && b.Load)
            b.Load(*organisation_.Options);
    if (page == pStock)
        LoadStockPage();
    filling_ = false;
    if (page == pSystemPLUs) {
        LoadProducts();
        grid_->RefreshGrid();
    }
}

void TddOrganizationOptionWizard::SavePage(int page)
{
    for (const Binding& b : bindings_)
        if (b.Page == page && b.Save)
            b.Save(*organisation_.Options);
    if (page == pStock)
        SaveStockPage();
}

// ---- System products

void TddOrganizationOptionWizard::LoadProducts()
{
    if (productsLoaded_)
        return;
    productsLoaded_ = true;
    products_.Load();
    categories_.Flt()->OrganizationID = organisation_.ID;
    categories_.Load();
    QStringList names;
    for (int i = 0; i < categories_.GetCount(); ++i)
        names << categories_.GetItem(i)->DisplayString();
    names.sort(Qt::CaseInsensitive);
    grid_->SetFieldComboItems(QStringLiteral("stockCategory"), QStringList{QStringLiteral(" <All>"), WILDCARDSTRINGNONE()} + names);
    for (QComboBox* combo : {Frm->cmbSCCategory, Frm->cmbDrinkingCategory})
        FillCombo(combo, categories_, WILDCARDSTRINGNONE(), 0);
}

TStock* TddOrganizationOptionWizard::Product(int plu) const
{
    return products_.Find([plu](const TStock& s) { return s.PLU == plu; });
}

TOrganizationStockCategory* TddOrganizationOptionWizard::RowOf(const TStock& product)
{
    TOrganizationStockCategory* row = organisation_.StockCategories->ObjectByStockID(product.ID);
    if (row)
        return row;
    row = organisation_.StockCategories->Add();
    row->Organization = &organisation_;
    row->StockID = product.ID;
    row->Description = product.Description;
    row->ShortDescription = product.ShortDescription;
    row->SetChanged();
    organisation_.StockCategories->SetChanged();
    return row;
}

void TddOrganizationOptionWizard::SetupReportView()
{
    grid_->ClearFields();
    grid_->AddFieldInteger(QStringLiteral("stockPLU"), QStringLiteral("PLU"), 80);
    grid_->AddField(QStringLiteral("stockDescription"), QStringLiteral("Stock"), 120);
    grid_->SetFieldEditable(QStringLiteral("stockDescription"), true, true);
    grid_->AddFieldCombo(QStringLiteral("stockCategory"), QStringLiteral("Category"), 120, {}, {}, false);
    grid_->SetFieldEditable(QStringLiteral("stockCategory"), true, true);
    const bool loaded = organisation_.DB()->IsLoaded();
    for (int level = 1; level <= 50; ++level) {
        const TOrganizationPriceLevel* own = organisation_.PriceLevels->ObjectByPriceLevelID(level);
        if (loaded && own && !own->IsRemoved() && !own->Enabled)
            continue; // a disabled level has no column
        const QString caption = loaded && own ? own->DisplayString() : QStringLiteral("Price Level %1").arg(level);
        const QString name = QStringLiteral("stockPrice%1").arg(level);
        grid_->AddField(name, caption, 60);
        grid_->SetFieldEditable(name, true, true);
    }
}

QVariant TddOrganizationOptionWizard::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= products_.GetCount())
        return {};
    TStock* product = products_.GetItem(row);
    TOrganizationStockCategory* own = RowOf(*product);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("stockPLU"))
        return product->PLU;
    if (name == QLatin1String("stockDescription"))
        return own->ShortDescription;
    if (name == QLatin1String("stockCategory")) {
        if (own->CategoryID == 4)
            return QStringLiteral(" <All>");
        const TBASEObject* c = categories_.Find([own](const TStockCategory& x) { return x.ID == own->CategoryID; });
        return c ? c->DisplayString() : WILDCARDSTRINGNONE();
    }
    if (name.startsWith(QLatin1String("stockPrice"))) {
        if (product->PLU == ServiceChargePLU)
            return QString();
        return PriceCellText(own->Price(name.mid(10).toInt()));
    }
    return {};
}

void TddOrganizationOptionWizard::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= products_.GetCount())
        return;
    TStock* product = products_.GetItem(row);
    TOrganizationStockCategory* own = RowOf(*product);
    const QString name = grid_->FieldNameByIndex(column);
    const QString text = value.toString();
    if (name == QLatin1String("stockDescription")) {
        own->Description = text;
        own->ShortDescription = text.left(16);
    } else if (name == QLatin1String("stockCategory")) {
        const TStockCategory* c = categories_.Find([&](const TStockCategory& x) { return x.DisplayString() == text; });
        own->CategoryID = text == QLatin1String(" <All>") ? 4 : c ? c->ID : 0;
        product->CategoryUpdatePending = true;
    } else if (name.startsWith(QLatin1String("stockPrice"))) {
        if (product->PLU == ServiceChargePLU)
            return;
        double price = 0;
        if (!ParsePriceCell(text, price)) {
            VemraMessages().ShowModal(QStringLiteral("Please enter a valid price"), vmkError);
            return;
        }
        own->SetPriceByPriceLevelID(name.mid(10).toInt(), price);
    } else
        return;
    product->SetChanged();
    product->Save();
    own->SetChanged();
    organisation_.StockCategories->SetChanged();
}

void TddOrganizationOptionWizard::LoadStockPage()
{
    LoadProducts();
    if (TStock* state = Product(DrinkingStatePLU)) {
        Frm->edtStateDescription->setText(state->Description);
        Frm->cmbDrinkingCategory->setCurrentIndex(std::max(0, Frm->cmbDrinkingCategory->findData(state->CategoryID)));
    }
    if (TStock* other = Product(DrinkingOtherPLU))
        Frm->edtOtherDescription->setText(other->Description);
    TStock* charge = Product(ServiceChargePLU);
    if (!charge)
        return;
    TOrganizationStockCategory* row = RowOf(*charge);
    Frm->edtServiceCharge->setText(row->Description);
    Frm->cmbSCCategory->setCurrentIndex(std::max(0, Frm->cmbSCCategory->findData(row->CategoryID)));
    const bool percentage = row->Description.startsWith(QLatin1Char('_'));
    Frm->chkEnterAsPercentage->setChecked(percentage);
    const double price = row->Price(1);
    if (percentage) {
        int code = 0;
        double percent = 0, amount = 0;
        TServiceChargeRounding rounding = TServiceChargeRounding::None;
        UnpackServiceCharge(price, code, percent);
        RoundingFromCode(code, rounding, amount);
        Frm->edtServiceChargePercentage->setText(QString::number(percent, 'f', 2));
        Frm->edtRounding->setText(QString::number(amount, 'f', 2));
        (rounding == TServiceChargeRounding::Down ? Frm->rdbSCDown : rounding == TServiceChargeRounding::UpDown ? Frm->rdbSCUpDown : Frm->rdbSCNone)
            ->setChecked(true);
    } else
        Frm->cmbSCPrice->setCurrentText(price == PriceOpen ? QStringLiteral("Open") : QString::number(price, 'f', 2));
    Frm->edtServiceChargePercentage->setVisible(percentage);
    Frm->cmbSCPrice->setVisible(!percentage);
    Frm->grpRounding->setEnabled(percentage);
}

void TddOrganizationOptionWizard::SaveStockPage()
{
    if (TStock* state = Product(DrinkingStatePLU)) {
        state->Description = Frm->edtStateDescription->text();
        state->ShortDescription = state->Description.left(16);
        state->CategoryID = ComboID(Frm->cmbDrinkingCategory);
        state->CategoryUpdatePending = true;
        state->SetChanged();
        state->Save();
        state->DB()->SetDirty();
    }
    if (TStock* other = Product(DrinkingOtherPLU)) {
        other->Description = Frm->edtOtherDescription->text();
        other->ShortDescription = other->Description.left(16);
        other->SetChanged();
        other->Save();
        other->DB()->SetDirty();
    }
    TStock* charge = Product(ServiceChargePLU);
    if (!charge)
        return;
    TOrganizationStockCategory* row = RowOf(*charge);
    double price = 0;
    if (Frm->chkEnterAsPercentage->isChecked()) {
        const double amount = Number(Frm->edtRounding->text());
        const TServiceChargeRounding rounding = Frm->rdbSCDown->isChecked()     ? TServiceChargeRounding::Down
                                                : Frm->rdbSCUpDown->isChecked() ? TServiceChargeRounding::UpDown
                                                                                : TServiceChargeRounding::None;
        price = PackServiceCharge(ServiceChargeRoundingCode(rounding, amount), Number(Frm->edtServiceChargePercentage->text()));
    } else {
        const QString text = Frm->cmbSCPrice->currentText().trimmed();
        price = text == QLatin1String("Open") ? PriceOpen : Number(text);
    }
    for (int level = 1; level <= 50; ++level)
        row->SetPriceByPriceLevelID(level, price);
    row->CategoryID = ComboID(Frm->cmbSCCategory);
    row->SetChanged();
    organisation_.StockCategories->SetChanged();
}

void TddOrganizationOptionWizard::OnClickUsePercentage()
{
    TStock* charge = Product(ServiceChargePLU);
    if (filling_ || !charge)
        return;
    TOrganizationStockCategory* row = RowOf(*charge);
    const bool on = Frm->chkEnterAsPercentage->isChecked();
    if (on) {
        if (!row->Description.startsWith(QLatin1Char('_')))
            row->Description.prepend(QLatin1Char('_'));
    } else
        row->Description.remove(QLatin1Char('_'));
    row->ShortDescription = row->Description;
    row->SetChanged();
    organisation_.StockCategories->SetChanged();
    Frm->edtServiceChargePercentage->setVisible(on);
    Frm->cmbSCPrice->setVisible(!on);
    Frm->edtServiceCharge->setText(row->Description);
    Frm->grpRounding->setEnabled(on);
}

void TddOrganizationOptionWizard::FormFinishClick()
{
    if (entered_[std::size_t(CurrentPage())])
        SavePage(CurrentPage());
    const int id = organisation_.ID;
    if (SystemUpdate)
        PostTillUpdate(7, id, QString());
    if (TerminalUpdate)
        PostTillUpdate(8, id, QString());
    if (LocationUpdate)
        PostTillUpdate(5, id, QString());
    Frm->accept();
}

void TddOrganizationOptionWizard::UpdateLoyaltyEnabled()
{
    const bool central = Frm->rdoCentral->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->cmbLoyaltyWorkstation, Frm->edtLCSApplicationID, Frm->edtLCSPassword, Frm->edtLCSURL,
                                                      Frm->cmbSubmitLoyaltySales, Frm->chkAcceptCCRequests})
        w->setEnabled(central);
}

void TddOrganizationOptionWizard::OnChangeRedemption()
{
    if (inRedemption_)
        return;
    inRedemption_ = true;
    double rate = Number(Frm->edtRedemption->text());
    if (rate > 1000)
        rate = 1000;
    int n = 0;
    if (rate != 0) {
        n = int(std::trunc(1000 / rate));
        if (n != 0)
            rate = std::round(1000.0 / n * 100) / 100;
    }
    Frm->edtRedemption->setText(QString::number(rate, 'f', 2));
    Frm->lblCalculation->setText(QStringLiteral("(1000/") + QString::number(n) + QLatin1Char(')'));
    inRedemption_ = false;
}

void TddOrganizationOptionWizard::Bind()
{
    auto* f = Frm;
    // A check box: "Y"/"N"; a missing row unticks it or leaves it as the form has it.
    const auto check = [this](int page, int number, QCheckBox* box, bool untickWhenMissing) {
        bindings_.push_back({page,
                             [=](TmgrOrganizationOption& o) {
                                 if (const TOrganizationOption* v = Stored(o, number))
                                     box->setChecked(TCommonConvert::StringToBoolean(v->Value));
                                 else if (untickWhenMissing)
                                     box->setChecked(false);
                             },
                             [=](TmgrOrganizationOption& o) { o.SetOptionByID(number, TCommonConvert::BooleanToString(box->isChecked())); }});
    };
    const auto value = [this](int page, int number, std::function<void(const TOrganizationOption*)> load, std::function<QString()> save) {
        bindings_.push_back({page, [=](TmgrOrganizationOption& o) { load(Stored(o, number)); },
                             [=](TmgrOrganizationOption& o) { o.SetOptionByID(number, save()); }});
    };
    // Numbers are stored in their shortest form ("5000", "0.05"), as the other readers expect.
    const auto whole = [](QLineEdit* e) { return TCommonConvert::FloatToStringFull(std::trunc(Number(e->text()))); };
    // A whole-number edit: a missing row leaves it as the form has it.
    const auto number = [value, whole](int page, int option, QLineEdit* edit) {
        value(page, option, [edit](const TOrganizationOption* v) {
                  if (v)
                      edit->setText(v->Value);
              },
              [edit, whole] { return whole(edit); });
    };

    // General
    check(pGeneral, 161, f->chkAutoInsert, true);
    // "None" is stored as "Y" and "On" as "E": other readers rely on these letters.
    value(pGeneral, 160,
          [f](const TOrganizationOption* v) {
              const QString s = v ? v->Value : QStringLiteral("Y");
              f->cmbAutoSort->setCurrentIndex(s == QLatin1String("E") ? 2 : s == QLatin1String("Y") ? 1 : 0);
          },
          [f] {
              const int i = f->cmbAutoSort->currentIndex();
              return i == 2 ? QStringLiteral("E") : i == 1 ? QStringLiteral("Y") : QStringLiteral("N");
          });
    check(pGeneral, 173, f->chkZeroPriceMode, true);
    check(pGeneral, 215, f->chkShowMeals, true);
    check(pGeneral, 216, f->chkShowSpoilage, true);
    check(pGeneral, 218, f->chkConsolidatedClerkReportShowRedeemed, true);
    check(pGeneral, 255, f->chkHideEventsDates, true);
    check(pGeneral, 5002, f->chkGroupTotals, true);
    check(pGeneral, 250, f->chkHideShading, true);
    check(pGeneral, 5003, f->chkCovers, true);
    number(pGeneral, 158, f->edtWarningDays);
    number(pGeneral, 159, f->edtErrorDays);
    check(pGeneral, 94, f->chkStockTakeSnapshot, true);
    check(pGeneral, 5001, f->chkAutoCommitStockTake, true);
    number(pGeneral, 220, f->edtDefaultTagExpiry);
    number(pGeneral, 221, f->edtMinClerkClockBreak);
    check(pGeneral, 2001, f->chkAllowDuplicates, true);

    // Terminals. The date option is stored the other way round, as the tills read it.
    value(pTerminals, 129,
          [f](const TOrganizationOption* v) {
              if (v && v->Value == QLatin1String("MMDDYY"))
                  f->rdoDDMMYY->setChecked(true);
              else
                  f->rdoMMDDYY->setChecked(true);
          },
          [f] { return f->rdoDDMMYY->isChecked() ? QStringLiteral("MMDDYY") : QStringLiteral("DDMMYY"); });
    bindings_.push_back({pTerminals,
                         [f](TmgrOrganizationOption& o) {
                             if (!Stored(o, 141))
                                 o.SetOptionByID(141, QStringLiteral("5000"));
                             f->edtMaxTableNumber->setText(Stored(o, 141)->Value);
                         },
                         [f, whole](TmgrOrganizationOption& o) { o.SetOptionByID(141, whole(f->edtMaxTableNumber)); }});
    value(pTerminals, 134, [f](const TOrganizationOption* v) { f->edtDollarAmount->setText(v ? v->Value : QStringLiteral("1000000")); },
          [f, whole] { return whole(f->edtDollarAmount); });
    value(pTerminals, 133,
          [f](const TOrganizationOption* v) {
              if (v)
                  (v->Value == QLatin1String("2") ? f->rdoCents : f->rdoDollars)->setChecked(true);
          },
          [f] { return f->rdoCents->isChecked() ? QStringLiteral("2") : QStringLiteral("1"); });
    value(pTerminals, 143,
          [f](const TOrganizationOption* v) {
              if (v)
                  (v->Value == QLatin1String("N") ? f->rdo24Hour : f->rdo12Hour)->setChecked(true);
          },
          [f] { return TCommonConvert::BooleanToString(f->rdo12Hour->isChecked()); });
    bindings_.push_back({pTerminals,
                         [f](TmgrOrganizationOption& o) {
                             if (!Stored(o, 132))
                                 o.SetOptionByID(132, QStringLiteral("0.05"));
                             f->edtRoundingAmount->setText(QString::number(Number(Stored(o, 132)->Value), 'f', 2));
                         },
                         [f](TmgrOrganizationOption& o) { o.SetOptionByID(132, TCommonConvert::FloatToStringFull(Number(f->edtRoundingAmount->text()))); }});
    value(pTerminals, 131,
          [f](const TOrganizationOption* v) {
              if (!v)
                  return;
              bool ok = false;
              const int kind = v->Value.trimmed().toInt(&ok);
              (!ok || kind == 1 ? f->rdoDown : kind == 2 ? f->rdoNone : kind == 3 ? f->rdoUpDown : f->rdoDown)->setChecked(true);
          },
          [f] { return f->rdoNone->isChecked() ? QStringLiteral("2") : f->rdoUpDown->isChecked() ? QStringLiteral("3") : QStringLiteral("1"); });
    check(pTerminals, 136, f->chkEuroFont, false);
    check(pTerminals, 137, f->chkLocationLogon, false);
    check(pTerminals, 138, f->chkSplitPayment, false);
    check(pTerminals, 139, f->chkPriceLevelRecording, false);
    check(pTerminals, 140, f->chkTableIndexing, false);
    check(pTerminals, 1, f->chkCashupReset, false);
    check(pTerminals, 5000, f->chkAutoLogOn, false);

    // Interface
    value(pInterface, 204, [f](const TOrganizationOption* v) {
              if (v)
                  f->edtDieboldLocation->setText(v->Value);
          },
          [f] { return f->edtDieboldLocation->text(); });
    value(pInterface, 207,
          [f](const TOrganizationOption* v) {
              if (!v)
                  return;
              (v->Value == QLatin1String("2") ? f->rdbAppendLCC2 : v->Value == QLatin1String("1") ? f->rdbAppendLCC1 : f->rdbAppendZero)->setChecked(true);
          },
          [f] { return f->rdbAppendLCC2->isChecked() ? QStringLiteral("2") : f->rdbAppendLCC1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); });

    // Events
    value(pEvents, 121,
          [f](const TOrganizationOption* v) {
              if (!v) {
                  f->cmbSWSPageSize->setCurrentIndex(0);
                  return;
              }
              bool ok = false;
              const int index = v->Value.trimmed().toInt(&ok);
              f->cmbSWSPageSize->setCurrentIndex(ok && index >= 0 && index < f->cmbSWSPageSize->count() ? index : 1);
          },
          [f] { return QString::number(std::max(0, f->cmbSWSPageSize->currentIndex())); });
    check(pEvents, 193, f->chkShowDecimalPlaces, true);
    check(pEvents, 194, f->chkShowTotalAvailable, true);
    check(pEvents, 199, f->chkAllowMovementToCloseEvents, true);

    // Stock
    check(pStock, 174, f->chkRecipeChargeablOnly, true);
    check(pStock, 98, f->chkGLCodeMandatory, true);
    number(pStock, 93, f->edtSupplierTax);
    value(pStock, 192, [f](const TOrganizationOption* v) {
              if (v)
                  f->edtDrinkingAge->setText(v->Value);
          },
          [f, whole] { return whole(f->edtDrinkingAge); });

    // Printing
    number(pPrinting, 113, f->edtEndingCountVariance);
    number(pPrinting, 117, f->edtCashCountVariance);
    check(pPrinting, 171, f->chkTagSummaryReceipt, true);
    value(pPrinting, 504, [f](const TOrganizationOption* v) {
              if (v)
                  f->mmoTrailer->setPlainText(v->Value);
          },
          [f] { return f->mmoTrailer->toPlainText(); });

    // Loyalty
    value(pLoyalty, 184,
          [this, f](const TOrganizationOption* v) {
              (v && v->Value == QLatin1String("L") ? f->rdoCentral : f->rdoLocal)->setChecked(true);
              UpdateLoyaltyEnabled();
          },
          [f] { return f->rdoCentral->isChecked() ? QStringLiteral("L") : QStringLiteral("T"); });
    value(pLoyalty, 185,
          [this, f](const TOrganizationOption* v) {
              if (!workstationsLoaded_) {
                  workstations_.Load();
                  workstationsLoaded_ = true;
              }
              FillCombo(f->cmbLoyaltyWorkstation, workstations_, QStringLiteral("None"), v ? int(Number(v->Value)) : 0);
          },
          [f] { return QString::number(ComboID(f->cmbLoyaltyWorkstation)); });
    number(pLoyalty, 186, f->edtLCSApplicationID);
    value(pLoyalty, 188, [f](const TOrganizationOption* v) {
              if (v)
                  f->edtLCSURL->setText(v->Value);
          },
          [f] { return f->edtLCSURL->text(); });
    check(pLoyalty, 198, f->chkAcceptCCRequests, true);
    // The password is written enciphered, and only when one was typed: the stored one is never shown.
    bindings_.push_back({pLoyalty, [f](TmgrOrganizationOption&) { f->edtLCSPassword->clear(); },
                         [f](TmgrOrganizationOption& o) {
                             const QString typed = f->edtLCSPassword->text();
                             if (typed.isEmpty())
                                 return;
                             const QString stored = EncipherLoyaltyPassword(typed);
                             if (stored.isEmpty()) {
                                 VemraMessages().ShowModal(QStringLiteral("The loyalty password was not stored: the database key does not open."), vmkError);
                                 return;
                             }
                             o.SetOptionByID(187, stored);
                         }});
    // "DLL" is stored as "W" and "Web Service" as "D".
    value(pLoyalty, 191,
          [f](const TOrganizationOption* v) {
              const QString s = v ? v->Value : QString();
              f->cmbSubmitLoyaltySales->setCurrentIndex(s == QLatin1String("D") ? 2 : s == QLatin1String("W") ? 1 : 0);
          },
          [f] {
              const int i = f->cmbSubmitLoyaltySales->currentIndex();
              return i == 2 ? QStringLiteral("D") : i == 1 ? QStringLiteral("W") : QStringLiteral("B");
          });
    value(pLoyalty, 189,
          [this, f](const TOrganizationOption* v) {
              if (!v)
                  return;
              const double stored = Number(v->Value);
              f->edtRedemption->setText(QString::number(stored == 0 ? 0 : std::round(1000.0 / stored * 100) / 100, 'f', 2));
              OnChangeRedemption();
          },
          [f] {
              const double rate = Number(f->edtRedemption->text());
              return rate == 0 ? QStringLiteral("0") : TCommonConvert::FloatToStringFull(std::trunc(1000 / rate));
          });
}

} // namespace bv
