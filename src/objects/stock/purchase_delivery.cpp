// The receiving procedures. Quantities are base units; the trailing 1 of the two average-cost
// procedures says that the received amount is already on hand (the movements were written first).
// sp_tblStock_AvgAdj(stock, amount, cost, 1): the item's average cost takes in `amount` at `cost`:
//   (before × average + amount × cost) / (before + amount), `before` being the quantity on hand
//   over all locations less the amount. With nothing on hand before, a receipt's cost becomes the
//   average; a reversal that leaves nothing on hand keeps it.
// sp_tblStock_AvgExpenseAdj(stock, amount, expense, 1): the same for the average expense cost,
//   `expense` being the whole expense of the amount.
// sp_tblEventLocationStock_PreTransferAdj(event, location, stock, amount, 0) and
// sp_tblEventLocationStock_EventTransferAdj(...): the amount is added to the transfers in (the
//   trailing 0: into the location) of the event's location stock line before, respectively
//   during, the event; the line is made when the event has none for the item.

#include "objects/stock/purchase_delivery.h"

#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "objects/stock/stock_movement.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "objects/venue/event.h"
#include "objects/venue/organization.h"
#include "objects/venue/system_option.h"
#include "platform/exception.h"

namespace bv {

namespace {

// One receipt movement at a location; the movement keeps the location's stock with it.
void PostMovement(int locationID, int stockID, int clerkID, double quantity)
{
    if (quantity == 0 || locationID == 0 || stockID == 0)
        return;
    TLocationStockMovement m;
    m.Location->ID = locationID;
    m.Stock->ID = stockID;
    m.Clerk->ID = clerkID;
    m.MovementType->ID = kMovementTypeDelivery;
    m.MoveDate = QDateTime::currentDateTime();
    m.Quantity = quantity;
    m.Save();
}

// Raises the error again after showing it with the step's text.
template <class F>
void Step(const QString& text, F body)
{
    try {
        body();
    } catch (const std::exception& e) {
        BoShowMessage(text);
        throw Exception(text + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

// ---- Lines

TPurchaseDeliveryItem::TPurchaseDeliveryItem()
{
    GUI()->ShowRemovedInactive = false; // removed lines are hidden, not shown inactive
    Clear();
}
TPurchaseDeliveryItem::~TPurchaseDeliveryItem() = default;

const TDeclaration<TPurchaseDeliveryItem>& TPurchaseDeliveryItem::Declaration()
{
    static const auto d = [] {
        using L = TPurchaseDeliveryItem;
        TDeclaration<L> d("tblPurchaseDeliveryItem");
        d.Column(PurchaseDocumentColumn<L>(QStringLiteral("PurchaseDeliveryID"), &L::PurchaseDelivery, &L::PurchaseDeliveryID))
            .Column({QStringLiteral("PurchaseDeliveryState"), 0, 'e',
                     [](const L& o) { return QVariant(o.PurchaseDelivery ? o.PurchaseDelivery->DeliveryState.GetAsChar() : QStringLiteral("")); },
                     nullptr, nullptr, [](L&) {}, [](L&, const L&) {}})
            .Column(PurchaseStockColumn<L>([](L& o) { o.ResyncRejectedStockItem(); }));
        PurchaseFigureColumns(d)
            .Column(PurchaseBaseColumn<L>(QStringLiteral("BaseUnitQuantityRejected"), &L::QuantityRejected, &TStockQuantity::Amount))
            .Column(PurchaseComputedColumn<L>(QStringLiteral("SupplyUnitQuantityRejected"), [](const L& o) { return o.QuantityRejected.GetAmountAsSupplyUnit(); }))
            .Text("RejectReason", &L::RejectReason)
            .Integer("PurchaseOrderItemID", &L::PurchaseOrderItemID)
            .Column(PurchaseTaxColumn<L>())
            .Column(PurchaseUnitTypeColumn<L>(suTransfer));
        return d;
    }();
    return d;
}

void TPurchaseDeliveryItem::Clear()
{
    TDeclaredObject::Clear();
    PurchaseDelivery = nullptr;
    Quantity.Clear();
    QuantityRejected.Clear();
    QuantityRejected.Amount = 0;
    UpdateSupplierCost = true;
    PostedQuantity = PostedRejectedQuantity = pendingPosted_ = 0;
    CostChanged = false;
}

void TPurchaseDeliveryItem::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TPurchaseDeliveryItem*>(source);
    if (!o || o == this)
        return;
    TDeclaredObject::Assign(source);
    if (!PurchaseDelivery)
        PurchaseDelivery = o->PurchaseDelivery;
    Quantity.Assign(o->Quantity);
    QuantityRejected.Assign(o->QuantityRejected);
    UpdateSupplierCost = o->UpdateSupplierCost;
    PostedQuantity = o->PostedQuantity;
    PostedRejectedQuantity = o->PostedRejectedQuantity;
    CostChanged = o->CostChanged;
}

int TPurchaseDeliveryItem::DeliverySupplierID() const { return PurchaseDelivery ? PurchaseDelivery->OverrideSupplierID : 0; }

void TPurchaseDeliveryItem::AssignDeliveryTerms()
{
    Quantity.AssignDepartment(0, false, DeliverySupplierID());
    QuantityRejected.AssignDepartment(0, false, DeliverySupplierID());
}

double TPurchaseDeliveryItem::GetTaxRate() const { return PurchaseLineTaxRate(PurchaseDelivery, Quantity.Stock->SupplierTaxExempt); }

bool TPurchaseDeliveryItem::SupplierInclusive() const { return inclusive_.Get(Quantity.Stock->ID, DeliverySupplierID()); }

TPurchaseOrderItem* TPurchaseDeliveryItem::RelatedOrderItem() const
{
    if (!PurchaseDelivery || PurchaseOrderItemID == 0)
        return nullptr;
    return static_cast<TPurchaseOrderItem*>(PurchaseDelivery->GetPurchaseOrder().GetItems().ObjectByID(PurchaseOrderItemID));
}

double TPurchaseDeliveryItem::CalculatedOrderQtyOrderedAsSupplyUnit() const
{
    const TPurchaseOrderItem* l = RelatedOrderItem();
    return l ? l->Quantity.GetAmountAsSupplyUnit() : 0;
}

double TPurchaseDeliveryItem::CalculatedOrderQtySuppliedAsSupplyUnit() const
{
    const TPurchaseOrderItem* l = RelatedOrderItem();
    return l ? l->QuantityDelivered.GetAmountAsSupplyUnit() : 0;
}

double TPurchaseDeliveryItem::CalcOQOFromDisplay(TEnumStockUnitType type) const
{
    const TPurchaseOrderItem* l = RelatedOrderItem();
    return l ? l->Quantity.AmountIn(type) : 0;
}

double TPurchaseDeliveryItem::CalcOQFromDisplay(TEnumStockUnitType type) const
{
    const TPurchaseOrderItem* l = RelatedOrderItem();
    return l ? l->QuantityDelivered.AmountIn(type) : 0;
}

double TPurchaseDeliveryItem::CalcOQEFromDisplay(TEnumStockUnitType type) const
{
    return std::max(0.0, CalcOQOFromDisplay(type) - CalcOQFromDisplay(type));
}

double TPurchaseDeliveryItem::CalculatedAmortisedDeliveryCostPerSupplyUnit() const
{
    if (!PurchaseDelivery)
        return 0;
    const double items = PurchaseDelivery->CalculatedItemsTotalPrice();
    return items == 0 ? 0 : PurchaseDelivery->DeliveryCost * CalculatedTotalPrice() / items;
}

double TPurchaseDeliveryItem::CalculatedAmortisedDeliveryCostPerBaseUnit() const
{
    return TCommonMath::Divide(CalculatedAmortisedDeliveryCostPerSupplyUnit(), Quantity.Amount);
}

bool TPurchaseDeliveryItem::Save()
{
    const bool changed = !DB()->IsLoaded();
    TPurchaseDelivery* d = PurchaseDelivery;
    if (d && d->ID != 0)
        PurchaseDeliveryID = d->ID;
    ResyncRejectedStockItem();
    TDeclaredObject::Save();
    ThrowUnlessWritten(*this, QStringLiteral("A delivery line"));
    CostChanged = false;
    // What the line stands for in stock now: its accepted amount while the delivery is
    // completed, nothing otherwise (open, cancelled, deleted, or the line removed).
    const bool counts = d && d->IsDeliveryCompleted() && !d->IsRemoved() && IsNotRemoved();
    const double target = counts ? Quantity.Amount : 0;
    const bool moved = target != PostedQuantity || (d && d->LocationID != d->PreviousLocationID && PostedQuantity != 0);
    if (counts && UpdateSupplierCost && (changed || d->DeliveryNeedUpdate()))
        WriteStockPrice();
    if (moved) {
        WriteEventLocationStockMovement(target);
        WriteLocationStockMovement(target);
        WriteAverageCost(target - PostedQuantity);
    }
    pendingPosted_ = target;
    if (!d || !d->savingLines_)
        PostedQuantity = target; // saved on its own: nothing will roll it back
    return true;
}

void TPurchaseDeliveryItem::WriteLocationStockMovement(double target)
{
    Step(QStringLiteral("Error writing delivery movements"), [&] {
        const TPurchaseDelivery& d = *PurchaseDelivery;
        const int stock = Quantity.Stock->ID;
        if (d.LocationID == d.PreviousLocationID || d.PreviousLocationID == 0) {
            PostMovement(d.LocationID, stock, d.ClerkID, target - PostedQuantity);
            return;
        }
        PostMovement(d.PreviousLocationID, stock, d.ClerkID, -PostedQuantity);
        PostMovement(d.LocationID, stock, d.ClerkID, target);
    });
}

void TPurchaseDeliveryItem::WriteEventLocationStockMovement(double target)
{
    Step(QStringLiteral("Error posting event-location-stock adjustments"), [&] {
        const TPurchaseDelivery& d = *PurchaseDelivery;
        if (d.EventID == 0 || d.LocationID == 0 || Quantity.Stock->ID == 0)
            return;
        TEvent event;
        event.ID = d.EventID;
        event.Load();
        if (!event.DB()->IsLoaded())
            return;
        const QString proc = event.IsStatePending() ? QStringLiteral("sp_tblEventLocationStock_PreTransferAdj")
                                                    : QStringLiteral("sp_tblEventLocationStock_EventTransferAdj");
        // The received amount, not yet counted, is what the event's stock takes in.
        auto post = [&](int location, double amount) {
            if (amount != 0 && location != 0)
                CallStockProcedure(proc, {d.EventID, location, Quantity.Stock->ID, amount, 0});
        };
        if (d.LocationID == d.PreviousLocationID || d.PreviousLocationID == 0) {
            post(d.LocationID, target - PostedQuantity);
        } else {
            post(d.PreviousLocationID, -PostedQuantity);
            post(d.LocationID, target);
        }
    });
}

void TPurchaseDeliveryItem::WriteAverageCost(double difference)
{
    if (difference == 0)
        return;
    const TPurchaseDelivery& d = *PurchaseDelivery;
    const int stock = Quantity.Stock->ID;
    const double cost = Quantity.AltPrice + CalculatedAmortisedDeliveryCostPerBaseUnit();
    CallStockProcedure(QStringLiteral("sp_tblStock_AvgAdj"), {stock, difference, cost, 1});
    const double items = const_cast<TPurchaseDelivery&>(d).CalculatedItemsTotalPrice();
    const double share = items == 0 ? 0 : d.CalculatedCostsTotalPrice() * (CalculatedLinePrice() / items);
    // The line's expense per base unit, for the amount being posted.
    const double expense = TCommonMath::Divide(share, Quantity.Amount) * difference;
    CallStockProcedure(QStringLiteral("sp_tblStock_AvgExpenseAdj"), {stock, difference, expense, 1});
}

void TPurchaseDeliveryItem::WriteStockPrice()
{
    const int stock = Quantity.Stock->ID;
    const double cost = Pricing().BaseUnitCostTaxExclusive();
    bool changed = false;
    if (!WriteStockSupplierCost(stock, DeliverySupplierID(), cost, &changed))
        return;
    CostChanged = changed && (Quantity.Stock->Saleable || !Quantity.Stock->GetParentsIDsAsString().isEmpty());
}

// ---- Line list

void TmgrPurchaseDeliveryItem::FilterSQL(BoSql& sql) const
{
    if (Delivery)
        sql.Add(QStringLiteral("  ( PurchaseDeliveryID = ? )"), Delivery->ID);
}

bool TmgrPurchaseDeliveryItem::FilterMatches(const TBASEObject*) const { return true; }

TPurchaseDeliveryItem* TmgrPurchaseDeliveryItem::Add()
{
    TPurchaseDeliveryItem* l = TDeclaredManager::Add();
    l->PurchaseDelivery = Delivery;
    l->PurchaseDeliveryID = Delivery ? Delivery->ID : 0;
    SetChanged();
    return l;
}

double TmgrPurchaseDeliveryItem::CalculatedTotalLinePrice() const
{
    return SumUnremoved(*this, [](const TPurchaseDeliveryItem& l) { return l.CalculatedLinePrice(); });
}

double TmgrPurchaseDeliveryItem::CalculatedTotalPrice() const
{
    return SumUnremoved(*this, [](const TPurchaseDeliveryItem& l) { return l.CalculatedTotalPrice(); });
}

bool TmgrPurchaseDeliveryItem::HasExcludedTaxItem() const { return HasExcludedTaxLine(*this); }

// ---- The delivery

void TPurchaseDeliveryDB::LoadObject(const TBASEQuery& q)
{
    TDeclaredDB::LoadObject(q);
    TPurchaseDelivery* d = Owner();
    d->WasClosed = d->IsDeliveryClosed();
    d->loadedCompleted_ = d->IsDeliveryCompleted();
    d->PreviousLocationID = d->LocationID;
    d->loadedOrderID_ = d->PurchaseOrderID;
}

TPurchaseDelivery::TPurchaseDelivery() : order_(std::make_unique<TPurchaseOrder>()) { Clear(); }
TPurchaseDelivery::~TPurchaseDelivery() = default;

const TDeclaration<TPurchaseDelivery>& TPurchaseDelivery::Declaration()
{
    static const auto d = [] {
        using D = TPurchaseDelivery;
        TDeclaration<D> d("tblPurchaseDelivery");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("PurchaseOrderID", &D::PurchaseOrderID)
            .Text("OrderNumber", &D::OrderNumber)
            .DateTime("DateDelivered", &D::DateDelivered)
            .Integer("OverrideSupplierID", &D::OverrideSupplierID)
            .Text("OverrideSupplierRef", &D::OverrideSupplierRef)
            .Integer("ClerkID", &D::ClerkID)
            .Integer("LocationID", &D::LocationID)
            .Real("DeliveryCost", &D::DeliveryCost)
            .Real("DepositCost", &D::DepositCost)
            .Real("FuelChargeCost", &D::FuelChargeCost)
            .Real("FreightCost", &D::FreightCost)
            .Real("SalesTaxCost", &D::SalesTaxCost)
            .Real("AllowanceCost", &D::AllowanceCost)
            .Lines("Comments", &D::Comments)
            .Column({QStringLiteral("DeliveryState"), 0, 'e', [](const D& o) { return QVariant(o.DeliveryState.GetAsChar()); }, nullptr,
                     [](D& o, const TBASEField& f) { o.DeliveryState.SetAsChar(f.AsString()); },
                     [](D& o) { o.DeliveryState.Value = TEnumPurchaseOrderState::osNew; },
                     [](D& o, const D& s) { o.DeliveryState.Assign(s.DeliveryState); }})
            .Text("InvoiceNumber", &D::InvoiceNumber, cfUnique)
            .DateTime("InvoiceDate", &D::InvoiceDate)
            .Boolean("Printed", &D::Printed)
            .Real("TaxLevel", &D::TaxLevel)
            .Real("SalesTaxInclusive", &D::SalesTaxInclusive)
            .Boolean("SaleTaxPosted", &D::SaleTaxPosted)
            .Boolean("SaleTaxIncPosted", &D::SaleTaxIncPosted)
            .Boolean("Payed", &D::Payed)
            .Boolean("IsDeleted", &D::IsDeleted)
            .Integer("EventID", &D::EventID)
            .Integer("OrganizationID", &D::OrganizationID);
        return d;
    }();
    return d;
}

void TPurchaseDelivery::Clear()
{
    const int orderID = PurchaseOrderID;
    TDeclaredObject::Clear();
    PurchaseOrderID = orderID; // the order stays
    if (Items)
        Items->Clear();
    UnitType.Value = suPurchase;
    PreviousLocationID = 0;
    WasClosed = false;
}

void TPurchaseDelivery::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TPurchaseDelivery*>(source);
    if (!o || o == this)
        return;
    const int orderID = PurchaseOrderID;
    TDeclaredObject::Assign(source);
    PurchaseOrderID = orderID; // a copy finds its order again by its number
    UnitType.Value = o->UnitType.Value;
    PreviousLocationID = o->PreviousLocationID;
    WasClosed = o->WasClosed;
}

void TPurchaseDelivery::LineLoaded(TPurchaseDeliveryItem& l)
{
    l.AssignDeliveryTerms();
    l.PostedQuantity = l.pendingPosted_ = loadedCompleted_ ? l.Quantity.Amount : 0;
    l.PostedRejectedQuantity = loadedCompleted_ ? l.QuantityRejected.Amount : 0;
}

void TPurchaseDelivery::SaveLines()
{
    for (int i = 0; i < Items->GetCount(); ++i)
        Items->GetItem(i)->Save();
}

bool TPurchaseDelivery::Save()
{
    // Every line takes part: each posts what it has not posted yet.
    TmgrPurchaseDeliveryItem& lines = GetItems();
    if (!DB()->IsLoaded()) {
        // Every line is written with the delivery's state.
        for (int i = 0; i < lines.GetCount(); ++i)
            if (lines.GetItem(i)->IsNotRemoved())
                lines.GetItem(i)->SetChanged();
    }
    const TSaveRestorePoint before = RestorePoint();
    const bool completing = DeliveryNeedUpdate();
    const int previousOrder = loadedOrderID_;
    auto undo = [&] {
        savingLines_ = false;
        before.Restore();
        if (Items)
            for (int i = 0; i < Items->GetCount(); ++i)
                Items->GetItem(i)->pendingPosted_ = Items->GetItem(i)->PostedQuantity;
    };
    savingLines_ = true;
    const bool saved = RunInTransaction(QStringLiteral("Delivery ") + OrderNumber, [&] {
        PurchaseOrderID = GetPurchaseOrder().ID;
        TDeclaredObject::Save(); // the row, then every line and its receiving
        ThrowUnlessWritten(*this, QStringLiteral("The delivery"));
        // The delivered amounts of the order lines: the completed deliveries' accepted amounts.
        for (int order : {previousOrder, PurchaseOrderID})
            if (order != 0)
                BoExecute(QStringLiteral("Delivered amounts"),
                          BoSql{QStringLiteral("update tblPurchaseOrderItem set BaseUnitQuantityDelivered = (select COALESCE(sum(I.BaseUnitQuantity), 0) "
                                               "from tblPurchaseDeliveryItem I, tblPurchaseDelivery D where D.ID = I.PurchaseDeliveryID "
                                               "and I.PurchaseOrderItemID = tblPurchaseOrderItem.ID and D.DeliveryState = 'C' "
                                               "and D.IsDeleted <> 'Y') where PurchaseOrderID = ?")}
                              .Bind(order));
        if (completing && OverrideSupplierID != 0) {
            TSupplier supplier;
            supplier.ID = OverrideSupplierID;
            supplier.Load();
            if (supplier.DB()->IsLoaded()) {
                supplier.LastDelivery = QDateTime::currentDateTime();
                supplier.SetChanged();
                supplier.Save();
            }
        }
    }, undo);
    savingLines_ = false;
    if (!saved)
        return false;
    // Stored: what was posted is remembered, so saving again posts nothing more.
    if (Items) {
        for (int i = 0; i < Items->GetCount(); ++i) {
            TPurchaseDeliveryItem* l = Items->GetItem(i);
            l->PostedQuantity = l->pendingPosted_;
            l->PostedRejectedQuantity = l->PostedQuantity != 0 ? l->QuantityRejected.Amount : 0;
        }
        Items->StripRemoved();
    }
    PreviousLocationID = LocationID;
    WasClosed = IsDeliveryClosed();
    loadedOrderID_ = PurchaseOrderID;
    loadedCompleted_ = IsDeliveryCompleted();
    order_ = std::make_unique<TPurchaseOrder>(); // its delivered amounts changed: read again when asked
    return true;
}

TPurchaseOrder& TPurchaseDelivery::GetPurchaseOrder()
{
    if (order_->ID != 0 && order_->ID == PurchaseOrderID && order_->DB()->IsLoaded())
        return *order_;
    if (PurchaseOrderID != 0) {
        order_ = std::make_unique<TPurchaseOrder>();
        order_->ID = PurchaseOrderID;
        order_->Load();
        if (!order_->DB()->IsLoaded())
            order_ = std::make_unique<TPurchaseOrder>();
    } else if (!OrderNumber.isEmpty()) {
        LoadPurchaseOrder();
    }
    return *order_;
}

void TPurchaseDelivery::LoadPurchaseOrder()
{
    order_ = std::make_unique<TPurchaseOrder>();
    if (OrderNumber.isEmpty())
        return;
    TmgrPurchaseOrder orders;
    orders.Flt()->OrderRef = OrderNumber;
    orders.Load();
    if (TPurchaseOrder* o = orders.Find([&](const TPurchaseOrder& x) { return x.Ref == OrderNumber; })) {
        order_->ID = o->ID;
        order_->Load();
        PurchaseOrderID = order_->ID;
    }
}

void TPurchaseDelivery::SetOrderNumber(const QString& number)
{
    OrderNumber = number;
    PurchaseOrderID = 0;
    order_ = std::make_unique<TPurchaseOrder>();
}

void TPurchaseDelivery::CopyDataFromOrder(bool replaceAmount, bool syncWithOrder)
{
    LoadPurchaseOrder();
    CopyDataFromOrder_Main();
    CopyDataFromOrder_Items(replaceAmount, syncWithOrder);
}

void TPurchaseDelivery::CopyDataFromOrder_Main()
{
    TPurchaseOrder& o = GetPurchaseOrder();
    OrderNumber = o.Ref;
    OverrideSupplierID = o.SupplierID;
    OverrideSupplierRef = o.SupplierRef;
    DeliveryCost = o.DeliveryCost;
    if (o.OrganizationID != 0)
        OrganizationID = o.OrganizationID;
    TaxLevel = o.TaxLevel;
    if (LocationID == 0)
        LocationID = o.LocationID;
    if (o.ID == 0) {
        TOrganization organization;
        organization.ID = OrganizationID;
        bool ok = false;
        const double level =
            organization.GetSystemOptionByID_Query(SystemOptionID::PurchaseTaxLevel).trimmed().toDouble(&ok);
        TaxLevel = ok ? level : 0;
    }
}

void TPurchaseDelivery::CopyDataFromOrder_Items(bool replaceAmount, bool syncWithOrder)
{
    TmgrPurchaseDeliveryItem& lines = GetItems();
    TPurchaseOrder& order = GetPurchaseOrder();
    TmgrPurchaseOrderItem& orderLines = order.GetItems();
    for (int i = 0; i < orderLines.GetCount(); ++i) {
        const TPurchaseOrderItem* ol = orderLines.GetItem(i);
        if (ol->IsRemoved())
            continue;
        double remaining = ol->Quantity.Amount - ol->QuantityDelivered.Amount;
        // What this delivery already counted in the delivered amount is still to be delivered by it.
        const TPurchaseDeliveryItem* own = lines.ObjectByOrderItemID(ol->ID);
        if (!own || own->IsRemoved())
            own = lines.ObjectByStock(ol->Quantity.Stock->ID);
        if (own)
            remaining += own->PostedQuantity;
        remaining = std::max(0.0, remaining);
        PostDeliveryItem(*ol->Quantity.Stock, remaining, replaceAmount, ol->Quantity.AltPrice, syncWithOrder, ol->ID, order.DepartmentID,
                         order.SupplierID, true);
    }
    if (syncWithOrder)
        for (int i = 0; i < lines.GetCount(); ++i) {
            TPurchaseDeliveryItem* l = lines.GetItem(i);
            if (!orderLines.ObjectByID(l->PurchaseOrderItemID))
                l->SetRemoved();
        }
    lines.SetChanged();
}

TPurchaseDeliveryItem* TPurchaseDelivery::PostDeliveryItem(const TStock& stock, double amount, bool replaceAmount, double price,
                                                           bool setPrice, int orderItemID, int departmentID, int supplierID,
                                                           bool linkToOrderItem)
{
    TmgrPurchaseDeliveryItem& lines = GetItems();
    TPurchaseDeliveryItem* line = orderItemID > 0 ? lines.ObjectByOrderItemID(orderItemID) : nullptr;
    if (!line) {
        line = linkToOrderItem ? lines.ObjectByStockUnlinked(stock.ID) : lines.ObjectByStock(stock.ID);
        if (line && linkToOrderItem)
            line->PurchaseOrderItemID = orderItemID;
    }
    if (!line || line->IsRemoved()) {
        line = lines.Add();
        line->Quantity.Stock->Assign(&stock);
        line->ResyncRejectedStockItem();
        line->Quantity.AssignDepartment(departmentID, false, supplierID);
        line->Quantity.Amount = amount;
        line->Quantity.AltPrice = price;
        line->PurchaseOrderItemID = orderItemID;
        return line;
    }
    if (replaceAmount)
        line->Quantity.Amount = amount;
    if (setPrice)
        line->Quantity.AltPrice = price;
    line->SetChanged();
    return line;
}

bool TPurchaseDelivery::IsOrderOverSatisfied()
{
    TPurchaseOrder& order = GetPurchaseOrder();
    if (order.ID == 0)
        return false;
    TmgrPurchaseOrderItem& orderLines = order.GetItems();
    TmgrPurchaseDeliveryItem& lines = GetItems();
    for (int i = 0; i < orderLines.GetCount(); ++i) {
        const TPurchaseOrderItem* ol = orderLines.GetItem(i);
        if (ol->IsRemoved())
            continue;
        double total = ol->QuantityDelivered.Amount;
        for (int j = 0; j < lines.GetCount(); ++j) {
            const TPurchaseDeliveryItem* l = lines.GetItem(j);
            const bool own = l->PurchaseOrderItemID != 0 ? l->PurchaseOrderItemID == ol->ID
                                                         : l->Quantity.Stock->ID == ol->Quantity.Stock->ID;
            if (own && l->IsNotRemoved())
                total += l->Quantity.Amount - l->PostedQuantity;
        }
        const double ordered = ol->Quantity.Amount;
        if ((ordered >= 0 && total > ordered) || (ordered < 0 && total < ordered))
            return true;
    }
    return false;
}

double TPurchaseDelivery::CalculateSalesTaxExc()
{
    double sum = 0;
    TmgrPurchaseDeliveryItem& lines = GetItems();
    for (int i = 0; i < lines.GetCount(); ++i)
        if (lines.GetItem(i)->IsNotRemoved() && !lines.GetItem(i)->SupplierInclusive())
            sum += lines.GetItem(i)->CalculatedTax();
    SalesTaxCost = sum;
    SaleTaxPosted = false;
    return sum;
}

double TPurchaseDelivery::CalculateSalesTaxInc()
{
    double sum = 0;
    TmgrPurchaseDeliveryItem& lines = GetItems();
    for (int i = 0; i < lines.GetCount(); ++i)
        if (lines.GetItem(i)->IsNotRemoved() && lines.GetItem(i)->SupplierInclusive())
            sum += lines.GetItem(i)->CalculatedTax();
    SalesTaxInclusive = sum;
    SaleTaxIncPosted = false;
    return sum;
}

double TPurchaseDelivery::CalculatedItemsTotalPrice() { return GetItems().CalculatedTotalPrice(); }
double TPurchaseDelivery::CalculatedItemsTotalLinePrice() { return GetItems().CalculatedTotalLinePrice() + SalesTaxCost; }
QString TPurchaseDelivery::CalculatedTotalPriceAsString() { return TCommonConvert::FloatToNPlaceString(CalculatedTotalPrice(), 2); }

void TPurchaseDelivery::WriteDeliveryPrinted()
{
    if (ID == 0)
        return;
    BoExecute(QStringLiteral("TPurchaseDelivery.WriteDeliveryPrinted"),
              BoSql{QStringLiteral("update tblPurchaseDelivery set Printed = 'Y' where ID = ?")}.Bind(ID));
    Printed = true;
}

// ---- Filter and list

const TFilterDeclaration<TfltPurchaseDelivery, TPurchaseDelivery>& TfltPurchaseDelivery::Criteria()
{
    static const auto d = [] {
        using F = TfltPurchaseDelivery;
        using D = TPurchaseDelivery;
        TFilterDeclaration<F, D> d;
        d.Add(PurchaseNotDeletedCriterion<F, D>())
            .Equal("PurchaseOrderID", &F::PurchaseOrderID, [](const D& o) { return o.PurchaseOrderID; })
            .Equal("OverrideSupplierID", &F::SupplierID, [](const D& o) { return o.OverrideSupplierID; })
            .Equal("ClerkID", &F::ClerkID, [](const D& o) { return o.ClerkID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( OrganizationID = ? or ISNULL( OrganizationID , 0 ) = 0 )"), f.OrganizationID);
                  },
                  [](const F& f, const D& o) { return o.OrganizationID == f.OrganizationID || o.OrganizationID == 0; }})
            .Add({[](const F& f) { return f.ClerkTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( LocationID in (select ID from tblLocation where DepartmentID in (select DepartmentID from "
                                           "tblDepartmentClerkType where ClerkTypeID = ? ) ) ) "),
                            f.ClerkTypeID);
                  },
                  [](const F& f, const D& o) { return ClerkTypeHasLocation(f.ClerkTypeID, o.LocationID); }})
            .Add({[](const F& f) { return f.FamilyID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select PurchaseDeliveryID from tblPurchaseDeliveryItem     where StockID in (       "
                                           "select StockID from tblStockFamilyItem where FamilyID = ? ) ) ) "),
                            f.FamilyID);
                  },
                  [](const F& f, const D& o) {
                      TmgrPurchaseDeliveryItem& lines = const_cast<D&>(o).GetItems();
                      return lines.Find([&](const TPurchaseDeliveryItem& l) { return StockInFamily(l.Quantity.Stock->ID, f.FamilyID); })
                          != nullptr;
                  }})
            .Equal("LocationID", &F::LocationID, [](const D& o) { return o.LocationID; });
        AddPurchaseDateCriteria(d, QStringLiteral("DateDelivered"), &D::DateDelivered, &F::DateFrom, &F::DateTo);
        d.Add(PurchaseStateCriterion(QStringLiteral("DeliveryState"), &D::DeliveryState, &F::DeliveryStates))
            .Like("OrderNumber", &F::OrderRef, [](const D& o) { return o.OrderNumber; })
            .Tri(&F::Payed, QStringLiteral("  ( ISNULL(Payed,'N') = 'Y' ) "), QStringLiteral("  ( ISNULL(Payed,'N') = 'N' ) "),
                 [](const D& o) { return o.Payed; });
        return d;
    }();
    return d;
}

void TmgrPurchaseDelivery::OrderSQL(BoSql& sql) const { PurchaseListOrderSQL(sql, *Flt(), QStringLiteral("DateDelivered")); }

bool IsDeliveryAlreadyClosed(int id)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    return DataInstancesWhereSQL(*director, QStringLiteral("tblPurchaseDelivery"),
                                 {QStringLiteral("(DeliveryState in ('C', 'A'))"), QStringLiteral("and (ID = ?)")}, {id})
        > 0;
}

bool PurchaseDeliveryInvoiceExists(int id, const QString& invoice)
{
    return Exists<TPurchaseDelivery>(id, QStringLiteral("InvoiceNumber"), invoice);
}

// ---- Procedures

namespace {

QVariant AverageAdjust(TDatabaseDirector& d, const QString& label, const QString& column, int stock, double amount, double value,
                       bool valueIsTotal)
{
    auto onHand = BoExecuteOn(d, label,
                              BoSql{QStringLiteral("select COALESCE(sum(Quantity), 0) as Q from tblLocationStock where StockID = ?")}.Bind(stock));
    const double before = onHand->FieldByName(QStringLiteral("Q")).AsFloat() - amount;
    auto row = BoExecuteOn(d, label, BoSql{QStringLiteral("select ") + column + QStringLiteral(" as A from tblStock where ID = ?")}.Bind(stock));
    if (row->Eof())
        throw Exception(label + QStringLiteral(": no stock item %1").arg(stock));
    const double average = row->FieldByName(QStringLiteral("A")).AsFloat();
    const double total = valueIsTotal ? value : value * amount;
    double result = average;
    if (before <= 0)
        result = amount > 0 ? TCommonMath::Divide(total, amount) : average;
    else if (before + amount > 0)
        result = (before * average + total) / (before + amount);
    return BoExecuteOn(d, label, BoSql{QStringLiteral("update tblStock set ") + column + QStringLiteral(" = ? where ID = ?")}.Bind(result).Bind(stock))
        ->GetRowsAffected();
}

QVariant EventAdjust(TDatabaseDirector& d, const QString& label, const QString& column, const QVariantList& a)
{
    const BoSql key = BoSql{}.Bind(a[0].toInt()).Bind(a[1].toInt()).Bind(a[2].toInt());
    auto q = BoExecuteOn(d, label,
                         BoSql{QStringLiteral("update tblEventLocationStock set ") + column + QStringLiteral(" = ") + column
                               + QStringLiteral(" + ? where EventID = ? and LocationID = ? and StockID = ?")}
                             .Bind(a[3].toDouble())
                             .Append(key));
    if (q->GetRowsAffected() > 0)
        return q->GetRowsAffected();
    return BoExecuteOn(d, label,
                       BoSql{QStringLiteral("insert into tblEventLocationStock (EventID, LocationID, StockID, ") + column
                             + QStringLiteral(") values (?, ?, ?, ?)")}
                           .Append(key)
                           .Bind(a[3].toDouble()))
        ->GetRowsAffected();
}

} // namespace

void RegisterReceivingProcedures()
{
    TProcedureRegistry& r = Procedures();
    r.Register(QStringLiteral("sp_tblStock_AvgAdj"), 4, [](TDatabaseDirector& d, const QVariantList& a) {
        return AverageAdjust(d, QStringLiteral("sp_tblStock_AvgAdj"), QStringLiteral("BaseUnitAverageCost"), a[0].toInt(), a[1].toDouble(),
                             a[2].toDouble(), false);
    });
    r.Register(QStringLiteral("sp_tblStock_AvgExpenseAdj"), 4, [](TDatabaseDirector& d, const QVariantList& a) {
        return AverageAdjust(d, QStringLiteral("sp_tblStock_AvgExpenseAdj"), QStringLiteral("BaseUnitAverageExpensesCost"), a[0].toInt(),
                             a[1].toDouble(), a[2].toDouble(), true);
    });
    r.Register(QStringLiteral("sp_tblEventLocationStock_PreTransferAdj"), 5, [](TDatabaseDirector& d, const QVariantList& a) {
        return EventAdjust(d, QStringLiteral("sp_tblEventLocationStock_PreTransferAdj"), QStringLiteral("PreTransferInQty"), a);
    });
    r.Register(QStringLiteral("sp_tblEventLocationStock_EventTransferAdj"), 5, [](TDatabaseDirector& d, const QVariantList& a) {
        return EventAdjust(d, QStringLiteral("sp_tblEventLocationStock_EventTransferAdj"), QStringLiteral("EventTransferInQty"), a);
    });
}

} // namespace bv
