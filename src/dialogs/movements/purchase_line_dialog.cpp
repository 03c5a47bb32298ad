// The item dialogs of orders and deliveries: what they share, and the order's own rules.

#include "dialogs/movements/movements_common.h"
#include "dialogs/movements/paged_lookup.h"
#include "dialogs/movements/purchase_order_dialog.h"

#include "framework/common_math.h"
#include "objects/stock/stock_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bv {

TfrmPurchaseOrderItemMod::TfrmPurchaseOrderItemMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmPurchaseOrderItemMod"));
    setWindowTitle(QStringLiteral("Add/Modify Purchase Order Item"));
    setMinimumSize(485, 320);
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* top = new QGridLayout;
    main->addLayout(top);
    cxStock = new TcxExtLookupComboBox(pnlDialogMain);
    cxStock->setObjectName(QStringLiteral("cxStock"));
    btnAddStock = new QPushButton(QStringLiteral("..."), pnlDialogMain);
    btnAddStock->setObjectName(QStringLiteral("btnAddStock"));
    btnAddStock->setMaximumWidth(30);
    btnAddStock->setAutoDefault(false);
    chkShowAllStock = MovementCheck(pnlDialogMain, QStringLiteral("chkShowAllStock"), QStringLiteral("Show non-supplier defined stock"));
    cmbUnits = MovementCombo(pnlDialogMain, QStringLiteral("cmbUnits"));
    lblUnitsSelected = new QLabel(pnlDialogMain);
    lblUnitsSelected->setObjectName(QStringLiteral("lblUnitsSelected"));
    top->addWidget(new QLabel(QStringLiteral("Stock"), pnlDialogMain), 0, 0);
    top->addWidget(cxStock, 0, 1, 1, 2);
    top->addWidget(btnAddStock, 0, 3);
    top->addWidget(chkShowAllStock, 1, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Display Unit"), pnlDialogMain), 2, 0);
    top->addWidget(cmbUnits, 2, 1);
    top->addWidget(lblUnitsSelected, 2, 2, 1, 2);

    auto* grpOrder = new QGroupBox(QStringLiteral("Order"), pnlDialogMain);
    grpOrder->setObjectName(QStringLiteral("grpOrder"));
    auto* order = new QGridLayout(grpOrder);
    const auto edit = [&](const char* name, bool readOnly = false) { return MovementEdit(grpOrder, QLatin1String(name), readOnly); };
    edtQuantity = edit("edtQuantity");
    edtUnitCostTaxExc = edit("edtUnitCostTaxExc");
    edtUnitCostTaxInc = edit("edtUnitCostTaxInc");
    edtUnitTax = edit("edtUnitTax", true);
    edtTotalCostTaxExc = edit("edtTotalCostTaxExc");
    edtTotalCostTaxInc = edit("edtTotalCostTaxInc");
    edtTotalTax = edit("edtTotalTax", true);
    edtStockUnitPrice = edit("edtStockUnitPrice");
    edtStockUnitPrice->setEnabled(false);
    edtRejected = edit("edtRejected");
    edtRejectReason = edit("edtRejectReason");
    edtStyleNumber = edit("edtStyleNumber");
    dtpDateDue = MovementDate(grpOrder, QStringLiteral("dtpDateDue"));
    lblRejected = new QLabel(QStringLiteral("Rejected"), grpOrder);
    lblRejectReason = new QLabel(QStringLiteral("Reject Reason"), grpOrder);
    lblStyleNumber = new QLabel(QStringLiteral("Style #"), grpOrder);
    const std::pair<const char*, QWidget*> left[] = {{"Quantity", edtQuantity},
                                                    {"Unit Cost (Tax Exc) ", edtUnitCostTaxExc},
                                                    {"Unit Cost (Tax Inc) ", edtUnitCostTaxInc},
                                                    {"Unit Tax", edtUnitTax},
                                                    {"Original Unit Cost", edtStockUnitPrice}};
    const std::pair<const char*, QWidget*> right[] = {{"Total Cost (Tax Exc)", edtTotalCostTaxExc},
                                                     {"Total Cost (Tax Inc)", edtTotalCostTaxInc},
                                                     {"Total Tax", edtTotalTax},
                                                     {"Date Due", dtpDateDue}};
    int row = 0;
    for (const auto& [caption, w] : left) {
        order->addWidget(new QLabel(QLatin1String(caption), grpOrder), row, 0);
        order->addWidget(w, row++, 1);
    }
    row = 0;
    for (const auto& [caption, w] : right) {
        order->addWidget(new QLabel(QLatin1String(caption), grpOrder), row, 2);
        order->addWidget(w, row++, 3);
    }
    order->addWidget(lblStyleNumber, 4, 2);
    order->addWidget(edtStyleNumber, 4, 3);
    order->addWidget(lblRejected, 5, 0);
    order->addWidget(edtRejected, 5, 1);
    order->addWidget(lblRejectReason, 5, 2);
    order->addWidget(edtRejectReason, 5, 3);
    main->addWidget(grpOrder);
    chkUpdateStockPrice = MovementCheck(pnlDialogMain, QStringLiteral("chkUpdateStockPrice"), QStringLiteral("Replace original cost"));
    chkUpdateStockPrice->setChecked(true);
    main->addWidget(chkUpdateStockPrice);
    lblStockStatus = new QLabel(pnlDialogMain);
    lblStockStatus->setObjectName(QStringLiteral("lblStockStatus"));
    lblStockStatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    main->addWidget(lblStockStatus);
    main->addStretch();

    // "Continue" is the default button: Enter adds the line and asks for the next.
    btnContinue = new QPushButton(QStringLiteral("Continue"), pnlDialogBottom);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    static_cast<QHBoxLayout*>(pnlDialogBottom->layout())->insertWidget(1, btnContinue);
    btnOk->setDefault(false);
    btnContinue->setDefault(true);
    for (QLabel* l : {lblRejected, lblRejectReason})
        l->hide();
    edtRejected->hide();
    edtRejectReason->hide();
    resize(560, 360);
}

