#include "dialogs/venue/suite_order_items_tab.h"

#include "dialogs/dialog_pattern.h"
#include "framework/common_convert.h"
#include "framework/language.h"
#include "objects/venue/suite.h"
#include "objects/venue/suite_order.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBox>
#include <QVBoxLayout>

namespace bv {

namespace {

// The tax-rounding and tip lines are the system's own: never listed.
bool Listed(const QSuiteOrderItem& item)
{
    return item.DoInclude() && item.StockPLU != PluTaxRounding && item.StockPLU != PluTip;
}

// Option 3023: the event-day order shows delivery times.
constexpr int kEventDayDeliveryTimes = 3023;
// Rights: the price, the discount, the service charge.
constexpr int kRightPrice = 655374, kRightDiscount = 65550, kRightServiceCharge = 131086;

// The order takes the change of a line's amounts (what the line grows by).
void UpdateStock(QSuiteOrderItem& item, double ordered, double returned)
{
    item.SellUnitQty += ordered;
    item.ReturnedSellUnitQty += returned;
}

QString UserDefinedEntry()
{
    return QStringLiteral(" <") + GetLanguageStringDLL(QStringLiteral("User Defined")) + QLatin1Char('>');
}

QLineEdit* CurrencyEdit(QWidget* parent, const char* name, bool editable)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(!editable);
    e->setText(SuiteCurrencyText(0));
    return e;
}

} // namespace

QString SuiteCurrencyText(double value)
{
    const QString amount = QLocale(QLocale::English).toString(std::abs(value), 'f', 2);
    return (value < 0 ? QStringLiteral("-") : QString()) + TDevExQuantumGridDirector::CurrencySymbol() + amount;
}

double SuiteCurrencyValue(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            digits += c;
    return digits.toDouble();
}

TfrmSuiteOrderDynamicOrderQuantumTab::TfrmSuiteOrderDynamicOrderQuantumTab(QWidget* parent) : TfrmBASEDevExQuantumGridTab(parent)
{
    setObjectName(QStringLiteral("frmSuiteOrderDynamicOrderQuantumTab"));
    pgcPageControl->setTabText(0, QStringLiteral("Items"));
    auto* box = static_cast<QVBoxLayout*>(dxOptions->layout());
    grpDiscount = new QGroupBox(QStringLiteral("Discount"), dxOptions);
    grpDiscount->setObjectName(QStringLiteral("grpDiscount"));
    auto* discount = new QFormLayout(grpDiscount);
    cmbDiscount = new TcxComboBox(grpDiscount);
    cmbDiscount->setObjectName(QStringLiteral("cmbDiscount"));
    discount->addRow(cmbDiscount);
    edtDiscountTotal = CurrencyEdit(grpDiscount, "edtDiscountTotal", true);
    discount->addRow(QStringLiteral("Total"), edtDiscountTotal);
    box->addWidget(grpDiscount);
    grpServiceCharge = new QGroupBox(QStringLiteral("Service Charge"), dxOptions);
    grpServiceCharge->setObjectName(QStringLiteral("grpServiceCharge"));
    auto* service = new QFormLayout(grpServiceCharge);
    cmbServiceCharge = new TcxComboBox(grpServiceCharge);
    cmbServiceCharge->setObjectName(QStringLiteral("cmbServiceCharge"));
    service->addRow(cmbServiceCharge);
    edtServiceChargeSubTotal = CurrencyEdit(grpServiceCharge, "edtServiceChargeSubTotal", true);
    service->addRow(QStringLiteral("Sub Total"), edtServiceChargeSubTotal);
    edtServiceChargeTaxInc = CurrencyEdit(grpServiceCharge, "edtServiceChargeTaxInc", false);
    service->addRow(QStringLiteral("(Inc. Tax)"), edtServiceChargeTaxInc);
    edtServiceChargeTaxExc = CurrencyEdit(grpServiceCharge, "edtServiceChargeTaxExc", false);
    service->addRow(QStringLiteral("Exc. Tax"), edtServiceChargeTaxExc);
    edtServiceChargeTotal = CurrencyEdit(grpServiceCharge, "edtServiceChargeTotal", false);
    service->addRow(QStringLiteral("Total"), edtServiceChargeTotal);
    box->addWidget(grpServiceCharge);
    box->addStretch();
    dxNavBar1->setItemEnabled(dxNavBar1->indexOf(dxOptions), true);
    dxNavBar1->setCurrentWidget(dxOptions);
}

