#include "dialogs/movements/purchase_delivery_dialog.h"

#include "core/activity_log.h"
#include "dialogs/movements/movements_common.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <cmath>

namespace bv {

namespace {

const QString kModule = QStringLiteral("Rathmoss");
constexpr int kAccessUnscheduledDelivery = 0x9000A;


// An exit of the edit as a signal of its own.
class ExitWatcher : public QObject {
public:
    ExitWatcher(QLineEdit* edit, std::function<void()> onExit) : QObject(edit), onExit_(std::move(onExit)) { edit->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            onExit_();
        return false;
    }

private:
    std::function<void()> onExit_;
};

} // namespace

int DeliveryLineDepartment(TPurchaseDelivery& delivery)
{
    if (const int department = delivery.GetPurchaseOrder().DepartmentID; delivery.PurchaseOrderID != 0 && department != 0)
        return department;
    if (delivery.LocationID == 0)
        return 0;
    TLocation location;
    location.ID = delivery.LocationID;
    location.Load();
    return location.DepartmentID;
}

// ---- The item dialog

TddPurchaseDeliveryItemMod::TddPurchaseDeliveryItemMod(void* owner)
    : TddPurchaseLineModOf(owner, DialogKey(kModule, QStringLiteral("PurchaseDeliveryItemMod")))
{
    Frm->setObjectName(QStringLiteral("frmPurchaseDeliveryItemMod"));
    Frm->setWindowTitle(QStringLiteral("Add/Modify Delivery Item"));
    Frm->setMinimumSize(485, 330);
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->lblRejected, Frm->lblRejectReason, Frm->edtRejected, Frm->edtRejectReason})
        w->show();
    // A delivery line has no due date: shown only.
    Frm->dtpDateDue->setEnabled(false);
    Frm->edtRejected->setText(Number6(0));
}

void TddPurchaseDeliveryItemMod::InitializePurchaseDelivery(TPurchaseDelivery* delivery)
{
    Working.PurchaseDelivery = delivery;
    Working.PurchaseDeliveryID = delivery ? delivery->ID : 0;
    if (delivery && delivery->ClerkID != 0) {
        clerk_.ID = delivery->ClerkID;
        clerk_.Load();
    }
    BuildLookup();
    lookup_->LoadFromRegistry(key_ + QStringLiteral("StockCombo\\"));
}

bool TddPurchaseDeliveryItemMod::RetailSupplier() const
{
    if (SupplierID() == 0)
        return false;
    TSupplier supplier;
    supplier.ID = SupplierID();
    supplier.Load();
    return supplier.RetailOrder;
}

void TddPurchaseDeliveryItemMod::AssignStock(int stockID)
{
    Working.Quantity.Stock->Clear();
    Working.Quantity.Stock->ID = stockID;
    Working.Quantity.Stock->Load();
    const int department = Working.PurchaseDelivery ? DeliveryLineDepartment(*Working.PurchaseDelivery) : 0;
    Working.Quantity.AssignDepartment(department, true, SupplierID());
    Working.ResyncRejectedStockItem();
    Working.QuantityRejected.AssignDepartment(department, false, SupplierID());
    Working.QuantityRejected.Amount = 0;
}

void TddPurchaseDeliveryItemMod::CopyGUIToObject()
{
    Working.RejectReason = Frm->edtRejectReason->text();
    Working.QuantityRejected.SetAmountIn(Unit(), NumberText(Frm->edtRejected->text()));
}

QString TddPurchaseDeliveryItemMod::DuplicateMessage(int stockID) const
{
    auto* items = static_cast<TmgrPurchaseDeliveryItem*>(Manager);
    if (!items || !items->Find([&](const TPurchaseDeliveryItem& l) { return &l != &Working && l.IsNotRemoved() && l.Quantity.Stock->ID == stockID; }))
        return {};
    return QStringLiteral("Stock '") + Working.Quantity.Stock->DisplayString() + QStringLiteral("' is already in the current delivery.");
}

void TddPurchaseDeliveryItemMod::ValidateGUI()
{
    TddPurchaseLineMod::ValidateGUI();
    if (!ErrorList.isEmpty())
        return;
    Working.Quantity.SetAmountIn(Unit(), NumberText(Frm->edtQuantity->text()));
    if (const QString duplicate = DuplicateMessage(Working.Quantity.Stock->ID); !duplicate.isEmpty())
        ErrorList << duplicate;
}

void TddPurchaseDeliveryItemMod::AddToList()
{
    auto* items = static_cast<TmgrPurchaseDeliveryItem*>(Manager);
    if (!items)
        return;
    TPurchaseDeliveryItem* added = items->Add();
    added->Assign(&Working);
    added->PurchaseDelivery = Working.PurchaseDelivery;
    added->UpdateSupplierCost = true;
    added->SetChanged();
    items->SetChanged();
}

// ---- The items tab

TfrmPurchaseDeliveryItemDevExTab::TfrmPurchaseDeliveryItemDevExTab(QWidget* parent)
    : TfrmPurchaseLinesTab(parent, QStringLiteral("frmPurchaseDeliveryItemDevExTab"))
{
    jvFormStorage.Active = false;
}

