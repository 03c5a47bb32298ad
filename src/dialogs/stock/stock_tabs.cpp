#include "dialogs/stock/stock_tabs.h"

#include "dialogs/stock/stock_common.h"
#include "dialogs/stock/stock_item_dialog.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock_calc.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/supplier.h"
#include "objects/venue/location.h"
#include "objects/venue/location_type.h"
#include "dialogs/organisation/organisation_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace bv {

namespace {

using stockui::kDisabledPrice;
using stockui::kOpenPrice;

QLineEdit* Edit(QWidget* parent, const char* name, bool enabled = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEnabled(enabled);
    return e;
}

QComboBox* List(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

double Round5(double x) { return std::round(x * 100000.0) / 100000.0; }

int ClerkTypeOrganisation(TClerk& clerk) { return ClerkOrganizationID(clerk); }

template <class T>
T* RowAt(const std::vector<T*>& rows, int row)
{
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[std::size_t(row)] : nullptr;
}

} // namespace

// =======================================================================================
// Ingredient dialog

TfrmStockIngredientMod::TfrmStockIngredientMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockIngredientMod"));
    setWindowTitle(QStringLiteral("Define Stock Ingredient"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtStock = Edit(pnlDialogMain, "edtStock", false);
    auto* parentLabel = new QLabel(QStringLiteral("Parent Stock"), pnlDialogMain);
    parentLabel->hide();
    form->addRow(parentLabel, edtStock);
    cmbCategory = List(pnlDialogMain, "cmbCategory");
    form->addRow(QStringLiteral("Category"), cmbCategory);
    cmbIngredient = List(pnlDialogMain, "cmbIngredient");
    form->addRow(QStringLiteral("Ingredient"), cmbIngredient);
    lblAmount = new QLabel(QStringLiteral("Amount"), pnlDialogMain);
    edtAmount = Edit(pnlDialogMain, "edtAmount");
    lblAmountUnits = new QLabel(QStringLiteral("<units>"), pnlDialogMain);
    auto* amount = new QHBoxLayout;
    amount->addWidget(edtAmount, 1);
    amount->addWidget(lblAmountUnits);
    form->addRow(lblAmount, amount);
    auto* calc = new QGroupBox(QStringLiteral("Calculations"), pnlDialogMain);
    auto* calcForm = new QFormLayout(calc);
    edtCalcUnitAmount = Edit(calc, "edtCalcUnitAmount", false);
    edtCalcUnitCost = Edit(calc, "edtCalcUnitCost", false);
    edtCalcTotal = Edit(calc, "edtCalcTotal", false);
    calcForm->addRow(QStringLiteral("Base Unit"), edtCalcUnitAmount);
    calcForm->addRow(QStringLiteral("Unit Cost"), edtCalcUnitCost);
    calcForm->addRow(QStringLiteral("Cost Total"), edtCalcTotal);
    form->addRow(calc);
    chkPrint = new QCheckBox(QStringLiteral("Print (kitchen production report)"), pnlDialogMain);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    form->addRow(chkPrint);
    btnContinue = new QPushButton(QStringLiteral("Continue"), pnlDialogBottom);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    auto* bottom = static_cast<QHBoxLayout*>(pnlDialogBottom->layout());
    bottom->insertWidget(bottom->indexOf(btnOk), btnContinue);
    btnContinue->setDefault(true); // Enter confirms and asks for the next one
    btnOk->setDefault(false);
    resize(420, 340);
}

TddStockIngredientMod::TddStockIngredientMod(void* owner) : TddObjectMod(owner, QString())
{
    UseFormState = false;
    QObject::connect(Frm->btnContinue, &QPushButton::clicked, Frm, [this] {
        OnSelectButtonOK();
        ContinueMark = true; // set also when the checks kept the dialog open
    });
    QObject::connect(Frm->cmbCategory, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeCategory(); });
    QObject::connect(Frm->cmbIngredient, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeIngredient(); });
    QObject::connect(Frm->edtAmount, &QLineEdit::textChanged, Frm, [this] { UpdateCalculations(); });
    Frm->chkPrint->setVisible(ShowOrganizations());
    Items.GUI()->SetDisplayStringFull();
}

void TddStockIngredientMod::CopyObjectToGUI()
{
    Loading = true;
    Categories.Clear();
    Categories.Flt()->Clear();
    Categories.Flt()->OrganizationID = organisationID_;
    Categories.Reload();
    Categories.SortByDisplayString();
    Categories.GUI()->LoadComboBoxWildcard(Frm->cmbCategory, WILDCARDSTRINGNULL());
    TStock* item = Working.IngredientQuantity.Stock.get();
    openedItemID_ = item ? item->ID : 0;
    Frm->cmbCategory->setCurrentIndex(std::max(0, Frm->cmbCategory->findData(item ? item->CategoryID : 0)));
    Loading = false;
    OnChangeCategory();
    Loading = true;
    if (parent_)
        Frm->edtStock->setText(parent_->Description);
    Frm->cmbIngredient->setCurrentIndex(Frm->cmbIngredient->findData(openedItemID_));
    Frm->edtAmount->setText(QString::number(Working.IngredientQuantity.Amount, 'g', 12));
    Frm->chkPrint->setChecked(Working.DoPrint);
    Loading = false;
    OnChangeIngredient();
    UpdateCalculations();
}

void TddStockIngredientMod::PopulateStockCombo()
{
    const int chosen = Frm->cmbIngredient->currentData().toInt();
    Items.Clear();
    const int categoryID = ComboID(Frm->cmbCategory);
    if (categoryID != 0) {
        Items.Flt()->Clear();
        Items.Flt()->CategoryID = categoryID;
        if (parent_ && parent_->IsCoupon())
            Items.Flt()->TypeRecipe = bfFilterYes;
        if (parent_ && parent_->ID != 0)
            Items.Flt()->NotIDs = QString::number(parent_->ID);
        Items.Reload();
        Items.SortByDisplayString();
    }
    const bool was = Loading;
    Loading = true;
    Frm->cmbIngredient->clear();
    for (int i = 0; i < Items.GetCount(); ++i)
        if (!parent_ || Items.GetItem(i)->ID != parent_->ID)
            Frm->cmbIngredient->addItem(Items.GetItem(i)->DisplayString(), Items.GetItem(i)->ID);
    Frm->cmbIngredient->setCurrentIndex(Frm->cmbIngredient->findData(chosen));
    Loading = was;
}

void TddStockIngredientMod::OnChangeCategory()
{
    if (Loading)
        return;
    PopulateStockCombo();
}

void TddStockIngredientMod::OnChangeIngredient()
{
    TStock* item = Items.ObjectByID(Frm->cmbIngredient->currentData().toInt())
                       ? static_cast<TStock*>(Items.ObjectByID(Frm->cmbIngredient->currentData().toInt()))
                       : nullptr;
    Frm->lblAmount->setEnabled(true);
    Frm->edtAmount->setEnabled(true);
    Frm->lblAmountUnits->setText(item ? item->BaseUnit->GetPluralDescription() : QString());
    UpdateCalculations();
}

void TddStockIngredientMod::UpdateCalculations()
{
    if (Loading)
        return;
    CopyGUIToObject();
    TStock* item = Working.IngredientQuantity.Stock.get();
    if (!item || item->ID == 0)
        return;
    Frm->edtCalcUnitAmount->setText(item->BaseUnit->GetDescription());
    const double cost = item->CalculatedBaseUnitCost();
    Frm->edtCalcUnitCost->setText(QString::number(cost, 'f', 5));
    Frm->edtCalcTotal->setText(QString::number(cost * Working.IngredientQuantity.Amount, 'f', 5));
}