TddSuiteOrderDynamicOrderQuantumTab::TddSuiteOrderDynamicOrderQuantumTab(void* owner) : TddBASEDevExQuantumGridTab(owner)
{
    CreateForm(Frm);
    InitializeForm(Frm, false);
    ExecuteFooterVisible(true);
    ExecuteFilterVisible(true);
    SetPopupVisible(CONST_ADD_STR(), false);
    SetPopupVisible(CONST_MODIFY_STR(), false);
    Frm->btnAdd->hide();
    Frm->btnModify->hide();
    Frm->btnCopy->hide();
    Frm->pDelete->setVisible(true);
    discounts_ = std::make_unique<TAutoCombo>(Frm->cmbDiscount, TComboType::ctSuiteDiscount, UserDefinedEntry());
    serviceCharges_ = std::make_unique<TAutoCombo>(Frm->cmbServiceCharge, TComboType::ctServiceCharge, UserDefinedEntry());
    discounts_->OnChange = [this](TAutoCombo*) { OnDiscountChosen(); };
    serviceCharges_->OnChange = [this](TAutoCombo*) { OnServiceChargeChosen(); };
    QObject::connect(Frm->edtDiscountTotal, &QLineEdit::editingFinished, Frm, [this] {
        if (Frm->edtDiscountTotal->isModified())
            OnDiscountTyped(SuiteCurrencyValue(Frm->edtDiscountTotal->text()));
    });
    QObject::connect(Frm->edtServiceChargeSubTotal, &QLineEdit::editingFinished, Frm, [this] {
        if (Frm->edtServiceChargeSubTotal->isModified())
            OnServiceChargeTyped(SuiteCurrencyValue(Frm->edtServiceChargeSubTotal->text()));
    });
    SetupReportView();
    InitializeFormState(DialogKey(QStringLiteral("Istrovel"), QStringLiteral("SuiteOrderItemRvw")));
    ActivateFormState();
    TDevExQuantumGridDirector& g = *GridDirector;
    // A row's description is typed only where its product allows it.
    g.AssignOverrideStyle([this](int row, int column, const TcxStyle* style) -> const TcxStyle* {
        if (!readOnly_ && GridDirector->FieldNameByIndex(column) == QLatin1String("StockDesc") && DescriptionEditable(Item(row)))
            return &GridDirector->styleEdit;
        return style;
    });
    QObject::connect(g.GridView()->selectionModel(), &QItemSelectionModel::currentChanged, Frm, [this] { UpdateDescriptionEditing(); });
}

TddSuiteOrderDynamicOrderQuantumTab::~TddSuiteOrderDynamicOrderQuantumTab()
{
    discounts_.reset();
    serviceCharges_.reset();
    Finalize();
    delete Frm;
}

void TddSuiteOrderDynamicOrderQuantumTab::SetupReportView()
{
    TDevExQuantumGridDirector& g = *GridDirector;
    g.ClearFields();
    g.SetOptionFooter(false);
    g.SetOptionFilterRow(false);
    g.AddField(QStringLiteral("StockDesc"), QStringLiteral("Description"), 200);
    g.AddFieldFloat(QStringLiteral("UnitQuantity"), QStringLiteral("Quantity"), 80, QString(), 2);
    g.AddFieldFloat(QStringLiteral("UnitReturned"), QStringLiteral("Returned"), 80, QString(), 2);
    g.AddFieldCurrency(QStringLiteral("UnitPrice"), QStringLiteral("Price"), 90, QString(), 2);
    g.AddFieldCurrency(QStringLiteral("TaxInc"), QStringLiteral("Tax Included"), 90, QString(), 4);
    g.AddFieldCurrency(QStringLiteral("TaxExc"), QStringLiteral("Tax Excluded"), 90, QString(), 4);
    g.AddFieldCurrency(QStringLiteral("Total"), QStringLiteral("Total"), 90, QString(), 2);
    g.AddFieldCombo(QStringLiteral("DeliveryTime"), QStringLiteral("Delivery Time"), 100, QString(), {}, true);
    g.AddField(QStringLiteral("StockPackage"), QStringLiteral("Package"), 200);
    for (const char* name : {"UnitQuantity", "UnitReturned", "UnitPrice", "DeliveryTime"})
        g.SetFieldEditable(QLatin1String(name), true, true);
}

