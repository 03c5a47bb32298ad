#include "dialogs/stock/stock_supplier_tab.h"

#include "dialogs/stock/stock_common.h"

#include "framework/bo_object_gui.h"
#include "framework/common_math.h"
#include "framework/gateway.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/stock/stock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace bv {

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, bool enabled = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEnabled(enabled);
    return e;
}

using stockui::Number;

} // namespace

// ---------------------------------------------------------------------------------------
// Forms

TfrmStockSupplierUnitMod::TfrmStockSupplierUnitMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockSupplierUnitMod"));
    setWindowTitle(QStringLiteral("Define Purchase Unit"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    chkSupplyUnitStock = new QCheckBox(QStringLiteral("Purchase in Receiving units"), pnlDialogMain);
    chkSupplyUnitStock->setObjectName(QStringLiteral("chkSupplyUnitStock"));
    main->addWidget(chkSupplyUnitStock);
    pnlSupplyUnitDetail = new QWidget(pnlDialogMain);
    pnlSupplyUnitDetail->setObjectName(QStringLiteral("pnlSupplyUnitDetail"));
    auto* detail = new QFormLayout(pnlSupplyUnitDetail);
    cmbSupplyUnit = new TcxComboBox(pnlSupplyUnitDetail);
    cmbSupplyUnit->setObjectName(QStringLiteral("cmbSupplyUnit"));
    cmbSupplyUnit->AddButton(QStringLiteral("+"));
    detail->addRow(QStringLiteral("Purchase Unit"), cmbSupplyUnit);
    grpSupply = new QGroupBox(QStringLiteral("Number of"), pnlSupplyUnitDetail);
    grpSupply->setObjectName(QStringLiteral("grpSupply"));
    auto* grid = new QGridLayout(grpSupply);
    rdbBaseUnitQty = new QRadioButton(QStringLiteral("Base units"), grpSupply);
    rdbBaseUnitQty->setObjectName(QStringLiteral("rdbBaseUnitQty"));
    rdbTransferUnitQty = new QRadioButton(QStringLiteral("Transfer units"), grpSupply);
    rdbTransferUnitQty->setObjectName(QStringLiteral("rdbTransferUnitQty"));
    edtBaseUnitQty = Edit(grpSupply, "edtBaseUnitQty");
    edtTransferUnitQty = Edit(grpSupply, "edtTransferUnitQty");
    lblBaseUnitDesc = new QLabel(grpSupply);
    lblTransferUnitDesc = new QLabel(grpSupply);
    grid->addWidget(rdbBaseUnitQty, 0, 0);
    grid->addWidget(edtBaseUnitQty, 0, 1);
    grid->addWidget(lblBaseUnitDesc, 0, 2);
    grid->addWidget(rdbTransferUnitQty, 1, 0);
    grid->addWidget(edtTransferUnitQty, 1, 1);
    grid->addWidget(lblTransferUnitDesc, 1, 2);
    detail->addRow(grpSupply);
    main->addWidget(pnlSupplyUnitDetail);
    // Its buttons only close it: what was entered stays either way.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnHelp->hide();
    resize(360, 220);
}

TfrmStockSupplierMod::TfrmStockSupplierMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockSupplierMod"));
    setWindowTitle(QStringLiteral("Define Stock Supplier"));
    auto* form = new QFormLayout(pnlDialogMain);
    edtStock = Edit(pnlDialogMain, "edtStock", false);
    form->addRow(QStringLiteral("Stock"), edtStock);
    edtStockDescription = Edit(pnlDialogMain, "edtStockDescription");
    form->addRow(QStringLiteral("Stock Description"), edtStockDescription);
    cmbSupplier = new TcxComboBox(pnlDialogMain);
    cmbSupplier->setObjectName(QStringLiteral("cmbSupplier"));
    cmbSupplier->AddButton(QStringLiteral("+"));
    form->addRow(QStringLiteral("Supplier"), cmbSupplier);
    edtSupplierCode = Edit(pnlDialogMain, "edtSupplierCode");
    form->addRow(QStringLiteral("Supplier Code"), edtSupplierCode);
    auto* purchase = new QHBoxLayout;
    edtSupplyUnitDesc = Edit(pnlDialogMain, "edtSupplyUnitDesc", false);
    btnChangeUnit = new QPushButton(QStringLiteral("Change"), pnlDialogMain);
    btnChangeUnit->setObjectName(QStringLiteral("btnChangeUnit"));
    purchase->addWidget(edtSupplyUnitDesc, 1);
    purchase->addWidget(btnChangeUnit);
    form->addRow(QStringLiteral("Purchase"), purchase);
    auto* cost = new QHBoxLayout;
    lblSupplyUnitSymbol = new QLabel(QStringLiteral("$"), pnlDialogMain);
    edtSupplyUnitCost = Edit(pnlDialogMain, "edtSupplyUnitCost");
    cost->addWidget(lblSupplyUnitSymbol);
    cost->addWidget(edtSupplyUnitCost, 1);
    form->addRow(QStringLiteral("Cost"), cost);
    auto* order = new QHBoxLayout;
    edtOrderQuantity = Edit(pnlDialogMain, "edtOrderQuantity");
    lblOrderQtyDesc = new QLabel(QStringLiteral("<unit>"), pnlDialogMain);
    lblOrderQtyDesc->setObjectName(QStringLiteral("lblOrderQtyDesc"));
    order->addWidget(edtOrderQuantity, 1);
    order->addWidget(lblOrderQtyDesc);
    form->addRow(QStringLiteral("Minimum Order Qty"), order);
    edtCalcOrderCost = Edit(pnlDialogMain, "edtCalcOrderCost", false);
    form->addRow(QStringLiteral("Cost"), edtCalcOrderCost);
    form->addRow(QStringLiteral("Tax"), stockui::SupplierTaxRadios(pnlDialogMain, QStringLiteral("rdo"), rdoInclusive, rdoExclusive, rdoExempt));
    resize(420, 320);
}

