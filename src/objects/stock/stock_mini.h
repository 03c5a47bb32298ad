#pragma once
// The stock mini list: many items at once with their fifty prices in one query, one row per item
// (for till downloads and exports). Read-only; a level without a price reads 1000000 (disabled).

#include "objects/stock/stock.h"

#include <array>

namespace bv {

class TStockMini;
class TmgrStockCategory;
class TmgrStockStockFamily;

class TStockMiniDB : public TDeclaredDB<TStockMini> {
public:
    template <class Owner>
    explicit TStockMiniDB(Owner* owner) : TDeclaredDB(owner)
    {
        LoaderLabel = QStringLiteral("TStockMini"); // the table expression is too long for a log line
    }
    // The items joined with their category (once its table exists) and one price per level.
    QString TableName() const override;
    void SetSelectFieldStrings(QStringList& f) const override;
    void LoadObject(const TBASEQuery& q) override;
};

class TStockMini : public TDeclaredObject<TStockMini, TStockMiniDB> {
public:
    static constexpr int LevelCount = 50;
    static constexpr double NoPrice = 1000000;
    static const TDeclaration<TStockMini>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // Mini rows are read-only: nothing is written, and false says so.
    bool Save() override { return false; }

    // The price of the level (1 to 50); 0 for another level or before a load.
    double PriceByPriceLevelID(int levelID) const;
    // Levels 1 to 50 with two decimals, joined with ",".
    QString GetPriceListAsString() const;
    // The n-th value (0 when it is no number) is the price of level n; later levels are dropped.
    void SetPriceListAsString(const QString& text);
    QString GetStockTypeAsChar() const { return ReturnStockTypeAsChar(StockType); }
    TStockMini();
    ~TStockMini() override;
    // The row's families, made and loaded on demand; emptied by Clear, copied when present.
    TmgrStockStockFamily& CreateFamilies();
    std::unique_ptr<TmgrStockStockFamily> Families;

    QString Code;
    QString ShortDescription;
    QString Description;
    int PLU = 0;
    QString Barcode; // as stored, ";" between barcodes
    int CategoryID = 0;
    int CategoryLogicalID = 0;
    TStockType StockType = stSupplied;
    bool Saleable = false;
    bool StringPLU = false;
    bool Base = false;
    bool IsDeleted = false;
    std::vector<double> Prices; // by level, level 1 first
};

struct TfltStockMini : TObjectFilter {
    void Clear() override { *this = TfltStockMini(); }
    QString IDs, PLUs, NotIDs;
    TBooleanFilter Saleable = bfUnfiltered; // only "yes" filters
    TBooleanFilter PLUExists = bfUnfiltered; // only "yes" filters
    bool IncludeDeleted = false;
    int MaxPLU = 0;
    int CategoryID = 0;
    int FamilyID = 0, Family2ID = 0;
    bool EitherFamily = false;
    TBooleanFilter TypeGeneric = bfFilterNo;
    TBooleanFilter TypeSupplied = bfUnfiltered, TypeRecipe = bfUnfiltered; // both set: either passes
    int OrganizationID = 0; // the organisation's items and those without a category
    static const TFilterDeclaration<TfltStockMini, TStockMini>& Criteria();
};

class TmgrStockMini : public TDeclaredManager<TStockMini, TfltStockMini> {
public:
    // Under the list's lock: a loader thread may still be appending.
    TStockMini* ObjectByPLU(int plu) const
    {
        std::lock_guard lock(listMutex_);
        return Find([&](const TStockMini& m) { return m.PLU == plu; });
    }
    void SortByDescription();
    // The categories becomes those of the listed items (by their logical IDs). True.
    bool ExportCategories(TmgrStockCategory& categories) const;
};

} // namespace bv