void TddSuiteOrderDynamicOrderQuantumTab::SetSuiteOrderDynamic(TSuiteOrderDynamic* order)
{
    order_ = order;
    lastDeliveryTimeID_ = 0;
    const TOrganization* organisation = order_ && order_->Organization.DB()->IsLoaded() ? &order_->Organization : nullptr;
    discounts_->InitializeOrganization(organisation);
    serviceCharges_->InitializeOrganization(organisation);
    UpdateServiceDescription();
}

void TddSuiteOrderDynamicOrderQuantumTab::UpdateServiceDescription()
{
    deliveryTimes_.Clear();
    QStringList texts;
    if (order_ && order_->Organization.DB()->IsLoaded()) {
        deliveryTimes_.Flt()->Clear();
        deliveryTimes_.Flt()->OrganizationID = order_->Organization.ID;
        deliveryTimes_.Reload();
        for (int i = 0; i < deliveryTimes_.GetCount(); ++i)
            texts << deliveryTimes_.GetItem(i)->DisplayString();
    }
    GridDirector->SetFieldComboItems(QStringLiteral("DeliveryTime"), texts);
}

QSuiteOrder* TddSuiteOrderDynamicOrderQuantumTab::ShownOrder() const
{
    return order_ ? order_->Summary.Order(orderType_) : nullptr;
}

QSuiteOrderItem* TddSuiteOrderDynamicOrderQuantumTab::Item(int row) const
{
    return row >= 0 && row < int(items_.size()) ? items_[std::size_t(row)] : nullptr;
}

const TServiceDescription* TddSuiteOrderDynamicOrderQuantumTab::DeliveryTime(int id) const
{
    if (id == 0)
        return nullptr;
    for (int i = 0; i < deliveryTimes_.GetCount(); ++i)
        if (deliveryTimes_.GetItem(i)->ID == id)
            return deliveryTimes_.GetItem(i);
    return nullptr;
}

void TddSuiteOrderDynamicOrderQuantumTab::ExecuteRefreshData()
{
    if (filling_)
        return;
    items_.clear();
    figures_.clear();
    QSuiteOrder* order = ShownOrder();
    if (!order) {
        GridDirector->RefreshGrid();
        return;
    }
    const bool deliveryShown = orderType_ == soAdvanceDayOrder
                               || (order_->Organization.DB()->IsLoaded()
                                   && TCommonConvert::StringToBoolean(order_->Organization.GetSystemOptionByID_Query(kEventDayDeliveryTimes)));
    GridDirector->SetFieldVisible(QStringLiteral("DeliveryTime"), deliveryShown);
    SelectCharges();
    CopyObjectToGUI_Totals();
    order->ActivateSubjects(true, false);
    const TServiceDescription* customerDefault =
        deliveryTimes_.DefaultServiceDescription(order_->Customer.DB()->IsLoaded() ? order_->Customer.ServiceDescriptionID : 0);
    for (int i = 0; order->Items && i < order->Items->GetCount(); ++i) {
        QSuiteOrderItem* item = order->Items->GetItem(i);
        if (!Listed(*item))
            continue;
        // A new advance-day line takes the delivery time chosen last, else the customer's.
        if (orderType_ == soAdvanceDayOrder && item->ID == 0 && item->ServiceDescriptionID == 0) {
            const int id = lastDeliveryTimeID_ != 0 ? lastDeliveryTimeID_ : (customerDefault ? customerDefault->ID : 0);
            if (id != 0) {
                item->ServiceDescriptionID = id;
                item->SetChanged();
            }
        }
        items_.push_back(item);
    }
    RefreshFigures();
    GridDirector->RefreshGrid();
    UpdateDescriptionEditing();
}

