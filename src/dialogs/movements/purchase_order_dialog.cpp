#include "dialogs/movements/purchase_order_dialog.h"

#include "core/activity_log.h"
#include "dataaccess/report_generator_manager.h"
#include "dataaccess/sysco_interface.h"
#include "dialogs/movements/movements_common.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace bv {

namespace {

const QString kModule = QStringLiteral("Rathmoss");


} // namespace

// ---- The items tab

TfrmPurchaseLinesTab::TfrmPurchaseLinesTab(QWidget* parent, const QString& name) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(name);
    auto* buttons = static_cast<QHBoxLayout*>(pnlTabMainFooter->layout());
    btnAddRetail = ButtonsAfter(buttons, btnAdd, {{"btnAddRetail", QStringLiteral("Add &Retail")}})[0];
    pnlKey = MakeTaxKeyPanel(pnlTabMainFooter);
    buttons->addWidget(pnlKey);
}

TddPurchaseOrderItemDevExTab::TddPurchaseOrderItemDevExTab(void* owner) : TddPurchaseLinesTab(owner)
{
    SetUpForm(Frm, !AppMgr || AppMgr->ShowRetail(), [this] { ExecuteAddRetailItem(); });
    TDevExQuantumGridDirector& g = *GridDirector;
    for (const char* band : {"Stock", "Order", "Unit Cost", "Total Cost"})
        g.AddBand(QLatin1String(band));
    const QString stock = QStringLiteral("Stock"), order = QStringLiteral("Order");
    g.AddField(QStringLiteral("StockCode"), QStringLiteral("Item Code"), 80, stock);
    g.AddField(QStringLiteral("StockDescription"), QStringLiteral("Item Name"), 100, stock);
    g.AddField(QStringLiteral("SupplierCode"), QStringLiteral("Supplier Code"), 100, stock);
    g.AddField(QStringLiteral("Category"), QStringLiteral("Category"), 100, stock)->Visible = false;
    g.AddField(QStringLiteral("StyleNumber"), QStringLiteral("Style #"), 80, stock);
    g.AddField(QStringLiteral("PurchaseUnit"), QStringLiteral("Unit"), 80, stock);
    g.AddFieldFloat(QStringLiteral("QOH"), QStringLiteral("QOH"), 80, stock, 2);
    g.AddFieldDateTime(QStringLiteral("DateDue"), QStringLiteral("Date Due"), 80, order, false);
    g.AddFieldFloat(QStringLiteral("QtyOrdered"), QStringLiteral("Qty Ordered"), 80, order, 6);
    g.AddFieldFloat(QStringLiteral("QtySupplied"), QStringLiteral("Qty Supplied"), 80, order, 6);
    AddCostFieldsAndBind(QStringLiteral("Unit Cost"), QStringLiteral("Total Cost"),
                         [this]() -> std::optional<int> { return order_ ? std::optional<int>(order_->SupplierID) : std::nullopt; });
    InitializeFormState(DialogKey(kModule, QStringLiteral("PurchaseOrderItemRvw")));
    ActivateFormState();
    SetReadOnly(false);
}

TddPurchaseOrderItemDevExTab::~TddPurchaseOrderItemDevExTab()
{
    Finalize();
    delete Frm;
}

void TddPurchaseOrderItemDevExTab::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    for (QPushButton* b : {Frm->btnAdd, Frm->btnAddRetail, Frm->btnDelete})
        b->setEnabled(!readOnly);
    for (const char* name : {"StyleNumber", "DateDue", "QtyOrdered", "UnitCostTaxExc", "UnitCostTaxInc", "TotalCostTaxExc", "TotalCostTaxInc"})
        GridDirector->SetFieldEditable(QLatin1String(name), !readOnly, !readOnly);
}

void TddPurchaseOrderItemDevExTab::InitializePurchaseOrder(TPurchaseOrder* order)
{
    order_ = order;
    items_.Clear();
    if (order)
        items_.Flt()->PurchaseOrder = order;
    CopyLinesIn(order, [order](TPurchaseOrderItem& l) { l.PurchaseOrder = order; });
    SetupReportViewVisibleStyleNumber();
    ExecuteRefreshData();
}

void TddPurchaseOrderItemDevExTab::FinalizePurchaseOrder(TPurchaseOrder* order)
{
    if (order)
        CopyLinesOut(order, [order](TPurchaseOrderItem& l) { l.PurchaseOrder = order; });
}

void TddPurchaseOrderItemDevExTab::SetupReportViewVisibleStyleNumber()
{
    GridDirector->SetFieldVisible(QStringLiteral("StyleNumber"), order_ && order_->GetSupplier()->RetailOrder);
}

void TddPurchaseOrderItemDevExTab::SetVirtualUnitExternal(TEnumStockUnitType unit)
{
    if (order_)
        order_->UnitType.Value = unit;
    for (int i = 0; i < items_.GetCount(); ++i)
        items_.GetItem(i)->SetChanged();
    items_.SetChanged();
    ExecuteRefreshData();
}