void TddStockIngredientMod::CopyGUIToObject()
{
    const int id = Frm->cmbIngredient->currentIndex() >= 0 ? Frm->cmbIngredient->currentData().toInt() : 0;
    if (id != Working.IngredientQuantity.Stock->ID) {
        Working.IngredientQuantity.Stock->Clear();
        Working.IngredientQuantity.Stock->ID = id;
        if (id != 0)
            Working.IngredientQuantity.Stock->Reload();
    }
    Working.IngredientQuantity.Amount = Frm->edtAmount->text().toDouble();
    Working.DoPrint = Frm->chkPrint->isChecked();
}

void TddStockIngredientMod::ValidateGUI()
{
    if (Frm->cmbIngredient->currentIndex() < 0) {
        ErrorList << QStringLiteral("Must select a Stock Item.");
        return;
    }
    CopyGUIToObject();
    auto* list = static_cast<TmgrStockIngredient*>(Manager ? Manager : (Object ? Object->Manager() : nullptr));
    if (!list)
        return;
    const int chosen = Working.IngredientQuantity.Stock->ID;
    for (int i = 0; i < list->GetCount(); ++i) {
        TStockIngredient* entry = list->GetItem(i);
        if (entry->IsRemoved() || entry == Object || entry->IngredientQuantity.Stock->ID != chosen)
            continue;
        bool counts = false;
        if (Working.ID != 0)
            counts = entry->ID != Working.ID;
        else
            counts = IsModeAdd() || chosen != openedItemID_;
        if (counts) {
            QString name = Working.IngredientQuantity.Stock->DisplayString();
            name.replace(QLatin1Char('\''), QStringLiteral("''"));
            ErrorList << QStringLiteral("Ingredient '") + name + QStringLiteral("' already selected.");
            break;
        }
    }
}

void TddStockIngredientMod::AddToList()
{
    if (!Manager)
        return;
    auto* list = static_cast<TmgrStockIngredient*>(Manager);
    TStockIngredient* added = list->Add();
    added->ActivateSubjects(true, false);
    added->Assign(&Working);
    added->ParentStock = list->ParentStock;
    added->AddedInEditor = true;
    added->SetChanged();
    list->SetChanged();
}

// =======================================================================================
// Recipe tab

TfrmStockIngredientRvwTab::TfrmStockIngredientRvwTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockIngredientRvwTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Recipe"));
    auto* footer = new QVBoxLayout(pnlTabFooter);
    chkStockTypeCoupon = new QCheckBox(QStringLiteral("Coupon"), pnlTabFooter);
    chkStockTypeCoupon->setObjectName(QStringLiteral("chkStockTypeCoupon"));
    footer->addWidget(chkStockTypeCoupon);
    pnlTabFooterRecipe = new QWidget(pnlTabFooter);
    auto* recipe = new QHBoxLayout(pnlTabFooterRecipe);
    pnlTabFooterRecipeChargeable = new QWidget(pnlTabFooterRecipe);
    auto* chargeable = new QFormLayout(pnlTabFooterRecipeChargeable);
    cmbChargeableItem = List(pnlTabFooterRecipeChargeable, "cmbChargeableItem");
    chargeable->addRow(QStringLiteral("Chargeable Item"), cmbChargeableItem);
    pnlTabFooterRecipeMaster = new QWidget(pnlTabFooterRecipe);
    auto* master = new QFormLayout(pnlTabFooterRecipeMaster);
    cmbChargeableMaster = List(pnlTabFooterRecipeMaster, "cmbChargeableMaster");
    master->addRow(QStringLiteral("Price Item Master"), cmbChargeableMaster);
    recipe->addWidget(pnlTabFooterRecipeChargeable);
    recipe->addWidget(pnlTabFooterRecipeMaster);
    footer->addWidget(pnlTabFooterRecipe);
    pnlTabFooterCoupon = new QWidget(pnlTabFooter);
    auto* coupon = new QFormLayout(pnlTabFooterCoupon);
    edtCouponGross = Edit(pnlTabFooterCoupon, "edtCouponGross");
    edtCouponNet = Edit(pnlTabFooterCoupon, "edtCouponNet");
    cmbChargeableRecipe = List(pnlTabFooterCoupon, "cmbChargeableRecipe");
    coupon->addRow(QStringLiteral("Coupon Gross Value"), edtCouponGross);
    coupon->addRow(QStringLiteral("Coupon Net Value"), edtCouponNet);
    coupon->addRow(QStringLiteral("Chargeable Recipe"), cmbChargeableRecipe);
    footer->addWidget(pnlTabFooterCoupon);
}

TddStockIngredientRvwTab::TddStockIngredientRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    stockui::OpenStockPage(*this, Frm, true);
    Frm->pnlTabFooter->show();
    QObject::connect(Frm->cmbChargeableItem, &QComboBox::currentIndexChanged, Frm, [this] {
        if (!loading_)
            OnSelectChargeableItem();
    });
    QObject::connect(Frm->cmbChargeableRecipe, &QComboBox::currentIndexChanged, Frm, [this] {
        if (loading_)
            return;
        ChargeableRecipe.Clear();
        ChargeableRecipe.ID = Frm->cmbChargeableRecipe->currentData().toInt();
        if (ChargeableRecipe.ID != 0)
            ChargeableRecipe.Reload();
        Changed();
    });
    QObject::connect(Frm->cmbChargeableMaster, &QComboBox::currentIndexChanged, Frm, [this] {
        if (loading_)
            return;
        PriceItemMaster.Clear();
        PriceItemMaster.ID = Frm->cmbChargeableMaster->currentData().toInt();
        if (PriceItemMaster.ID != 0)
            PriceItemMaster.Reload();
        Changed();
    });
    QObject::connect(Frm->edtCouponGross, &QLineEdit::textEdited, Frm, [this] {
        CouponGross = Frm->edtCouponGross->text().toDouble();
        Changed();
    });
    QObject::connect(Frm->edtCouponNet, &QLineEdit::textEdited, Frm, [this] {
        CouponNet = Frm->edtCouponNet->text().toDouble();
        Changed();
    });
    QObject::connect(Frm->chkStockTypeCoupon, &QCheckBox::clicked, Frm, [this] {
        InitializeStockType(Frm->chkStockTypeCoupon->isChecked() ? stCoupon : stRecipe);
        Changed();
    });
    const bool chargeable = !AppMgr || AppMgr->ShowChargeable();
    if (!chargeable)
        for (QWidget* w : {Frm->pnlTabFooterCoupon, Frm->pnlTabFooterRecipeMaster, Frm->pnlTabFooterRecipeChargeable})
            w->hide();
    stockui::ShowStockPage(*this, QStringLiteral("StockIngredientRvw"));
}

TddStockIngredientRvwTab::~TddStockIngredientRvwTab()
{
    OnChange = nullptr;
    Finalize();
    delete Frm;
}

void TddStockIngredientRvwTab::SetupReportView()
{
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddFieldButtonEdit(QStringLiteral("StkIngStockCode"), QStringLiteral("Code"), 80, QString(),
                                     [this](QObject*, int) { OnClickModifyStock(); });
    GridDirector->AddFieldButtonEdit(QStringLiteral("StkIngStockDescription"), QStringLiteral("Description"), 100, QString(),
                                     [this](QObject*, int) { OnClickModifyStock(); });
    GridDirector->AddFieldFloat(QStringLiteral("StkIngAmount"), QStringLiteral("Amount"), 100, QString(), 6);
    GridDirector->AddFieldCurrency(QStringLiteral("StkIngCost"), QStringLiteral("Cost"), 100, QString(), 6);
    if (ShowOrganizations())
        GridDirector->AddFieldBoolean(QStringLiteral("StkIngPrint"), QStringLiteral("Print"), 50);
    SetupReportViewDefaults();
}