void TddSuiteOrderDynamicOrderQuantumTab::RefreshFigures()
{
    figures_.assign(items_.size(), {});
    QSuiteOrder* order = ShownOrder();
    if (!order)
        return;
    // The order's lines in item order, each reckoned alone: its taxes and its total with tax.
    const auto levels = order_->Summary.TaxLevels();
    const std::vector<TSuiteOrderLine> lines = order_->Summary.OrderLines(*order, levels);
    TSuiteOrderCharges none;
    none.NotTaxed = order_->Summary.TaxStatus == ctNotTaxed;
    std::size_t line = 0, row = 0;
    for (int i = 0; order->Items && i < order->Items->GetCount() && row < items_.size(); ++i) {
        const QSuiteOrderItem* item = order->Items->GetItem(i);
        if (!item->DoInclude())
            continue;
        if (item == items_[row] && line < lines.size()) {
            const TSuiteOrderTotals t = CalculateSuiteOrder({lines[line]}, RatesOf(levels), none);
            figures_[row++] = {t.TaxInc, t.TaxExc, t.Total};
        }
        ++line;
    }
}

QVariant TddSuiteOrderDynamicOrderQuantumTab::PopulateGridRow(int row, int column)
{
    const QSuiteOrderItem* item = Item(row);
    if (!item)
        return {};
    const QString name = GridDirector->FieldNameByIndex(column);
    if (name == QLatin1String("StockDesc"))
        return item->DisplayString();
    if (name == QLatin1String("UnitQuantity"))
        return item->SellUnitQty;
    if (name == QLatin1String("UnitReturned"))
        return item->ReturnedSellUnitQty;
    if (name == QLatin1String("UnitPrice"))
        return item->SellUnitPrice;
    const TFigures f = std::size_t(row) < figures_.size() ? figures_[std::size_t(row)] : TFigures{};
    if (name == QLatin1String("TaxInc"))
        return f.TaxInc;
    if (name == QLatin1String("TaxExc"))
        return f.TaxExc;
    if (name == QLatin1String("Total"))
        return f.Total;
    if (name == QLatin1String("DeliveryTime")) {
        const TServiceDescription* time = DeliveryTime(item->ServiceDescriptionID);
        return time ? time->DisplayString() : QString();
    }
    if (name == QLatin1String("StockPackage")) {
        if (item->LinkStockID == 0)
            return QStringLiteral("None");
        if (item->LinkStockID == item->StockID)
            return item->StockDescription;
        QSuiteOrderItem package;
        package.StockID = item->LinkStockID;
        return package.LoadStock() ? package.DisplayString() : QStringLiteral("None");
    }
    return {};
}

void TddSuiteOrderDynamicOrderQuantumTab::UpdateGridData(int row, int column, const QVariant& value)
{
    QSuiteOrderItem* item = Item(row);
    QSuiteOrder* order = ShownOrder();
    if (!item || !order || readOnly_)
        return;
    const QString name = GridDirector->FieldNameByIndex(column);
    filling_ = true;
    if (name == QLatin1String("StockDesc")) {
        if (DescriptionEditable(item))
            item->GenericStockDescription = value.toString();
    } else if (name == QLatin1String("UnitQuantity") || name == QLatin1String("UnitReturned")) {
        // An empty cell is 0; the order takes the change of the amount.
        const double typed = value.toString().trimmed().isEmpty() ? 0 : value.toDouble();
        if (name == QLatin1String("UnitQuantity"))
            UpdateStock(*item, typed - item->SellUnitQty, 0);
        else
            UpdateStock(*item, 0, typed - item->ReturnedSellUnitQty);
    } else if (name == QLatin1String("UnitPrice")) {
        item->SellUnitPrice = value.toString().trimmed().isEmpty() ? 0 : SuiteCurrencyValue(value.toString());
    } else if (name == QLatin1String("DeliveryTime")) {
        TServiceDescription* time = deliveryTimes_.ObjectByDescription(value.toString());
        item->ServiceDescriptionID = time ? time->ID : 0;
        if (time)
            lastDeliveryTimeID_ = time->ID;
    }
    item->SetChanged();
    order->Items->SetChanged();
    order->SetChanged();
    order_->Recalculate(OrderSetOf(orderType_), rcBoth);
    filling_ = false;
    RefreshFigures();
    CopyObjectToGUI_Totals();
    GridDirector->RefreshGrid();
}