QVariant TddPurchaseOrderItemDevExTab::PopulateGridRow(int row, int column)
{
    TPurchaseOrderItem* l = Row(row);
    if (!l)
        return {};
    const QString name = GridDirector->FieldNameByIndex(column);
    const TEnumStockUnitType unit = Unit();
    if (const std::optional<QVariant> cell = CommonCell(name, *l, unit, true))
        return *cell;
    if (name == QLatin1String("SupplierCode"))
        return l->CalculatedSupplierStockCodeAsString();
    if (name == QLatin1String("StyleNumber"))
        return l->StyleNumber;
    if (name == QLatin1String("QOH")) {
        const double base = l->Quantity.Stock->CalculatedQuantityOnHandAtLocationQuick(order_ ? order_->LocationID : 0);
        return Round6(l->Quantity.AmountFromDisplay(unit, base));
    }
    if (name == QLatin1String("DateDue"))
        return l->DateDue.date();
    if (name == QLatin1String("QtyOrdered"))
        return l->Quantity.AmountFromDisplay(unit);
    if (name == QLatin1String("QtySupplied"))
        return l->QuantityDelivered.AmountFromDisplay(unit);
    return {};
}

void TddPurchaseOrderItemDevExTab::UpdateGridData(int row, int column, const QVariant& value)
{
    TPurchaseOrderItem* l = Row(row);
    if (!l || readOnly_)
        return;
    const QString name = GridDirector->FieldNameByIndex(column);
    const TEnumStockUnitType unit = Unit();
    // An emptied cell counts as 0.
    const double number = value.isNull() ? 0 : NumberText(value.toString());
    if (name == QLatin1String("QtyOrdered"))
        l->Quantity.SetAmountIn(unit, number);
    else if (name == QLatin1String("StyleNumber"))
        l->StyleNumber = value.toString().left(10);
    else if (name == QLatin1String("DateDue"))
        l->DateDue = value.toDate().startOfDay();
    else if (name == QLatin1String("UnitCostTaxExc"))
        l->SetUnitPriceTaxExclusive(unit, number);
    else if (name == QLatin1String("UnitCostTaxInc"))
        l->SetUnitPriceTaxInclusive(unit, number);
    else if (name == QLatin1String("TotalCostTaxExc") || name == QLatin1String("TotalCostTaxInc")) {
        const double quantity = l->Quantity.AmountFromDisplay(unit);
        if (quantity != 0) {
            if (name == QLatin1String("TotalCostTaxExc"))
                l->SetUnitPriceTaxExclusive(unit, number / quantity);
            else
                l->SetUnitPriceTaxInclusive(unit, number / quantity);
        }
    } else
        return;
    l->SetChanged();
    items_.SetChanged();
    if (OnTotals) {
        const double itemsTotal = items_.CalculatedTotalPrice();
        OnTotals(itemsTotal, itemsTotal + (order_ ? order_->DeliveryCost : 0));
    }
    GridDirector->RefreshGrid();
}

void TddPurchaseOrderItemDevExTab::ExecuteAddItem()
{
    AddThroughDialog<TddPurchaseOrderItemMod>(Frm, [this](TddPurchaseOrderItemMod& d) { d.InitializePurchaseOrder(order_); });
}

// The supplier's stock as lines of quantity 0, a removed line brought back.
void TddPurchaseOrderItemDevExTab::StripNonSuppliedStock(bool preload)
{
    if (preload && order_ && order_->SupplierID != 0) {
        TmgrStock stock;
        TfltStock& f = *stock.Flt();
        f.TypeSupplied = bfFilterYes;
        f.DepartmentID = order_->DepartmentID;
        TOrganization organisation;
        organisation.ID = order_->OrganizationID;
        const bool anySupplier = organisation.ID != 0 && organisation.GetSystemOptionByID_Query(7000) == QLatin1String("Y");
        if (anySupplier)
            f.AnySupplierID = order_->SupplierID;
        else
            f.DefSupplierID = order_->SupplierID;
        stock.Load();
        for (int i = 0; i < stock.GetCount(); ++i) {
            const TStock* s = stock.GetItem(i);
            if (TPurchaseOrderItem* existing = items_.ObjectByStock(s->ID)) {
                if (existing->IsRemoved())
                    existing->SetUnRemoved();
                continue;
            }
            TPurchaseOrderItem* l = items_.Add();
            l->PurchaseOrder = order_;
            l->Quantity.Stock->Assign(s);
            l->Quantity.AssignDepartment(order_->DepartmentID, true, order_->SupplierID);
            l->Quantity.Amount = 0;
            l->QuantityDelivered.Stock->Assign(s);
            l->SetChanged();
        }
        items_.SetChanged();
    }
    ExecuteRefreshData();
}

void TddPurchaseOrderItemDevExTab::ExecuteAddRetailItem()
{
    if (!order_)
        return;
    AddRetailLines(order_->OrganizationID, order_->SupplierID, [this](int stockID) {
        if (items_.ObjectByStockUnremoved(stockID))
            return;
        TPurchaseOrderItem* l = items_.Add();
        l->PurchaseOrder = order_;
        l->Quantity.Stock->ID = stockID;
        l->Quantity.Stock->Load();
        l->Quantity.AssignDepartment(order_->DepartmentID, true, order_->SupplierID);
        l->QuantityDelivered.Stock->Assign(l->Quantity.Stock.get());
        l->DateDue = TPurchaseOrderItem::GetDateDueFromSupplierLeadTimeStartingNow(order_->SupplierID, order_->DateCreated);
        l->SetChanged();
    });
}