// ---- What both item dialogs share

TddPurchaseLineMod::TddPurchaseLineMod(void* owner, const QString& key) : TddBASEMod(owner, false), key_(key)
{
    UseFormState = false;
    CreateForm(Frm);
    InitializeFormState(Frm, QString());
    Frm->lblStockStatus->clear();
    Frm->lblUnitsSelected->clear();
    QObject::disconnect(Frm->btnOk, nullptr, Frm, nullptr);
    QObject::disconnect(Frm->btnCancel, nullptr, Frm, nullptr);
    QObject::connect(Frm->btnOk, &QPushButton::clicked, Frm, [this] {
        continue_ = false;
        OnSelectButtonOK();
    });
    QObject::connect(Frm->btnContinue, &QPushButton::clicked, Frm, [this] {
        continue_ = true;
        OnSelectButtonOK();
        if (!FormOK)
            continue_ = false;
    });
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, [this] {
        continue_ = false;
        OnSelectButtonCancel();
    });
    filling_ = true;
    FillUnitCombo(Frm->cmbUnits, suPurchase);
    filling_ = false;
    lookup_ = std::make_unique<TDevExExtLookupComboDirector>(Frm->cxStock);
    SetupSupplierStockLookup(*lookup_);
    stockRows_ = SupplierStockLookupModel(*lookup_, Frm->cxStock);
    QObject::connect(Frm->edtQuantity, &QLineEdit::textEdited, Frm, [this] { OnEditQuantity(); });
    QObject::connect(Frm->cmbUnits, &QComboBox::currentIndexChanged, Frm, [this] {
        if (!filling_)
            UpdateUnitValues();
    });
    QObject::connect(Frm->edtUnitCostTaxExc, &QLineEdit::textEdited, Frm, [this] { OnEditUnitCost(false); });
    QObject::connect(Frm->edtUnitCostTaxInc, &QLineEdit::textEdited, Frm, [this] { OnEditUnitCost(true); });
    QObject::connect(Frm->edtTotalCostTaxExc, &QLineEdit::textEdited, Frm, [this] { OnEditTotalCost(false); });
    QObject::connect(Frm->edtTotalCostTaxInc, &QLineEdit::textEdited, Frm, [this] { OnEditTotalCost(true); });
    Frm->cxStock->OnEditValueChanged = [this] { ChangeStock(); };
    QObject::connect(Frm->chkShowAllStock, &QCheckBox::toggled, Frm, [this] { BuildLookup(); });
    QObject::connect(Frm->btnAddStock, &QPushButton::clicked, Frm, [this] { OnAddStock(); });
}

TddPurchaseLineMod::~TddPurchaseLineMod()
{
    filling_ = true; // the lookup's model goes first: its combo says nothing more
    if (Frm)
        Frm->cxStock->OnEditValueChanged = nullptr;
    if (lookup_)
        lookup_->SaveToRegistry(key_ + QStringLiteral("StockCombo\\"));
    lookup_.reset();
    DestroyForm(Frm);
}

void TddPurchaseLineMod::BuildLookup()
{
    filling_ = true;
    LoadSupplierStockLookup(*stockRows_, SupplierID(), OrganizationID(), Frm->chkShowAllStock->isChecked());
    Frm->cxStock->setCurrentIndex(LineQuantity().Stock->ID != 0 ? stockRows_->RowOf(QStringLiteral("SID"), LineQuantity().Stock->ID) : -1);
    filling_ = false;
}