TBASEObject* TddSuiteOrderDynamicOrderQuantumTab::ObjectByIndex(int row, int& id, QString& description)
{
    QSuiteOrderItem* item = Item(row);
    id = item ? item->ID : 0;
    description = item ? item->DisplayString() : QString();
    return item;
}

bool TddSuiteOrderDynamicOrderQuantumTab::OnDeleteObject(int row)
{
    const QSuiteOrderItem* deleted = Item(row);
    QSuiteOrder* order = ShownOrder();
    if (!deleted || !order)
        return true;
    // A package goes with its parts.
    for (QSuiteOrderItem* item : items_)
        if (item != deleted && item->LinkStockID == deleted->StockID && item->IsNotRemoved())
            item->SetRemoved();
    order->Items->SetChanged();
    order->SetChanged();
    return true;
}

void TddSuiteOrderDynamicOrderQuantumTab::ExecuteDeleteItem()
{
    if (readOnly_ || !ShownOrder())
        return;
    if (!ExecuteDeleteMulti(false))
        return;
    RecalculateOrder(rcBoth);
    ExecuteRefreshData();
}

void TddSuiteOrderDynamicOrderQuantumTab::RecalculateOrder(TSuiteOrderRecalculateSet what)
{
    if (!order_)
        return;
    order_->Recalculate(OrderSetOf(orderType_), what);
    RefreshFigures();
    CopyObjectToGUI_Totals();
}

void TddSuiteOrderDynamicOrderQuantumTab::SelectCharges()
{
    const QSuiteOrder* order = ShownOrder();
    const bool was = filling_;
    filling_ = true;
    for (auto [combo, id] : {std::pair{discounts_.get(), order ? order->SuiteDiscountID : 0},
                             std::pair{serviceCharges_.get(), order ? order->ServiceChargeID : 0}}) {
        TBASEObject* chosen = combo->SelectedObject();
        chosen->Clear();
        chosen->SetNew();
        chosen->ID = id;
        if (id != 0)
            chosen->Load();
        combo->UpdateSelectedObject();
    }
    if (!order || order->SuiteDiscountID == 0)
        Frm->cmbDiscount->setCurrentIndex(0);
    if (!order || order->ServiceChargeID == 0)
        Frm->cmbServiceCharge->setCurrentIndex(0);
    filling_ = was;
}

void TddSuiteOrderDynamicOrderQuantumTab::CopyObjectToGUI_Totals()
{
    if (!order_)
        return;
    const bool was = filling_;
    filling_ = true;
    const QSuiteOrderSet shown = OrderSetOf(orderType_);
    const TSuiteOrderTotals t = order_->Summary.Totals(shown);
    Frm->edtDiscountTotal->setText(SuiteCurrencyText(t.Discount));
    Frm->edtServiceChargeSubTotal->setText(SuiteCurrencyText(t.ServiceCharge));
    // Service charges are added on top of the order: none of their tax is contained in them.
    Frm->edtServiceChargeTaxInc->setText(SuiteCurrencyText(0));
    Frm->edtServiceChargeTaxExc->setText(SuiteCurrencyText(t.ServiceTaxExc));
    Frm->edtServiceChargeTotal->setText(SuiteCurrencyText(t.ServiceCharge + t.ServiceTaxExc));
    filling_ = was;
    if (OnUpdateForm)
        OnUpdateForm();
}

void TddSuiteOrderDynamicOrderQuantumTab::OnDiscountChosen()
{
    QSuiteOrder* order = ShownOrder();
    if (filling_ || !order)
        return;
    const TBASEObject* chosen = discounts_->SelectedObject();
    order->SuiteDiscountID = chosen && chosen->DB()->IsLoaded() ? chosen->ID : 0;
    order->SetChanged();
    RecalculateOrder(rcBoth);
    GridDirector->RefreshGrid();
}

