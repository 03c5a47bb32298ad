#include "objects/stock/purchase_order.h"

#include "core/activity_log.h"
#include "framework/bo_object_db.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/common_system.h"
#include "objects/stock/purchase_delivery.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "platform/exception.h"

namespace bv {

namespace {

QString OrderStateOf(int orderID)
{
    return BoScalar(QStringLiteral("OrderStateOf"), BoSql{QStringLiteral("select OrderState from tblPurchaseOrder where ID = ?")}.Bind(orderID),
                    QStringLiteral("OrderState"))
        .toString();
}

bool Closed(const QString& letter)
{
    TPurchaseOrderState s;
    s.SetAsChar(letter);
    return s.IsClosed();
}

} // namespace

// ---- Lines

TPurchaseOrderItem::TPurchaseOrderItem() { Clear(); }
TPurchaseOrderItem::~TPurchaseOrderItem() = default;

const TDeclaration<TPurchaseOrderItem>& TPurchaseOrderItem::Declaration()
{
    static const auto d = [] {
        using L = TPurchaseOrderItem;
        TDeclaration<L> d("tblPurchaseOrderItem");
        d.Column(PurchaseDocumentColumn<L>(QStringLiteral("PurchaseOrderID"), &L::PurchaseOrder, &L::PurchaseOrderID))
            .Column(PurchaseStockColumn<L>([](L& o) { o.QuantityDelivered.Stock->Assign(o.Quantity.Stock.get()); }))
            .Text("StyleNumber", &L::StyleNumber);
        PurchaseFigureColumns(d)
            .DateTime("DateDue", &L::DateDue)
            .Column(PurchaseBaseColumn<L>(QStringLiteral("BaseUnitQuantityDelivered"), &L::QuantityDelivered, &TStockQuantity::Amount, cfSelectOnly))
            .Column(PurchaseTaxColumn<L>())
            .Column(PurchaseUnitTypeColumn<L>(suPurchase));
        return d;
    }();
    return d;
}

void TPurchaseOrderItem::Clear()
{
    TDeclaredObject::Clear();
    PurchaseOrder = nullptr;
    Quantity.Clear();
    QuantityDelivered.Clear();
    QuantityDelivered.Amount = 0;
    UpdateSupplierCost = false;
    SetDateDueFromSupplierLeadTimeStartingNow();
}

void TPurchaseOrderItem::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TPurchaseOrderItem*>(source);
    if (!o || o == this)
        return;
    TDeclaredObject::Assign(source);
    if (!PurchaseOrder)
        PurchaseOrder = o->PurchaseOrder;
    Quantity.Assign(o->Quantity);
    QuantityDelivered.Assign(o->QuantityDelivered);
    UpdateSupplierCost = o->UpdateSupplierCost;
}

bool TPurchaseOrderItem::Save()
{
    const bool wasRemoved = IsRemoved();
    if (Quantity.Amount == 0 && !wasRemoved)
        SetRemoved();
    if (PurchaseOrder && PurchaseOrder->ID != 0)
        PurchaseOrderID = PurchaseOrder->ID;
    const bool written = !DB()->IsLoaded();
    TDeclaredObject::Save();
    if (written && !IsRemoved() && UpdateSupplierCost)
        WriteStockPrice();
    return true;
}

int TPurchaseOrderItem::OrderSupplierID() const { return PurchaseOrder ? PurchaseOrder->SupplierID : 0; }

void TPurchaseOrderItem::AssignOrderTerms()
{
    // The order's department, or the one of the location it is delivered to.
    int department = PurchaseOrder ? PurchaseOrder->DepartmentID : 0;
    if (department == 0 && PurchaseOrder && PurchaseOrder->LocationID != 0)
        department = BoScalar(QStringLiteral("TPurchaseOrderItem.AssignOrderTerms"),
                              BoSql{QStringLiteral("select DepartmentID from tblLocation where ID = ?")}.Bind(PurchaseOrder->LocationID),
                              QStringLiteral("DepartmentID"))
                         .toInt();
    Quantity.AssignDepartment(department, false, OrderSupplierID());
    QuantityDelivered.AssignDepartment(department, false, OrderSupplierID());
}

void TPurchaseOrderItem::WriteStockPrice()
{
    // The supplier's cost is kept without tax, so it is never grossed up twice.
    WriteStockSupplierCost(Quantity.Stock->ID, OrderSupplierID(), Pricing().BaseUnitCostTaxExclusive());
}