TddPurchaseDeliveryItemDevExTab::TddPurchaseDeliveryItemDevExTab(void* owner) : TddPurchaseLinesTab(owner)
{
    SetUpForm(Frm, ShowOrganizations(), [this] { ExecuteAddRetailItem(); });
    TDevExQuantumGridDirector& g = *GridDirector;
    const QString stock = QStringLiteral("Stock"), delivery = QStringLiteral("Delivery"), unit = QStringLiteral("Unit Cost"),
                  total = QStringLiteral("Total Cost");
    for (const QString& band : {stock, delivery, unit, total})
        g.AddBand(band);
    g.AddField(QStringLiteral("StockCode"), QStringLiteral("Item Code"), 80, stock);
    g.AddField(QStringLiteral("StockSupCode"), QStringLiteral("Supplier Code"), 80, stock);
    g.AddField(QStringLiteral("StockDescription"), QStringLiteral("Item Name"), 100, stock);
    g.AddField(QStringLiteral("Category"), QStringLiteral("Category"), 100, stock)->Visible = false;
    g.AddField(QStringLiteral("PurchaseUnit"), QStringLiteral("Unit"), 80, stock);
    g.AddFieldFloat(QStringLiteral("QOH"), QStringLiteral("QOH"), 80, stock, 6);
    g.AddFieldFloat(QStringLiteral("QtyOrdered"), QStringLiteral("Ordered"), 80, delivery, 6);
    g.AddFieldFloat(QStringLiteral("QtyExpected"), QStringLiteral("Expected"), 60, delivery, 6);
    g.AddFieldFloat(QStringLiteral("QtyReceived"), QStringLiteral("Previous"), 60, delivery, 6);
    g.AddFieldFloat(QStringLiteral("QtyAccepted"), QStringLiteral("Accept"), 60, delivery, 6);
    g.AddFieldFloat(QStringLiteral("QtyRejected"), QStringLiteral("Reject"), 60, delivery, 6);
    g.AddField(QStringLiteral("RejectReason"), QStringLiteral("Reason"), 80, delivery);
    g.AddFieldBoolean(QStringLiteral("CostOverride"), QStringLiteral("Override"), 50);
    AddCostFieldsAndBind(unit, total, [this]() -> std::optional<int> {
        return delivery_ ? std::optional<int>(delivery_->OverrideSupplierID) : std::nullopt;
    });
    g.LoadFromRegistry(DialogKey(kModule, QStringLiteral("PurchaseDeliveryMod")));
    SetReadOnly(false);
}

TddPurchaseDeliveryItemDevExTab::~TddPurchaseDeliveryItemDevExTab()
{
    if (GridDirector)
        GridDirector->SaveToRegistry(DialogKey(kModule, QStringLiteral("PurchaseDeliveryMod")));
    Finalize();
    delete Frm;
}

bool TddPurchaseDeliveryItemDevExTab::Editable(const QString& name) const
{
    static const QStringList quantities{QStringLiteral("QtyAccepted"), QStringLiteral("QtyRejected"), QStringLiteral("RejectReason")};
    static const QStringList costs{QStringLiteral("CostOverride"), QStringLiteral("UnitCostTaxExc"), QStringLiteral("UnitCostTaxInc"),
                                   QStringLiteral("TotalCostTaxExc"), QStringLiteral("TotalCostTaxInc")};
    if (quantities.contains(name))
        return !readOnly_;
    if (costs.contains(name))
        return !readOnly_ || (delivery_ && !delivery_->Payed);
    return false;
}

void TddPurchaseDeliveryItemDevExTab::ApplyCostRule()
{
    for (const char* name : {"QtyAccepted", "QtyRejected", "RejectReason", "CostOverride", "UnitCostTaxExc", "UnitCostTaxInc",
                             "TotalCostTaxExc", "TotalCostTaxInc"}) {
        const bool on = Editable(QLatin1String(name));
        GridDirector->SetFieldEditable(QLatin1String(name), on, on);
    }
}

void TddPurchaseDeliveryItemDevExTab::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    for (QPushButton* b : {Frm->btnAdd, Frm->btnAddRetail, Frm->btnDelete})
        b->setEnabled(!readOnly);
    ApplyCostRule();
}

void TddPurchaseDeliveryItemDevExTab::InitializePurchaseDelivery(TPurchaseDelivery* delivery)
{
    delivery_ = delivery;
    items_.Clear();
    items_.Delivery = delivery;
    CopyLinesIn(delivery, [delivery](TPurchaseDeliveryItem& l) { l.PurchaseDelivery = delivery; });
    ExecuteRefreshData();
    ApplyCostRule();
}

void TddPurchaseDeliveryItemDevExTab::FinalizePurchaseDelivery(TPurchaseDelivery* delivery)
{
    if (!delivery)
        return;
    CopyLinesOut(delivery, [delivery](TPurchaseDeliveryItem& l) { l.PurchaseDelivery = delivery; });
    delivery->GetItems().Delivery = delivery;
}

void TddPurchaseDeliveryItemDevExTab::SetDisplayUnits(TEnumStockUnitType unit)
{
    if (!delivery_)
        return;
    delivery_->UnitType.Value = unit;
    for (int i = 0; i < items_.GetCount(); ++i)
        items_.GetItem(i)->SetChanged();
    ExecuteRefreshData();
}

void TddPurchaseDeliveryItemDevExTab::ExecuteReloadData()
{
    if (items_.IsChanged())
        items_.Save();
    items_.Reload();
    ExecuteRefreshData();
}

QVariant TddPurchaseDeliveryItemDevExTab::PopulateGridRow(int row, int column)
{
    TPurchaseDeliveryItem* l = Row(row);
    if (!l)
        return {};
    const QString name = GridDirector->FieldNameByIndex(column);
    const TEnumStockUnitType unit = Unit();
    if (const std::optional<QVariant> cell = CommonCell(name, *l, unit, false))
        return *cell;
    if (name == QLatin1String("StockSupCode"))
        return l->CalculatedSupplierStockCodeAsString();
    if (name == QLatin1String("QOH"))
        return Round6(l->Quantity.AmountFromDisplay(unit, l->Quantity.Stock->CalculatedQuantityOnHandAtLocationQuick(0)));
    if (name == QLatin1String("QtyOrdered"))
        return l->CalcOQOFromDisplay(unit);
    if (name == QLatin1String("QtyReceived"))
        return l->CalcOQFromDisplay(unit);
    if (name == QLatin1String("QtyExpected"))
        return std::max(0.0, l->CalcOQOFromDisplay(unit) - l->CalcOQFromDisplay(unit));
    if (name == QLatin1String("QtyAccepted"))
        return l->Quantity.AmountFromDisplay(unit);
    if (name == QLatin1String("QtyRejected"))
        return l->QuantityRejected.AmountFromDisplay(unit);
    if (name == QLatin1String("RejectReason"))
        return l->RejectReason;
    if (name == QLatin1String("CostOverride"))
        return l->UpdateSupplierCost;
    return {};
}