// ---------------------------------------------------------------------------------------
// The stock supplier dialog

TddStockSupplierMod::TddStockSupplierMod(void* owner) : TddObjectMod(owner, QString())
{
    UseFormState = false;
    UnitForm = new TfrmStockSupplierUnitMod(Frm);
    UnitForm->hide();
    QObject::connect(Frm->cmbSupplier, &QComboBox::currentIndexChanged, Frm, [this] { UpdateCalculations(); });
    Frm->cmbSupplier->OnButtonClick = [this](int) { OnSelectAddSupplier(); };
    QObject::connect(Frm->edtOrderQuantity, &QLineEdit::textChanged, Frm, [this] { UpdateCalculations(); });
    QObject::connect(Frm->edtSupplyUnitCost, &QLineEdit::textChanged, Frm, [this] { UpdateCalculations(); });
    QObject::connect(Frm->btnChangeUnit, &QPushButton::clicked, Frm, [this] { OnSelectChangeUnit(); });
    QObject::connect(UnitForm->chkSupplyUnitStock, &QCheckBox::clicked, UnitForm, [this] { OnChangeSupplyUnitType1(); });
    QObject::connect(UnitForm->rdbBaseUnitQty, &QRadioButton::clicked, UnitForm, [this] { OnChangeSupplyUnitType2(); });
    QObject::connect(UnitForm->rdbTransferUnitQty, &QRadioButton::clicked, UnitForm, [this] { OnChangeSupplyUnitType2(); });
    QObject::connect(UnitForm->edtBaseUnitQty, &QLineEdit::textEdited, UnitForm, [this] { OnChangeBaseUnitQty(); });
    QObject::connect(UnitForm->edtTransferUnitQty, &QLineEdit::textEdited, UnitForm, [this] { OnChangeTransferUnitQty(); });
    UnitForm->cmbSupplyUnit->OnButtonClick = [this](int) { OnSelectAddUnit(); };
    Frm->lblSupplyUnitSymbol->setText(TdsdDozurIdoager::SystemCurrencySymbol());
    Loading = true;
    Units.Load();
    Units.SortByDisplayString();
    Units.GUI()->LoadComboBox(UnitForm->cmbSupplyUnit);
    Loading = false;
}

TddStockSupplierMod::~TddStockSupplierMod() { delete UnitForm; }

