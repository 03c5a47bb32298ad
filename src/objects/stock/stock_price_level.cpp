#include "objects/stock/stock_price_level.h"

#include "framework/common_math.h"
#include "objects/stock/stock.h"

namespace bv {

const TDeclaration<TStockPriceLevel>& TStockPriceLevel::Declaration()
{
    static const auto d = [] {
        TDeclaration<TStockPriceLevel> d("tblStockPriceLevel");
        d.KeyMode = itIncrementMax;
        d.Order = {QStringLiteral("ORDER BY"), QStringLiteral("  PriceLevelID")};
        d.Owner("StockID", &TStockPriceLevel::Stock)
            .Integer("PriceLevelID", &TStockPriceLevel::PriceLevelID)
            .Real("Price", &TStockPriceLevel::Price);
        d.Columns.back().Write = [](const TStockPriceLevel& p) { return QVariant(TCommonMath::RoundDecimal(p.Price, 2)); };
        return d;
    }();
    return d;
}

bool TStockPriceLevel::Save()
{
    if (Price == 0 && !IsRemoved())
        SetRemoved();
    return TDeclaredObject::Save();
}

void TmgrStockPriceLevel::FilterSQL(BoSql& sql) const
{
    sql.Add(QStringLiteral("  ( StockID = ?)"), Stock ? Stock->ID : 0);
}

bool TmgrStockPriceLevel::FilterMatches(const TBASEObject* object) const
{
    auto* p = static_cast<const TStockPriceLevel*>(object);
    return !Stock || (p->Stock && p->Stock->ID == Stock->ID);
}

TStockPriceLevel* TmgrStockPriceLevel::Add()
{
    TStockPriceLevel* p = TDeclaredManager::Add();
    p->Stock = Stock;
    return p;
}

void TmgrStockPriceLevel::SaveOwned()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->Stock = Stock;
    Save();
}

} // namespace bv