void TddPurchaseDeliveryItemDevExTab::UpdateGridData(int row, int column, const QVariant& value)
{
    TPurchaseDeliveryItem* l = Row(row);
    const QString name = GridDirector->FieldNameByIndex(column);
    if (!l || !Editable(name))
        return;
    const TEnumStockUnitType unit = Unit();
    const double number = value.isNull() ? 0 : NumberText(value.toString());
    if (name == QLatin1String("UnitCostTaxExc"))
        l->SetUnitPriceTaxExclusive(unit, number);
    else if (name == QLatin1String("UnitCostTaxInc"))
        l->SetUnitPriceTaxInclusive(unit, number);
    else if (name == QLatin1String("CostOverride"))
        l->UpdateSupplierCost = value.toBool();
    else if (name == QLatin1String("QtyAccepted"))
        l->Quantity.SetAmountIn(unit, number);
    else if (name == QLatin1String("QtyRejected")) {
        l->ResyncRejectedStockItem();
        l->QuantityRejected.SetAmountIn(unit, number);
    } else if (name == QLatin1String("RejectReason"))
        l->RejectReason = value.toString();
    else if (name == QLatin1String("TotalCostTaxExc") || name == QLatin1String("TotalCostTaxInc")) {
        const double quantity = l->Quantity.AmountFromDisplay(unit);
        if (quantity != 0) {
            if (name == QLatin1String("TotalCostTaxExc"))
                l->SetUnitPriceTaxExclusive(unit, number / quantity);
            else
                l->SetUnitPriceTaxInclusive(unit, number / quantity);
        }
    }
    l->SetChanged();
    items_.SetChanged();
    Changed();
    GridDirector->RefreshGrid();
}

void TddPurchaseDeliveryItemDevExTab::ExecuteAddItem()
{
    AddThroughDialog<TddPurchaseDeliveryItemMod>(Frm, [this](TddPurchaseDeliveryItemMod& d) { d.InitializePurchaseDelivery(delivery_); });
}

void TddPurchaseDeliveryItemDevExTab::ExecuteAddRetailItem()
{
    if (!delivery_)
        return;
    const int department = DeliveryLineDepartment(*delivery_);
    AddRetailLines(delivery_->OrganizationID, delivery_->OverrideSupplierID, [this, department](int stockID) {
        if (items_.ObjectByStock(stockID))
            return;
        TPurchaseDeliveryItem* l = items_.Add();
        l->PurchaseDelivery = delivery_;
        l->Quantity.Stock->ID = stockID;
        l->Quantity.Stock->Load();
        l->Quantity.AssignDepartment(department, true, delivery_->OverrideSupplierID);
        l->ResyncRejectedStockItem();
        l->QuantityRejected.Amount = 0;
        l->SetChanged();
    });
}

// ---- The delivery dialog