bool TddStockIngredientRvwTab::CouponChecked() const { return Frm->chkStockTypeCoupon->isChecked(); }

void TddStockIngredientRvwTab::InitializeStockType(TStockType type)
{
    if (stock_)
        stock_->StockType = type;
    const bool chargeable = !AppMgr || AppMgr->ShowChargeable();
    Frm->chkStockTypeCoupon->setChecked(type == stCoupon);
    RecipeActive = type == stRecipe;
    CouponActive = type == stCoupon;
    if (chargeable) {
        Frm->pnlTabFooterRecipe->setVisible(RecipeActive);
        Frm->pnlTabFooterCoupon->setVisible(CouponActive);
    }
    if (RecipeActive)
        PopulateChargeableMasterCombo();
    else
        ClearChargeableMasterCombo();
}

void TddStockIngredientRvwTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    Ingredients.ParentStock = stock;
    Ingredients.Flt()->ParentStockID = stock ? stock->ID : 0;
    const auto load = [](TStock& object, int id) {
        object.Clear();
        object.SetNew();
        object.ID = id;
        if (id != 0)
            object.Reload();
    };
    load(ChargeableItem, stock ? stock->ChargeableItemID : 0);
    load(ChargeableRecipe, stock ? stock->ChargeableRecipeID : 0);
    load(PriceItemMaster, ChargeableItem.DB()->IsLoaded() ? ChargeableItem.ChargeableParentID : 0);
    CouponGross = stock ? stock->CouponGrossValue : 0;
    CouponNet = stock ? stock->CouponNetValue : 0;
    Ingredients.Clear();
    if (stock && stock->Ingredients) {
        Ingredients.Assign(stock->Ingredients.get());
        for (int i = 0; i < Ingredients.GetCount(); ++i)
            Ingredients.GetItem(i)->ParentStock = stock;
    }
    ExecuteRefreshData();
}

void TddStockIngredientRvwTab::ExecuteReloadData()
{
    Ingredients.Reload();
    ExecuteRefreshData();
}

void TddStockIngredientRvwTab::ExecuteRefreshData()
{
    stockui::NotRemovedRows(Ingredients, rows_);
    if (GridDirector)
        GridDirector->RefreshGrid();
    PopulateItemComboBox();
    PopulateRecipeComboBox();
    loading_ = true;
    Frm->edtCouponGross->setText(QString::number(CouponGross, 'f', 2));
    Frm->edtCouponNet->setText(QString::number(CouponNet, 'f', 2));
    loading_ = false;
}

QVariant TddStockIngredientRvwTab::PopulateGridRow(int row, int column)
{
    TStockIngredient* line = RowAt(rows_, row);
    if (!line)
        return {};
    TStock* item = line->IngredientQuantity.Stock.get();
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("StkIngStockCode"))
        return item->Code;
    if (name == QLatin1String("StkIngStockDescription"))
        return item->DisplayString();
    if (name == QLatin1String("StkIngAmount"))
        return line->IngredientQuantity.Amount;
    if (name == QLatin1String("StkIngCost"))
        return item->CalculatedBaseUnitCost() * line->IngredientQuantity.Amount;
    if (name == QLatin1String("StkIngPrint"))
        return line->DoPrint;
    return {};
}

TStockIngredient* TddStockIngredientRvwTab::SelectedData() const
{
    return RowAt(rows_, GridDirector ? GridDirector->SelectedIndex() : -1);
}

void TddStockIngredientRvwTab::PopulateItemComboBox()
{
    loading_ = true;
    Frm->cmbChargeableItem->clear();
    for (TStockIngredient* line : rows_)
        if (Frm->cmbChargeableItem->findData(line->IngredientQuantity.Stock->ID) < 0)
            Frm->cmbChargeableItem->addItem(line->DisplayString(), line->IngredientQuantity.Stock->ID);
    Frm->cmbChargeableItem->setCurrentIndex(Frm->cmbChargeableItem->findData(ChargeableItem.ID));
    loading_ = false;
    if (Frm->cmbChargeableItem->currentIndex() < 0 && Frm->cmbChargeableItem->count() > 0) {
        loading_ = true;
        Frm->cmbChargeableItem->setCurrentIndex(0);
        loading_ = false;
        OnSelectChargeableItem(); // the first ingredient becomes chargeable
    } else {
        PriceItemMaster.Clear();
        PriceItemMaster.SetNew();
        PriceItemMaster.ID = ChargeableItem.DB()->IsLoaded() ? ChargeableItem.ChargeableParentID : 0;
        if (PriceItemMaster.ID != 0)
            PriceItemMaster.Reload();
        PopulateChargeableMasterCombo();
    }
}

void TddStockIngredientRvwTab::OnSelectChargeableItem()
{
    ChargeableItem.Clear();
    ChargeableItem.SetNew();
    ChargeableItem.ID = Frm->cmbChargeableItem->currentData().toInt();
    if (ChargeableItem.ID != 0)
        ChargeableItem.Reload();
    PriceItemMaster.Clear();
    PriceItemMaster.SetNew();
    PriceItemMaster.ID = ChargeableItem.DB()->IsLoaded() ? ChargeableItem.ChargeableParentID : 0;
    if (PriceItemMaster.ID != 0)
        PriceItemMaster.Reload();
    PopulateChargeableMasterCombo();
    Changed();
}

void TddStockIngredientRvwTab::PopulateChargeableMasterCombo()
{
    if (!stock_ || !stock_->IsRecipe() || !ChargeableItem.DB()->IsLoaded()) {
        ClearChargeableMasterCombo();
        return;
    }
    Masters.Clear();
    ChargeableItem.ChargeableParents(Masters);
    loading_ = true;
    Frm->cmbChargeableMaster->clear();
    Frm->cmbChargeableMaster->addItem(QStringLiteral("<This Stock>"), stock_->ID);
    for (int i = 0; i < Masters.GetCount(); ++i)
        if (Masters.GetItem(i)->ID != stock_->ID)
            Frm->cmbChargeableMaster->addItem(Masters.GetItem(i)->DisplayString(), Masters.GetItem(i)->ID);
    Frm->cmbChargeableMaster->setCurrentIndex(Frm->cmbChargeableMaster->findData(PriceItemMaster.ID));
    loading_ = false;
    if (Frm->cmbChargeableMaster->currentIndex() < 0) {
        loading_ = true;
        Frm->cmbChargeableMaster->setCurrentIndex(0);
        loading_ = false;
        PriceItemMaster.Clear();
        PriceItemMaster.SetNew();
        PriceItemMaster.ID = stock_->ID;
        if (stock_->ID != 0)
            PriceItemMaster.Reload();
        Changed();
    }
    if (!AppMgr || AppMgr->ShowChargeable())
        Frm->pnlTabFooterRecipeMaster->setVisible(Frm->cmbChargeableMaster->count() > 1);
}

void TddStockIngredientRvwTab::ClearChargeableMasterCombo()
{
    Frm->pnlTabFooterRecipeMaster->hide();
    loading_ = true;
    Frm->cmbChargeableMaster->clear();
    loading_ = false;
    Masters.Clear();
}

void TddStockIngredientRvwTab::PopulateRecipeComboBox()
{
    loading_ = true;
    Frm->cmbChargeableRecipe->clear();
    for (TStockIngredient* line : rows_)
        if (Frm->cmbChargeableRecipe->findData(line->IngredientQuantity.Stock->ID) < 0)
            Frm->cmbChargeableRecipe->addItem(line->DisplayString(), line->IngredientQuantity.Stock->ID);
    Frm->cmbChargeableRecipe->setCurrentIndex(Frm->cmbChargeableRecipe->findData(ChargeableRecipe.ID));
    loading_ = false;
    if (Frm->cmbChargeableRecipe->currentIndex() < 0 && Frm->cmbChargeableRecipe->count() > 0)
        Frm->cmbChargeableRecipe->setCurrentIndex(0);
}

