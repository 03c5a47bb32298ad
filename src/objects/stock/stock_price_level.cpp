#include "objects/stock/stock_price_level.h"

#include "core/activity_log.h"
#include "framework/common_math.h"
#include "objects/sales/price_level.h"
#include "objects/stock/stock.h"
#include "objects/venue/location.h"

namespace bv {

namespace {

TPriceLevel* LevelOf(std::unique_ptr<TPriceLevel>& level, int id)
{
    if (!level || level->ID != id) {
        level = std::make_unique<TPriceLevel>();
        level->ID = id;
        if (id != 0)
            level->Load();
    }
    return level.get();
}

} // namespace

// ---- The item's price per level

TStockPriceLevel::TStockPriceLevel() = default;
TStockPriceLevel::~TStockPriceLevel() = default;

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

void TStockPriceLevel::Clear()
{
    TDeclaredObject::Clear();
    TaxPrice = 0;
}

void TStockPriceLevel::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* o = dynamic_cast<const TStockPriceLevel*>(source); o && o != this)
        TaxPrice = o->TaxPrice;
}

bool TStockPriceLevel::Save()
{
    if (Price == 0 && !IsRemoved())
        SetRemoved();
    return TDeclaredObject::Save();
}

TPriceLevel* TStockPriceLevel::GetPriceLevel() { return LevelOf(priceLevel_, PriceLevelID); }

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

TStockPriceLevel* TmgrStockPriceLevel::ObjectByPriceLevel(const TPriceLevel* level) const
{
    return level ? ObjectByPriceLevelID(level->ID) : nullptr;
}

void TmgrStockPriceLevel::CompletePriceLevelSet()
{
    SetAllUnremoved();
    TmgrPriceLevel levels;
    levels.Load();
    for (int i = 0; i < levels.GetCount(); ++i) {
        const int id = levels.GetItem(i)->ID;
        if (ObjectByPriceLevelID(id))
            continue;
        TStockPriceLevel* p = Add();
        p->PriceLevelID = id;
        p->Price = 1000000; // disabled at that level
    }
    SetChanged();
}

bool TmgrStockPriceLevel::CalculateTaxPrice()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->TaxPrice = 0;
    IStockTaxLevels* taxes = StockTaxLevels();
    if (!taxes) {
        LogActivity(QStringLiteral("Stock price levels: the tax levels are not available, the tax in the prices is not handled"));
        return false;
    }
    const int categoryID = Stock ? Stock->CategoryID : 0;
    for (int i = 0; i < GetCount(); ++i) {
        TStockPriceLevel* p = GetItem(i);
        // Several included taxes come off the price together, as the item's own price tax does.
        p->TaxPrice = ApplyPriceTax(p->Price, taxes->RatesFor(categoryID, p->PriceLevelID), true) - p->Price;
    }
    return true;
}

void TmgrStockPriceLevel::SaveOwned()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->Stock = Stock;
    Save();
}

// ---- Prices at single locations

TStockLocationPriceLevel::TStockLocationPriceLevel() : Location(std::make_unique<TLocation>()) {}
TStockLocationPriceLevel::~TStockLocationPriceLevel() = default;

const TDeclaration<TStockLocationPriceLevel>& TStockLocationPriceLevel::Declaration()
{
    using T = TStockLocationPriceLevel;
    static const auto d = [] {
        TDeclaration<T> d("tblLocationStockPriceLevel");
        d.Object("LocationID", &T::Location, cfEager)
            .Column(StockIDColumn<T>(false))
            .Integer("PriceLevelID", &T::PriceLevelID)
            .Real("Price", &T::Price); // as entered: no rounding
        return d;
    }();
    return d;
}

QString TStockLocationPriceLevel::DisplayString() const { return Location->Description; }

TPriceLevel* TStockLocationPriceLevel::GetPriceLevel() { return LevelOf(priceLevel_, PriceLevelID); }

const TFilterDeclaration<TfltStockLocationPriceLevel, TStockLocationPriceLevel>& TfltStockLocationPriceLevel::Criteria()
{
    using F = TfltStockLocationPriceLevel;
    using T = TStockLocationPriceLevel;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.Equal("LocationID", &F::LocationID, [](const T& p) { return p.Location->ID; })
            .Equal("StockID", &F::StockID, [](const T& p) { return p.GetStockID(); });
        // Rows another program keeps for specials are never this layer's; it writes none.
        d.Add({[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  COALESCE( SpecialID , 0 ) = 0 ")); },
               [](const F&, const T&) { return true; }});
        return d;
    }();
    return d;
}

TStockLocationPriceLevel* TmgrStockLocationPriceLevel::Add()
{
    TStockLocationPriceLevel* p = TDeclaredManager::Add();
    p->Stock = Stock;
    p->StockID = Stock ? Stock->ID : Flt()->StockID;
    SetChanged(); // an entry added is saved with the list
    return p;
}

TStockLocationPriceLevel* TmgrStockLocationPriceLevel::ObjectByLocationPriceLevel(int locationID, int priceLevelID) const
{
    return Find([&](const TStockLocationPriceLevel& p) { return p.Location->ID == locationID && p.PriceLevelID == priceLevelID; });
}

QString TmgrStockLocationPriceLevel::GetLocationLogicalIDs() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            ids << QString::number(GetItem(i)->Location->LogicalID);
    return ids.join(QLatin1Char(','));
}

void TmgrStockLocationPriceLevel::SaveOwned()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->Stock = Stock;
    Save();
}

} // namespace bv