TfrmPurchaseDeliveryMod::TfrmPurchaseDeliveryMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmPurchaseDeliveryMod"));
    setWindowTitle(QStringLiteral("Add/Modify Delivery"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* splitter = new QSplitter(Qt::Vertical, pnlDialogMain);
    splitter->setObjectName(QStringLiteral("cxSplitter1"));
    main->addWidget(splitter, 1);
    pnlDataHeader = new QWidget;
    pnlDataHeader->setObjectName(QStringLiteral("pnlDataHeader"));
    auto* grid = new QGridLayout(pnlDataHeader);
    const auto label = [&](const QString& text, const char* name = nullptr) {
        auto* l = new QLabel(text, pnlDataHeader);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    cmbOrganization = MovementCombo(pnlDataHeader, QStringLiteral("cmbOrganization"));
    lblOrganization = label(QStringLiteral("Organization"), "lblOrganization");
    cmbOrderNumber = MovementCombo(pnlDataHeader, QStringLiteral("cmbOrderNumber"));
    edtOrderNumberReadOnly = MovementEdit(pnlDataHeader, QStringLiteral("edtOrderNumberReadOnly"), true);
    edtOrderNumberReadOnly->hide();
    lblRef = label(QStringLiteral("Order #"), "lblRef");
    cmbSupplier = new TcxComboBox(pnlDataHeader);
    cmbSupplier->setObjectName(QStringLiteral("cmbSupplier"));
    cmbSupplier->setMaxVisibleItems(16);
    cmbClerk = MovementCombo(pnlDataHeader, QStringLiteral("cmbClerk"));
    cmbLocation = MovementCombo(pnlDataHeader, QStringLiteral("cmbLocation"));
    cmbLocation->setMaxVisibleItems(16);
    chkWarehouseOnly = MovementCheck(pnlDataHeader, QStringLiteral("chkWarehouseOnly"), QStringLiteral("Warehouses only"));
    edtSupplierRef = MovementEdit(pnlDataHeader, QStringLiteral("edtSupplierRef"));
    lblSupplierRef = label(QStringLiteral("Packing Slip"), "lblSupplierRef");
    cmbEvent = MovementCombo(pnlDataHeader, QStringLiteral("cmbEvent"));
    cmbEvent->setEnabled(false);
    lblEvent = label(QStringLiteral("Event"), "lblEvent");
    dtpDateCreated = MovementDate(pnlDataHeader, QStringLiteral("dtpDateCreated"));
    edtInvoiceNumber = MovementEdit(pnlDataHeader, QStringLiteral("edtInvoiceNumber"));
    lblInvoiceNumber = label(QStringLiteral("Invoice No."), "lblInvoiceNumber");
    dtpInvoiceDate = MovementDate(pnlDataHeader, QStringLiteral("dtpInvoiceDate"));
    cmbUnits = MovementCombo(pnlDataHeader, QStringLiteral("cmbUnits"));
    chkPayed = MovementCheck(pnlDataHeader, QStringLiteral("chkPayed"), QStringLiteral("Payed"));
    auto* orderCell = new QHBoxLayout;
    orderCell->addWidget(cmbOrderNumber);
    orderCell->addWidget(edtOrderNumberReadOnly);
    grid->addWidget(lblOrganization, 0, 0);
    grid->addWidget(cmbOrganization, 0, 1);
    grid->addWidget(lblRef, 1, 0);
    grid->addLayout(orderCell, 1, 1);
    grid->addWidget(label(QStringLiteral("Supplier"), "lblSupplier"), 2, 0);
    grid->addWidget(cmbSupplier, 2, 1);
    grid->addWidget(label(QStringLiteral("Clerk"), "lblClerk"), 3, 0);
    grid->addWidget(cmbClerk, 3, 1);
    grid->addWidget(label(QStringLiteral("Location"), "lblLocation"), 4, 0);
    grid->addWidget(cmbLocation, 4, 1);
    grid->addWidget(chkWarehouseOnly, 5, 1);
    grid->addWidget(lblSupplierRef, 0, 2);
    grid->addWidget(edtSupplierRef, 0, 3);
    grid->addWidget(lblEvent, 1, 2);
    grid->addWidget(cmbEvent, 1, 3);
    grid->addWidget(label(QStringLiteral("Delivered"), "lblEnd"), 2, 2);
    grid->addWidget(dtpDateCreated, 2, 3);
    grid->addWidget(lblInvoiceNumber, 3, 2);
    grid->addWidget(edtInvoiceNumber, 3, 3);
    grid->addWidget(label(QStringLiteral("Invoice Date"), "lblInvoiceDate"), 4, 2);
    grid->addWidget(dtpInvoiceDate, 4, 3);
    grid->addWidget(label(QStringLiteral("Units"), "lblUnits"), 5, 2);
    grid->addWidget(cmbUnits, 5, 3);
    grid->addWidget(chkPayed, 6, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    splitter->addWidget(pnlDataHeader);

    pgcPurchaseDeliveryDetail = new QTabWidget;
    pgcPurchaseDeliveryDetail->setObjectName(QStringLiteral("pgcPurchaseDeliveryDetail"));
    tabComments = new QWidget;
    tabComments->setObjectName(QStringLiteral("tabComments"));
    auto* notes = new QVBoxLayout(tabComments);
    memNotes = new QPlainTextEdit(tabComments);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    notes->addWidget(memNotes);
    pgcPurchaseDeliveryDetail->addTab(tabComments, QStringLiteral("Notes"));
    splitter->addWidget(pgcPurchaseDeliveryDetail);

    pnlDataFooter = new QWidget(pnlDialogMain);
    pnlDataFooter->setObjectName(QStringLiteral("pnlDataFooter"));
    auto* footer = new QHBoxLayout(pnlDataFooter);
    footer->setContentsMargins(0, 0, 0, 0);
    pnlState = new QWidget(pnlDataFooter);
    pnlState->setObjectName(QStringLiteral("pnlState"));
    auto* state = new QVBoxLayout(pnlState);
    rdbPending = new QRadioButton(QStringLiteral("Pending"), pnlState);
    rdbPending->setObjectName(QStringLiteral("rdbPending"));
    rdbClosed = new QRadioButton(QStringLiteral("Delivered"), pnlState);
    rdbClosed->setObjectName(QStringLiteral("rdbClosed"));
    state->addWidget(rdbPending);
    state->addWidget(rdbClosed);
    footer->addWidget(pnlState);
    pnlDeliveryData = new QWidget(pnlDataFooter);
    pnlDeliveryData->setObjectName(QStringLiteral("pnlDeliveryData"));
    auto* data = new QGridLayout(pnlDeliveryData);
    const std::pair<const char*, QLineEdit**> costs[] = {{"Delivery Cost", &edtDeliveryCost}, {"Deposit", &edtDepositCost},
                                                         {"Sales Tax (exc)", &edtSalesTaxCost}, {"Sales Tax (inc)", &edtSaleTaxInc},
                                                         {"Fuel Charge", &edtFuelChargeCost}, {"Freight", &edtFreightCost},
                                                         {"Allowance", &edtAllowanceCost}, {"Items Total", &edtItemsTotal},
                                                         {"Costs Total", &edtCostsTotal}, {"Delivery Total", &edtOrderTotal}};
    const char* names[] = {"edtDeliveryCost", "edtDepositCost", "edtSalesTaxCost", "edtSaleTaxInc", "edtFuelChargeCost",
                           "edtFreightCost", "edtAllowanceCost", "edtItemsTotal", "edtCostsTotal", "edtOrderTotal"};
    for (int i = 0; i < 10; ++i) {
        *costs[i].second = MovementEdit(pnlDeliveryData, QLatin1String(names[i]), i >= 7);
        data->addWidget(new QLabel(QLatin1String(costs[i].first), pnlDeliveryData), i % 5, (i / 5) * 2);
        data->addWidget(*costs[i].second, i % 5, (i / 5) * 2 + 1);
    }
    footer->addWidget(pnlDeliveryData, 1);
    main->addWidget(pnlDataFooter);
    resize(900, 640);
}

TddPurchaseDeliveryMod::TddPurchaseDeliveryMod(void* owner) : TddBASEMod(owner, false)
{
    filling_ = true;
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(kModule, QStringLiteral("PurchaseDeliveryMod")));
    Frm->jvFormStorage.AddStateComponent(Frm->chkWarehouseOnly, "checked");
    for (QLineEdit* e : {Frm->edtDeliveryCost, Frm->edtDepositCost, Frm->edtFuelChargeCost, Frm->edtFreightCost, Frm->edtAllowanceCost})
        QObject::connect(e, &QLineEdit::textEdited, Frm, [this] { OnChangeAmount(); });
    new ExitWatcher(Frm->edtSalesTaxCost, [this] { OnExitSalesTax(false); });
    new ExitWatcher(Frm->edtSaleTaxInc, [this] { OnExitSalesTax(true); });
    QObject::connect(Frm->cmbOrganization, &QComboBox::activated, Frm, [this] { OnChangeOrganization(); });
    QObject::connect(Frm->cmbOrderNumber, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrder(); });
    QObject::connect(Frm->cmbLocation, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeLocation(); });
    QObject::connect(Frm->chkWarehouseOnly, &QCheckBox::clicked, Frm, [this] { OnClickWarehouse(); });
    QObject::connect(Frm->cmbUnits, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeUnits(); });
    itemsTab_ = std::make_unique<TddPurchaseDeliveryItemDevExTab>(this);
    itemsTab_->InitializePC(Frm->pgcPurchaseDeliveryDetail);
    Frm->pgcPurchaseDeliveryDetail->tabBar()->moveTab(Frm->pgcPurchaseDeliveryDetail->count() - 1, 0);
    Frm->pgcPurchaseDeliveryDetail->setTabText(0, QStringLiteral("Items"));
    Frm->pgcPurchaseDeliveryDetail->setCurrentIndex(0);
    itemsTab_->OnChanged = [this] { OnChangeAmount(); };
    if (ApplicationType() != 0) {
        Frm->lblSupplierRef->setText(QStringLiteral("Delivery Docket"));
        Frm->chkPayed->setText(QStringLiteral("Paid"));
    }
    Working.ActivateSubjects(true, false);
    supplier_ = std::make_unique<TAutoCombo>(Frm->cmbSupplier, TComboType::ctSupplier, WILDCARDPLEASESELECTORG());
    supplier_->AddEllipsis();
    supplier_->OnChange = [this](TAutoCombo*) { OnChangeSupplier(); };
    organisations_.Load();
    FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGNULL(), 0);
    FillUnitCombo(Frm->cmbUnits, Working.UnitType.Value);
    filling_ = false;
}