// ---- The order dialog

TfrmPurchaseOrderMod::TfrmPurchaseOrderMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmPurchaseOrderMod"));
    setWindowTitle(QStringLiteral("-"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    pnlHeader = new QWidget(pnlDialogMain);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    auto* grid = new QGridLayout(pnlHeader);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [&](const QString& text, const char* name = nullptr) {
        auto* l = new QLabel(text, pnlHeader);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    edtRef = MovementEdit(pnlHeader, QStringLiteral("edtRef"));
    lblRef = label(QStringLiteral("PO #"), "lblRef");
    cmbOrganization = MovementCombo(pnlHeader, QStringLiteral("cmbOrganization"));
    lblOrganization = label(QStringLiteral("Organization"), "lblOrganization");
    cmbDepartment = MovementCombo(pnlHeader, QStringLiteral("cmbDepartment"));
    lblDepartment = label(QStringLiteral("Department"), "lblDepartment");
    cmbSupplier = new TcxComboBox(pnlHeader);
    cmbSupplier->setObjectName(QStringLiteral("cmbSupplier"));
    cmbSupplier->setMaxVisibleItems(16);
    lblSupplier = label(QStringLiteral("Supplier"), "lblSupplier");
    cmbClerk = MovementCombo(pnlHeader, QStringLiteral("cmbClerk"));
    lblClerk = label(QStringLiteral("Clerk"), "lblClerk");
    cmbLocation = MovementCombo(pnlHeader, QStringLiteral("cmbLocation"));
    dtpDateCreated = MovementDate(pnlHeader, QStringLiteral("dtpDateCreated"));
    chkOrderSent = MovementCheck(pnlHeader, QStringLiteral("chkOrderSent"), QStringLiteral("Order Sent"));
    edtSupplierRef = MovementEdit(pnlHeader, QStringLiteral("edtSupplierRef"));
    cmbUnits = MovementCombo(pnlHeader, QStringLiteral("cmbUnits"));
    dtpCancelDate = MovementDate(pnlHeader, QStringLiteral("dtpCancelDate"));
    lblCancelDate = label(QStringLiteral("Cancel"), "lblCancelDate");
    chkDisallowCredits = MovementCheck(pnlHeader, QStringLiteral("chkDisallowCredits"), QStringLiteral("Disallow Credits"));
    grid->addWidget(lblRef, 0, 0);
    grid->addWidget(edtRef, 0, 1);
    grid->addWidget(lblOrganization, 1, 0);
    grid->addWidget(cmbOrganization, 1, 1);
    grid->addWidget(lblDepartment, 2, 0);
    grid->addWidget(cmbDepartment, 2, 1);
    grid->addWidget(lblSupplier, 3, 0);
    grid->addWidget(cmbSupplier, 3, 1);
    grid->addWidget(lblClerk, 4, 0);
    grid->addWidget(cmbClerk, 4, 1);
    grid->addWidget(label(QStringLiteral("Intended Location")), 5, 0);
    grid->addWidget(cmbLocation, 5, 1);
    grid->addWidget(label(QStringLiteral("Created")), 0, 2);
    grid->addWidget(dtpDateCreated, 0, 3);
    grid->addWidget(chkOrderSent, 1, 3);
    grid->addWidget(label(QStringLiteral("Supplier Ref")), 2, 2);
    grid->addWidget(edtSupplierRef, 2, 3);
    grid->addWidget(label(QStringLiteral("Display Units"), "lblUnits"), 3, 2);
    grid->addWidget(cmbUnits, 3, 3);
    grid->addWidget(lblCancelDate, 4, 2);
    grid->addWidget(dtpCancelDate, 4, 3);
    grid->addWidget(chkDisallowCredits, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    main->addWidget(pnlHeader);

    pgcPurchaseOrderDetail = new QTabWidget(pnlDialogMain);
    pgcPurchaseOrderDetail->setObjectName(QStringLiteral("pgcPurchaseOrderDetail"));
    tabComments = new QWidget;
    tabComments->setObjectName(QStringLiteral("tabComments"));
    auto* notes = new QVBoxLayout(tabComments);
    memNotes = new QPlainTextEdit(tabComments);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    notes->addWidget(memNotes);
    pgcPurchaseOrderDetail->addTab(tabComments, QStringLiteral("Notes"));
    main->addWidget(pgcPurchaseOrderDetail, 1);

    pnlFooter = new QWidget(pnlDialogMain);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->setContentsMargins(0, 0, 0, 0);
    rdbPending = new QRadioButton(QStringLiteral("Pending"), pnlFooter);
    rdbPending->setObjectName(QStringLiteral("rdbPending"));
    rdbPending->setChecked(true);
    rdbClosed = new QRadioButton(QStringLiteral("Closed"), pnlFooter);
    rdbClosed->setObjectName(QStringLiteral("rdbClosed"));
    footer->addWidget(rdbPending);
    footer->addWidget(rdbClosed);
    footer->addStretch();
    lblSubTotal = new QLabel(QStringLiteral("Sub Total"), pnlFooter);
    lblSubTotal->setObjectName(QStringLiteral("lblSubTotal"));
    edtSubTotal = MovementEdit(pnlFooter, QStringLiteral("edtSubTotal"), true);
    edtDeliveryCost = MovementEdit(pnlFooter, QStringLiteral("edtDeliveryCost"));
    edtOrderTotal = MovementEdit(pnlFooter, QStringLiteral("edtOrderTotal"), true);
    footer->addWidget(lblSubTotal);
    footer->addWidget(edtSubTotal);
    footer->addWidget(new QLabel(QStringLiteral("Delivery Cost"), pnlFooter));
    footer->addWidget(edtDeliveryCost);
    footer->addWidget(new QLabel(QStringLiteral("Order Total"), pnlFooter));
    footer->addWidget(edtOrderTotal);
    main->addWidget(pnlFooter);

    // OK with its follow-ups in a drop-down; the inherited OK is not used.
    abtnOK = new QToolButton(pnlDialogBottom);
    abtnOK->setObjectName(QStringLiteral("abtnOK"));
    abtnOK->setText(QStringLiteral("OK"));
    abtnOK->setPopupMode(QToolButton::MenuButtonPopup);
    mnuAdd = new QMenu(abtnOK);
    mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    mnuPrint = mnuAdd->addAction(QStringLiteral("Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuEmail = mnuAdd->addAction(QStringLiteral("Email"));
    mnuEmail->setObjectName(QStringLiteral("mnuEmail"));
    mnuSubmit = mnuAdd->addAction(QStringLiteral("Electronic Submit"));
    mnuSubmit->setObjectName(QStringLiteral("mnuSubmit"));
    abtnOK->setMenu(mnuAdd);
    static_cast<QHBoxLayout*>(pnlDialogBottom->layout())->insertWidget(1, abtnOK);
    btnOk->hide();
    resize(860, 600);
}

TddPurchaseOrderModModeless::TddPurchaseOrderModModeless(void* owner) : TddBASEMod(owner, false)
{
    caption_ = GetLanguageStringDLL(QStringLiteral("Add/Modify Purchase Order"));
    fillingOrganisation_ = filling_ = true;
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(kModule, QStringLiteral("PurchaseOrderMod")));
    Working.ActivateSubjects(true, false);
    itemsTab_ = std::make_unique<TddPurchaseOrderItemDevExTab>(this);
    itemsTab_->InitializePC(Frm->pgcPurchaseOrderDetail);
    Frm->pgcPurchaseOrderDetail->tabBar()->moveTab(Frm->pgcPurchaseOrderDetail->count() - 1, 0);
    Frm->pgcPurchaseOrderDetail->setTabText(0, QStringLiteral("Items"));
    Frm->pgcPurchaseOrderDetail->setCurrentIndex(0);
    itemsTab_->OnChanged = [this] { OnChangeAmount(); };
    itemsTab_->OnTotals = [this](double items, double total) { UpdateTotals(items, total); };
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    QObject::connect(Frm->cmbDepartment, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeDepartment(); });
    QObject::connect(Frm->dtpDateCreated, &QDateEdit::dateChanged, Frm, [this] { OnChangeDateCreated(); });
    QObject::connect(Frm->edtDeliveryCost, &QLineEdit::textEdited, Frm, [this] { OnChangeAmount(); });
    QObject::connect(Frm->edtRef, &QLineEdit::textChanged, Frm, [this] { OnChangeOrderNumber(); });
    QObject::connect(Frm->abtnOK, &QToolButton::clicked, Frm, [this] { OnOK(0); });
    QObject::connect(Frm->mnuPrint, &QAction::triggered, Frm, [this] { OnOK(1); });
    QObject::connect(Frm->mnuEmail, &QAction::triggered, Frm, [this] { OnOK(2); });
    QObject::connect(Frm->mnuSubmit, &QAction::triggered, Frm, [this] { OnOK(3); });
    QObject::connect(Frm->cmbUnits, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeUnits(); });
    supplier_ = std::make_unique<TAutoCombo>(Frm->cmbSupplier, TComboType::ctSupplier, WILDCARDPLEASESELECTORG());
    supplier_->AddEllipsis();
    supplier_->OnChange = [this](TAutoCombo*) { OnChangeSupplier(); };
    organisations_.Load();
    FillCombo(Frm->cmbOrganization, organisations_, WILDCARDSTRINGNULL(), 0);
    FillUnitCombo(Frm->cmbUnits, suPurchase);
    fillingOrganisation_ = filling_ = false;
    ActivateFormState();
}

TddPurchaseOrderModModeless::~TddPurchaseOrderModModeless()
{
    FinalizeFormState();
    itemsTab_.reset();
    supplier_.reset();
    DestroyForm(Frm);
}

void TddPurchaseOrderModModeless::InitializeObject(TPurchaseOrder* order)
{
    if (!order)
        return;
    Object = order;
    Working.Assign(order);
    Working.ActivateSubjects(true, false);
    if (order->Items)
        Working.GetItems().Assign(order->Items.get());
    for (int i = 0; i < Working.GetItems().GetCount(); ++i)
        Working.GetItems().GetItem(i)->PurchaseOrder = &Working;
    Working.GetItems().Flt()->PurchaseOrder = &Working;
    if (order->IsOrderClosed() && !IsModeAdd())
        InitializeReadOnly();
}

void TddPurchaseOrderModModeless::FinalizeObject(TPurchaseOrder* order)
{
    if (!order)
        return;
    order->Assign(&Working);
    order->ActivateSubjects(true, false);
    TmgrPurchaseOrderItem& items = order->GetItems();
    items.Assign(&Working.GetItems());
    items.Flt()->PurchaseOrder = order;
    for (int i = 0; i < items.GetCount(); ++i)
        items.GetItem(i)->PurchaseOrder = order;
    items.SetChanged();
}

void TddPurchaseOrderModModeless::InitializeReadOnly()
{
    readOnly_ = true;
    for (QWidget* panel : {Frm->pnlHeader, Frm->tabComments, Frm->pnlFooter})
        for (QWidget* w : panel->findChildren<QWidget*>())
            w->setEnabled(false);
    // The display unit stays usable.
    Frm->cmbUnits->setEnabled(true);
    if (auto* l = Frm->findChild<QLabel*>(QStringLiteral("lblUnits")))
        l->setEnabled(true);
    itemsTab_->InitializeReadOnly();
    Frm->abtnOK->setEnabled(false);
    for (QAction* a : {Frm->mnuPrint, Frm->mnuEmail, Frm->mnuSubmit})
        a->setEnabled(false);
}

bool TddPurchaseOrderModModeless::DirectModal() { return Direct() == 1; }

void TddPurchaseOrderModModeless::BeforeDirect()
{
    TddBASEMod::BeforeDirect();
    if (!ShowOrganizations()) {
        // The rows below take the organisation's place.
        auto* grid = static_cast<QGridLayout*>(Frm->pnlHeader->layout());
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
        grid->removeWidget(Frm->lblOrganization);
        grid->removeWidget(Frm->cmbOrganization);
        const std::pair<QWidget*, QWidget*> rows[] = {{Frm->lblDepartment, Frm->cmbDepartment},
                                                      {Frm->lblSupplier, Frm->cmbSupplier},
                                                      {Frm->lblClerk, Frm->cmbClerk}};
        int row = 1;
        for (const auto& [label, control] : rows) {
            grid->removeWidget(label);
            grid->removeWidget(control);
            grid->addWidget(label, row, 0);
            grid->addWidget(control, row++, 1);
        }
    }
    Frm->lblDepartment->setText(CONST_DEPARTMENT_STR());
}

void TddPurchaseOrderModModeless::BeforeShow()
{
    if (IsModeAdd())
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{Frm->cmbSupplier, Frm->cmbOrganization, Frm->cmbDepartment, Frm->cmbLocation})
        w->setEnabled(false);
}

void TddPurchaseOrderModModeless::ChangeSystemClerk()
{
    if (const int organisation = ClerkOrganizationID(SystemClerk); organisation != 0)
        Working.OrganizationID = organisation;
    Frm->cmbOrganization->setEnabled(Working.OrganizationID == 0);
}

void TddPurchaseOrderModModeless::UpdateTotals(double items, double total)
{
    Frm->edtOrderTotal->setText(MoneyShown(total));
    Frm->edtSubTotal->setText(MoneyShown(items));
    const bool excluded = Working.GetItems().HasExcludedTaxItem() || itemsTab_->Items().HasExcludedTaxItem();
    Frm->lblSubTotal->setVisible(excluded);
    Frm->edtSubTotal->setVisible(excluded);
}

void TddPurchaseOrderModModeless::PopulateSupplierCombo()
{
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0)
        organisation.Load();
    if (auto* suppliers = dynamic_cast<TmgrSupplier*>(supplier_->List()))
        suppliers->Flt()->DepartmentID = Working.DepartmentID;
    if (organisation.ID != 0 && organisation.DB()->IsLoaded()) {
        supplier_->InitializeOrganization(&organisation);
        supplier_->UpdateWildCard(WILDCARDSTRINGNULL());
    }
    supplier_->InitializeSystemClerk(&SystemClerk);
    supplier_->ForceReload();
    PopulateOrganizationCombos();
}