void TddStockIngredientRvwTab::FinalizeStock(TStock* stock)
{
    if (!stock)
        return;
    stock->ActivateSubjects(true, false);
    stock->Ingredients->Assign(&Ingredients);
    stock->Ingredients->ParentStock = stock;
    for (int i = 0; i < stock->Ingredients->GetCount(); ++i)
        stock->Ingredients->GetItem(i)->ParentStock = stock;
    stock->Ingredients->SetChanged();
    stock->ChargeableItemID = RecipeActive ? ChargeableItem.ID : 0;
    if (CouponActive) {
        stock->ChargeableRecipeID = ChargeableRecipe.ID;
        stock->CouponGrossValue = CouponGross;
        stock->CouponNetValue = CouponNet;
    } else {
        stock->ChargeableRecipeID = 0;
        stock->CouponGrossValue = stock->CouponNetValue = 0;
    }
    // The item's save links the recipe with its chargeable item (the procedure takes the item,
    // not the master: the master's key would make a recipe its own chargeable item).
    stock->ChargeableLinkPending = true;
    stock->ChargeableLinkTargetID = RecipeActive ? ChargeableItem.ID : 0;
}

void TddStockIngredientRvwTab::FinalizeStockType(TStock* stock)
{
    if (stock)
        stock->StockType = CouponChecked() ? stCoupon : stRecipe;
}

void TddStockIngredientRvwTab::ExecuteAddItem()
{
    bool again = true;
    while (again) {
        TddStockIngredientMod dialog(this);
        dialog.InitializeAdd(&Ingredients);
        dialog.InitializeStock(stock_);
        dialog.InitializeOrganization(ClerkTypeOrganisation(SystemClerk));
        if (!dialog.DirectBoolean())
            break;
        if (refreshChanges_)
            refreshChanges_();
        again = dialog.ContinueMark;
        ExecuteRefreshData();
        Changed();
    }
}

void TddStockIngredientRvwTab::ExecuteModifyItem()
{
    TStockIngredient* line = SelectedData();
    if (!line) {
        VemraMessages().ShowModal(QStringLiteral("No Stock selected."));
        return;
    }
    line->ActivateSubjects(true, false);
    bool again = false;
    bool ok = false;
    {
        TddStockIngredientMod dialog(this);
        dialog.InitializeModify(line);
        dialog.InitializeStock(stock_);
        dialog.InitializeOrganization(ClerkTypeOrganisation(SystemClerk));
        ok = dialog.DirectBoolean();
        if (ok && refreshChanges_)
            refreshChanges_();
        again = dialog.ContinueMark;
    }
    if (again)
        ExecuteAddItem();
    else if (ok) {
        ExecuteRefreshData();
        Changed();
    }
}

void TddStockIngredientRvwTab::ExecuteDeleteItem()
{
    TStockIngredient* line = SelectedData();
    if (!line) {
        VemraMessages().ShowModal(QStringLiteral("No Stock selected."));
        return;
    }
    line->SetRemoved();
    Ingredients.SetChanged();
    if (refreshChanges_)
        refreshChanges_();
    ExecuteRefreshData();
    Changed();
}

void TddStockIngredientRvwTab::OnClickModifyStock()
{
    TStockIngredient* line = SelectedData();
    if (!line)
        return;
    TStock* item = line->IngredientQuantity.Stock.get();
    if (ExecuteModifyStock(item, this, &SystemClerk, nullptr, nullptr, true)) {
        item->DB()->SetDirty();
        Ingredients.DB()->SetDirty();
        ExecuteRefreshData();
    }
}

// =======================================================================================
// Ingredient-of tab

TddStockIngredientOfRvwTab::TddStockIngredientOfRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    stockui::OpenStockPage(*this, frm_, std::nullopt, QStringLiteral("frmStockIngredientOfRvwTab"));
    frm_->pnlTabFooter->hide();
    frm_->pnlTabMainFooter->hide();
    stockui::ShowStockPage(*this, QStringLiteral("IngredientOf"));
}

TddStockIngredientOfRvwTab::~TddStockIngredientOfRvwTab()
{
    Finalize();
    delete frm_;
}

void TddStockIngredientOfRvwTab::SetupReportView()
{
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddField(QStringLiteral("ParentDesc"), QStringLiteral("Recipe Item"), 100);
    GridDirector->AddFieldInteger(QStringLiteral("ParentPLU"), QStringLiteral("PLU"), 60);
    GridDirector->AddFieldFloat(QStringLiteral("StockQty"), QStringLiteral("Amount"), 50, QString(), 6);
    if (!AppMgr || AppMgr->ShowChargeable())
        GridDirector->AddFieldBoolean(QStringLiteral("ParentChar"), QStringLiteral("Chargeable"), 80);
    SetupReportViewDefaults();
}

void TddStockIngredientOfRvwTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    ExecuteRefreshData();
}

void TddStockIngredientOfRvwTab::InitializeDisplay()
{
    if (loaded_)
        return;
    ExecuteReloadData();
    loaded_ = true;
}

void TddStockIngredientOfRvwTab::ExecuteReloadData()
{
    Lines.Clear();
    recipes_.clear();
    if (stock_ && stock_->ID != 0) {
        Lines.Flt()->Clear();
        Lines.Flt()->StockID = stock_->ID;
        Lines.Reload();
    }
    ExecuteRefreshData();
}

void TddStockIngredientOfRvwTab::ExecuteRefreshData()
{
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddStockIngredientOfRvwTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= Lines.GetCount())
        return {};
    TStockIngredient* line = Lines.GetItem(row);
    auto& recipe = recipes_[line->ParentStockID];
    if (!recipe) {
        recipe = std::make_unique<TStock>();
        recipe->ID = line->ParentStockID;
        recipe->Load();
    }
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("ParentDesc"))
        return recipe->DisplayString();
    if (name == QLatin1String("ParentPLU"))
        return recipe->PLU;
    if (name == QLatin1String("StockQty"))
        return line->IngredientQuantity.Amount;
    if (name == QLatin1String("ParentChar"))
        return stock_ && recipe->ChargeableItemID >= 0 && recipe->ChargeableItemID == stock_->ID;
    return {};
}

// =======================================================================================
// Families

TfrmStockStockFamilySelTab::TfrmStockStockFamilySelTab(QWidget* parent) : TfrmBASEDevExTab(parent)
{
    setObjectName(QStringLiteral("frmStockStockFamilySelTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Stock Families"));
    auto* row = new QHBoxLayout(tabBASE);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available"), tabBASE));
    lbAvailable = new QListWidget(tabBASE);
    lbAvailable->setObjectName(QStringLiteral("lbAvailable"));
    lbAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(lbAvailable, 1);
    btnAddFamily = new QPushButton(QStringLiteral("Add"), tabBASE);
    btnAddFamily->setObjectName(QStringLiteral("btnAddFamily"));
    left->addWidget(btnAddFamily);
    row->addLayout(left, 1);
    auto* centre = new QVBoxLayout;
    const auto arrow = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, tabBASE);
        b->setObjectName(QLatin1String(name));
        b->setMaximumWidth(40);
        centre->addWidget(b);
        return b;
    };
    centre->addStretch();
    btnSelectSingle = arrow("btnSelectSingle", QStringLiteral(">"));
    btnUnselectSingle = arrow("btnUnselectSingle", QStringLiteral("<"));
    btnSelectAll = arrow("btnSelectAll", QStringLiteral(">>"));
    btnUnselectAll = arrow("btnUnselectAll", QStringLiteral("<<"));
    centre->addStretch();
    row->addLayout(centre);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selected"), tabBASE));
    lbSelected = new QListWidget(tabBASE);
    lbSelected->setObjectName(QStringLiteral("lbSelected"));
    lbSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(lbSelected, 1);
    right->addWidget(new QLabel(QStringLiteral("Selected via category or group"), tabBASE));
    lbDefault = new QListWidget(tabBASE);
    lbDefault->setObjectName(QStringLiteral("lbDefault"));
    right->addWidget(lbDefault, 1);
    row->addLayout(right, 1);
}