TddPurchaseDeliveryMod::~TddPurchaseDeliveryMod()
{
    FinalizeFormState();
    itemsTab_.reset();
    supplier_.reset();
    DestroyForm(Frm);
}

void TddPurchaseDeliveryMod::AssignOriginalToObject()
{
    if (!Object)
        return;
    Working.Assign(Object);
    Working.ActivateSubjects(true, false);
    if (auto* d = dynamic_cast<TPurchaseDelivery*>(Object); d && d->Items) {
        Working.GetItems().Assign(d->Items.get());
        Working.PreviousLocationID = d->PreviousLocationID;
        Working.WasClosed = d->WasClosed;
    }
    Working.GetItems().Delivery = &Working;
    for (int i = 0; i < Working.GetItems().GetCount(); ++i)
        Working.GetItems().GetItem(i)->PurchaseDelivery = &Working;
}

void TddPurchaseDeliveryMod::SaveToList()
{
    auto* d = dynamic_cast<TPurchaseDelivery*>(Object);
    if (!d || d == &Working)
        return;
    d->Assign(&Working);
    d->ActivateSubjects(true, false);
    d->GetItems().Assign(&Working.GetItems());
    d->GetItems().Delivery = d;
    for (int i = 0; i < d->GetItems().GetCount(); ++i)
        d->GetItems().GetItem(i)->PurchaseDelivery = d;
    d->GetItems().SetChanged();
    d->SetChanged();
}

void TddPurchaseDeliveryMod::AddToList()
{
    if (!Manager)
        return;
    Added = static_cast<TPurchaseDelivery*>(Manager->Add());
    Added->ActivateSubjects(true, false);
    Added->Assign(&Working);
    Added->GetItems().Assign(&Working.GetItems());
    Added->GetItems().Delivery = Added;
    for (int i = 0; i < Added->GetItems().GetCount(); ++i)
        Added->GetItems().GetItem(i)->PurchaseDelivery = Added;
    Added->GetItems().SetChanged();
    Added->SetChanged();
    Manager->SetChanged();
}

void TddPurchaseDeliveryMod::ChangeSystemClerk()
{
    if (const int organisation = ClerkOrganizationID(SystemClerk); organisation != 0)
        Working.OrganizationID = organisation;
    Frm->cmbOrganization->setEnabled(Working.OrganizationID == 0);
}

void TddPurchaseDeliveryMod::FillOrders()
{
    orders_.Flt()->Clear();
    orders_.Clear();
    orders_.Flt()->OrganizationID = Working.OrganizationID;
    orders_.Flt()->OrderStates.AddNew().AddSubmitted();
    if (SystemClerk.DB()->IsLoaded())
        orders_.Flt()->ClerkTypeID = SystemClerk.GetClerkType()->ID;
    orders_.Reload();
    Frm->cmbOrderNumber->clear();
    // The unscheduled entry only for clerks who may receive without an order.
    if (CheckAccess(SystemClerk, kAccessUnscheduledDelivery))
        Frm->cmbOrderNumber->addItem(QStringLiteral("<UNSCHEDULED>"), 0);
    for (int i = 0; i < orders_.GetCount(); ++i)
        Frm->cmbOrderNumber->addItem(orders_.GetItem(i)->Ref, orders_.GetItem(i)->ID);
}

void TddPurchaseDeliveryMod::FillSuppliers()
{
    if (Working.OrganizationID == 0)
        return;
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    organisation.Load();
    if (SystemClerk.DB()->IsLoaded())
        if (auto* suppliers = dynamic_cast<TmgrSupplier*>(supplier_->List()))
            suppliers->Flt()->ClerkTypeID = SystemClerk.GetClerkType()->ID;
    supplier_->InitializeOrganization(&organisation);
    supplier_->InitializeSystemClerk(&SystemClerk);
    supplier_->UpdateWildCard(WILDCARDSTRINGNULL());
    supplier_->ForceReload();
}

void TddPurchaseDeliveryMod::FillClerks()
{
    clerks_.Flt()->Clear();
    clerks_.Clear();
    if (Working.OrganizationID != 0) {
        clerks_.Flt()->OrganizationOrNoneID = Working.OrganizationID;
        clerks_.Reload();
    }
    FillCombo(Frm->cmbClerk, clerks_, WILDCARDSTRINGNULL(), Working.ClerkID);
}

void TddPurchaseDeliveryMod::FillLocations()
{
    const int keep = ComboID(Frm->cmbLocation) ? ComboID(Frm->cmbLocation) : Working.LocationID;
    locations_.Flt()->Clear();
    locations_.Clear();
    locations_.Flt()->WarehouseFilter = Frm->chkWarehouseOnly->isChecked() ? bfFilterYes : bfUnfiltered;
    locations_.Flt()->OrganizationID = Working.OrganizationID;
    if (SystemClerk.DB()->IsLoaded())
        locations_.Flt()->ClerkTypeID = SystemClerk.GetClerkType()->ID;
    if (Working.PurchaseOrderID != 0)
        locations_.Flt()->DepartmentID = Working.GetPurchaseOrder().DepartmentID;
    locations_.Reload();
    const bool was = filling_;
    filling_ = true;
    FillCombo(Frm->cmbLocation, locations_, WILDCARDSTRINGNULL(), keep);
    filling_ = was;
}