void TddPurchaseOrderModModeless::PopulateOrganizationCombos()
{
    const bool was = filling_;
    filling_ = true;
    const int organisation = Working.OrganizationID;
    const int clerk = ComboID(Frm->cmbClerk) ? ComboID(Frm->cmbClerk) : Working.ClerkID;
    clerks_.Clear();
    if (organisation != 0) {
        clerks_.Flt()->Clear();
        clerks_.Flt()->OrganizationOrNoneID = organisation;
        clerks_.Reload();
    }
    FillCombo(Frm->cmbClerk, clerks_, WILDCARDSTRINGNULL(), clerk);
    departments_.Clear();
    if (organisation != 0) {
        departments_.Flt()->Clear();
        departments_.Flt()->OrganizationID = organisation;
        if (SystemClerk.DB()->IsLoaded())
            departments_.Flt()->ClerkTypeID = SystemClerk.GetClerkType()->ID;
        departments_.Reload();
    }
    FillCombo(Frm->cmbDepartment, departments_, WILDCARDSTRINGORGANIZATION(), Working.DepartmentID);
    locations_.Clear();
    if (organisation != 0) {
        locations_.Flt()->Clear();
        locations_.Flt()->OrganizationID = organisation;
        locations_.Flt()->DepartmentID = Working.DepartmentID;
        locations_.Reload();
    }
    FillCombo(Frm->cmbLocation, locations_, WILDCARDSTRINGORGANIZATION(), Working.LocationID);
    filling_ = was;
}