void TddPurchaseLineMod::InitializeReadOnly()
{
    Frm->pnlDialogMain->setEnabled(false);
    Frm->btnOk->hide();
    Frm->btnContinue->hide();
}

TEnumStockUnitType TddPurchaseLineMod::Unit() const { return UnitOfCombo(Frm->cmbUnits); }

int TddPurchaseLineMod::FormShowModal()
{
    Frm->cxStock->setEnabled(LineQuantity().Stock->ID == 0);
    UpdateUnitValues();
    return TddBASEMod::FormShowModal();
}

void TddPurchaseLineMod::ChangeStock()
{
    if (filling_)
        return;
    const int id = stockRows_->Value(Frm->cxStock->currentIndex(), QStringLiteral("SID")).toInt();
    if (id == 0)
        return;
    AssignStock(id);
    const TStock& stock = *LineQuantity().Stock;
    Frm->lblStockStatus->setText(PurchaseTaxStatus(stock, SupplierID(), Rate()));
    Frm->lblStockStatus->setIndent(stock.SupplierTaxExempt ? 120 : 57);
    UpdateUnitValues();
    Frm->edtStyleNumber->setEnabled(RetailSupplier());
    Frm->lblStyleNumber->setEnabled(RetailSupplier());
}

void TddPurchaseLineMod::UpdateUnitValues()
{
    filling_ = true;
    const TEnumStockUnitType unit = Unit();
    const TStockQuantity& q = LineQuantity();
    Frm->edtQuantity->setText(Number6(q.AmountFromDisplay(unit)));
    Frm->edtUnitCostTaxExc->setText(MoneyShown(PerDisplayUnit(q, unit, UnitExc())));
    Frm->edtUnitCostTaxInc->setText(MoneyShown(PerDisplayUnit(q, unit, UnitInc())));
    Frm->edtUnitTax->setText(MoneyShown(PerDisplayUnit(q, unit, UnitTax())));
    Frm->edtTotalCostTaxExc->setText(MoneyShown(TotalExc()));
    Frm->edtTotalCostTaxInc->setText(MoneyShown(TotalInc()));
    Frm->edtTotalTax->setText(MoneyShown(TotalTax()));
    // The supplier's cost is per supply unit; shown per display unit.
    const double perBase = TCommonMath::Divide(SupplierUnitCost(), q.SupplyTerms().SupplyUnitBaseQty);
    Frm->edtStockUnitPrice->setText(MoneyShown(PerDisplayUnit(q, unit, perBase)));
    Frm->lblUnitsSelected->setText(q.Stock->ID ? TStockUnitType(unit).AsStockUnitDescription(q.Stock.get(), true) : QString());
    filling_ = false;
}

void TddPurchaseLineMod::OnEditQuantity()
{
    if (filling_)
        return;
    LineQuantity().SetAmountIn(Unit(), NumberText(Frm->edtQuantity->text()));
    // Only the derived figures are redrawn: the quantity stays as typed.
    const QString typed = Frm->edtQuantity->text();
    UpdateUnitValues();
    filling_ = true;
    Frm->edtQuantity->setText(typed);
    filling_ = false;
}

void TddPurchaseLineMod::OnEditUnitCost(bool withTax)
{
    if (filling_)
        return;
    QLineEdit* e = withTax ? Frm->edtUnitCostTaxInc : Frm->edtUnitCostTaxExc;
    const QString typed = e->text();
    SetUnitPrice(withTax, Unit(), NumberText(typed));
    UpdateUnitValues();
    filling_ = true;
    e->setText(typed);
    filling_ = false;
}

void TddPurchaseLineMod::OnEditTotalCost(bool withTax)
{
    if (filling_)
        return;
    QLineEdit* e = withTax ? Frm->edtTotalCostTaxInc : Frm->edtTotalCostTaxExc;
    const QString typed = e->text();
    const double quantity = NumberText(Frm->edtQuantity->text());
    SetUnitPrice(withTax, Unit(), quantity == 0 ? 0 : NumberText(typed) / quantity);
    UpdateUnitValues();
    filling_ = true;
    e->setText(typed);
    filling_ = false;
}

// New stock through the stock item dialog, as often as it asks to continue.
void TddPurchaseLineMod::OnAddStock()
{
    TmgrStock list;
    bool added = false;
    bool again = true;
    while (again) {
        again = false;
        if (!RunObjectDialog(QStringLiteral("ExecuteAddStock"), nullptr, &list, DocumentClerk(), Frm, &again))
            break;
        list.SetChanged();
        list.Save();
        added = true;
    }
    if (added)
        BuildLookup();
}