int TddStockSupplierMod::OrganisationID() const { return stock_ ? stock_->GetCategoryOrganizationID() : 0; }

void TddStockSupplierMod::InitializeStock(TStock* stock)
{
    stock_ = stock;
    Working.Stock = stock;
    SetTaxFormState(stock);
}

void TddStockSupplierMod::InitializeSupplierLocked(const TSupplier* supplier)
{
    if (!supplier)
        return;
    Working.SetSupplier(supplier);
    Frm->cmbSupplier->setEnabled(false);
    Frm->edtStock->setEnabled(false);
}

void TddStockSupplierMod::SetTaxFormState(TStock* stock)
{
    Frm->rdoExempt->hide();
    if (!stock)
        return;
    Frm->rdoInclusive->setEnabled(!stock->SupplierTaxExempt);
    Frm->rdoExclusive->setEnabled(!stock->SupplierTaxExempt);
    if (!stock->SupplierTaxExempt)
        Frm->rdoExclusive->setChecked(true);
}

int TddStockSupplierMod::FormShowModal()
{
    if (IsModeAdd())
        Frm->edtOrderQuantity->setText(QStringLiteral("1")); // one purchase unit
    return TddObjectMod::FormShowModal();
}

TSupplyUnitType TddStockSupplierMod::KindFromControls() const
{
    if (UnitForm->chkSupplyUnitStock->isChecked())
        return sfStock;
    return UnitForm->rdbBaseUnitQty->isChecked() ? sfBaseMultiple : sfTransferMultiple;
}

void TddStockSupplierMod::CopyObjectToGUI()
{
    Suppliers.Clear();
    Suppliers.Flt()->Clear();
    Suppliers.Flt()->OrganizationID = OrganisationID();
    Suppliers.Reload();
    Suppliers.SortByDisplayString();
    Loading = true;
    Suppliers.GUI()->LoadComboBox(Frm->cmbSupplier);
    Frm->edtStockDescription->setText(Working.StockDescription);
    if (stock_) {
        Frm->edtStock->setText(stock_->Description);
        if (IsModeAdd() && Frm->edtStockDescription->text().isEmpty())
            Frm->edtStockDescription->setText(stock_->Description);
    }
    Frm->cmbSupplier->setCurrentIndex(Frm->cmbSupplier->findData(Working.SupplierID));
    Frm->edtSupplierCode->setText(Working.SupplierCode);
    Frm->edtSupplyUnitCost->setText(Number(Working.SupplyUnitCost));
    UnitForm->chkSupplyUnitStock->setChecked(Working.SupplyUnitType == sfStock);
    UnitForm->rdbBaseUnitQty->setChecked(Working.SupplyUnitType != sfTransferMultiple);
    UnitForm->rdbTransferUnitQty->setChecked(Working.SupplyUnitType == sfTransferMultiple);
    UnitForm->pnlSupplyUnitDetail->setEnabled(Working.SupplyUnitType != sfStock);
    UnitForm->cmbSupplyUnit->setCurrentIndex(UnitForm->cmbSupplyUnit->findData(Working.SupplyUnit->ID));
    Frm->edtOrderQuantity->setText(Number(TCommonMath::Divide(Working.OrderUnitQty, Working.SupplyUnitBaseQty)));
    UnitForm->edtBaseUnitQty->setText(Number(Working.SupplyUnitBaseQty));
    UnitForm->edtTransferUnitQty->setText(Number(Working.SupplyUnitTransferQty));
    if (Working.TaxType == ttInclusive)
        Frm->rdoInclusive->setChecked(true);
    else
        Frm->rdoExclusive->setChecked(true);
    Loading = false;
    OnChangeSupplyUnitType2();
    UpdateCalculations();
}