void TddPurchaseOrderModModeless::RefreshSupplierDependents()
{
    TSupplier* supplier = Working.GetSupplier();
    const bool retail = supplier->ID != 0 && supplier->RetailOrder;
    Frm->lblCancelDate->setVisible(!readOnly_ && retail);
    Frm->dtpCancelDate->setVisible(!readOnly_ && retail);
    if (readOnly_ || Working.SupplierID == 0)
        itemsTab_->InitializeReadOnly();
    else
        itemsTab_->InitializeReadAndWrite();
    Frm->mnuEmail->setEnabled(!readOnly_ && !supplier->Contact1.Email.trimmed().isEmpty());
    Frm->mnuSubmit->setEnabled(!readOnly_ && supplier->ServiceTypeID == 1);
}

void TddPurchaseOrderModModeless::CopyObjectToGUI()
{
    fillingOrganisation_ = filling_ = true;
    shownState_.Assign(Working.OrderState);
    Frm->edtRef->setText(Working.Ref);
    Frm->dtpDateCreated->setDate((Working.DateCreated.isValid() ? Working.DateCreated : QDateTime::currentDateTime()).date());
    if (Working.CancelDate.isValid())
        Frm->dtpCancelDate->setDate(Working.CancelDate.date());
    Frm->chkOrderSent->setChecked(Working.OrderSent);
    const int organisation = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(organisation >= 0 ? organisation : 0);
    PopulateSupplierCombo();
    const int supplier = Frm->cmbSupplier->findData(Working.SupplierID);
    Frm->cmbSupplier->setCurrentIndex(supplier >= 0 ? supplier : 0);
    Frm->memNotes->setPlainText(Working.Comments.join(QLatin1Char('\n')));
    Frm->edtSupplierRef->setText(Working.SupplierRef);
    Frm->edtDeliveryCost->setText(MoneyShown(Working.DeliveryCost));
    itemsTab_->InitializePurchaseOrder(&Working);
    fillingOrganisation_ = filling_ = false;
    Frm->rdbClosed->setText(Working.IsOrderPartiallySatisfied() || Working.IsOrderSatisfied() ? QStringLiteral("Delivered")
                                                                                               : QStringLiteral("Closed"));
    if (Working.IsOrderClosed())
        Frm->rdbClosed->setChecked(true);
    else
        Frm->rdbPending->setChecked(true);
    filling_ = true;
    FillUnitCombo(Frm->cmbUnits, Working.UnitType.Value);
    filling_ = false;
    Frm->chkDisallowCredits->setChecked(Working.DisallowCredits);
    RefreshSupplierDependents();
    UpdateTotals();
    itemsTab_->SetVirtualUnitExternal(Working.UnitType.Value);
    OnChangeOrderNumber();
}