void TddPurchaseLineMod::ValidateGUI()
{
    if (LineQuantity().Stock->ID == 0)
        ErrorList << QStringLiteral("Must select a stock item.");
}

// ---- The order's item dialog

TddPurchaseOrderItemMod::TddPurchaseOrderItemMod(void* owner)
    : TddPurchaseLineModOf(owner, DialogKey(QStringLiteral("Rathmoss"), QStringLiteral("PurchaseOrderItemMod")))
{
    Frm->chkShowAllStock->setChecked(false);
}

void TddPurchaseOrderItemMod::InitializePurchaseOrder(TPurchaseOrder* order)
{
    Working.PurchaseOrder = order;
    Working.PurchaseOrderID = order ? order->ID : 0;
    if (order) {
        clerk_.ID = 0;
        if (order->ClerkID != 0) {
            clerk_.ID = order->ClerkID;
            clerk_.Load();
        }
    }
    BuildLookup();
    lookup_->LoadFromRegistry(key_ + QStringLiteral("StockCombo\\"));
}

bool TddPurchaseOrderItemMod::RetailSupplier() const
{
    return Working.PurchaseOrder && Working.PurchaseOrder->GetSupplier()->RetailOrder;
}

void TddPurchaseOrderItemMod::AssignStock(int stockID)
{
    Working.Quantity.Stock->Clear();
    Working.Quantity.Stock->ID = stockID;
    Working.Quantity.Stock->Load();
    const int department = Working.PurchaseOrder ? Working.PurchaseOrder->DepartmentID : 0;
    Working.Quantity.AssignDepartment(department, true, SupplierID());
    Working.QuantityDelivered.Stock->Assign(Working.Quantity.Stock.get());
    Working.QuantityDelivered.AssignDepartment(department, false, SupplierID());
}

int TddPurchaseOrderItemMod::FormShowModal()
{
    if (IsModeAdd())
        Working.SetDateDueFromSupplierLeadTimeStartingNow();
    Frm->dtpDateDue->setDate(Working.DateDue.date());
    return TddPurchaseLineMod::FormShowModal();
}

void TddPurchaseOrderItemMod::CopyGUIToObject()
{
    Working.DateDue = Frm->dtpDateDue->date().startOfDay();
}

QString TddPurchaseOrderItemMod::DuplicateMessage(int stockID) const
{
    if (!Manager)
        return {};
    auto* items = static_cast<TmgrPurchaseOrderItem*>(Manager);
    const TPurchaseOrderItem* other = items->Find([&](const TPurchaseOrderItem& l) {
        return &l != &Working && l.IsNotRemoved() && l.Quantity.Stock->ID == stockID && (Working.ID == 0 || l.ID != Working.ID);
    });
    if (!other)
        return {};
    return QStringLiteral("Stock ") + QLatin1Char('\'') + Working.Quantity.Stock->DisplayString() + QLatin1Char('\'') +
           QStringLiteral(" is already in the current order.");
}

void TddPurchaseOrderItemMod::ValidateGUI()
{
    TddPurchaseLineMod::ValidateGUI();
    if (!ErrorList.isEmpty())
        return;
    Working.Quantity.SetAmountIn(Unit(), NumberText(Frm->edtQuantity->text()));
    const double ordered = Working.Quantity.Amount;
    const double delivered = Working.QuantityDelivered.Amount;
    if (ordered == 0)
        ErrorList << QStringLiteral("Must enter a non-zero quantity.");
    else if ((ordered >= 0 && delivered > ordered) || (ordered < 0 && delivered < ordered))
        ErrorList << QStringLiteral("Quantity cannot be less than the amount already delivered.");
    if (Frm->edtStyleNumber->text().trimmed().size() > 10)
        ErrorList << QStringLiteral("Style Number must not be longer than 10 characters.");
    if (const QString duplicate = DuplicateMessage(Working.Quantity.Stock->ID); !duplicate.isEmpty())
        ErrorList << duplicate;
}

void TddPurchaseOrderItemMod::AddToList()
{
    if (!Manager)
        return;
    auto* items = static_cast<TmgrPurchaseOrderItem*>(Manager);
    TPurchaseOrderItem* added = items->Add();
    const QDateTime due = Working.DateDue;
    added->Assign(&Working);
    added->PurchaseOrder = Working.PurchaseOrder;
    added->DateDue = due;
    added->StyleNumber = Frm->edtStyleNumber->text().trimmed();
    added->SetChanged();
    items->SetChanged();
}

} // namespace bv