QDateTime TPurchaseOrderItem::GetDateDueFromSupplierLeadTimeStartingNow(int supplierID, const QDateTime& start)
{
    QDateTime due = start.isValid() ? start : QDateTime::currentDateTime();
    if (supplierID != 0) {
        TSupplier supplier;
        supplier.ID = supplierID;
        supplier.Load();
        due = due.addDays(supplier.LeadTimeDays);
    }
    return due;
}

void TPurchaseOrderItem::SetDateDueFromSupplierLeadTimeStartingNow()
{
    if (PurchaseOrder)
        DateDue = PurchaseOrder->DateCreated;
    DateDue = GetDateDueFromSupplierLeadTimeStartingNow(OrderSupplierID(), PurchaseOrder ? DateDue : QDateTime());
}

double TPurchaseOrderItem::GetTaxRate() const { return PurchaseLineTaxRate(PurchaseOrder, Quantity.Stock->SupplierTaxExempt); }

bool TPurchaseOrderItem::SupplierInclusive() const { return inclusive_.Get(Quantity.Stock->ID, OrderSupplierID()); }

const TFilterDeclaration<TfltPurchaseOrderItem, TPurchaseOrderItem>& TfltPurchaseOrderItem::Criteria()
{
    static const auto d = [] {
        using F = TfltPurchaseOrderItem;
        using L = TPurchaseOrderItem;
        TFilterDeclaration<F, L> d;
        auto orderOf = [](const L& l) { return l.PurchaseOrder && l.PurchaseOrder->ID ? l.PurchaseOrder->ID : l.PurchaseOrderID; };
        const QString closed = QStringLiteral("  ( PurchaseOrderID in ( select ID from tblPurchaseOrder where ( OrderState ");
        d.Add({[](const F& f) { return f.PurchaseOrder != nullptr; },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( PurchaseOrderID = ? )"), f.PurchaseOrder->ID); },
               [orderOf](const F& f, const L& l) { return orderOf(l) == f.PurchaseOrder->ID; }})
            .Equal("StockID", &F::StockID, [](const L& l) { return l.Quantity.Stock->ID; })
            .Add({[](const F& f) { return f.DateDueFrom.isValid(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( DateDue >= ? )"), f.DateDueFrom); },
                  [](const F& f, const L& l) { return l.DateDue.isValid() && l.DateDue >= f.DateDueFrom; }})
            .Add({[](const F& f) { return f.DateDueTo.isValid(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( DateDue <= ? )"), f.DateDueTo); },
                  [](const F& f, const L& l) { return l.DateDue.isValid() && l.DateDue <= f.DateDueTo; }})
            .Tri(&F::OrderClosed, closed + QStringLiteral("in ( 'C','A' ) ) ) )"),
                 closed + QStringLiteral(" not in ( 'C','A' ) ) ) )"), [orderOf](const L& l) {
                     return l.PurchaseOrder && l.PurchaseOrder->ID ? l.PurchaseOrder->IsOrderClosed() : Closed(OrderStateOf(orderOf(l)));
                 });
        return d;
    }();
    return d;
}

TPurchaseOrderItem* TmgrPurchaseOrderItem::Add()
{
    TPurchaseOrderItem* l = TDeclaredManager::Add();
    l->PurchaseOrder = Flt()->PurchaseOrder;
    l->PurchaseOrderID = l->PurchaseOrder ? l->PurchaseOrder->ID : 0;
    l->SetDateDueFromSupplierLeadTimeStartingNow();
    SetChanged(); // saved with the list
    return l;
}

TPurchaseOrderItem* TmgrPurchaseOrderItem::ObjectByPLU(int plu, int organizationID) const
{
    return Find([&](const TPurchaseOrderItem& l) {
        const TStock& s = *l.Quantity.Stock;
        return s.PLU == plu
            && BoScalar(QStringLiteral("TmgrPurchaseOrderItem.ObjectByPLU"),
                        BoSql{QStringLiteral("select count(*) as N from tblCategory C, tblGroup G where C.ID = ? and G.ID = C.GroupID "
                                             "and G.OrganizationID = ?")}
                            .Bind(s.CategoryID)
                            .Bind(organizationID),
                        QStringLiteral("N"))
                       .toInt()
                > 0;
    });
}

double TmgrPurchaseOrderItem::CalculatedTotalPrice() const
{
    return SumUnremoved(*this, [](const TPurchaseOrderItem& l) { return l.CalculatedTotalPrice(); });
}

double TmgrPurchaseOrderItem::CalculatedTotalQuantity() const
{
    return SumUnremoved(*this, [](const TPurchaseOrderItem& l) { return l.Quantity.Amount; });
}

double TmgrPurchaseOrderItem::CalculatedTotalQuantityDelivered() const
{
    return SumUnremoved(*this, [](const TPurchaseOrderItem& l) { return l.QuantityDelivered.Amount; });
}

double TmgrPurchaseOrderItem::CalculatedTotalQuantityOutstanding() const
{
    return SumUnremoved(*this, [](const TPurchaseOrderItem& l) { return std::max(0.0, l.Quantity.Amount - l.QuantityDelivered.Amount); });
}

bool TmgrPurchaseOrderItem::ContainsDuplicates() const
{
    QList<int> seen;
    for (int i = 0; i < GetCount(); ++i) {
        const TPurchaseOrderItem* l = GetItem(i);
        if (l->IsRemoved())
            continue;
        if (seen.contains(l->Quantity.Stock->ID))
            return true;
        seen << l->Quantity.Stock->ID;
    }
    return false;
}

namespace {
QDateTime DateDueBound(const TmgrPurchaseOrderItem& list, bool first)
{
    QDateTime bound;
    bool started = false;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TPurchaseOrderItem* l = list.GetItem(i);
        if (l->IsRemoved())
            continue;
        if (!started) {
            bound = l->DateDue;
            started = true;
        } else if (l->DateDue.isValid() && (!bound.isValid() || (first ? l->DateDue < bound : l->DateDue > bound))) {
            bound = l->DateDue;
        }
    }
    return bound;
}
} // namespace

QDateTime TmgrPurchaseOrderItem::CalculatedDateDueFirst() const { return DateDueBound(*this, true); }
QDateTime TmgrPurchaseOrderItem::CalculatedDateDueLast() const { return DateDueBound(*this, false); }

bool TmgrPurchaseOrderItem::HasExcludedTaxItem() const { return HasExcludedTaxLine(*this); }

// ---- The order

namespace {
// True when this writer took the number; false when it was claimed already.
bool ClaimOrderRef(const QString& ref)
{
    auto q = BoRun(QStringLiteral("ClaimOrderRef"),
                   BoSql{QStringLiteral("insert into tblStockNumberClaim (Kind, Scope, Value) values ('O', 0, ?) on conflict do nothing")}.Bind(ref));
    return q && q->IsSuccessful() && q->GetRowsAffected() == 1;
}
} // namespace

void TPurchaseOrderDB::LoadObject(const TBASEQuery& q)
{
    TDeclaredDB::LoadObject(q);
    Owner()->heldRef_ = Owner()->Ref;
}

TPurchaseOrder::TPurchaseOrder() { Clear(); }
TPurchaseOrder::~TPurchaseOrder() = default;

const TDeclaration<TPurchaseOrder>& TPurchaseOrder::Declaration()
{
    static const auto d = [] {
        using O = TPurchaseOrder;
        TDeclaration<O> d("tblPurchaseOrder");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Text("Ref", &O::Ref, cfUnique)
            .DateTime("DateCreated", &O::DateCreated)
            .DateTime("CancelDate", &O::CancelDate)
            .Integer("SupplierID", &O::SupplierID)
            .Text("SupplierRef", &O::SupplierRef)
            .Integer("ClerkID", &O::ClerkID)
            .Integer("DepartmentID", &O::DepartmentID)
            .Integer("LocationID", &O::LocationID)
            .Real("DeliveryCost", &O::DeliveryCost)
            .Lines("Comments", &O::Comments)
            .Column({QStringLiteral("OrderState"), 0, 'e', [](const O& o) { return QVariant(o.OrderState.GetAsChar()); }, nullptr,
                     [](O& o, const TBASEField& f) { o.OrderState.SetAsChar(f.AsString()); },
                     [](O& o) { o.OrderState.Value = TEnumPurchaseOrderState::osNew; },
                     [](O& o, const O& s) { o.OrderState.Assign(s.OrderState); }})
            .Boolean("OrderSent", &O::OrderSent)
            .Real("TaxLevel", &O::TaxLevel)
            .Boolean("Payed", &O::Payed)
            .Boolean("IsDeleted", &O::IsDeleted)
            .Integer("OrganizationID", &O::OrganizationID)
            .Text("SiteRef", &O::SiteRef)
            .Boolean("DisallowCredits", &O::DisallowCredits);
        return d;
    }();
    return d;
}

QString TPurchaseOrder::DisplayString() const
{
    const QString supplier = const_cast<TPurchaseOrder*>(this)->GetSupplier()->Description;
    return Ref.isEmpty() ? supplier : Ref + QStringLiteral(" - ") + supplier;
}

void TPurchaseOrder::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
    supplier_.reset();
}

void TPurchaseOrder::Assign(const TBASEObject* source)
{
    auto* o = dynamic_cast<const TPurchaseOrder*>(source);
    if (!o || o == this)
        return;
    TDeclaredObject::Assign(source);
    UnitType.Value = o->UnitType.Value;
    supplier_.reset();
}

bool TPurchaseOrder::Save()
{
    if (IsNotRemoved() && !Ref.isEmpty() && Ref != heldRef_) {
        // Claimed first, then looked for: of two writers typing the same number one claims it.
        if (!ClaimOrderRef(Ref) || PurchaseOrderRefExists(ID, Ref)) {
            LogActivity(QStringLiteral("Purchase order ") + Ref + QStringLiteral(": the number is already used; not saved"),
                        {.ReplaceLast = true, .Show = true});
            return false;
        }
        heldRef_ = Ref;
    }
    const TSaveRestorePoint before = RestorePoint();
    const bool saved = RunInTransaction(QStringLiteral("Purchase order ") + Ref, [&] {
        TDeclaredObject::Save();
        ThrowUnlessWritten(*this, QStringLiteral("The order"));
        if (!IsOrderClosed() || ID == 0)
            return;
        // A closed order's open deliveries go.
        TmgrPurchaseDelivery deliveries;
        deliveries.Flt()->PurchaseOrderID = ID;
        deliveries.Load();
        for (int i = 0; i < deliveries.GetCount(); ++i)
            if (!deliveries.GetItem(i)->IsDeliveryClosed())
                deliveries.GetItem(i)->SetRemoved();
        deliveries.SetChanged();
        deliveries.Save();
    }, [&] { before.Restore(); });
    return saved;
}

TSupplier* TPurchaseOrder::GetSupplier()
{
    if (!supplier_ || supplier_->ID != SupplierID) {
        supplier_ = std::make_unique<TSupplier>();
        supplier_->ID = SupplierID;
        if (SupplierID != 0)
            supplier_->Load();
    }
    return supplier_.get();
}

std::vector<TPurchaseOrderItem*> TPurchaseOrder::Lines(bool unremovedOnly)
{
    std::vector<TPurchaseOrderItem*> lines;
    TmgrPurchaseOrderItem& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
        if (!unremovedOnly || items.GetItem(i)->IsNotRemoved())
            lines.push_back(items.GetItem(i));
    return lines;
}

void TPurchaseOrder::SaveLines()
{
    Items->Save();
    for (int i = 0; i < Items->GetCount(); ++i)
        ThrowUnlessWritten(*Items->GetItem(i), QStringLiteral("An order line"));
}

// ---- Numbers, totals, satisfaction

QString TPurchaseOrder::GenerateUniqueOrderNumber()
{
    QString candidate = PurchaseOrderLastOrderNumber();
    if (candidate.isEmpty())
        candidate = QStringLiteral("000000");
    for (int tries = 0; tries < 1000; ++tries) {
        candidate = TCommonConvert::AlphaNumericIncrement(candidate);
        if (PurchaseOrderRefExists(ID, candidate))
            continue;
        // Two writers may reach the same candidate; the claim's unique index lets one have it
        // (the other inserts nothing, without an error that would end a transaction).
        if (ClaimOrderRef(candidate)) {
            Ref = heldRef_ = candidate;
            return Ref;
        }
    }
    return {};
}

double TPurchaseOrder::CalculatedItemsTotalPrice() { return GetItems().CalculatedTotalPrice(); }

QString TPurchaseOrder::CalculatedItemsTotalPriceAsString()
{
    return TCommonConvert::FloatToNPlaceString(CalculatedItemsTotalPrice(), 2);
}

QDateTime TPurchaseOrder::CalculatedItemsDateDueFirst() { return GetItems().CalculatedDateDueFirst(); }
QDateTime TPurchaseOrder::CalculatedItemsDateDueLast() { return GetItems().CalculatedDateDueLast(); }

namespace {
// A line is satisfied when its deliveries reach what it orders; a return (a negative amount)
// when they reach down to it.
bool LineSatisfied(const TPurchaseOrderItem& l)
{
    const double ordered = l.Quantity.Amount, delivered = l.QuantityDelivered.Amount;
    return ordered >= 0 ? delivered >= ordered : delivered <= ordered;
}
bool LineOverSatisfied(const TPurchaseOrderItem& l)
{
    const double ordered = l.Quantity.Amount, delivered = l.QuantityDelivered.Amount;
    return ordered >= 0 ? delivered > ordered : delivered < ordered;
}
} // namespace

bool TPurchaseOrder::IsOrderSatisfied()
{
    for (TPurchaseOrderItem* l : Lines(true))
        if (!LineSatisfied(*l))
            return false;
    return true;
}

bool TPurchaseOrder::IsOrderPartiallySatisfied()
{
    for (TPurchaseOrderItem* l : Lines(true))
        if (l->QuantityDelivered.Amount > 0)
            return true;
    return false;
}

bool TPurchaseOrder::IsOrderOverSatisfied()
{
    for (TPurchaseOrderItem* l : Lines(true))
        if (LineOverSatisfied(*l))
            return true;
    return false;
}

bool TPurchaseOrder::IsOrderPayed()
{
    TmgrPurchaseDelivery deliveries;
    deliveries.Flt()->PurchaseOrderID = ID;
    deliveries.Load();
    for (int i = 0; i < deliveries.GetCount(); ++i)
        if (!deliveries.GetItem(i)->Payed)
            return false;
    return true;
}

void TPurchaseOrder::ValidateOrderSatisfied(bool silent)
{
    if (ID == 0 || !DB()->IsLoaded())
        return;
    if (!IsOrderClosed() && IsOrderSatisfied()) {
        const QString question = QStringLiteral("The order '") + Ref
            + QStringLiteral("' has been satisfied.  Do you want to close this order?\rNote: all pending deliveries for this order will be deleted");
        if (silent || TCommonGUI::ConfirmDialogYesNo(question))
            OrderState.Value = TEnumPurchaseOrderState::osCompleted;
    }
    Payed = OrderState.Value == TEnumPurchaseOrderState::osCompleted && IsOrderPayed();
    SetChanged();
    Save();
}

TPurchaseOrderItem* TPurchaseOrder::PostOrderItem(const TStock& stock, double amount, bool replaceAmount, double price, bool setPrice)
{
    // The item's line still in the order; a removed one is not revived.
    TPurchaseOrderItem* line = GetItems().ObjectByStockUnremoved(stock.ID);
    if (!line) {
        line = Items->Add();
        line->PurchaseOrder = this;
        line->Quantity.Stock->Assign(&stock);
        line->QuantityDelivered.Stock->Assign(&stock);
        line->AssignOrderTerms();
        line->Quantity.Amount = amount;
        line->Quantity.AltPrice = price;
        return line;
    }
    line->Quantity.Amount = replaceAmount ? amount : line->Quantity.Amount + amount;
    if (setPrice)
        line->Quantity.AltPrice = price;
    line->SetChanged();
    return line;
}

// ---- Filter and list

const TFilterDeclaration<TfltPurchaseOrder, TPurchaseOrder>& TfltPurchaseOrder::Criteria()
{
    static const auto d = [] {
        using F = TfltPurchaseOrder;
        using O = TPurchaseOrder;
        TFilterDeclaration<F, O> d;
        auto anyLine = [](const O& o, const std::function<bool(const TPurchaseOrderItem&)>& test) {
            TmgrPurchaseOrderItem& items = const_cast<O&>(o).GetItems();
            return items.Find([&](const TPurchaseOrderItem& l) { return l.IsNotRemoved() && test(l); }) != nullptr;
        };
        d.Add(PurchaseNotDeletedCriterion<F, O>())
            .Equal("SupplierID", &F::SupplierID, [](const O& o) { return o.SupplierID; })
            .Equal("ClerkID", &F::ClerkID, [](const O& o) { return o.ClerkID; })
            .Equal("DepartmentID", &F::DepartmentID, [](const O& o) { return o.DepartmentID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( OrganizationID = ? OR OrganizationID = 0 )"), f.OrganizationID); },
                  [](const F& f, const O& o) { return o.OrganizationID == f.OrganizationID || o.OrganizationID == 0; }})
            .Add({[](const F& f) { return f.ClerkTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ( ( DepartmentID = 0 ) or ( DepartmentID in (select DepartmentID from tblDepartmentClerkType "
                                           "where ClerkTypeID = ? ) ) )"),
                            f.ClerkTypeID);
                  },
                  [](const F& f, const O& o) { return o.DepartmentID == 0 || ClerkTypeHasDepartment(f.ClerkTypeID, o.DepartmentID); }})
            .Add({[](const F& f) { return f.FamilyID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select PurchaseOrderID from tblPurchaseOrderItem     where StockID in (       "
                                           "select StockID from tblStockFamilyItem where FamilyID = ? ) ) ) "),
                            f.FamilyID);
                  },
                  [anyLine](const F& f, const O& o) {
                      return anyLine(o, [&](const TPurchaseOrderItem& l) { return StockInFamily(l.Quantity.Stock->ID, f.FamilyID); });
                  }});
        AddPurchaseDateCriteria(d, QStringLiteral("DateCreated"), &O::DateCreated, &F::DateFrom, &F::DateTo);
        // Some line due in the bounds, in the SQL and in memory alike.
        d.Add({[](const F& f) { return f.DueDateFrom.isValid(); },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select PurchaseOrderID from tblPurchaseOrderItem  where DateDue >= ? ) )"), f.DueDateFrom);
                  },
                  [anyLine](const F& f, const O& o) {
                      return anyLine(o, [&](const TPurchaseOrderItem& l) { return l.DateDue.isValid() && l.DateDue >= f.DueDateFrom; });
                  }})
            .Add({[](const F& f) { return f.DueDateTo.isValid(); },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ID in ( select PurchaseOrderID from tblPurchaseOrderItem  where DateDue <= ? ) )"), f.DueDateTo);
                  },
                  [anyLine](const F& f, const O& o) {
                      return anyLine(o, [&](const TPurchaseOrderItem& l) { return l.DateDue.isValid() && l.DateDue <= f.DueDateTo; });
                  }})
            .Add(PurchaseStateCriterion(QStringLiteral("OrderState"), &O::OrderState, &F::OrderStates))
            .Tri(&F::OrderSent, QStringLiteral("  ( ISNULL(OrderSent,'N') = 'Y' ) "), QStringLiteral("  ( ISNULL(OrderSent,'N') <> 'Y' ) "),
                 [](const O& o) { return o.OrderSent; })
            .Like("Ref", &F::OrderRef, [](const O& o) { return o.Ref; })
            .Tri(&F::Payed, QStringLiteral("  ( ISNULL(Payed,'N') = 'Y' ) "), QStringLiteral("  ( ISNULL(Payed,'N') <> 'Y' ) "),
                 [](const O& o) { return o.Payed; });
        return d;
    }();
    return d;
}

