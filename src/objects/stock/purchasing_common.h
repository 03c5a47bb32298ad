#pragma once
// What suppliers, orders and deliveries share: the order and delivery states, the price and tax
// rules of a purchase line, the document's owned line list, and running a save in one
// transaction.

#include "objects/declared.h"
#include "objects/money_text.h"
#include "objects/stock/stock_quantity.h"
#include "objects/stock/stock_unit_type.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bv {

// Runs `body` in one transaction on "GLOBAL"; an exception from it runs `undo` (what puts the
// objects back as they were), rolls everything back and is logged with the label: false, nothing
// stored. Inside a caller's transaction the exception goes on to the caller, whose transaction
// it is to roll back.
bool RunInTransaction(const QString& label, const std::function<void()>& body, const std::function<void()>& undo = nullptr);

class TBASEObject;
// What objects were before a save, so that a save rolled back leaves them to be saved again:
// IDs and states come back (parents are added before their lines).
class TSaveRestorePoint {
public:
    void Add(TBASEObject* object);
    void Restore() const;

private:
    struct Entry {
        TBASEObject* Object;
        int ID;
        int State; // the mapper's persistent state
    };
    std::vector<Entry> entries_;
};

// Raises "<what> was not written" when the object's row could not be stored.
void ThrowUnlessWritten(const TBASEObject& object, const QString& what);
// Amounts of purchase lines are written to ten decimals.
double Round10(double x);

// The clerk type lists the department (tblDepartmentClerkType).
bool ClerkTypeHasDepartment(int clerkTypeID, int departmentID);

// The item belongs to the family (tblStockFamilyItem).
bool StockInFamily(int stockID, int familyID);
// The location's department is one of the clerk type's.
bool ClerkTypeHasLocation(int clerkTypeID, int locationID);

// Orders and deliveries: N new, S submitted, C completed, A cancelled.
enum class TEnumPurchaseOrderState { osNew, osSubmitted, osCompleted, osCancelled };

QString ReturnPurchaseOrderStateAsChar(TEnumPurchaseOrderState state);
// The state of the upper-cased letter; osNew for any other text.
TEnumPurchaseOrderState ReturnCharAsPurchaseOrderState(const QString& text);

class TPurchaseOrderState {
public:
    TEnumPurchaseOrderState Value = TEnumPurchaseOrderState::osNew;
    QString GetAsChar() const { return ReturnPurchaseOrderStateAsChar(Value); }
    void SetAsChar(const QString& text) { Value = ReturnCharAsPurchaseOrderState(text); }
    // "Pending" while open; "Delivered" when completed, "Cancelled" when cancelled.
    QString GetAsString() const;
    bool IsClosed() const
    {
        return Value == TEnumPurchaseOrderState::osCompleted || Value == TEnumPurchaseOrderState::osCancelled;
    }
    void Assign(const TPurchaseOrderState& other) { Value = other.Value; }
};

class TPurchaseOrderStates {
public:
    TPurchaseOrderStates& AddNew() { return Add(TEnumPurchaseOrderState::osNew); }
    TPurchaseOrderStates& AddSubmitted() { return Add(TEnumPurchaseOrderState::osSubmitted); }
    TPurchaseOrderStates& AddCompleted() { return Add(TEnumPurchaseOrderState::osCompleted); }
    TPurchaseOrderStates& AddCancelled() { return Add(TEnumPurchaseOrderState::osCancelled); }
    TPurchaseOrderStates& Add(TEnumPurchaseOrderState s)
    {
        set_ |= 1u << unsigned(s);
        return *this;
    }
    void Clear() { set_ = 0; }
    bool IsEmpty() const { return set_ == 0; }
    bool Contains(TEnumPurchaseOrderState s) const { return set_ & (1u << unsigned(s)); }
    void Assign(const TPurchaseOrderStates& other) { set_ = other.set_; }
    // 'N','S' for {new, submitted}: the quoted letters in state order.
    QString GetAsString() const;
    // The letters, unquoted, for binding.
    QStringList Letters() const;
    // "  ( column in (?, ?) ) " with the letters bound.
    void AddCondition(BoSql& sql, const QString& column) const;

private:
    unsigned set_ = 0;
};

// The price and tax of one purchase line (an order line or a delivery line). The price per
// base unit is held as the supplier quotes it: with tax for an inclusive supplier, without it
// for an exclusive one. The rate is the line's tax level / 100, 0 for a tax-exempt item.
struct TPurchaseLinePrice {
    const TStockQuantity& Quantity;
    double Rate;
    bool Inclusive;

