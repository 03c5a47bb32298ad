#include "objects/stock/stock_department.h"

#include "framework/bo_sql.h"
#include "objects/stock/stock_supplier.h"

namespace bv {

int StockSupplierSupplierID(int stockSupplierID)
{
    if (stockSupplierID == 0)
        return 0;
    return BoScalar(QStringLiteral("StockSupplierSupplierID"),
                    BoSql{QStringLiteral("select SupplierID from tblStockSupplier where ID = ?")}.Bind(stockSupplierID),
                    QStringLiteral("SupplierID"))
        .toInt();
}

const TDeclaration<TStockDepartmentOverride>& TStockDepartmentOverride::Declaration()
{
    using T = TStockDepartmentOverride;
    static const auto d = [] {
        TDeclaration<T> d("tblStockDepartmentOverride");
        DeclareStockAndDepartment(d);
        // Costs as they are: no rounding to two places.
        d.Integer("StockSupplierID", &T::StockSupplierID)
            .Real("BaseUnitCurrentCost", &T::BaseUnitCurrentCost)
            .Real("BaseUnitAverageCost", &T::BaseUnitAverageCost)
            .Real("BaseUnitAverageExpenseCost", &T::BaseUnitAverageExpenseCost);
        return d;
    }();
    return d;
}

void TStockDepartmentOverride::Clear()
{
    TStockDepartmentEntry::Clear();
    PendingSupplierID = 0;
}

void TStockDepartmentOverride::Assign(const TBASEObject* source)
{
    TStockDepartmentEntry::Assign(source);
    if (auto* o = dynamic_cast<const TStockDepartmentOverride*>(source); o && o != this)
        PendingSupplierID = o->PendingSupplierID;
}

int TStockDepartmentOverride::GetSupplierID() const
{
    return StockSupplierID != 0 ? StockSupplierSupplierID(StockSupplierID) : PendingSupplierID;
}

void TStockDepartmentOverride::SetStockSupplier(const TStockSupplier* entry)
{
    StockSupplierID = entry ? entry->ID : 0;
    PendingSupplierID = entry && entry->ID == 0 ? entry->SupplierID : 0;
}

bool TStockDepartmentOverride::ObjectMatch(const TBASEObject* other, const QString&) const
{
    auto* o = dynamic_cast<const TStockDepartmentOverride*>(other);
    return o && o->Department->ID == Department->ID && o->GetSupplierID() == GetSupplierID();
}

void TmgrStockDepartmentOverride::ClearStockSupplier(int stockSupplierID)
{
    const int supplierID = StockSupplierSupplierID(stockSupplierID);
    for (int i = 0; i < GetCount(); ++i) {
        TStockDepartmentOverride* o = GetItem(i);
        if (supplierID == 0 || o->GetSupplierID() != supplierID)
            continue;
        o->StockSupplierID = o->PendingSupplierID = 0;
        o->SetChanged();
        SetChanged();
    }
}

const TDeclaration<TStockDepartmentNotes>& TStockDepartmentNotes::Declaration()
{
    using T = TStockDepartmentNotes;
    static const auto d = [] {
        TDeclaration<T> d("tblStockDepartmentNotes");
        DeclareStockAndDepartment(d);
        d.Boolean("NotesOverride", &T::NotesOverride)
            .Text("Notes", &T::Notes)
            .Boolean("PLUNotesOverride", &T::PLUNotesOverride)
            .Text("PLUNotes", &T::PLUNotes);
        return d;
    }();
    return d;
}

} // namespace bv