TddStockStockFamilySelTab::TddStockStockFamilySelTab(void* owner) : TReviewTabDirector(owner)
{
    CreateForm(Frm);
    QObject::connect(Frm->btnSelectSingle, &QPushButton::clicked, Frm, [this] { ExecuteSelectSingle(); });
    QObject::connect(Frm->btnSelectAll, &QPushButton::clicked, Frm, [this] { ExecuteSelectAll(); });
    QObject::connect(Frm->btnUnselectSingle, &QPushButton::clicked, Frm, [this] { ExecuteUnselectSingle(); });
    QObject::connect(Frm->btnUnselectAll, &QPushButton::clicked, Frm, [this] { ExecuteUnselectAll(); });
    QObject::connect(Frm->btnAddFamily, &QPushButton::clicked, Frm, [this] { ExecuteAddFamily(); });
    QObject::connect(Frm->lbAvailable, &QListWidget::itemDoubleClicked, Frm, [this] { ExecuteSelectSingle(); });
    QObject::connect(Frm->lbSelected, &QListWidget::itemDoubleClicked, Frm, [this] { ExecuteUnselectSingle(); });
}

TddStockStockFamilySelTab::~TddStockStockFamilySelTab()
{
    Finalize();
    delete Frm;
}

void TddStockStockFamilySelTab::InitializePC(QTabWidget* pageControl)
{
    Initialize();
    host_ = pageControl;
    if (pageControl)
        pageControl->addTab(Frm->tabBASE, Frm->pgcPageControl->tabText(0));
}

void TddStockStockFamilySelTab::Finalize()
{
    if (host_ && Frm && Frm->tabBASE) {
        host_->removeTab(host_->indexOf(Frm->tabBASE));
        Frm->pgcPageControl->addTab(Frm->tabBASE, QStringLiteral("tabBASE"));
    }
    host_ = nullptr;
}

void TddStockStockFamilySelTab::InitializeDisplay(bool force)
{
    if ((!force && filled_) || !stock_)
        return;
    stock_->CreateFamilies();
    Links.Clear();
    Links.Assign(stock_->Families.get());
    Links.Stock = stock_;
    DetermineFamiliesSelected();
    DetermineFamiliesAvailable();
    PopulateStockStockFamilys();
    filled_ = true;
}

void TddStockStockFamilySelTab::DetermineFamiliesSelected()
{
    Selected.Clear();
    for (int i = 0; i < Links.GetCount(); ++i)
        if (TStockStockFamily* link = Links.GetItem(i); !link->IsRemoved() && !Selected.ObjectByID(link->Family->ID))
            Selected.AddObject(link->Family.get());
}

void TddStockStockFamilySelTab::DetermineFamiliesAvailable()
{
    Available.Clear();
    const int organisation = stock_ ? stock_->GetCategoryOrganizationID() : 0;
    if (organisation == 0)
        return;
    TmgrStockFamily all;
    all.Flt()->OrganizationID = organisation;
    all.Load();
    for (int i = 0; i < all.GetCount(); ++i)
        if (!Selected.ObjectByID(all.GetItem(i)->ID))
            Available.AddObject(all.GetItem(i));
}

void TddStockStockFamilySelTab::PopulateStockStockFamilys()
{
    QList<int> implied;
    const auto read = [&](const QString& name, const QString& sql, int key) {
        BoQueryPtr q = BoRun(name, BoSql{sql}.Bind(key));
        if (q && q->IsSuccessful())
            for (q->First(); !q->Eof(); q->Next())
                implied << q->Field(0).AsInteger();
    };
    // Bound values: the two look-ups never take text into the statement.
    read(QStringLiteral("TddStockStockFamilySelTab.PopulateStockStockFamilys1"),
         QStringLiteral("select StockFamilyID from tblStockFamilyCategory where CategoryID = ?"), stock_ ? stock_->CategoryID : 0);
    read(QStringLiteral("TddStockStockFamilySelTab.PopulateStockStockFamilys2"),
         QStringLiteral("select StockFamilyID from tblStockFamilyGroup where GroupID = ?"), stock_ ? stock_->GetCategoryGroupID() : 0);
    Frm->lbAvailable->clear();
    for (int i = 0; i < Available.GetCount(); ++i) {
        auto* item = new QListWidgetItem(Available.GetItem(i)->DisplayString(), Frm->lbAvailable);
        item->setData(Qt::UserRole, Available.GetItem(i)->ID);
    }
    Frm->lbSelected->clear();
    Frm->lbDefault->clear();
    for (int i = 0; i < Selected.GetCount(); ++i) {
        QListWidget* to = implied.contains(Selected.GetItem(i)->ID) ? Frm->lbDefault : Frm->lbSelected;
        auto* item = new QListWidgetItem(Selected.GetItem(i)->DisplayString(), to);
        item->setData(Qt::UserRole, Selected.GetItem(i)->ID);
    }
}

namespace {
void MoveItems(QListWidget* from, QListWidget* to, bool selectedOnly)
{
    for (int i = from->count() - 1; i >= 0; --i)
        if (!selectedOnly || from->item(i)->isSelected())
            to->addItem(from->takeItem(i));
    to->sortItems();
}
} // namespace

void TddStockStockFamilySelTab::ExecuteSelectAll() { MoveItems(Frm->lbAvailable, Frm->lbSelected, false); }
void TddStockStockFamilySelTab::ExecuteSelectSingle() { MoveItems(Frm->lbAvailable, Frm->lbSelected, true); }
void TddStockStockFamilySelTab::ExecuteUnselectAll() { MoveItems(Frm->lbSelected, Frm->lbAvailable, false); }
void TddStockStockFamilySelTab::ExecuteUnselectSingle() { MoveItems(Frm->lbSelected, Frm->lbAvailable, true); }

void TddStockStockFamilySelTab::CopyGUIToObject()
{
    if (!filled_)
        return;
    QList<int> chosen;
    for (int i = 0; i < Frm->lbSelected->count(); ++i)
        chosen << Frm->lbSelected->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < Links.GetCount(); ++i)
        if (TStockStockFamily* link = Links.GetItem(i); !chosen.contains(link->Family->ID))
            link->SetRemoved();
    for (int id : chosen) {
        TStockStockFamily* link = Links.ObjectByFamilyID(id);
        if (!link) {
            link = Links.Add();
            link->Family->ID = id;
            link->Family->Load();
            link->Stock = stock_;
        } else if (link->IsRemoved())
            link->SetUnRemoved();
    }
}

void TddStockStockFamilySelTab::FinalizeStock(TStock* stock)
{
    if (!stock || !filled_)
        return;
    CopyGUIToObject();
    stock->CreateFamilies().Assign(&Links);
    for (int i = 0; i < stock->Families->GetCount(); ++i)
        stock->Families->GetItem(i)->Stock = stock;
    stock->Families->SetChanged();
}

