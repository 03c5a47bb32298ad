#pragma once
// Recipe lines (tblStockRecipe): an ingredient item and its amount in the ingredient's base
// units, belonging to a recipe or coupon item.

#include "objects/stock/stock_quantity.h"

namespace bv {

class TStockIngredient : public TDeclaredObject<TStockIngredient> {
public:
    static const TDeclaration<TStockIngredient>& Declaration();
    QString DisplayString() const override { return IngredientQuantity.Stock->Description; }
    bool Save() override;
    // The ingredient item joins every family of the recipe (a removed link comes back).
    void Save_ParentFamilies();
    TStock* ParentStock = nullptr; // the recipe; not owned
    TStockQuantity IngredientQuantity;
    bool DoPrint = false;
    int ParentStockID = 0; // as read
    bool AddedInEditor = false;
};

struct TfltStockIngredient : TObjectFilter {
    void Clear() override { ParentStockID = NotParentStockID = StockID = 0; }
    int ParentStockID = 0;
    int NotParentStockID = 0;
    int StockID = 0;
    static const TFilterDeclaration<TfltStockIngredient, TStockIngredient>& Criteria();
};

class TmgrStockIngredient : public TDeclaredManager<TStockIngredient, TfltStockIngredient> {
public:
    TStockIngredient* Add();
    // The lines not removed: ingredient base-unit cost times amount, summed.
    double CalculatedCost() const;
    // The same with each line's cost rounded to cents first.
    double CalculatedCostRounded() const;
    TStock* ParentStock = nullptr;
};

} // namespace bv