void TddSuiteOrderDynamicOrderQuantumTab::OnServiceChargeChosen()
{
    QSuiteOrder* order = ShownOrder();
    if (filling_ || !order)
        return;
    const TBASEObject* chosen = serviceCharges_->SelectedObject();
    order->ServiceChargeID = chosen && chosen->DB()->IsLoaded() ? chosen->ID : 0;
    order->SetChanged();
    RecalculateOrder(1u << rcServiceCharge);
}

void TddSuiteOrderDynamicOrderQuantumTab::OnDiscountTyped(double amount)
{
    QSuiteOrder* order = ShownOrder();
    if (filling_ || !order)
        return;
    order->SuiteDiscountID = 0;
    order_->AddDiscount(amount, false, orderType_);
    order->SetChanged();
    filling_ = true;
    Frm->cmbDiscount->setCurrentIndex(0);
    filling_ = false;
    RecalculateOrder(1u << rcServiceCharge);
}

void TddSuiteOrderDynamicOrderQuantumTab::OnServiceChargeTyped(double amount)
{
    QSuiteOrder* order = ShownOrder();
    if (filling_ || !order)
        return;
    order->ServiceChargeID = 0;
    order_->AddServiceCharge(amount, false, orderType_);
    order->SetChanged();
    filling_ = true;
    Frm->cmbServiceCharge->setCurrentIndex(0);
    filling_ = false;
    CopyObjectToGUI_Totals();
}

bool TddSuiteOrderDynamicOrderQuantumTab::DescriptionEditable(const QSuiteOrderItem* item) const
{
    if (!item || item->StockPLU == PluCardNumber)
        return false;
    // A string PLU's text is typed at sale time; a line with its own text keeps it editable.
    if (!item->GenericStockDescription.isEmpty())
        return true;
    const QVariant stringPLU = BoScalar(QStringLiteral("TddSuiteOrderDynamicOrderQuantumTab.StringPLU"),
                                        BoSql{QStringLiteral("select StringPLU from tblStock where ID = ?")}.Bind(item->StockID),
                                        QStringLiteral("StringPLU"));
    return stringPLU.isValid() && TCommonConvert::StringToBoolean(stringPLU.toString());
}

void TddSuiteOrderDynamicOrderQuantumTab::UpdateDescriptionEditing()
{
    GridDirector->SetFieldEditable(QStringLiteral("StockDesc"), !readOnly_ && DescriptionEditable(Item(GridDirector->SelectedIndex())), false);
}

void TddSuiteOrderDynamicOrderQuantumTab::ChangeSystemClerk()
{
    // No clerk (a set-up run) keeps everything open.
    const bool anyone = SystemClerk.ID == 0;
    const auto allowed = [&](int right) { return anyone || CheckAccess(SystemClerk, right); };
    GridDirector->SetFieldEditable(QStringLiteral("UnitPrice"), !readOnly_ && allowed(kRightPrice), !readOnly_ && allowed(kRightPrice));
    Frm->cmbDiscount->setEnabled(allowed(kRightDiscount));
    Frm->edtDiscountTotal->setEnabled(allowed(kRightDiscount));
    Frm->cmbServiceCharge->setEnabled(allowed(kRightServiceCharge));
    Frm->edtServiceChargeTotal->setEnabled(allowed(kRightServiceCharge));
    Frm->edtServiceChargeSubTotal->setEnabled(allowed(kRightServiceCharge));
}

void TddSuiteOrderDynamicOrderQuantumTab::InitializeReadOnly()
{
    readOnly_ = true;
    Frm->dxOptions->setEnabled(false);
    Frm->btnDelete->setEnabled(false);
    Frm->pDelete->setEnabled(false);
    for (const char* name : {"UnitQuantity", "UnitReturned", "UnitPrice", "DeliveryTime", "StockDesc"})
        GridDirector->SetFieldEditable(QLatin1String(name), false, true);
}

void TddSuiteOrderDynamicOrderQuantumTab::InitializeFormTaxStatus(bool hide)
{
    GridDirector->SetFieldVisible(QStringLiteral("TaxInc"), !hide);
    GridDirector->SetFieldVisible(QStringLiteral("TaxExc"), !hide);
}

} // namespace bv