    double A() const;             // amount in base units
    double P() const;             // price per base unit
    double U() const;             // base units in one supply unit
    double UnitPrice() const;     // per supply unit
    double LinePrice() const;
    double TotalPrice() const;
    double Tax() const;
    double UnitTax() const;       // per base unit
    double UnitPriceTaxExclusive() const;
    double UnitPriceTaxInclusive() const;
    double TotalPriceTaxExclusive() const;
    double TotalPriceTaxInclusive() const;
    // The supplier's cost per supply unit, with tax for an inclusive supplier (the stored cost
    // is always without tax).
    double SupplierUnitCost() const;
    double UnitsFromTotalPrice(double total, double unitPrice) const;
    // The price per base unit without tax: what the supplier's stored cost is kept as.
    double BaseUnitCostTaxExclusive() const;
};

// Sets the quantity's price per base unit from a price per unit of the type, with or without
// tax, keeping it in the supplier's manner.
void SetPurchaseLinePrice(TStockQuantity& q, TEnumStockUnitType unitType, double price, bool priceIncludesTax, double rate, bool inclusive);

// The figures an order line and a delivery line give alike, from the line's `Quantity`,
// `GetTaxRate()` and `SupplierInclusive()`.
template <class Line>
class TPurchaseLinePricing {
public:
    TPurchaseLinePrice Pricing() const { return {L().Quantity, L().GetTaxRate(), L().SupplierInclusive()}; }
    double CalculatedUnitPrice() const { return Pricing().UnitPrice(); }
    double CalculatedLinePrice() const { return Pricing().LinePrice(); }
    double CalculatedTotalPrice() const { return Pricing().TotalPrice(); }
    double CalculatedTax() const { return Pricing().Tax(); }
    double CalculatedUnitTax() const { return Pricing().UnitTax(); }
    double CalculatedUnitPriceTaxExclusive() const { return Pricing().UnitPriceTaxExclusive(); }
    double CalculatedUnitPriceTaxInclusive() const { return Pricing().UnitPriceTaxInclusive(); }
    double CalculatedTotalPriceTaxExclusive() const { return Pricing().TotalPriceTaxExclusive(); }
    double CalculatedTotalPriceTaxInclusive() const { return Pricing().TotalPriceTaxInclusive(); }
    double CalculatedSupplierUnitCost() const { return Pricing().SupplierUnitCost(); }
    double GetUnitsFromTotalPrice(double total, double unitPrice) const { return Pricing().UnitsFromTotalPrice(total, unitPrice); }
    void SetUnitPriceTaxExclusive(TEnumStockUnitType type, double price) { SetUnitPrice(type, price, false); }
    void SetUnitPriceTaxInclusive(TEnumStockUnitType type, double price) { SetUnitPrice(type, price, true); }
    QString CalculatedTotalPriceAsString() const { return MoneyText(CalculatedTotalPrice()); }
    QString CalculatedUnitPriceAsString() const { return MoneyText(CalculatedUnitPrice()); }

private:
    const Line& L() const { return static_cast<const Line&>(*this); }
    void SetUnitPrice(TEnumStockUnitType type, double price, bool withTax)
    {
        Line& l = static_cast<Line&>(*this);
        SetPurchaseLinePrice(l.Quantity, type, price, withTax, l.GetTaxRate(), l.SupplierInclusive());
    }
};

