#pragma once
// Quantity families (tblStockQuantityFamily): named lists of stock items, each with an amount
// (tblStockQuantityFamilyItem, amounts in base units), plus a tip amount: a ready-made order
// that customers and suites carry as their default. The family keeps a short text of its first
// item names so that lists can show it without loading the items. Organisations are held by ID.

#include "objects/stock/stock_quantity.h"
#include "objects/venue/child_list.h"

namespace bv {

class TStockQuantityFamily;

class TStockQuantityFamilyItem : public TDeclaredObject<TStockQuantityFamilyItem> {
public:
    static const TDeclaration<TStockQuantityFamilyItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("FamilyID"); }
    QString DisplayString() const override { return Quantity.Stock->Description; }
    TStockQuantityFamily* Owner = nullptr; // not owned
    int OwnerID = 0;
    TStockQuantity Quantity; // the item (loaded with the row) and its amount in base units
};

class TmgrStockQuantityFamilyItem : public TChildManager<TStockQuantityFamilyItem, TStockQuantityFamily> {
public:
    TStockQuantityFamilyItem* Add()
    {
        TStockQuantityFamilyItem* item = TChildManager::Add();
        SetChanged(); // an item added is saved with the list
        return item;
    }
    // The list is read first when its family is stored; none for a negative ID.
    TStockQuantityFamilyItem* ObjectByStockID(int stockID);
    TStockQuantityFamilyItem* ObjectByCode(const QString&)
    {
        Load();
        return nullptr;
    }
    // Each own item not removed that holds an item of the other list takes the other's amount.
    void ImportStockQuantityFamilyItemAmounts(const TmgrStockQuantityFamilyItem* other);
    TStockQuantityFamilyItem* Holding(int stockID) const
    {
        return Find([&](const TStockQuantityFamilyItem& i) { return i.Quantity.Stock->ID == stockID; });
    }
};

class TStockQuantityFamily : public TDeclaredObject<TStockQuantityFamily> {
public:
    static const TDeclaration<TStockQuantityFamily>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The row with a fresh summary of the first five names, and the items, together.
    bool Save() override;
    // A removed family takes its items with it.
    void SetRemoved() override;

    // Items counted from 1; nullptr / empty when there is no item n.
    TStockQuantityFamilyItem* StockItem(int n);
    TStock* Stock(int n);
    QString StockName(int n);
    QString StockNames(int count);
    void StripNonSuppliedItems();
    bool HasStock(int stockID);
    bool ImportFamily(TStockQuantityFamily* other);
    bool ImportInclusiveFamily(TStockQuantityFamily* other);
    // The items every listed family has; false for no list or an empty one.
    bool ImportInclusiveFamilies(const QList<TStockQuantityFamily*>* families);

    QString Description;
    QString Comments;
    int OrganizationID = 0;
    QString ItemDescriptions;
    double TipAmount = 0;
    std::unique_ptr<TmgrStockQuantityFamilyItem> Items;

protected:

private:
    TmgrStockQuantityFamilyItem& List();
};

struct TfltStockQuantityFamily : TObjectFilter {
    static const TFilterDeclaration<TfltStockQuantityFamily, TStockQuantityFamily>& Criteria();
    void Clear() override
    {
        IDs.clear();
        OrganizationID = 0;
    }
    QString IDs;
    int OrganizationID = 0;
};

class TmgrStockQuantityFamily : public TDeclaredManager<TStockQuantityFamily, TfltStockQuantityFamily> {
public:
    TStockQuantityFamily* ObjectByCode(const QString&)
    {
        Load();
        return nullptr;
    }
};

// Fills the suite orders' seam: a new suite order takes a quantity family's items in selling
// units and its tip (called at database-mode start).
void InstallSuiteOrderFamilies();

// Another quantity family, of any organisation, has this name.
bool StockQuantityFamilyNameExists(int id, const QString& description);

} // namespace bv
