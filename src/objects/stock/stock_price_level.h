#pragma once
// A stock item's selling price at one price level (tblStockPriceLevel), and its prices of its
// own at single locations (tblLocationStockPriceLevel). An entry holds its price level by ID
// (1 to 50) and reads the money objects' price level on first use.

#include "objects/stock/stock_held.h"

namespace bv {

class TLocation;
class TPriceLevel;
class TStock;

class TStockPriceLevel : public TDeclaredObject<TStockPriceLevel> {
public:
    TStockPriceLevel();
    ~TStockPriceLevel() override;
    static const TDeclaration<TStockPriceLevel>& Declaration();
    QString DisplayString() const override { return QString::number(Price, 'f', 2); }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // A price of 0 removes the entry's row.
    bool Save() override;
    // The level, loaded on first use.
    TPriceLevel* GetPriceLevel();
    TStock* Stock = nullptr;
    int PriceLevelID = 0;
    double Price = 0;
    double TaxPrice = 0; // minus the included taxes the price holds (CalculateTaxPrice); not stored

private:
    std::unique_ptr<TPriceLevel> priceLevel_;
};

// The prices of one item (its Stock), in price-level order.
class TmgrStockPriceLevel : public TDeclaredManager<TStockPriceLevel> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    TStockPriceLevel* Add();
    // The entry not removed at the level; none for a negative ID.
    TStockPriceLevel* ObjectByPriceLevelID(int levelID) const
    {
        return levelID < 0 ? nullptr : Find([&](const TStockPriceLevel& p) { return p.PriceLevelID == levelID && p.IsNotRemoved(); });
    }
    TStockPriceLevel* ObjectByPriceLevel(const TPriceLevel* level) const;
    // Every entry back, and one priced 1000000 (disabled) for each price level that has none.
    void CompletePriceLevelSet();
    // Each entry's TaxPrice: minus the taxes included in its price that apply to the item's
    // category at the entry's level, taken off together. False when the tax levels are not
    // available (TaxPrice then 0).
    bool CalculateTaxPrice();
    // Points every entry at the item, then saves.
    void SaveOwned();
    TStock* Stock = nullptr;
};

// A price of an item at a price level for one location. The price is kept as entered, not
// rounded to two places.
class TStockLocationPriceLevel : public TDeclaredObject<TStockLocationPriceLevel>, public TStockHeld {
public:
    TStockLocationPriceLevel();
    ~TStockLocationPriceLevel() override;
    static const TDeclaration<TStockLocationPriceLevel>& Declaration();
    QString DisplayString() const override;
    TPriceLevel* GetPriceLevel();
    std::unique_ptr<TLocation> Location;
    int PriceLevelID = 0;
    double Price = 0;

private:
    std::unique_ptr<TPriceLevel> priceLevel_;
};

struct TfltStockLocationPriceLevel : TObjectFilter {
    static const TFilterDeclaration<TfltStockLocationPriceLevel, TStockLocationPriceLevel>& Criteria();
    void Clear() override { LocationID = StockID = 0; }
    int LocationID = 0;
    int StockID = 0;
};

class TmgrStockLocationPriceLevel : public TDeclaredManager<TStockLocationPriceLevel, TfltStockLocationPriceLevel> {
public:
    TStockLocationPriceLevel* Add();
    TStockLocationPriceLevel* ObjectByLocationPriceLevel(int locationID, int priceLevelID) const;
    // Loads the list; an entry has no code.
    TStockLocationPriceLevel* ObjectByCode(const QString&)
    {
        Load();
        return nullptr;
    }
    // The logical IDs of the entries' locations, removed entries left out, joined by ",".
    QString GetLocationLogicalIDs() const;
    // Points every entry at the item, then saves.
    void SaveOwned();
    TStock* Stock = nullptr; // the item new entries are for
};

} // namespace bv