void TddPurchaseOrderModModeless::CopyGUIToObject_Supplier()
{
    Working.SupplierID = ComboID(Frm->cmbSupplier);
    Working.DepartmentID = ComboID(Frm->cmbDepartment);
    Working.LocationID = ComboID(Frm->cmbLocation);
    if (const int organisation = Working.GetSupplier()->OrganizationID; Working.SupplierID != 0 && organisation != 0)
        Working.OrganizationID = organisation;
}

void TddPurchaseOrderModModeless::CopyGUIToObject()
{
    Working.Ref = Frm->edtRef->text().trimmed();
    CopyGUIToObject_Supplier();
    Working.DateCreated = Frm->dtpDateCreated->date().startOfDay();
    Working.CancelDate = Working.GetSupplier()->RetailOrder ? Frm->dtpCancelDate->date().startOfDay() : QDateTime();
    Working.OrderSent = Frm->chkOrderSent->isChecked();
    Working.SupplierRef = Frm->edtSupplierRef->text();
    Working.ClerkID = ComboID(Frm->cmbClerk);
    Working.DeliveryCost = NumberText(Frm->edtDeliveryCost->text());
    const QString notes = Frm->memNotes->toPlainText();
    Working.Comments = notes.isEmpty() ? QStringList() : notes.split(QLatin1Char('\n'));
    if (Frm->rdbClosed->isChecked())
        Working.OrderState.Value = TEnumPurchaseOrderState::osCompleted;
    else if (Frm->rdbPending->isChecked())
        Working.OrderState.Value = TEnumPurchaseOrderState::osNew;
    else
        Working.OrderState.Assign(shownState_);
    Working.DisallowCredits = Frm->chkDisallowCredits->isChecked();
    itemsTab_->FinalizePurchaseOrder(&Working);
}

