#include "objects/stock/stock_ingredient.h"

#include "framework/common_math.h"
#include "objects/stock/stock_stock_family.h"
#include "platform/exception.h"

namespace bv {

const TDeclaration<TStockIngredient>& TStockIngredient::Declaration()
{
    using T = TStockIngredient;
    static const auto d = [] {
        TDeclaration<T> d("tblStockRecipe");
        d.Column({"ParentStockID", 0, 'i',
                  [](const T& o) { return QVariant(o.ParentStock && o.ParentStock->ID ? o.ParentStock->ID : o.ParentStockID); },
                  nullptr, [](T& o, const TBASEField& f) { o.ParentStockID = f.AsInteger(); },
                  [](T& o) { o.ParentStockID = 0; }, [](T& o, const T& s) {
                      o.ParentStockID = s.ParentStockID;
                      if (!o.ParentStock)
                          o.ParentStock = s.ParentStock;
                  }});
        d.Column({"StockID", 0, 'i', [](const T& o) { return QVariant(o.IngredientQuantity.Stock->ID); }, nullptr,
                  [](T& o, const TBASEField& f) {
                      TStock& s = *o.IngredientQuantity.Stock;
                      s.Clear();
                      s.ID = f.AsInteger();
                      if (s.ID != 0)
                          s.Load();
                  },
                  [](T& o) { o.IngredientQuantity.Stock->Clear(); },
                  [](T& o, const T& s) { o.IngredientQuantity.Assign(s.IngredientQuantity); }});
        d.Column({"Amount", 0, 'r', [](const T& o) { return QVariant(o.IngredientQuantity.Amount); },
                  [](const T& o) { return QVariant(TCommonMath::RoundDecimal(o.IngredientQuantity.Amount, 6)); },
                  [](T& o, const TBASEField& f) { o.IngredientQuantity.Amount = f.AsFloat(); },
                  [](T& o) { o.IngredientQuantity.Amount = 1.0; }, [](T&, const T&) {}});
        d.Boolean("DoPrint", &T::DoPrint);
        return d;
    }();
    return d;
}

bool TStockIngredient::Save()
{
    const bool saved = TDeclaredObject::Save();
    AddedInEditor = false;
    return saved;
}

const TFilterDeclaration<TfltStockIngredient, TStockIngredient>& TfltStockIngredient::Criteria()
{
    using F = TfltStockIngredient;
    static const auto d = [] {
        TFilterDeclaration<F, TStockIngredient> d;
        d.Equal("ParentStockID", &F::ParentStockID, [](const TStockIngredient& i) { return i.ParentStockID; })
            .Add({[](const F& f) { return f.NotParentStockID != 0; },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ParentStockID <> ? )"), f.NotParentStockID); },
                  [](const F& f, const TStockIngredient& i) { return i.ParentStockID != f.NotParentStockID; }})
            .Equal("StockID", &F::StockID, [](const TStockIngredient& i) { return i.IngredientQuantity.Stock->ID; });
        return d;
    }();
    return d;
}

TStockIngredient* TmgrStockIngredient::Add()
{
    TStockIngredient* line = TDeclaredManager::Add();
    line->ParentStock = ParentStock;
    return line;
}

double TmgrStockIngredient::CalculatedCost() const
{
    double sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            sum += GetItem(i)->IngredientQuantity.CalculatedBaseUnitCost();
    return sum;
}

double TmgrStockIngredient::CalculatedCostRounded() const
{
    double sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            sum += TCommonMath::RoundDecimal(GetItem(i)->IngredientQuantity.CalculatedBaseUnitCost(), 2);
    return sum;
}

void TStockIngredient::Save_ParentFamilies()
{
    if (!ParentStock)
        return;
    try {
        TmgrStockStockFamily& recipe = ParentStock->CreateFamilies();
        TStock& ingredient = *IngredientQuantity.Stock;
        TmgrStockStockFamily& own = ingredient.CreateFamilies();
        own.Stock = &ingredient;
        for (int i = 0; i < recipe.GetCount(); ++i) {
            const TStockStockFamily* link = recipe.GetItem(i);
            if (link->IsRemoved())
                continue;
            TStockStockFamily* mine = own.ObjectByFamilyID(link->Family->ID);
            if (!mine) {
                mine = own.Add();
                mine->Family->Assign(link->Family.get());
            } else if (mine->IsRemoved()) {
                mine->SetUnRemoved();
            }
        }
        own.SetChanged();
        own.Save();
    } catch (const std::exception&) {
        throw Exception(QStringLiteral("Error adding ingredient to parent families."));
    }
}

} // namespace bv
