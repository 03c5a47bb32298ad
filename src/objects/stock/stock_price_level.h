#pragma once
// A stock item's selling price at one price level (tblStockPriceLevel). The price-level objects
// themselves are the money objects'; an entry holds the level by its ID (1 to 50).

#include "objects/declared.h"

namespace bv {

class TStock;

class TStockPriceLevel : public TDeclaredObject<TStockPriceLevel> {
public:
    static const TDeclaration<TStockPriceLevel>& Declaration();
    QString DisplayString() const override { return QString::number(Price, 'f', 2); }
    // A price of 0 removes the entry's row.
    bool Save() override;
    TStock* Stock = nullptr;
    int PriceLevelID = 0;
    double Price = 0;
};

// The prices of one item (its Stock), in price-level order.
class TmgrStockPriceLevel : public TDeclaredManager<TStockPriceLevel> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    TStockPriceLevel* Add();
    TStockPriceLevel* ObjectByPriceLevelID(int levelID) const
    {
        return Find([&](const TStockPriceLevel& p) { return p.PriceLevelID == levelID && p.IsNotRemoved(); });
    }
    // Points every entry at the item, then saves.
    void SaveOwned();
    TStock* Stock = nullptr;
};

} // namespace bv