void TddStockSupplierMod::CopyGUIToObject()
{
    if (TSupplier* chosen = static_cast<TSupplier*>(Suppliers.ObjectByID(ComboID(Frm->cmbSupplier))))
        Working.SetSupplier(chosen);
    else
        Working.SupplierID = 0;
    Working.SupplierCode = Frm->edtSupplierCode->text();
    Working.SupplyUnitCost = Frm->edtSupplyUnitCost->text().toDouble();
    Working.SupplyUnitType = KindFromControls();
    if (Frm->rdoInclusive->isChecked())
        Working.TaxType = ttInclusive;
    else if (Frm->rdoExclusive->isChecked())
        Working.TaxType = ttExclusive;
    if (TBASEObject* unit = Units.ObjectByID(ComboID(UnitForm->cmbSupplyUnit)))
        Working.SupplyUnit->Assign(unit);
    Working.SupplyUnitBaseQty = UnitForm->edtBaseUnitQty->text().toDouble();
    Working.SupplyUnitTransferQty = UnitForm->edtTransferUnitQty->text().toDouble();
    Working.OrderUnitQty = Frm->edtOrderQuantity->text().toDouble() * Working.SupplyUnitBaseQty;
    Working.StockDescription = Frm->edtStockDescription->text();
}

void TddStockSupplierMod::UpdateCalculations()
{
    if (Loading)
        return;
    CopyGUIToObject();
    if (stock_) {
        UnitForm->lblBaseUnitDesc->setText(stock_->BaseUnit->GetDescription());
        UnitForm->lblTransferUnitDesc->setText(stock_->TransferUnit->GetDescription());
    }
    Frm->lblOrderQtyDesc->setText(Working.SupplyUnitDisplayStringPlural());
    Frm->edtSupplyUnitDesc->setText(Working.SupplyUnitDisplayStringSingular());
    Frm->edtCalcOrderCost->setText(
        QString::number(TCommonMath::Divide(Working.OrderUnitQty, Working.SupplyUnitBaseQty) * Working.SupplyUnitCost, 'f', 2));
}

void TddStockSupplierMod::OnChangeBaseUnitQty()
{
    if (Loading)
        return;
    const double transfer = stock_ ? TCommonMath::Divide(UnitForm->edtBaseUnitQty->text().toDouble(), stock_->TransferUnitBaseQty) : 0;
    Loading = true;
    UnitForm->edtTransferUnitQty->setText(Number(transfer));
    Loading = false;
    UpdateCalculations();
}

void TddStockSupplierMod::OnChangeTransferUnitQty()
{
    if (Loading)
        return;
    const double base = stock_ ? UnitForm->edtTransferUnitQty->text().toDouble() * stock_->TransferUnitBaseQty : 0;
    Loading = true;
    UnitForm->edtBaseUnitQty->setText(Number(base));
    Loading = false;
    UpdateCalculations();
}

void TddStockSupplierMod::OnChangeSupplyUnitType1()
{
    Working.SupplyUnitType = KindFromControls();
    if (UnitForm->chkSupplyUnitStock->isChecked()) {
        UnitForm->pnlSupplyUnitDetail->setEnabled(false);
        Working.ResetSupplyUnit();
        Loading = true;
        UnitForm->edtBaseUnitQty->setText(Number(Working.SupplyUnitBaseQty));
        UnitForm->edtTransferUnitQty->setText(Number(Working.SupplyUnitTransferQty));
        UnitForm->cmbSupplyUnit->setCurrentIndex(UnitForm->cmbSupplyUnit->findData(Working.SupplyUnit->ID));
        Loading = false;
    } else
        UnitForm->pnlSupplyUnitDetail->setEnabled(true);
    OnChangeSupplyUnitType2();
}

void TddStockSupplierMod::OnChangeSupplyUnitType2()
{
    const TSupplyUnitType kind = KindFromControls();
    UnitForm->edtBaseUnitQty->setEnabled(kind == sfBaseMultiple);
    UnitForm->edtTransferUnitQty->setEnabled(kind == sfTransferMultiple);
}

void TddStockSupplierMod::OnSelectChangeUnit()
{
    UnitForm->exec();
    UpdateCalculations();
}

void TddStockSupplierMod::OnSelectAddSupplier()
{
    const int before = Suppliers.GetCount();
    if (!RunObjectDialog(QStringLiteral("ExecuteAddSupplier"), nullptr, &Suppliers, &SystemClerk, Frm))
        return;
    Suppliers.Save(); // stays even when this dialog is cancelled
    if (Suppliers.GetCount() <= before)
        return;
    const int id = Suppliers.GetItem(Suppliers.GetCount() - 1)->ID;
    Suppliers.SortByDisplayString();
    Loading = true;
    Suppliers.GUI()->LoadComboBox(Frm->cmbSupplier);
    Loading = false;
    Frm->cmbSupplier->setCurrentIndex(Frm->cmbSupplier->findData(id));
}

