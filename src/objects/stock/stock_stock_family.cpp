#include "objects/stock/stock_stock_family.h"

#include "framework/bo_sql.h"
#include "objects/stock/stock.h"

namespace bv {

TStockStockFamily::TStockStockFamily() : Family(std::make_unique<TStockFamily>()) {}
TStockStockFamily::~TStockStockFamily() = default;

const TDeclaration<TStockStockFamily>& TStockStockFamily::Declaration()
{
    using T = TStockStockFamily;
    static const auto d = [] {
        TDeclaration<T> d("tblStockFamilyItem");
        d.Object("FamilyID", &T::Family, cfEager)
            .Column(StockIDColumn<T>(false));
        return d;
    }();
    return d;
}

bool TStockStockFamily::Save()
{
    const int stockID = GetStockID();
    const int familyID = Family->ID;
    if (stockID == 0 || familyID == 0 || Family->StockAssignedByInheritance(stockID))
        return true;
    auto own = BoRun(QStringLiteral("TStockStockFamily.Save"),
                     BoSql{QStringLiteral("select ID from tblStockFamilyStock where StockID = ? and StockFamilyID = ?")}
                         .Bind(stockID)
                         .Bind(familyID));
    const bool linked = own && own->IsSuccessful() && !own->Eof();
    BoSql change;
    if (linked && IsRemoved())
        change.Add(QStringLiteral("delete from tblStockFamilyStock where StockID = ? and StockFamilyID = ?")).Bind(stockID).Bind(familyID);
    else if (!linked && IsNotRemoved())
        change.Add(QStringLiteral("insert into tblStockFamilyStock (StockID, StockFamilyID) values (?, ?)")).Bind(stockID).Bind(familyID);
    if (change.IsEmpty())
        return true;
    BoExecute(QStringLiteral("TStockStockFamily.Save"), change);
    // The members follow the links at once, and the tills selling the family hear of it.
    ResolveStockFamilyMembers(familyID);
    StockFamilyAddTillUpdate_ByStockFamily(familyID);
    return true;
}

const TFilterDeclaration<TfltStockStockFamily, TStockStockFamily>& TfltStockStockFamily::Criteria()
{
    using F = TfltStockStockFamily;
    using T = TStockStockFamily;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Equal("FamilyID", &F::FamilyID, [](const T& e) { return e.Family->ID; })
            .Equal("StockID", &F::StockID, [](const T& e) { return e.GetStockID(); });
        return d;
    }();
    return d;
}

TStockStockFamily* TmgrStockStockFamily::Add()
{
    TStockStockFamily* e = TDeclaredManager::Add();
    e->Stock = Stock;
    e->StockID = Stock ? Stock->ID : Flt()->StockID;
    return e;
}

} // namespace bv
