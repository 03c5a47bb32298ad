#include "objects/support/stock_conversion.h"

namespace bv {

const TDeclaration<QStockConversion>& QStockConversion::Declaration()
{
    static const auto d = [] {
        using C = QStockConversion;
        TDeclaration<C> d(QStringLiteral("tblStockConversion"));
        d.Integer("StockID", &C::StockID)
            .Column(TColumn<C>{QStringLiteral("IngredientID"), 0, 'i', [](const C& c) { return QVariant(c.Quantity->Stock.ID); }, nullptr,
                               [](C& c, const TBASEField& f) { c.Quantity->Stock.ID = f.AsInteger(); },
                               [](C& c) { c.Quantity->Stock.ID = 0; }, [](C& c, const C& s) { c.Quantity->Stock.ID = s.Quantity->Stock.ID; }})
            .Column(TColumn<C>{QStringLiteral("BaseUnitQty"), 0, 'r', [](const C& c) { return QVariant(c.Quantity->GetAmountPOSAsBase()); },
                               nullptr, [](C& c, const TBASEField& f) { c.Quantity->SetAmountPOSAsBase(f.AsFloat()); },
                               [](C& c) { c.Quantity->SetAmountPOSAsBase(0); },
                               [](C& c, const C& s) { c.Quantity->SetAmountPOSAsBase(s.Quantity->GetAmountPOSAsBase()); }});
        return d;
    }();
    return d;
}

void QStockConversion::LoadIngredient()
{
    QStock& s = Quantity->Stock;
    const int id = s.ID;
    s.InitializeSet({qfDescription, qfCode, qfStockType, qfPLU, qfUnits, qfDefaultStockSupplier});
    if (!s.Load())
        s.ID = id;
}

void QmgrStockConversion::FilterSQL(BoSql& sql) const { sql.Add(QStringLiteral("  ( StockID = ? )"), StockID); }

bool QmgrStockConversion::FilterMatches(const TBASEObject* object) const
{
    return static_cast<const QStockConversion*>(object)->StockID == StockID;
}

void QmgrStockConversion::LoadForStock(int stockID)
{
    StockID = stockID;
    Reload();
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->LoadIngredient();
}

} // namespace bv