void TddStockSupplierMod::OnSelectAddUnit()
{
    const int before = Units.GetCount();
    if (!RunObjectDialog(QStringLiteral("ExecuteAddUniit"), nullptr, &Units, nullptr, UnitForm))
        return;
    Units.Save();
    if (Units.GetCount() <= before)
        return;
    const int id = Units.GetItem(Units.GetCount() - 1)->ID;
    Units.SortByDisplayString();
    Loading = true;
    Units.GUI()->LoadComboBox(UnitForm->cmbSupplyUnit);
    Loading = false;
    UnitForm->cmbSupplyUnit->setCurrentIndex(UnitForm->cmbSupplyUnit->findData(id));
    UpdateCalculations();
}

void TddStockSupplierMod::ValidateGUI()
{
    if (ComboID(Frm->cmbSupplier) == 0) {
        ErrorList << QStringLiteral("Must select a Supplier.");
        return;
    }
    CopyGUIToObject();
    if (TCommonMath::Divide(Working.OrderUnitQty, Working.SupplyUnitBaseQty) == 0)
        WarningList << QStringLiteral("Reorder Quantity should be greater than zero.");
    if (Working.SupplierCode.size() > 16)
        ErrorList << QStringLiteral("Supplier code cannot be greater than 16 characters.");
}

void TddStockSupplierMod::AddToList()
{
    if (!Manager)
        return;
    auto* added = static_cast<TStockSupplier*>(static_cast<TmgrStockSupplier*>(Manager)->Add());
    added->ActivateSubjects(true, false);
    added->Assign(&Working);
    added->Stock = stock_;
    added->SetChanged();
    Manager->SetChanged();
}

// ---------------------------------------------------------------------------------------
// The suppliers page

TfrmStockSupplierRvwTab::TfrmStockSupplierRvwTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmStockSupplierRvwTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Suppliers"));
    auto* footer = new QFormLayout(pnlTabFooter);
    cmbDefaultSupplier = new QComboBox(pnlTabFooter);
    cmbDefaultSupplier->setObjectName(QStringLiteral("cmbDefaultSupplier"));
    cmbSuppliedGLCode = new TcxComboBox(pnlTabFooter);
    cmbSuppliedGLCode->setObjectName(QStringLiteral("cmbSuppliedGLCode"));
    cmbSuppliedGLCode->AddButton(QStringLiteral("+"));
    footer->addRow(QStringLiteral("Preferred Supplier"), cmbDefaultSupplier);
    footer->addRow(QStringLiteral("GL Code"), cmbSuppliedGLCode);
}

TddStockSupplierRvwTab::TddStockSupplierRvwTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    loading_ = true;
    stockui::OpenStockPage(*this, Frm, true);
    Frm->pnlTabFooter->show();
    QObject::connect(Frm->cmbSuppliedGLCode, &QComboBox::currentIndexChanged, Frm, [this] { OnSelectSuppliedGLCode(); });
    Frm->cmbSuppliedGLCode->OnButtonClick = [this](int) { OnSelectAddGLCode(); };
    QObject::connect(Frm->cmbDefaultSupplier, &QComboBox::currentIndexChanged, Frm, [this] { OnSelectDefaultSupplier(); });
    GLCodes.Load();
    FillGLCodes(true);
    stockui::ShowStockPage(*this, QStringLiteral("StockSupplierRvw"));
    loading_ = false;
}

TddStockSupplierRvwTab::~TddStockSupplierRvwTab()
{
    OnTabChange = nullptr;
    Finalize();
    delete Frm;
}

void TddStockSupplierRvwTab::FillGLCodes(bool withWildcard)
{
    const bool was = loading_;
    loading_ = true;
    GLCodes.SortByDisplayString();
    if (withWildcard)
        GLCodes.GUI()->LoadComboBoxWildcard(Frm->cmbSuppliedGLCode, WILDCARDSTRINGNONE());
    else
        GLCodes.GUI()->LoadComboBox(Frm->cmbSuppliedGLCode);
    Frm->cmbSuppliedGLCode->setCurrentIndex(std::max(0, Frm->cmbSuppliedGLCode->findData(SuppliedGLCodeID)));
    loading_ = was;
}