void TmgrPurchaseOrder::OrderSQL(BoSql& sql) const { PurchaseListOrderSQL(sql, *Flt(), QStringLiteral("DateCreated")); }

double TmgrPurchaseOrder::CalculatedTotalPrice() const
{
    double sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        sum += GetItem(i)->CalculatedItemsTotalPrice();
    return sum;
}

void TmgrPurchaseOrder::AssignCompact(const TmgrPurchaseOrder& other)
{
    Clear();
    for (int i = 0; i < other.GetCount(); ++i) {
        TPurchaseOrder* source = other.GetItem(i);
        if (source->IsRemoved())
            continue;
        TPurchaseOrder* copy = Add();
        copy->Assign(source);
        TmgrPurchaseOrderItem& from = source->GetItems();
        TmgrPurchaseOrderItem& to = copy->GetItems();
        to.Clear();
        for (int j = 0; j < from.GetCount(); ++j)
            if (from.GetItem(j)->IsNotRemoved())
                to.Add()->Assign(from.GetItem(j));
    }
}

bool IsOrderAlreadyClosed(int id)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    return DataInstancesWhereSQL(*director, QStringLiteral("tblPurchaseOrder"),
                                 {QStringLiteral("(OrderState in ('C', 'A'))"), QStringLiteral("and (ID = ?)")}, {id})
        > 0;
}

bool PurchaseOrderRefExists(int id, const QString& ref)
{
    return Exists<TPurchaseOrder>(id, QStringLiteral("Ref"), ref);
}

QString PurchaseOrderLastOrderNumber()
{
    return BoScalar(QStringLiteral("PurchaseOrderLastOrderNumber"),
                    BoSql{QStringLiteral("select Ref from tblPurchaseOrder where ID in ("),
                          QStringLiteral("select max(ID) from tblPurchaseOrder where DateCreated in ("),
                          QStringLiteral("select max(DateCreated) from tblPurchaseOrder ) )")},
                    QStringLiteral("Ref"))
        .toString();
}

} // namespace bv