void TddPurchaseDeliveryMod::SetupEvent()
{
    Frm->cmbEvent->clear();
    if (ApplicationType() != 0) {
        Frm->lblEvent->hide();
        Frm->cmbEvent->hide();
        return;
    }
    int event = 0;
    if (readOnly_)
        event = Working.EventID;
    else if (Working.LocationID != 0) {
        TLocation location;
        location.ID = Working.LocationID;
        location.Load();
        event = location.GetFirstEventLocationIn(0, 1, QDateTime::currentDateTime(), QDateTime::currentDateTime());
        Working.EventID = event;
    }
    if (event != 0) {
        TEvent e;
        e.ID = event;
        e.Load();
        Frm->cmbEvent->addItem(e.DisplayString(), event);
        Frm->cmbEvent->setCurrentIndex(0);
    }
    Frm->lblEvent->setEnabled(false);
    Frm->cmbEvent->setEnabled(false);
}

void TddPurchaseDeliveryMod::BeforeDirect()
{
    TddBASEMod::BeforeDirect();
    filling_ = true;
    FillOrders();
    FillSuppliers();
    FillClerks();
    FillLocations();
    wasClosed_ = Working.IsDeliveryClosed();
    if (Working.IsDeliveryClosed() && !IsModeAdd())
        InitializeReadOnly();
    else if (Working.PurchaseOrderID != 0 && Working.GetPurchaseOrder().IsOrderClosed()) {
        Working.DeliveryState.Assign(Working.GetPurchaseOrder().OrderState);
        InitializeReadOnly();
        Frm->btnOk->setEnabled(true);
        Frm->btnCancel->setEnabled(false);
    }
    if (!IsModeAdd())
        Frm->cmbOrderNumber->setEnabled(false);
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
    filling_ = false;
}

void TddPurchaseDeliveryMod::InitializeReadOnly()
{
    readOnly_ = true;
    for (QWidget* w : Frm->pnlDataHeader->findChildren<QWidget*>())
        w->setEnabled(false);
    // The display unit stays changeable.
    Frm->cmbUnits->setEnabled(true);
    if (auto* l = Frm->findChild<QLabel*>(QStringLiteral("lblUnits")))
        l->setEnabled(true);
    Frm->memNotes->setEnabled(false);
    itemsTab_->InitializeReadOnly();
    if (Working.Payed) {
        Frm->pnlDataFooter->setEnabled(false);
        Frm->btnOk->setEnabled(false);
    } else {
        // A closed, unpaid delivery can still have its costs corrected and be marked paid.
        Frm->pnlState->setEnabled(false);
        Frm->chkPayed->setEnabled(true);
        Frm->lblInvoiceNumber->setEnabled(true);
        Frm->edtInvoiceNumber->setEnabled(true);
    }
}

void TddPurchaseDeliveryMod::CopyObjectToGUI()
{
    filling_ = true;
    if (IsModeAdd()) {
        Working.DateDelivered = QDateTime::currentDateTime();
        Working.InvoiceDate = QDateTime::currentDateTime();
    }
    if (readOnly_) {
        Frm->cmbOrderNumber->hide();
        Frm->edtOrderNumberReadOnly->show();
        Frm->edtOrderNumberReadOnly->setText(Working.PurchaseOrderID != 0 || !Working.OrderNumber.isEmpty() ? Working.OrderNumber
                                                                                                             : QStringLiteral("<UNSCHEDULED>"));
    } else {
        Frm->cmbOrderNumber->show();
        Frm->edtOrderNumberReadOnly->hide();
        if (Working.PurchaseOrderID != 0 && (IsModeAdd() || Working.GetPurchaseOrder().ID != 0)) {
            Working.CopyDataFromOrder(false, IsModeAdd());
            const int index = Frm->cmbOrderNumber->findData(Working.PurchaseOrderID);
            Frm->cmbOrderNumber->setCurrentIndex(index >= 0 ? index : 0);
        } else
            Frm->cmbOrderNumber->setCurrentIndex(0);
    }
    Frm->edtInvoiceNumber->setText(Working.InvoiceNumber);
    Frm->dtpInvoiceDate->setDate((Working.InvoiceDate.isValid() ? Working.InvoiceDate : QDateTime::currentDateTime()).date());
    const int supplier = Frm->cmbSupplier->findData(Working.OverrideSupplierID);
    Frm->cmbSupplier->setCurrentIndex(supplier >= 0 ? supplier : 0);
    Frm->cmbSupplier->setEnabled(!readOnly_ && Working.IsUnscheduled() && (IsModeAdd() || !Working.IsDeliveryCompleted()));
    Frm->dtpDateCreated->setDate((Working.DateDelivered.isValid() ? Working.DateDelivered : QDateTime::currentDateTime()).date());
    Frm->edtSupplierRef->setText(Working.OverrideSupplierRef);
    const int clerk = Frm->cmbClerk->findData(Working.ClerkID);
    Frm->cmbClerk->setCurrentIndex(clerk >= 0 ? clerk : 0);
    if (!IsModeAdd() && Working.LocationID != 0) {
        TLocation location;
        location.ID = Working.LocationID;
        location.Load();
        if (!location.Warehouse) {
            Frm->chkWarehouseOnly->setChecked(false);
            FillLocations();
        }
    }
    const int location = Frm->cmbLocation->findData(Working.LocationID);
    Frm->cmbLocation->setCurrentIndex(location >= 0 ? location : 0);
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
    Frm->edtDeliveryCost->setText(MoneyShown(Working.DeliveryCost));
    Frm->edtDepositCost->setText(MoneyShown(-Working.DepositCost));
    Frm->edtFuelChargeCost->setText(MoneyShown(Working.FuelChargeCost));
    Frm->edtFreightCost->setText(MoneyShown(Working.FreightCost));
    Frm->edtAllowanceCost->setText(MoneyShown(Working.AllowanceCost));
    Frm->chkPayed->setChecked(Working.Payed);
    Frm->memNotes->setPlainText(Working.Comments.join(QLatin1Char('\n')));
    if (Working.IsDeliveryClosed())
        Frm->rdbClosed->setChecked(true);
    else
        Frm->rdbPending->setChecked(true);
    FillUnitCombo(Frm->cmbUnits, Working.UnitType.Value);
    itemsTab_->InitializePurchaseDelivery(&Working);
    itemsTab_->FinalizePurchaseDelivery(&Working);
    ShowSalesTaxes();
    UpdateTotals();
    SetupEvent();
    filling_ = false;
}