// Columns that order and delivery lines declare alike.
// A figure the line computes: written to ten decimals, never read back.
template <class L>
TColumn<L> PurchaseComputedColumn(const QString& name, std::function<double(const L&)> value)
{
    return {name, 0, 'r', [value](const L& o) { return QVariant(Round10(value(o))); }, nullptr, nullptr, [](L&) {}, [](L&, const L&) {}};
}
// The tax as the line computes it now; read back as TaxPayable.
template <class L>
TColumn<L> PurchaseTaxColumn()
{
    return {QStringLiteral("TaxPayable"), 0, 'r', [](const L& o) { return QVariant(Round10(o.CalculatedTax())); }, nullptr,
            [](L& o, const TBASEField& f) { o.TaxPayable = f.AsFloat(); }, [](L& o) { o.TaxPayable = 0; },
            [](L& o, const L& s) { o.TaxPayable = s.TaxPayable; }};
}
// The line's document as its ID: the document's own once it has one.
template <class L, class Doc>
TColumn<L> PurchaseDocumentColumn(const QString& name, Doc* L::*document, int L::*id)
{
    return {name, 0, 'i',
            [document, id](const L& o) {
                const Doc* d = o.*document;
                return QVariant(d && d->ID ? d->ID : o.*id);
            },
            nullptr, [id](L& o, const TBASEField& f) { o.*id = f.AsInteger(); }, [id](L& o) { o.*id = 0; },
            [id](L& o, const L& s) {
                if (o.*id == 0)
                    o.*id = s.*id;
            }};
}
// The line's item, read in full; `then` puts the line's other quantities on the same item.
template <class L>
TColumn<L> PurchaseStockColumn(void (*then)(L&))
{
    return {QStringLiteral("StockID"), 0, 'i', [](const L& o) { return QVariant(o.Quantity.Stock->ID); }, nullptr,
            [then](L& o, const TBASEField& f) {
                o.Quantity.Stock->Clear();
                o.Quantity.Stock->ID = f.AsInteger();
                if (o.Quantity.Stock->ID != 0)
                    o.Quantity.Stock->Load();
                then(o);
            },
            [](L&) {}, [](L&, const L&) {}};
}
// A stored base figure of one of the line's quantities, read back as saved whatever the supply
// unit is now.
template <class L>
TColumn<L> PurchaseBaseColumn(const QString& name, TStockQuantity L::*quantity, double TStockQuantity::*figure, unsigned flags = 0)
{
    return {name, flags, 'r', [quantity, figure](const L& o) { return QVariant((o.*quantity).*figure); }, nullptr,
            [quantity, figure](L& o, const TBASEField& f) { (o.*quantity).*figure = f.AsFloat(); }, [](L&) {}, [](L&, const L&) {}};
}
// The price and amount every line stores alike, in the table's order: per base unit as held,
// per supply unit and the total as computed.
template <class L>
TDeclaration<L>& PurchaseFigureColumns(TDeclaration<L>& d)
{
    return d.Column(PurchaseBaseColumn<L>(QStringLiteral("BaseUnitPrice"), &L::Quantity, &TStockQuantity::AltPrice))
        .Column(PurchaseBaseColumn<L>(QStringLiteral("BaseUnitQuantity"), &L::Quantity, &TStockQuantity::Amount))
        .Column(PurchaseComputedColumn<L>(QStringLiteral("SupplyUnitPrice"), [](const L& o) { return o.CalculatedUnitPrice(); }))
        .Column(PurchaseComputedColumn<L>(QStringLiteral("SupplyUnitQuantity"), [](const L& o) { return o.Quantity.GetAmountAsSupplyUnit(); }))
        .Column(PurchaseComputedColumn<L>(QStringLiteral("TotalPrice"), [](const L& o) { return o.CalculatedTotalPrice(); }));
}
template <class L>
TColumn<L> PurchaseUnitTypeColumn(TEnumStockUnitType cleared)
{
    return {QStringLiteral("UnitType"), 0, 'e', [](const L& o) { return QVariant(o.UnitType.GetAsChar()); }, nullptr,
            [](L& o, const TBASEField& f) { o.UnitType.SetAsChar(f.AsString()); }, [cleared](L& o) { o.UnitType.Value = cleared; },
            [](L& o, const L& s) { o.UnitType.Value = s.UnitType.Value; }};
}

// Whether the supplier prices the item with tax, read once per item and supplier.
class TSupplierInclusiveCache {
public:
    bool Get(int stockID, int supplierID) const;

private:
    mutable std::pair<int, int> for_{-1, -1}; // the item and supplier it was read for
    mutable bool inclusive_ = true;
};

// A line's tax rate: the document's tax level / 100, 0 without a document or for an exempt item.
template <class Doc>
double PurchaseLineTaxRate(const Doc* document, bool taxExempt)
{
    return !document || taxExempt ? 0 : document->TaxLevel / 100.0;
}

// Sums a figure over the lines of a list not removed.
template <class List, class F>
double SumUnremoved(const List& list, F value)
{
    double sum = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->IsNotRemoved())
            sum += value(*list.GetItem(i));
    return sum;
}

// Some line not removed is taxed and priced by its supplier without tax.
template <class List>
bool HasExcludedTaxLine(const List& list)
{
    return list.Find([](const auto& l) { return l.IsNotRemoved() && !l.Quantity.Stock->SupplierTaxExempt && !l.SupplierInclusive(); })
        != nullptr;
}