void TddStockSupplierRvwTab::SetupReportView()
{
    GridDirector->ClearFields();
    GridDirector->SetOptionGrouping(false);
    GridDirector->SetOptionFooter(false);
    GridDirector->SetOptionBand(true);
    for (const char* band : {"Details", "Base", "Supplied"})
        GridDirector->AddBand(QLatin1String(band));
    GridDirector->AddField(QStringLiteral("StkSupSupplierDescription"), QStringLiteral("Supplier"), 100, QStringLiteral("Details"));
    GridDirector->AddField(QStringLiteral("StkSupSupplierCode"), QStringLiteral("Code"), 100, QStringLiteral("Details"));
    GridDirector->AddField(QStringLiteral("StkSupBaseUnit"), QStringLiteral("Unit"), 70, QStringLiteral("Base"));
    GridDirector->AddFieldCurrency(QStringLiteral("StkSupBaseUnitCost"), QStringLiteral("Cost"), 70, QStringLiteral("Base"), 6);
    GridDirector->AddField(QStringLiteral("StkSupSupplyUnit"), QStringLiteral("Supply Unit"), 70, QStringLiteral("Supplied"));
    GridDirector->AddFieldFloat(QStringLiteral("StkSupBaseUnitQuantity"), QStringLiteral("Qty"), 70, QStringLiteral("Supplied"), 6);
    GridDirector->AddFieldCurrency(QStringLiteral("StkSupOrderUnitTotal"), QStringLiteral("Cost"), 70, QStringLiteral("Supplied"), 6);
    SetupReportViewDefaults();
}

void TddStockSupplierRvwTab::InitializeStock(TStock* stock, bool copyList)
{
    stock_ = stock;
    if (copyList && stock && stock->StockSuppliers) {
        StockSuppliers.Clear();
        StockSuppliers.Assign(stock->StockSuppliers.get());
    }
    StockSuppliers.SetStock(stock);
    GLCodes.Clear();
    GLCodes.Flt()->Clear();
    GLCodes.Flt()->OrganizationID = stock ? stock->GetCategoryOrganizationID() : 0;
    GLCodes.Reload();
    FillGLCodes(true);
    ExecuteRefreshData();
}

void TddStockSupplierRvwTab::SetDescription(const QString& oldText, const QString& newText)
{
    for (int i = 0; i < StockSuppliers.GetCount(); ++i)
        if (TStockSupplier* s = StockSuppliers.GetItem(i); s->StockDescription == oldText) {
            s->StockDescription = newText;
            s->SetChanged();
            StockSuppliers.SetChanged();
        }
}

void TddStockSupplierRvwTab::TabChanged()
{
    if (!loading_ && OnTabChange)
        OnTabChange(this);
}

void TddStockSupplierRvwTab::ExecuteRefreshData()
{
    stockui::NotRemovedRows(StockSuppliers, rows_);
    if (GridDirector)
        GridDirector->RefreshGrid();
    PopulateComboBox();
    const bool was = loading_;
    loading_ = true;
    Frm->cmbSuppliedGLCode->setCurrentIndex(std::max(0, Frm->cmbSuppliedGLCode->findData(SuppliedGLCodeID)));
    loading_ = was;
}

QVariant TddStockSupplierRvwTab::PopulateGridRow(int row, int column)
{
    if (row < 0 || row >= GetRecordCount())
        return {};
    TStockSupplier* s = rows_[std::size_t(row)];
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("StkSupSupplierDescription"))
        return s->GetSupplier() ? s->GetSupplier()->DisplayString() : QString();
    if (name == QLatin1String("StkSupSupplierCode"))
        return s->SupplierCode;
    if (name == QLatin1String("StkSupBaseUnit"))
        return stock_ ? stock_->BaseUnit->GetDescription() : QString();
    if (name == QLatin1String("StkSupBaseUnitCost"))
        return TCommonMath::Divide(s->SupplyUnitCost, s->SupplyUnitBaseQty);
    if (name == QLatin1String("StkSupSupplyUnit"))
        return s->SupplyUnitDisplayStringPlural();
    if (name == QLatin1String("StkSupBaseUnitQuantity"))
        return s->SupplyUnitTransferQty;
    if (name == QLatin1String("StkSupOrderUnitTotal"))
        return s->SupplyUnitCost;
    return {};
}

