#include "dialogs/catalogue/wizard_selection.h"

#include "dialogs/catalogue/catalogue_forms.h"
#include "dialogs/catalogue/combo_wizard.h"
#include "dialogs/catalogue/gl_code_wizard.h"
#include "dialogs/catalogue/modifier_plu_wizard.h"
#include "dialogs/catalogue/price_level_wizard.h"
#include "dialogs/catalogue/quick_price_wizard.h"
#include "dialogs/dialog_pattern.h"
#include "objects/stock/stock_list.h"
#include "ui/combos.h"

#include <QHBoxLayout>

namespace bv {

using namespace catalogue;

namespace {

const QString kRetail = QStringLiteral("Retail Wizard");
const QString kPriceLevel = QStringLiteral("Price Level Wizard");
const QString kGLCode = QStringLiteral("GL Code Wizard");
const QString kCombo = QStringLiteral("Combo Wizard");
const QString kQuickPrice = QStringLiteral("Quick Price Wizard");
const QString kModifierPLU = QStringLiteral("PLU Modifier Wizard");

} // namespace

TfrmStockWizardSelection::TfrmStockWizardSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStockWizardSelection"));
    setWindowTitle(QStringLiteral("Wizard Selection"));
    auto* box = new QVBoxLayout(this);
    pnlDialogMain = Named(new QWidget(this), "pnlDialogMain");
    auto* main = new QVBoxLayout(pnlDialogMain);
    lblWizards = Label(pnlDialogMain, "lblWizards", QStringLiteral("Please select the Wizard you wish to use:"));
    lstWizards = Named(new QListWidget(pnlDialogMain), "lstWizards");
    main->addWidget(lblWizards);
    main->addWidget(lstWizards, 1);
    box->addWidget(pnlDialogMain, 1);
    pnlDialogBottom = Named(new QWidget(this), "pnlDialogBottom");
    auto* bottom = new QHBoxLayout(pnlDialogBottom);
    bottom->addStretch();
    btnOk = Button(pnlDialogBottom, "btnOk", QStringLiteral("OK"));
    btnCancel = Button(pnlDialogBottom, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = Button(pnlDialogBottom, "btnHelp", QStringLiteral("Help"));
    for (QPushButton* b : {btnOk, btnCancel, btnHelp})
        bottom->addWidget(b);
    box->addWidget(pnlDialogBottom);
    resize(340, 300);
}

TddStockWizardSelection::TddStockWizardSelection(void* owner) : TddBASEForm(owner, false)
{
    CreateForm(Frm);
    InitializeForm(Frm);
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] { OnClickOK(); });
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, [this] { OnClickCancel(); });
    PopulateWizards();
}

TddStockWizardSelection::~TddStockWizardSelection() { DestroyForm(Frm); }

void TddStockWizardSelection::InitializeSystemClerk(const TClerk* clerk)
{
    if (clerk)
        clerk_.Assign(clerk);
}

void TddStockWizardSelection::PopulateWizards()
{
    Frm->lstWizards->clear();
    Frm->lstWizards->addItems({kRetail, kPriceLevel, kGLCode, kCombo, kQuickPrice, kModifierPLU});
    Frm->lstWizards->setCurrentRow(0);
}

void TddStockWizardSelection::ClerkOrganization(TOrganization& o)
{
    o.ID = ClerkOrganizationID(clerk_);
    if (o.ID != 0)
        o.Load();
}

void TddStockWizardSelection::OnClickOK()
{
    Frm->hide();
    const QListWidgetItem* item = Frm->lstWizards->currentItem();
    LastStarted = item ? item->text() : QString();
    LastResult = false;
    if (LastStarted == kRetail)
        LastResult = ExecuteRetailWizard();
    else if (LastStarted == kPriceLevel)
        LastResult = ExecutePriceLevelWizard();
    else if (LastStarted == kGLCode)
        LastResult = ExecuteGLCodeWizard();
    else if (LastStarted == kCombo)
        LastResult = ExecuteComboWizard();
    else if (LastStarted == kQuickPrice)
        LastResult = ExecuteQuickPriceWizard({});
    else if (LastStarted == kModifierPLU)
        LastResult = ExecuteModiferPLUWizard();
    Frm->done(QDialog::Accepted);
}

void TddStockWizardSelection::OnClickCancel() { Frm->done(QDialog::Rejected); }

bool TddStockWizardSelection::ExecutePriceLevelWizard()
{
    TddPriceLevelWizard wizard(this);
    wizard.InitializeSystemClerk(&clerk_);
    return wizard.DirectBoolean();
}

bool TddStockWizardSelection::ExecuteGLCodeWizard()
{
    TddGLCodeWizard wizard(this);
    TOrganization organisation;
    ClerkOrganization(organisation);
    wizard.InitializeOrganization(&organisation);
    return wizard.DirectBoolean();
}

bool TddStockWizardSelection::ExecuteComboWizard()
{
    TddComboWizard wizard(this);
    TOrganization organisation;
    ClerkOrganization(organisation);
    wizard.InitializeOrganization(&organisation);
    return wizard.DirectBoolean();
}

bool TddStockWizardSelection::ExecuteQuickPriceWizard(const QString& filter)
{
    TddQuickPriceWizard wizard(this);
    TOrganization organisation;
    ClerkOrganization(organisation);
    wizard.InitializeOrganization(&organisation);
    wizard.InitializeFilters(filter);
    return wizard.DirectBoolean();
}

bool TddStockWizardSelection::ExecuteModiferPLUWizard()
{
    TddAutoModifierPLUWizard wizard(Owner);
    wizard.InitializeSystemClerk(&clerk_);
    return wizard.DirectBoolean();
}

bool TddStockWizardSelection::ExecuteRetailWizard()
{
    TmgrStock items;
    if (!RunObjectDialog(QStringLiteral("ExecuteAddRetail"), nullptr, &items, &clerk_, Frm))
        return false;
    items.Save();
    return true;
}

} // namespace bv