void TddStockStockFamilySelTab::ExecuteAddFamily()
{
    const int organisation = stock_ ? stock_->GetCategoryOrganizationID() : 0;
    if (organisation == 0) {
        VemraMessages().ShowModal(QStringLiteral("Please select a category before adding a stock family."));
        return;
    }
    CopyGUIToObject();
    TmgrStockFamily families;
    families.Flt()->OrganizationID = organisation;
    families.Load();
    if (RunObjectDialog(QStringLiteral("ExecuteAddStockFamily"), nullptr, &families, nullptr, Frm))
        families.Save();
    DetermineFamiliesSelected();
    DetermineFamiliesAvailable();
    PopulateStockStockFamilys();
}

// =======================================================================================
// Balance per location

TfrmStockLocationBalanceTab::TfrmStockLocationBalanceTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockLocationBalanceTab"));
    pgcPageControl->setTabText(0, QStringLiteral("On Hand"));
    auto* header = new QHBoxLayout(pnlTabHeader);
    cmbLocationType = new TcxComboBox(pnlTabHeader);
    cmbLocationType->setObjectName(QStringLiteral("cmbLocationType"));
    cmbDisplayUnit = List(pnlTabHeader, "cmbDisplayUnit");
    edtUnitDescription = Edit(pnlTabHeader, "edtUnitDescription", false);
    header->addWidget(new QLabel(QStringLiteral("Location Type"), pnlTabHeader));
    header->addWidget(cmbLocationType, 1);
    header->addWidget(new QLabel(QStringLiteral("Units"), pnlTabHeader));
    header->addWidget(cmbDisplayUnit);
    header->addWidget(edtUnitDescription);
    pnlTabHeader->show();
    auto* footer = new QHBoxLayout(pnlTabFooter);
    edtQOO = Edit(pnlTabFooter, "edtQOO", false);
    lblUnitDescription = new QLabel(pnlTabFooter);
    lblUnitDescription->setObjectName(QStringLiteral("lblUnitDescription"));
    footer->addWidget(new QLabel(QStringLiteral("Quantity On Order"), pnlTabFooter));
    footer->addWidget(edtQOO);
    footer->addWidget(lblUnitDescription, 1);
    pnlTabFooter->show();
}

TddStockLocationBalanceTab::TddStockLocationBalanceTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(Frm);
    InitializeForm(Frm, false);
    ExecuteFilterVisible(false);
    LocationTypeCombo = std::make_unique<TAutoCombo>(Frm->cmbLocationType, TComboType::ctLocationType, WILDCARDSTRINGALL());
    LocationTypeCombo->OnChange = [this](TAutoCombo*) { OnChangeDisplayUnits(); };
    const bool suppliers = !AppMgr || AppMgr->ShowSuppliers();
    Frm->cmbDisplayUnit->addItem(QStringLiteral("BASE"), int(suBase));
    Frm->cmbDisplayUnit->addItem(QStringLiteral("TRANSFER"), int(suTransfer));
    Frm->cmbDisplayUnit->addItem(QStringLiteral("RECEIVING"), int(suStock));
    if (suppliers)
        Frm->cmbDisplayUnit->addItem(QStringLiteral("PURCHASE"), int(suPurchase));
    Frm->cmbDisplayUnit->addItem(QStringLiteral("SELLING"), int(suSelling));
    Frm->cmbDisplayUnit->addItem(QStringLiteral("DEFAULT"), int(suDefault));
    Frm->cmbDisplayUnit->setCurrentIndex(0);
    QObject::connect(Frm->cmbDisplayUnit, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeDisplayUnits(); });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Welcarn"), QStringLiteral("StockLocationBalanceRvw")));
    ActivateFormState();
}

TddStockLocationBalanceTab::~TddStockLocationBalanceTab()
{
    LocationTypeCombo.reset();
    Finalize();
    delete Frm;
}

void TddStockLocationBalanceTab::SetupReportView()
{
    const QString total = QStringLiteral("Total: 0.00;Total: -0.00;Total: 0.00");
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(true);
    GridDirector->AddField(QStringLiteral("LocationDescription"), QStringLiteral("Location"), 150);
    GridDirector->AddField(QStringLiteral("LocationDepartment"), CONST_DEPARTMENT_STR(), 100);
    GridDirector->AddFieldFloat(QStringLiteral("LocationQOH"), QStringLiteral("Total QOH"), 65, QString(), 2);
    GridDirector->SetFieldSummary(QStringLiteral("LocationQOH"), false, total);
    GridDirector->AddFieldCurrency(QStringLiteral("LocationValue"), QStringLiteral("Total Value"), 70, QString(), 2);
    GridDirector->SetFieldSummary(QStringLiteral("LocationValue"), false, QString());
    if (!AppMgr || AppMgr->ShowSuppliers()) {
        GridDirector->AddFieldFloat(QStringLiteral("LocationParLevel"), QStringLiteral("Default Par Level"), 65, QString(), 2);
        GridDirector->SetFieldSummary(QStringLiteral("LocationParLevel"), false, total);
    }
    GridDirector->AddFieldFloat(QStringLiteral("LocationTransfers"), QStringLiteral("Pending Transfers"), 65, QString(), 2);
    GridDirector->SetFieldSummary(QStringLiteral("LocationTransfers"), false, total);
    SetupReportViewDefaults();
}

void TddStockLocationBalanceTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    Balances.Stock = stock;
}

void TddStockLocationBalanceTab::ExecuteReloadData()
{
    Balances.Clear(false);
    if (stock_ && stock_->ID != 0)
        Balances.Load();
    ExecuteRefreshData();
}

void TddStockLocationBalanceTab::ExecuteRefreshData()
{
    Frm->edtQOO->setText(QStringLiteral("0"));
    Frm->lblUnitDescription->clear();
    firstRow_ = true;
    rows_.clear();
    auto* type = dynamic_cast<TLocationType*>(LocationTypeCombo->SelectedObject());
    if (type && type->DB()->IsLoaded()) {
        type->ActivateSubjects(true, false);
        TmgrLocation locations;
        type->GetLocations(&locations);
        for (int i = 0; i < locations.GetCount(); ++i)
            if (TLocationStockAdvanced_SP_Obj* row = Balances.ObjectByLocationID(locations.GetItem(i)->ID))
                rows_.push_back(row);
    } else
        for (int i = 0; i < Balances.GetCount(); ++i)
            rows_.push_back(Balances.GetItem(i));
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddStockLocationBalanceTab::PopulateGridRow(int row, int column)
{
    TLocationStockAdvanced_SP_Obj* r = RowAt(rows_, row);
    if (!r)
        return {};
    if (firstRow_ && stock_) {
        Frm->edtQOO->setText(QString::number(Round5(r->GetAmount(DisplayUnit, stock_->CalculatedQuantityOnOrder())), 'f', 2));
        Frm->lblUnitDescription->setText(r->UnitDescription(DisplayUnit));
        firstRow_ = false;
    }
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("LocationDescription"))
        return r->LocationDescription;
    if (name == QLatin1String("LocationDepartment"))
        return r->DepartmentDescription;
    if (name == QLatin1String("LocationQOH"))
        return Round5(r->GetAmount(DisplayUnit, r->QOH));
    if (name == QLatin1String("LocationValue"))
        return Round5((stock_ ? stock_->BaseUnitCurrentCost : 0) * r->QOH);
    if (name == QLatin1String("LocationParLevel"))
        return Round5(r->GetAmount(DisplayUnit, r->ParLevel));
    if (name == QLatin1String("LocationTransfers"))
        return Round5(r->GetAmount(DisplayUnit, r->TransfersIn - r->TransfersOut));
    return {};
}

