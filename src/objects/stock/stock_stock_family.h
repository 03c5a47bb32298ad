#pragma once
// Seen from one stock item, its families (tblStockFamilyItem): every family the item is a
// member of, through a link of its own or through the family's group, category or retail
// links. Saving an entry keeps only the item's own link (tblStockFamilyStock).

#include "objects/stock/stock_family.h"
#include "objects/stock/stock_held.h"

namespace bv {

class TStock;

class TStockStockFamily : public TDeclaredObject<TStockStockFamily>, public TStockHeld {
public:
    TStockStockFamily();
    ~TStockStockFamily() override;
    static const TDeclaration<TStockStockFamily>& Declaration();
    QString DisplayString() const override { return Family->Description; }
    // A family that has the item through another link is left alone; otherwise a removed entry
    // deletes the item's own link and an entry not removed adds one when it is missing. A link
    // written resolves the family's members again and posts its till update.
    bool Save() override;
    std::unique_ptr<TStockFamily> Family;
};

struct TfltStockStockFamily : TObjectFilter {
    static const TFilterDeclaration<TfltStockStockFamily, TStockStockFamily>& Criteria();
    void Clear() override { FamilyID = StockID = 0; }
    int FamilyID = 0;
    int StockID = 0;
};

class TmgrStockStockFamily : public TDeclaredManager<TStockStockFamily, TfltStockStockFamily> {
public:
    TStockStockFamily* Add();
    TStockStockFamily* ObjectByFamilyID(int familyID) const
    {
        return familyID < 0 ? nullptr : Find([&](const TStockStockFamily& e) { return e.Family->ID == familyID; });
    }
    TStock* Stock = nullptr; // the item new entries are for
};

} // namespace bv