TStockSupplier* TddStockSupplierRvwTab::SelectedData() const
{
    const int row = GridDirector ? GridDirector->SelectedIndex() : -1;
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[std::size_t(row)] : nullptr;
}

void TddStockSupplierRvwTab::PopulateComboBox()
{
    const bool was = loading_;
    loading_ = true;
    Frm->cmbDefaultSupplier->clear();
    for (TStockSupplier* s : rows_)
        if (s->GetSupplier() && Frm->cmbDefaultSupplier->findData(s->SupplierID) < 0)
            Frm->cmbDefaultSupplier->addItem(s->GetSupplier()->DisplayString(), s->SupplierID);
    Frm->cmbDefaultSupplier->setCurrentIndex(Frm->cmbDefaultSupplier->findData(DefaultSupplierID));
    loading_ = was;
    // An item whose preferred supplier is not among its suppliers takes the first one.
    if (Frm->cmbDefaultSupplier->currentIndex() < 0 && Frm->cmbDefaultSupplier->count() > 0) {
        loading_ = true;
        Frm->cmbDefaultSupplier->setCurrentIndex(0);
        loading_ = was;
        OnSelectDefaultSupplier();
        TabChanged();
    }
}

void TddStockSupplierRvwTab::OnSelectDefaultSupplier()
{
    if (loading_)
        return;
    DefaultSupplierID = Frm->cmbDefaultSupplier->currentIndex() >= 0 ? Frm->cmbDefaultSupplier->currentData().toInt() : 0;
    TabChanged();
}

void TddStockSupplierRvwTab::OnSelectSuppliedGLCode()
{
    if (loading_)
        return;
    SuppliedGLCodeID = ComboID(Frm->cmbSuppliedGLCode);
    TabChanged();
}

void TddStockSupplierRvwTab::OnSelectAddGLCode()
{
    const int before = GLCodes.GetCount();
    if (!RunObjectDialog(QStringLiteral("ExecuteAddGLCode"), nullptr, &GLCodes, nullptr, Frm))
        return;
    GLCodes.Save(); // stays even when the item dialog is cancelled
    if (GLCodes.GetCount() <= before)
        return;
    SuppliedGLCodeID = GLCodes.GetItem(GLCodes.GetCount() - 1)->ID;
    GLCodes.Reload();
    FillGLCodes(false);
    if (OnNewGLCode)
        OnNewGLCode();
    TabChanged();
}

void TddStockSupplierRvwTab::ExecuteAddItem()
{
    {
        TddStockSupplierMod dialog(this);
        dialog.InitializeAdd(&StockSuppliers);
        dialog.InitializeStock(stock_);
        dialog.Working.Stock = stock_;
        dialog.Working.InitializeStock();
        dialog.Direct();
    }
    ExecuteRefreshData();
    TabChanged();
}

void TddStockSupplierRvwTab::ExecuteModifyItem()
{
    TStockSupplier* s = SelectedData();
    if (!s) {
        VemraMessages().ShowModal(QStringLiteral("No Supplier selected."));
        return;
    }
    s->ActivateSubjects(true, false);
    {
        TddStockSupplierMod dialog(this);
        dialog.InitializeModify(s);
        dialog.InitializeStock(stock_);
        dialog.Direct();
    }
    s->Stock = stock_;
    ExecuteRefreshData();
    TabChanged();
}

void TddStockSupplierRvwTab::ExecuteDeleteItem()
{
    TStockSupplier* s = SelectedData();
    if (!s) {
        VemraMessages().ShowModal(QStringLiteral("No Supplier selected."));
        return;
    }
    s->SetRemoved();
    StockSuppliers.SetChanged();
    ExecuteRefreshData();
    TabChanged();
}

} // namespace bv