void TddStockLocationBalanceTab::OnChangeDisplayUnits()
{
    DisplayUnit = static_cast<TEnumStockUnitType>(Frm->cmbDisplayUnit->currentData().toInt());
    ExecuteRefreshData();
}

// =======================================================================================
// Cost overrides per department

TddStockDepartmentOverrideRvwTab::TddStockDepartmentOverrideRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    loading_ = true;
    stockui::OpenStockPage(*this, frm_, false, QStringLiteral("frmStockDepartmentOverrideRvwTab"), QStringLiteral("Cost Override"));
    stockui::ShowStockPage(*this, QStringLiteral("StockDepartmentRvw"));
    loading_ = false;
}

TddStockDepartmentOverrideRvwTab::~TddStockDepartmentOverrideRvwTab()
{
    Finalize();
    delete frm_;
}

void TddStockDepartmentOverrideRvwTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddField(QStringLiteral("fldDepartment"), CONST_DEPARTMENT_STR(), 100);
    GridDirector->AddFieldCombo(QStringLiteral("fldSupplier"), QStringLiteral("Supplier"), 100, QString(), {QStringLiteral("<DEFAULT>")}, false);
    GridDirector->SetFieldEditable(QStringLiteral("fldSupplier"), true, false);
    GridDirector->AddFieldCurrency(QStringLiteral("fldCost"), QStringLiteral("Override Cost"), 80, QString(), 2);
    GridDirector->SetFieldEditable(QStringLiteral("fldCost"), true, false);
    SetupReportViewDefaults();
}

void TddStockDepartmentOverrideRvwTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    Overrides.Clear();
    Overrides.Stock = stock;
    if (stock && stock->DepartmentOverrides)
        Overrides.Assign(stock->DepartmentOverrides.get());
    Overrides.Stock = stock;
    Overrides.CompleteDepartmentSet();
    if (stock && stock->StockSuppliers)
        InitializeSuppliers(stock->StockSuppliers.get());
    GridDirector->SetFieldVisible(QStringLiteral("fldSupplier"), !(stock && stock->IsOther()));
}

void TddStockDepartmentOverrideRvwTab::InitializeSuppliers(const TmgrStockSupplier* list)
{
    Suppliers.Clear();
    if (list)
        Suppliers.Assign(list);
    QStringList choices{QStringLiteral("<DEFAULT>")};
    for (int i = 0; i < Suppliers.GetCount(); ++i)
        if (TStockSupplier* s = Suppliers.GetItem(i); !s->IsRemoved() && s->GetSupplier())
            choices << s->GetSupplier()->DisplayString();
    GridDirector->SetFieldComboItems(QStringLiteral("fldSupplier"), choices);
    for (int i = 0; i < Suppliers.GetCount(); ++i)
        if (TStockSupplier* s = Suppliers.GetItem(i); s->IsRemoved())
            for (int r = 0; r < Overrides.GetCount(); ++r)
                if (TStockDepartmentOverride* o = Overrides.GetItem(r); o->GetSupplierID() == s->SupplierID)
                    o->SetStockSupplier(nullptr);
    ExecuteRefreshData();
}

void TddStockDepartmentOverrideRvwTab::FinalizeStock(TStock* stock)
{
    if (!stock)
        return;
    stock->ActivateSubjects(true, false);
    stockui::CopyBackToItem(*stock->DepartmentOverrides, Overrides, stock);
}

void TddStockDepartmentOverrideRvwTab::ExecuteRefreshData()
{
    stockui::NotRemovedRows(Overrides, rows_);
    if (GridDirector)
        GridDirector->RefreshGrid();
}

const TStockSupplier* TddStockDepartmentOverrideRvwTab::LinkOf(const TStockDepartmentOverride* row) const
{
    const int supplier = row->GetSupplierID();
    if (supplier == 0)
        return nullptr;
    return const_cast<TmgrStockSupplier&>(Suppliers).Find([&](const TStockSupplier& s) { return s.SupplierID == supplier && s.IsNotRemoved(); });
}

QVariant TddStockDepartmentOverrideRvwTab::PopulateGridRow(int row, int column)
{
    TStockDepartmentOverride* r = RowAt(rows_, row);
    if (!r || loading_)
        return {};
    const QString name = GridDirector->FieldNameByIndex(column);
    const TStockSupplier* link = LinkOf(r);
    if (name == QLatin1String("fldDepartment"))
        return r->DisplayString();
    if (name == QLatin1String("fldSupplier"))
        return link ? const_cast<TStockSupplier*>(link)->GetSupplier()->DisplayString() : QStringLiteral("<DEFAULT>");
    if (name == QLatin1String("fldCost"))
        return link && link->SupplyUnitBaseQty != 0 ? r->BaseUnitCurrentCost * link->SupplyUnitBaseQty : r->BaseUnitCurrentCost;
    return {};
}

void TddStockDepartmentOverrideRvwTab::UpdateGridData(int row, int column, const QVariant& value)
{
    TStockDepartmentOverride* r = RowAt(rows_, row);
    if (!r)
        return;
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("fldSupplier")) {
        const QString text = value.toString();
        const TStockSupplier* chosen = nullptr;
        if (text != QLatin1String("<DEFAULT>"))
            for (int i = 0; i < Suppliers.GetCount() && !chosen; ++i)
                if (TStockSupplier* s = Suppliers.GetItem(i); s->IsNotRemoved() && s->GetSupplier() && s->GetSupplier()->DisplayString() == text)
                    chosen = s;
        r->SetStockSupplier(chosen);
    } else if (name == QLatin1String("fldCost")) {
        const double amount = value.toString().trimmed().isEmpty() ? 0 : value.toString().toDouble();
        const TStockSupplier* link = LinkOf(r);
        r->BaseUnitCurrentCost = link && link->SupplyUnitBaseQty != 0 ? amount / link->SupplyUnitBaseQty : amount;
    } else
        return;
    r->SetChanged();
    Overrides.SetChanged();
    GridDirector->RefreshGrid();
}

// =======================================================================================
// Notes per department

TddStockDepartmentNotesRvwTab::TddStockDepartmentNotesRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    stockui::OpenStockPage(*this, frm_, false, QStringLiteral("frmStockDepartmentNotesRvwTab"), QStringLiteral("Overrides"));
    stockui::ShowStockPage(*this, QStringLiteral("StockDepartmentNotesRvw"));
}

TddStockDepartmentNotesRvwTab::~TddStockDepartmentNotesRvwTab()
{
    Finalize();
    delete frm_;
}

void TddStockDepartmentNotesRvwTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->AddField(QStringLiteral("fldDepartment"), CONST_DEPARTMENT_STR(), 100);
    GridDirector->AddFieldBoolean(QStringLiteral("fldNotesO"), QStringLiteral("Override Notes"), 80);
    GridDirector->AddFieldMemo(QStringLiteral("fldNotes"), QStringLiteral("General Notes"), 120);
    GridDirector->AddFieldBoolean(QStringLiteral("fldPLUNotesO"), QStringLiteral("Override PLU Notes"), 80);
    GridDirector->AddFieldMemo(QStringLiteral("fldPLUNotes"), QStringLiteral("PLU Notes"), 120);
    for (const char* c : {"fldNotesO", "fldNotes", "fldPLUNotesO", "fldPLUNotes"})
        GridDirector->SetFieldEditable(QLatin1String(c), true, false);
    SetupReportViewDefaults();
}

void TddStockDepartmentNotesRvwTab::InitializeStock(TStock* stock)
{
    stock_ = stock;
    Notes.Clear();
    if (stock && stock->DepartmentNotes)
        Notes.Assign(stock->DepartmentNotes.get());
    Notes.Stock = stock;
    Notes.CompleteDepartmentSet();
    ExecuteRefreshData();
}