// Criteria orders and deliveries filter by alike.
// Rows not logically deleted.
template <class F, class D>
TCriterion<F, D> PurchaseNotDeletedCriterion()
{
    return {[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( ISNULL( IsDeleted , 'N') = 'N') ")); },
            [](const F&, const D& o) { return !o.IsDeleted; }};
}
// The document's date from `from` (inclusive) to `to` (exclusive); an invalid bound is not set.
template <class F, class D>
void AddPurchaseDateCriteria(TFilterDeclaration<F, D>& d, const QString& column, QDateTime D::*date, QDateTime F::*from, QDateTime F::*to)
{
    d.Add({[from](const F& f) { return (f.*from).isValid(); },
           [column, from](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + column + QStringLiteral(" >= ? ) "), f.*from); },
           [date, from](const F& f, const D& o) { return o.*date >= f.*from; }})
        .Add({[to](const F& f) { return (f.*to).isValid(); },
              [column, to](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + column + QStringLiteral(" < ? ) "), f.*to); },
              [date, to](const F& f, const D& o) { return (o.*date).isValid() && o.*date < f.*to; }});
}
// The document's state is one of the filter's (no states: any).
template <class F, class D>
TCriterion<F, D> PurchaseStateCriterion(const QString& column, TPurchaseOrderState D::*state, TPurchaseOrderStates F::*states)
{
    return {[states](const F& f) { return !(f.*states).IsEmpty(); },
            [column, states](const F& f, BoSql& s) { (f.*states).AddCondition(s, column); },
            [state, states](const F& f, const D& o) { return (f.*states).Contains((o.*state).Value); }};
}
// Newest first when asked, then at most the filter's limit of rows.
template <class F>
void PurchaseListOrderSQL(BoSql& sql, const F& f, const QString& dateColumn)
{
    if (f.OrderByDateDesc)
        sql.Add(QStringLiteral("  order by ") + dateColumn + QStringLiteral(" desc "));
    if (f.DBQueryLimit > 0)
        sql.Add(QStringLiteral("  LIMIT ") + QString::number(f.DBQueryLimit));
}

// An order or a delivery with the line list it owns: the list is made with the document, read
// after its row, written after it with each line pointing back (`Back`, `BackID`) and taking
// the document's unit type, copied and marked new or removed with it. The document gives
// `AttachLines()` (points the list at it), `LineLoaded(Line&)` and `SaveLines()`.
template <class Doc, class DB, class Mgr, class Line, Doc* Line::*Back, int Line::*BackID>
class TPurchaseDocument : public TDeclaredObject<Doc, DB> {
public:
    Mgr& GetItems()
    {
        this->ActivateSubjects(true, false);
        return *Items;
    }

    std::unique_ptr<Mgr> Items;
    TStockUnitType UnitType{suPurchase};

protected:
    // The document and its lines as they are now, for a save that may be rolled back.
    TSaveRestorePoint RestorePoint()
    {
        TSaveRestorePoint point;
        point.Add(this);
        if (Items)
            for (int i = 0; i < Items->GetCount(); ++i)
                point.Add(Items->GetItem(i));
        return point;
    }

    void CreateSubjects() override
    {
        Items = std::make_unique<Mgr>();
        Self().AttachLines();
        TBASEObject::CreateSubjects();
    }
    void DestroySubjects() override
    {
        Items.reset();
        TBASEObject::DestroySubjects();
    }
    void LoadSubjects() override
    {
        if (Items && this->ID != 0) {
            Self().AttachLines();
            Items->Reload();
            for (int i = 0; i < Items->GetCount(); ++i) {
                Line* l = Items->GetItem(i);
                l->*Back = &Self();
                Self().LineLoaded(*l);
                UnitType.Value = l->UnitType.Value;
            }
        }
        TBASEObject::LoadSubjects();
    }
    void SaveSubjects() override
    {
        if (!Items)
            return;
        for (int i = 0; i < Items->GetCount(); ++i) {
            Line* l = Items->GetItem(i);
            l->*Back = &Self();
            l->*BackID = this->ID;
            l->UnitType.Value = UnitType.Value;
        }
        Self().SaveLines();
    }
    void AssignSubjects(const TBASEObject* source) override
    {
        auto* o = dynamic_cast<const Doc*>(source);
        if (o && Items && o->Items) {
            Items->Assign(o->Items.get());
            for (int i = 0; i < Items->GetCount(); ++i)
                Items->GetItem(i)->*Back = &Self();
        }
        TBASEObject::AssignSubjects(source);
    }
    void SetSubjectsNew() override
    {
        if (Items) {
            Items->SetNew();
            Items->SetAllNew();
        }
        TBASEObject::SetSubjectsNew();
    }
    void SetSubjectsRemoved() override
    {
        if (Items)
            Items->SetAllRemoved();
    }

private:
    Doc& Self() { return static_cast<Doc&>(*this); }
};

} // namespace bv