double TddPurchaseOrderModModeless::OrganizationTaxRate()
{
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID == 0)
        return 0;
    bool ok = false;
    const double rate = organisation.GetSystemOptionByID_Query(93).toDouble(&ok);
    return ok ? rate : 0;
}

void TddPurchaseOrderModModeless::OnChangeOrganization()
{
    if (fillingOrganisation_)
        return;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    if (Working.ID == 0 && Working.OrganizationID != 0)
        Working.TaxLevel = OrganizationTaxRate();
    PopulateSupplierCombo();
}

void TddPurchaseOrderModModeless::OnChangeDepartment()
{
    if (filling_)
        return;
    Working.DepartmentID = ComboID(Frm->cmbDepartment);
    if (Working.ID == 0 && Working.DepartmentID != 0) {
        TDepartment department;
        department.ID = Working.DepartmentID;
        department.Load();
        if (department.DB()->IsLoaded() && department.OverrideSupplierTax)
            Working.TaxLevel = department.SupplierTax;
    }
    PopulateSupplierCombo();
}

void TddPurchaseOrderModModeless::OnChangeSupplier()
{
    if (filling_)
        return;
    CopyGUIToObject_Supplier();
    PopulateOrganizationCombos();
    TDepartment department;
    department.ID = Working.DepartmentID;
    if (department.ID != 0)
        department.Load();
    if (department.ID != 0 && department.DB()->IsLoaded() && department.OverrideSupplierTax)
        Working.TaxLevel = department.SupplierTax;
    else
        Working.TaxLevel = OrganizationTaxRate();
    itemsTab_->FinalizePurchaseOrder(&Working);
    itemsTab_->InitializePurchaseOrder(&Working);
    if (SystemClerk.GetOptionByIDAsBoolean(2))
        itemsTab_->StripNonSuppliedStock(true);
    itemsTab_->FinalizePurchaseOrder(&Working);
    itemsTab_->SetupReportViewVisibleStyleNumber();
    RefreshSupplierDependents();
    UpdateTotals();
    Frm->chkDisallowCredits->setChecked(Working.GetSupplier()->DisallowCredits);
}

void TddPurchaseOrderModModeless::OnChangeAmount()
{
    if (filling_)
        return;
    CopyGUIToObject();
    UpdateTotals();
}

void TddPurchaseOrderModModeless::OnChangeOrderNumber()
{
    Working.Ref = Frm->edtRef->text();
    Frm->setWindowTitle(Working.Ref.isEmpty() ? caption_ : caption_ + QStringLiteral("  ( ") + Working.Ref + QStringLiteral(" )"));
}

void TddPurchaseOrderModModeless::OnChangeUnits()
{
    if (filling_)
        return;
    Working.UnitType.Value = UnitOfCombo(Frm->cmbUnits);
    itemsTab_->SetVirtualUnitExternal(Working.UnitType.Value);
}

// Lines still due on the old creation date's lead time move with the new date.
void TddPurchaseOrderModModeless::OnChangeDateCreated()
{
    if (filling_)
        return;
    const QDateTime created = Frm->dtpDateCreated->date().startOfDay();
    if (created == Working.DateCreated)
        return;
    itemsTab_->FinalizePurchaseOrder(&Working);
    const QDateTime oldDue = TPurchaseOrderItem::GetDateDueFromSupplierLeadTimeStartingNow(Working.SupplierID, Working.DateCreated);
    const QDateTime newDue = TPurchaseOrderItem::GetDateDueFromSupplierLeadTimeStartingNow(Working.SupplierID, created);
    TmgrPurchaseOrderItem& items = Working.GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
        if (items.GetItem(i)->DateDue.date() == oldDue.date()) {
            items.GetItem(i)->DateDue = newDue;
            items.GetItem(i)->SetChanged();
        }
    Working.DateCreated = created;
    itemsTab_->InitializePurchaseOrder(&Working);
}