void TddStockDepartmentNotesRvwTab::FinalizeStock(TStock* stock)
{
    if (!stock)
        return;
    stock->ActivateSubjects(true, false);
    stockui::CopyBackToItem(*stock->DepartmentNotes, Notes, stock);
}

void TddStockDepartmentNotesRvwTab::ExecuteRefreshData()
{
    stockui::NotRemovedRows(Notes, rows_);
    if (GridDirector)
        GridDirector->RefreshGrid();
}

QVariant TddStockDepartmentNotesRvwTab::PopulateGridRow(int row, int column)
{
    TStockDepartmentNotes* r = RowAt(rows_, row);
    if (!r)
        return {};
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("fldDepartment"))
        return r->DisplayString();
    if (name == QLatin1String("fldNotesO"))
        return r->NotesOverride;
    if (name == QLatin1String("fldNotes"))
        return r->Notes;
    if (name == QLatin1String("fldPLUNotesO"))
        return r->PLUNotesOverride;
    if (name == QLatin1String("fldPLUNotes"))
        return r->PLUNotes;
    return {};
}

void TddStockDepartmentNotesRvwTab::UpdateGridData(int row, int column, const QVariant& value)
{
    TStockDepartmentNotes* r = RowAt(rows_, row);
    if (!r)
        return;
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("fldNotesO"))
        r->NotesOverride = value.toBool();
    else if (name == QLatin1String("fldNotes"))
        r->Notes = value.toString();
    else if (name == QLatin1String("fldPLUNotesO"))
        r->PLUNotesOverride = value.toBool();
    else if (name == QLatin1String("fldPLUNotes"))
        r->PLUNotes = value.toString();
    else
        return;
    r->SetChanged();
    Notes.SetChanged();
}

// =======================================================================================
// Location price dialog

TfrmStockLocationPriceMod::TfrmStockLocationPriceMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockLocationPriceMod"));
    setWindowTitle(QStringLiteral("Add/Modify Location Price"));
    auto* form = new QFormLayout(pnlDialogMain);
    cxLocation = List(pnlDialogMain, "cxLocation");
    cmbPriceLevel = List(pnlDialogMain, "cmbPriceLevel");
    cmbPrice = List(pnlDialogMain, "cmbPrice");
    cmbPrice->setEditable(true);
    cmbPrice->addItems({QStringLiteral("Disabled"), QStringLiteral("Open")});
    form->addRow(QStringLiteral("Location"), cxLocation);
    form->addRow(QStringLiteral("Price Level"), cmbPriceLevel);
    form->addRow(QStringLiteral("Price"), cmbPrice);
    resize(340, 150);
}

TddStockLocationPriceMod::TddStockLocationPriceMod(void* owner)
    : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("StockLocationPriceMod")))
{
}

void TddStockLocationPriceMod::InitializeOrganization(int organisationID)
{
    organisation_.Clear();
    organisation_.ID = organisationID;
    if (organisationID != 0)
        organisation_.Load();
    Frm->cmbPriceLevel->clear();
    locations_.Clear();
    locations_.Flt()->Clear();
    if (organisation_.ID != 0 && organisation_.DB()->IsLoaded()) {
        organisation_.ActivateSubjects(true, false);
        CompletePriceLevels(organisation_);
        for (int i = 0; i < organisation_.PriceLevels->GetCount(); ++i)
            if (TOrganizationPriceLevel* p = organisation_.PriceLevels->GetItem(i); p->Enabled && p->IsNotRemoved())
                Frm->cmbPriceLevel->addItem(p->DisplayString(), p->PriceLevelID);
        locations_.Flt()->OrganizationID = organisation_.ID;
    }
}

void TddStockLocationPriceMod::CopyObjectToGUI()
{
    Loading = true;
    locations_.Reload();
    locations_.SortByDisplayString();
    locations_.GUI()->LoadComboBox(Frm->cxLocation);
    openedLocationID_ = Working.Location ? Working.Location->ID : 0;
    openedPriceLevelID_ = Working.PriceLevelID;
    Frm->cxLocation->setCurrentIndex(Frm->cxLocation->findData(openedLocationID_));
    Frm->cmbPriceLevel->setCurrentIndex(Frm->cmbPriceLevel->findData(Working.PriceLevelID));
    if (IsModeAdd() && Working.Price == 0)
        Frm->cmbPrice->setCurrentText(QStringLiteral("Disabled"));
    else if (Working.Price >= kOpenPrice)
        Frm->cmbPrice->setCurrentText(QStringLiteral("Open"));
    else if (Working.Price == kDisabledPrice)
        Frm->cmbPrice->setCurrentText(QStringLiteral("Disabled"));
    else
        Frm->cmbPrice->setCurrentText(TCommonConvert::FloatToNPlaceString(Working.Price, 2));
    Loading = false;
}

void TddStockLocationPriceMod::CopyGUIToObject()
{
    if (TBASEObject* location = locations_.ObjectByID(ComboID(Frm->cxLocation)))
        Working.Location->Assign(location);
    Working.PriceLevelID = Frm->cmbPriceLevel->currentIndex() >= 0 ? Frm->cmbPriceLevel->currentData().toInt() : 0;
    const QString text = Frm->cmbPrice->currentText().trimmed();
    if (text == QLatin1String("Open"))
        Working.Price = kOpenPrice;
    else if (text == QLatin1String("Disabled"))
        Working.Price = kDisabledPrice;
    else
        Working.Price = text.toDouble();
    Working.Stock = stock_;
}

void TddStockLocationPriceMod::ValidateGUI()
{
    if (ComboID(Frm->cxLocation) == 0)
        ErrorList << QStringLiteral("You must select") + QLatin1Char(' ') + QStringLiteral("a Location.");
    if (Frm->cmbPriceLevel->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select a Price Level.");
    CopyGUIToObject();
    if (!stock_ || !stock_->LocationPrices)
        return;
    TmgrStockLocationPriceLevel& list = *stock_->LocationPrices;
    const int location = Working.Location->ID;
    for (int i = 0; i < list.GetCount(); ++i) {
        TStockLocationPriceLevel* p = list.GetItem(i);
        if (p->IsRemoved() || p->Location->ID != location || p->PriceLevelID != Working.PriceLevelID)
            continue;
        bool same = false;
        if (IsModeModify())
            same = Working.ID != 0 ? p->ID == Working.ID : (location == openedLocationID_ && Working.PriceLevelID == openedPriceLevelID_);
        if (!same) {
            ErrorList << QStringLiteral("An override is already defined for the selected Location/Price Level combination.");
            return;
        }
    }
}

// The price overrides tab opens its dialog by these names.
void RegisterStockTabDialogs()
{
    const auto run = [](bool add) {
        return [add](TBASEObject* object, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool& again) {
            again = false;
            auto* prices = static_cast<TmgrStockLocationPriceLevel*>(list);
            TddStockLocationPriceMod dialog(nullptr);
            if (add)
                dialog.InitializeAdd(list);
            else
                dialog.InitializeModify(object);
            dialog.InitializeStock(prices ? prices->Stock : nullptr);
            TClerk c;
            if (clerk)
                c.Assign(clerk);
            dialog.InitializeOrganization(ClerkOrganizationID(c));
            (void)owner;
            const bool ok = dialog.DirectBoolean();
            if (ok && add && prices)
                for (int i = 0; i < prices->GetCount(); ++i)
                    prices->GetItem(i)->Stock = prices->Stock;
            return ok;
        };
    };
    RegisterObjectDialog(QStringLiteral("TddStockLocationPriceMod.Add"), run(true));
    RegisterObjectDialog(QStringLiteral("TddStockLocationPriceMod.Modify"), run(false));
}

} // namespace bv
