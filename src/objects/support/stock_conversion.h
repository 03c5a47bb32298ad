#pragma once
// An item's conversions: the ingredient items it converts into, each with the amount in the
// ingredient's base units, held as a quantity that shows in any of the ingredient's units.

#include "objects/declared.h"
#include "objects/support/stock_query.h"

#include <memory>

namespace bv {

class QStockConversion : public TDeclaredObject<QStockConversion> {
public:
    static const TDeclaration<QStockConversion>& Declaration();
    // The ingredient's row with the units a quantity shows in; keeps only its key when gone.
    void LoadIngredient();

    int StockID = 0;
    // The ingredient (Quantity->Stock.ID) and its base amount (Quantity's positive amount).
    std::unique_ptr<QStockQuantity> Quantity = std::make_unique<QStockQuantity>();
};

class QmgrStockConversion : public TDeclaredManager<QStockConversion> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    // The conversions of `stockID`, each with its ingredient loaded.
    void LoadForStock(int stockID);
    QStockConversion* ObjectByStock(int ingredientID) const
    {
        return Find([&](const QStockConversion& c) { return c.Quantity->Stock.ID == ingredientID; });
    }
    int StockID = 0;
};

} // namespace bv
