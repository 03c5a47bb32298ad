#include "objects/stock/purchasing_common.h"

#include "core/activity_log.h"
#include "framework/bo_object.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "framework/db_director.h"
#include "objects/stock/stock_quantity.h"
#include "objects/stock/stock_supplier.h"
#include "platform/exception.h"

#include <exception>

namespace bv {

bool TSupplierInclusiveCache::Get(int stockID, int supplierID) const
{
    const std::pair<int, int> key{stockID, supplierID}; // read again when the item or the supplier changes
    if (for_ != key) {
        inclusive_ = StockSupplierIsInclusive(stockID, supplierID);
        for_ = key;
    }
    return inclusive_;
}

bool RunInTransaction(const QString& label, const std::function<void()>& body, const std::function<void()>& undo)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    const bool nested = director->InTransaction();
    if (!director->BeginTransaction()) {
        LogActivity(label + QStringLiteral(": no database transaction, nothing stored"),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    try {
        body();
    } catch (const std::exception& e) {
        if (undo)
            undo();
        if (nested) {
            director->Commit(); // leaves this level; the caller's rollback takes it all
            throw;
        }
        director->Rollback();
        LogActivity(label + QStringLiteral(": nothing stored: ") + QString::fromUtf8(e.what()),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    if (!director->Commit()) {
        if (undo)
            undo();
        director->Rollback();
        LogActivity(label + QStringLiteral(": the transaction did not commit, nothing stored"),
                    {.ReplaceLast = true, .Show = true});
        return false;
    }
    return true;
}

void TSaveRestorePoint::Add(TBASEObject* object)
{
    entries_.push_back({object, object->ID, int(object->DB()->PersistentState())});
}

void TSaveRestorePoint::Restore() const
{
    for (const Entry& e : entries_) {
        e.Object->ID = e.ID;
        switch (TPersistentState(e.State)) {
        case psNew: e.Object->SetNew(); break;
        case psChanged: e.Object->SetChanged(); break;
        case psDeleted: e.Object->SetRemoved(); break;
        default: break;
        }
        e.Object->ID = e.ID;
    }
}

void ThrowUnlessWritten(const TBASEObject& object, const QString& what)
{
    if (object.DB()->PersistentState() == psLoadErr || (object.IsNotRemoved() && object.ID == 0))
        throw Exception(what + QStringLiteral(" was not written"));
}

double Round10(double x) { return TCommonMath::RoundDecimal(x, 10); }

bool ClerkTypeHasDepartment(int clerkTypeID, int departmentID)
{
    return BoScalar(QStringLiteral("ClerkTypeHasDepartment"),
                    BoSql{QStringLiteral("select count(*) as N from tblDepartmentClerkType where ClerkTypeID = ? and DepartmentID = ?")}
                        .Bind(clerkTypeID)
                        .Bind(departmentID),
                    QStringLiteral("N"))
               .toInt()
        > 0;
}

bool StockInFamily(int stockID, int familyID)
{
    return BoScalar(QStringLiteral("StockInFamily"),
                    BoSql{QStringLiteral("select count(*) as N from tblStockFamilyItem where FamilyID = ? and StockID = ?")}
                        .Bind(familyID)
                        .Bind(stockID),
                    QStringLiteral("N"))
               .toInt()
        > 0;
}

bool ClerkTypeHasLocation(int clerkTypeID, int locationID)
{
    const int department = BoScalar(QStringLiteral("ClerkTypeHasLocation"),
                                    BoSql{QStringLiteral("select DepartmentID from tblLocation where ID = ?")}.Bind(locationID),
                                    QStringLiteral("DepartmentID"))
                               .toInt();
    return department != 0 && ClerkTypeHasDepartment(clerkTypeID, department);
}

QString ReturnPurchaseOrderStateAsChar(TEnumPurchaseOrderState state)
{
    switch (state) {
    case TEnumPurchaseOrderState::osNew: return QStringLiteral("N");
    case TEnumPurchaseOrderState::osSubmitted: return QStringLiteral("S");
    case TEnumPurchaseOrderState::osCompleted: return QStringLiteral("C");
    case TEnumPurchaseOrderState::osCancelled: return QStringLiteral("A");
    }
    return {};
}

TEnumPurchaseOrderState ReturnCharAsPurchaseOrderState(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("S"))
        return TEnumPurchaseOrderState::osSubmitted;
    if (t == QLatin1String("C"))
        return TEnumPurchaseOrderState::osCompleted;
    if (t == QLatin1String("A"))
        return TEnumPurchaseOrderState::osCancelled;
    return TEnumPurchaseOrderState::osNew;
}

QString TPurchaseOrderState::GetAsString() const
{
    switch (Value) {
    case TEnumPurchaseOrderState::osCompleted: return QStringLiteral("Delivered");
    case TEnumPurchaseOrderState::osCancelled: return QStringLiteral("Cancelled");
    default: return QStringLiteral("Pending");
    }
}

QStringList TPurchaseOrderStates::Letters() const
{
    QStringList letters;
    for (auto s : {TEnumPurchaseOrderState::osNew, TEnumPurchaseOrderState::osSubmitted, TEnumPurchaseOrderState::osCompleted,
                   TEnumPurchaseOrderState::osCancelled})
        if (Contains(s))
            letters << ReturnPurchaseOrderStateAsChar(s);
    return letters;
}

void TPurchaseOrderStates::AddCondition(BoSql& sql, const QString& column) const
{
    const QStringList letters = Letters();
    BoSql line{QStringLiteral("  ( ") + column + QStringLiteral(" in (") + BoMarks(int(letters.size())) + QStringLiteral(") ) ")};
    for (const QString& l : letters)
        line.Bind(l);
    sql.Append(line);
}

QString TPurchaseOrderStates::GetAsString() const
{
    QStringList quoted;
    for (const QString& l : Letters())
        quoted << QLatin1Char('\'') + l + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

// ---- Line price and tax

namespace {
double R(double x) { return Round10(x); }
} // namespace

double TPurchaseLinePrice::A() const { return Quantity.Amount; }
double TPurchaseLinePrice::P() const { return Quantity.AltPrice; }
double TPurchaseLinePrice::U() const { return Quantity.SupplyTerms().SupplyUnitBaseQty; }
double TPurchaseLinePrice::UnitPrice() const { return P() * U(); }
double TPurchaseLinePrice::LinePrice() const { return R(P() * A()); }
double TPurchaseLinePrice::TotalPrice() const { return Inclusive ? LinePrice() : LinePrice() * (1 + Rate); }

double TPurchaseLinePrice::Tax() const
{
    return Inclusive ? R(P() * A() - P() * A() / (1 + Rate)) : R(Rate * P() * A());
}

double TPurchaseLinePrice::UnitTax() const { return A() == 0 ? 0 : R(Tax() / A()); }
double TPurchaseLinePrice::UnitPriceTaxExclusive() const { return Inclusive ? R(P() - UnitTax()) : R(P()); }
double TPurchaseLinePrice::UnitPriceTaxInclusive() const { return Inclusive ? R(P()) : R(P() + UnitTax()); }
double TPurchaseLinePrice::TotalPriceTaxExclusive() const { return R(UnitPriceTaxExclusive() * A()); }
double TPurchaseLinePrice::TotalPriceTaxInclusive() const { return R(UnitPriceTaxInclusive() * A()); }

double TPurchaseLinePrice::SupplierUnitCost() const
{
    const double c = Quantity.SupplyTerms().SupplyUnitCost;
    return Inclusive ? c * (1 + Rate) : c;
}

double TPurchaseLinePrice::UnitsFromTotalPrice(double total, double unitPrice) const
{
    return Inclusive ? TCommonMath::Divide(total, unitPrice) : TCommonMath::Divide(total, unitPrice * (1 + Rate));
}

double TPurchaseLinePrice::BaseUnitCostTaxExclusive() const { return Inclusive ? P() / (1 + Rate) : P(); }

void SetPurchaseLinePrice(TStockQuantity& q, TEnumStockUnitType unitType, double price, bool priceIncludesTax, double rate,
                          bool inclusive)
{
    if (priceIncludesTax)
        q.SetAltPriceAs(unitType, inclusive ? price : R(price / (1 + rate)));
    else
        q.SetAltPriceAs(unitType, inclusive ? price * (1 + rate) : price);
}

} // namespace bv