void TddPurchaseDeliveryMod::CopyGUIToObject()
{
    Working.DateDelivered = Frm->dtpDateCreated->date().startOfDay().addSecs(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    Working.OverrideSupplierID = ComboID(Frm->cmbSupplier) ? ComboID(Frm->cmbSupplier) : Working.OverrideSupplierID;
    Working.InvoiceNumber = Frm->edtInvoiceNumber->text();
    Working.InvoiceDate = Frm->dtpInvoiceDate->date().startOfDay();
    Working.OverrideSupplierRef = Frm->edtSupplierRef->text();
    Working.ClerkID = ComboID(Frm->cmbClerk);
    Working.LocationID = ComboID(Frm->cmbLocation);
    Working.DeliveryCost = NumberText(Frm->edtDeliveryCost->text());
    Working.DepositCost = -NumberText(Frm->edtDepositCost->text());
    Working.FuelChargeCost = NumberText(Frm->edtFuelChargeCost->text());
    Working.FreightCost = NumberText(Frm->edtFreightCost->text());
    Working.AllowanceCost = NumberText(Frm->edtAllowanceCost->text());
    const QString notes = Frm->memNotes->toPlainText();
    Working.Comments = notes.isEmpty() ? QStringList() : notes.split(QLatin1Char('\n'));
    Working.Payed = Frm->chkPayed->isChecked();
    if (!readOnly_)
        Working.EventID = Frm->cmbEvent->count() > 0 ? Frm->cmbEvent->currentData().toInt() : 0;
    Working.SetChanged();
    Working.SalesTaxCost = NumberText(Frm->edtSalesTaxCost->text());
    Working.SalesTaxInclusive = NumberText(Frm->edtSaleTaxInc->text());
    Working.DeliveryState.Value = Frm->rdbClosed->isChecked() ? TEnumPurchaseOrderState::osCompleted : TEnumPurchaseOrderState::osNew;
    itemsTab_->FinalizePurchaseDelivery(&Working);
}

// Taxes not typed over follow the items.
void TddPurchaseDeliveryMod::ShowSalesTaxes()
{
    double exclusive = 0, inclusive = 0;
    TmgrPurchaseDeliveryItem& items = itemsTab_->Items();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TPurchaseDeliveryItem* l = items.GetItem(i);
        if (!l->IsNotRemoved())
            continue;
        (l->SupplierInclusive() ? inclusive : exclusive) += l->CalculatedTax();
    }
    if (!Working.SaleTaxPosted)
        Working.SalesTaxCost = exclusive;
    if (!Working.SaleTaxIncPosted)
        Working.SalesTaxInclusive = inclusive;
    const bool was = filling_;
    filling_ = true;
    Frm->edtSalesTaxCost->setText(MoneyShown(Working.SalesTaxCost));
    Frm->edtSaleTaxInc->setText(MoneyShown(Working.SalesTaxInclusive));
    filling_ = was;
}

void TddPurchaseDeliveryMod::UpdateTotals()
{
    double lines = 0;
    TmgrPurchaseDeliveryItem& items = itemsTab_->Items();
    for (int i = 0; i < items.GetCount(); ++i)
        if (items.GetItem(i)->IsNotRemoved())
            lines += Round10(items.GetItem(i)->Quantity.GetAmountAsSupplyUnit() * items.GetItem(i)->CalculatedUnitPrice());
    const double itemsTotal = lines + Working.SalesTaxCost;
    const double costs = Working.CalculatedCostsTotalPrice();
    Frm->edtItemsTotal->setText(MoneyShown(itemsTotal));
    Frm->edtCostsTotal->setText(MoneyShown(costs));
    Frm->edtOrderTotal->setText(MoneyShown(itemsTotal + costs));
    ShowSalesTaxes();
    Frm->edtDeliveryCost->setEnabled(Working.PurchaseOrderID == 0);
}

void TddPurchaseDeliveryMod::OnExitSalesTax(bool inclusive)
{
    if (filling_)
        return;
    QLineEdit* e = inclusive ? Frm->edtSaleTaxInc : Frm->edtSalesTaxCost;
    double& value = inclusive ? Working.SalesTaxInclusive : Working.SalesTaxCost;
    bool& posted = inclusive ? Working.SaleTaxIncPosted : Working.SaleTaxPosted;
    const double typed = NumberText(e->text());
    if (typed == 0)
        posted = false; // 0 brings back the computed value
    else if (Cents(typed) != Cents(value)) {
        posted = true;
        value = typed;
    }
    UpdateTotals();
}

void TddPurchaseDeliveryMod::OnChangeOrganization()
{
    if (filling_)
        return;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    filling_ = true;
    FillOrders();
    FillSuppliers();
    FillClerks();
    FillLocations();
    filling_ = false;
}

void TddPurchaseDeliveryMod::OnChangeOrder()
{
    if (filling_)
        return;
    const bool delivered = Frm->rdbClosed->isChecked();
    const int id = Frm->cmbOrderNumber->currentData().toInt();
    Working.SetOrderNumber(id != 0 ? Frm->cmbOrderNumber->currentText() : QString());
    // The items become the order's outstanding quantities; lines not on the order go.
    Working.GetItems().Assign(&itemsTab_->Items());
    Working.CopyDataFromOrder(true, true);
    Working.PurchaseOrderID = Working.GetPurchaseOrder().ID;
    FillLocations();
    CopyObjectToGUI();
    (delivered ? Frm->rdbClosed : Frm->rdbPending)->setChecked(true);
}

void TddPurchaseDeliveryMod::OnChangeAmount()
{
    if (filling_)
        return;
    CopyGUIToObject();
    UpdateTotals();
}

void TddPurchaseDeliveryMod::OnChangeLocation()
{
    if (filling_)
        return;
    Working.LocationID = ComboID(Frm->cmbLocation);
    SetupEvent();
    itemsTab_->FinalizePurchaseDelivery(&Working);
    itemsTab_->InitializePurchaseDelivery(&Working);
}