void TddPurchaseOrderModModeless::ValidateGUI()
{
    const QString ref = Working.Ref.trimmed();
    if (ref.isEmpty())
        ErrorList << QStringLiteral("Must enter an reference number for this order.");
    else if (PurchaseOrderRefExists(Working.ID, ref))
        ErrorList << QStringLiteral("This purchase order number already exists.");
    if (Working.ClerkID == 0)
        ErrorList << QStringLiteral("Must select a clerk for this order.");
    TmgrPurchaseOrderItem& items = Working.GetItems();
    if (!items.Find([](const TPurchaseOrderItem& l) { return l.IsNotRemoved(); }))
        ErrorList << QStringLiteral("Must enter at least one item for this order.");
    if (event_ && event_->ID != 0) {
        const QDateTime due = Working.CalculatedItemsDateDueLast();
        if (due.isValid() && event_->TimeEnd.isValid() && due > event_->TimeEnd)
            WarningList << QStringLiteral("The Order Due Date ( ") + QLocale().toString(due.date(), QLocale::ShortFormat) +
                               QStringLiteral(" ) falls after the Event End Date ( ") +
                               QLocale().toString(event_->TimeEnd.date(), QLocale::ShortFormat) + QStringLiteral(" ).");
    }
    if (Working.OrderState.Value == TEnumPurchaseOrderState::osCompleted && !Working.IsOrderSatisfied())
        WarningList << QStringLiteral("This order will be closed without being fully satisfied.");
    TOrganization organisation;
    organisation.ID = Working.OrganizationID;
    if (organisation.ID != 0) {
        organisation.Load();
        if (organisation.DB()->IsLoaded() && !organisation.IsPeriodAvailable(Working.DateCreated))
            ErrorList << QStringLiteral("Order cannot be created for a closed period.");
    }
}

// OK and its follow-ups: the controls copied and checked; an order completed meanwhile is not
// taken.
void TddPurchaseOrderModModeless::OnOK(int followUp)
{
    followUp_ = 0;
    if (readOnly_)
        return;
    CopyGUIToObject();
    GUICopied = true;
    if (!ValidatedGUI()) {
        FormOK = false;
        return;
    }
    if (Working.ID != 0 && IsOrderAlreadyClosed(Working.ID)) {
        VemraMessages().ShowModal(QStringLiteral("Purchase Order ") + Working.Ref +
                                  QStringLiteral(" is already closed.  Order cannot be saved"));
        FormOK = false;
        Frm->done(QDialog::Rejected);
        ExecuteOnDialogClose();
        return;
    }
    followUp_ = followUp;
    FormOK = true;
    Frm->done(QDialog::Accepted);
    ExecuteOnDialogClose();
}

// ---- The callers' steps

namespace {

bool RunOrderDialog(TPurchaseOrder& order, bool add, void* owner, const TClerk* clerk, int& followUp)
{
    TddPurchaseOrderModModeless director(owner);
    if (add)
        director.SetModeAdd();
    else
        director.SetModeModify();
    director.InitializeSystemClerk(clerk);
    director.InitializeObject(&order);
    if (!director.DirectModal())
        return false;
    director.FinalizeObject(&order);
    followUp = director.FollowUp();
    return true;
}

bool SaveOrder(TPurchaseOrder& order)
{
    order.SetChanged();
    if (InOneTransaction([&] { return order.Save(); }))
        return true;
    VemraMessages().ShowModal(QStringLiteral("Purchase order ") + order.Ref + QStringLiteral(" could not be saved."), vmkError);
    return false;
}

} // namespace

void PerformOrderFollowUp(TPurchaseOrder& order, int followUp, const TClerk* clerk)
{
    if (followUp == 0)
        return;
    TClerk c;
    if (clerk)
        c.Assign(clerk);
    const int organisation = ClerkOrganizationID(c);
    TReportGeneratorManager* reports = ReportGeneratorManager();
    switch (followUp) {
    case 1:
    case 2: {
        if (!reports) {
            LogActivity(QStringLiteral("No handler for printing purchase order ") + order.Ref);
            return;
        }
        const QString email = followUp == 2 ? order.GetSupplier()->Contact1.Email.trimmed() : QString();
        reports->Print_Order(followUp == 2 ? 2 : 0, order.ID, organisation, email, order.Ref);
        return;
    }
    case 3: {
        if (!SyscoInterfaceManager().Send_PO_EDI850(order.ID))
            return;
        order.Comments << QStringLiteral("Electronic Submission completed Successfully on ") +
                              QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        order.OrderSent = true;
        SaveOrder(order);
        return;
    }
    default: return;
    }
}

bool ExecuteModifyPurchaseOrder(TPurchaseOrder* order, void* owner, const TClerk* clerk)
{
    if (!order)
        return false;
    if (!order->IsChanged())
        order->Load();
    order->ActivateSubjects(true, false);
    int followUp = 0;
    if (!RunOrderDialog(*order, false, owner, clerk, followUp))
        return false;
    if (!SaveOrder(*order))
        return false;
    PerformOrderFollowUp(*order, followUp, clerk);
    return true;
}

bool ExecuteAddPurchaseOrder(TmgrPurchaseOrder* list, void* owner, const TClerk* clerk)
{
    auto order = std::make_unique<TPurchaseOrder>();
    order->ActivateSubjects(true, false);
    order->DateCreated = QDateTime::currentDateTime();
    order->GenerateUniqueOrderNumber();
    order->ClerkID = clerk ? clerk->ID : 0;
    int followUp = 0;
    if (!RunOrderDialog(*order, true, owner, clerk, followUp))
        return false;
    if (!SaveOrder(*order))
        return false;
    PerformOrderFollowUp(*order, followUp, clerk);
    if (list) {
        TPurchaseOrder* added = list->Add();
        added->ActivateSubjects(true, false);
        added->Assign(order.get());
    }
    return true;
}

} // namespace bv