void TddPurchaseDeliveryMod::OnClickWarehouse()
{
    if (!IsModeAdd() && Working.LocationID != 0) {
        TLocation location;
        location.ID = Working.LocationID;
        location.Load();
        if (!location.Warehouse && Frm->cmbLocation->currentIndex() <= 0)
            Frm->chkWarehouseOnly->setChecked(false);
    }
    FillLocations();
}

void TddPurchaseDeliveryMod::OnChangeUnits()
{
    if (filling_)
        return;
    Working.UnitType.Value = UnitOfCombo(Frm->cmbUnits);
    itemsTab_->SetDisplayUnits(Working.UnitType.Value);
}

void TddPurchaseDeliveryMod::OnChangeSupplier()
{
    if (filling_)
        return;
    if (TBASEObject* s = supplier_->SelectedObject())
        Working.OverrideSupplierID = s->ID;
}

void TddPurchaseDeliveryMod::ValidateGUI()
{
    if (!Working.SaleTaxIncPosted)
        ShowSalesTaxes();
    if (Working.ClerkID == 0)
        ErrorList << QStringLiteral("Must select a Clerk to accept the delivery.");
    if (Working.LocationID == 0)
        ErrorList << QStringLiteral("Must select a Location to deliver into.");
    TmgrPurchaseDeliveryItem& items = Working.GetItems();
    if (!items.Find([](const TPurchaseDeliveryItem& l) { return l.IsNotRemoved(); }))
        ErrorList << QStringLiteral("Must enter at least one item for this delivery.");
    if (Working.PurchaseOrderID != 0 && Working.IsOrderOverSatisfied())
        WarningList << QStringLiteral("This delivery will exceed the ordered quantity of at least one item.");
    if (Working.Payed && Working.InvoiceNumber.trimmed().isEmpty())
        ErrorList << QStringLiteral("Paid deliveries must have an invoice number provided");
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0) {
        organisation.Load();
        if (organisation.DB()->IsLoaded() && !organisation.IsPeriodAvailable(Working.DateDelivered))
            ErrorList << QStringLiteral("Deliveries cannot be created for a closed period.");
    }
    if (!Working.InvoiceNumber.isEmpty() && PurchaseDeliveryInvoiceExists(Working.ID, Working.InvoiceNumber))
        WarningList << QStringLiteral("Invoice number already exists.");
}

void TddPurchaseDeliveryMod::OnOK()
{
    if (!wasClosed_) {
        QString refused;
        if (Working.PurchaseOrderID != 0 && IsOrderAlreadyClosed(Working.PurchaseOrderID))
            refused = QStringLiteral("Purchase Order ") + Working.OrderNumber + QStringLiteral(" is already closed.  Order cannot be saved");
        else if (Working.ID != 0 && IsDeliveryAlreadyClosed(Working.ID))
            refused = QStringLiteral("Purchase Delivery ") + Working.OrderNumber +
                      QStringLiteral(" is already closed.  Delivery cannot be saved");
        if (!refused.isEmpty()) {
            VemraMessages().ShowModal(refused);
            FormOK = false;
            Frm->done(QDialog::Rejected);
            return;
        }
    }
    OnSelectButtonOK();
}

// ---- The callers' steps

namespace {

bool SaveDelivery(TPurchaseDelivery& delivery)
{
    delivery.SetChanged();
    if (InOneTransaction([&] { return delivery.Save(); })) {
        if (delivery.IsDeliveryCompleted() && delivery.PurchaseOrderID != 0) {
            TPurchaseOrder order;
            order.ID = delivery.PurchaseOrderID;
            order.Load();
            order.ActivateSubjects(true, false);
            order.ValidateOrderSatisfied(false);
        }
        PerformSalePriceCheck(delivery);
        return true;
    }
    VemraMessages().ShowModal(QStringLiteral("Delivery ") + delivery.OrderNumber + QStringLiteral(" could not be saved."), vmkError);
    return false;
}

bool RunDeliveryDialog(TddPurchaseDeliveryMod& director, const TClerk* clerk)
{
    director.InitializeSystemClerk(clerk);
    QObject::disconnect(director.Frm->btnOk, nullptr, director.Frm, nullptr);
    QObject::connect(director.Frm->btnOk, &QPushButton::clicked, director.Frm, [&director] { director.OnOK(); });
    return director.DirectBoolean();
}

} // namespace

bool ExecuteModifyPurchaseDelivery(TPurchaseDelivery* delivery, void* owner, const TClerk* clerk)
{
    if (!delivery)
        return false;
    if (!delivery->IsChanged())
        delivery->Load();
    delivery->ActivateSubjects(true, false);
    TddPurchaseDeliveryMod director(owner);
    director.InitializeModify(delivery);
    if (!RunDeliveryDialog(director, clerk))
        return false;
    director.SaveToList();
    return SaveDelivery(*delivery);
}

bool ExecuteAddPurchaseDelivery(TmgrPurchaseDelivery* list, void* owner, const TClerk* clerk)
{
    TmgrPurchaseDelivery own;
    TmgrPurchaseDelivery* into = list ? list : &own;
    TddPurchaseDeliveryMod director(owner);
    director.InitializeAdd(into);
    if (!RunDeliveryDialog(director, clerk) || !director.Added)
        return false;
    return SaveDelivery(*director.Added);
}

void PerformSalePriceCheck(TPurchaseDelivery& delivery)
{
    if (!delivery.IsDeliveryCompleted())
        return;
    QStringList ids;
    TmgrPurchaseDeliveryItem& items = delivery.GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TPurchaseDeliveryItem* l = items.GetItem(i);
        if (!l->CostChanged)
            continue;
        ids << QString::number(l->Quantity.Stock->ID);
        if (const QString parents = l->Quantity.Stock->GetParentsIDsAsString(); !parents.isEmpty())
            ids << parents;
    }
    if (ids.isEmpty())
        return;
    if (!VemraMessages().ShowConfirmYesNo(QStringLiteral("Purchase prices have changed, do you want to review your pricing for these items?")))
        return;
    TmgrStock stock;
    stock.Flt()->IDs = ids.join(QLatin1Char(','));
    stock.Load();
    RunObjectDialog(QStringLiteral("ExecuteQuickPriceWizard"), nullptr, &stock, nullptr, nullptr);
}

} // namespace bv
