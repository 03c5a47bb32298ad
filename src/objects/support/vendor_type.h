#pragma once
// Vendor types: which tabs and functions the vending dialogs offer a vendor, and the stock
// categories the type sells, each active or not, with the commission group earned on it.

#include "objects/declared.h"
#include "objects/sales/pay_rate.h"
#include "objects/stock/stock_category.h"

namespace bv {

class TVendorType;

class TVendorTypeCategory : public TDeclaredObject<TVendorTypeCategory> {
public:
    static const TDeclaration<TVendorTypeCategory>& Declaration();
    QString DisplayString() const override { return Category->Description; }

    TVendorType* VendorType = nullptr; // not owned
    std::unique_ptr<TStockCategory> Category = std::make_unique<TStockCategory>();
    bool CategoryActive = false;
    std::unique_ptr<TCommissionGroup> CommissionGroup = std::make_unique<TCommissionGroup>();
};

class TmgrVendorTypeCategory : public TDeclaredManager<TVendorTypeCategory> {
public:
    void FilterSQL(BoSql& sql) const override;
    bool FilterMatches(const TBASEObject* object) const override;
    TVendorTypeCategory* Add();
    TVendorTypeCategory* ObjectByCategory(int categoryID) const
    {
        return Find([&](const TVendorTypeCategory& c) { return c.Category->ID == categoryID; });
    }
    // The categories' IDs joined with ","; of the active entries only.
    QString GetCategoryIDList() const;
    QString GetCategoryActiveIDList() const;
    // An entry for the category of that number, unless one has it.
    void AddCategoryByLogicalID(int logicalID);
    // An inactive entry for each category without one; removed entries come back.
    void ImportCategories(const TmgrStockCategory* categories);
    // The same, then entries whose category is not in the list are removed.
    void ImportCategoriesExclusive(const TmgrStockCategory* categories);
    // Active first, then by category description, letter case ignored.
    void SortByCategoryActiveAndDescription();

    TVendorType* Owner = nullptr;
};

class TVendorType : public TDeclaredObject<TVendorType> {
public:
    static const TDeclaration<TVendorType>& Declaration();
    QString DisplayString() const override { return Description; }

    TmgrVendorTypeCategory& GetCategories();
    // The given list becomes copies of the stock categories of the active entries.
    void ExportCategories(TmgrStockCategory* categories);

    QString Description;
    bool TabLoads = false, TabCommission = false, TabVendorTypes = false, TabVendors = false, TabPreferences = false,
         DeleteEnabled = false, LoadsEnabled = false, OrdersLocationComboenabled = false, TabLocation = false;
    std::unique_ptr<TmgrVendorTypeCategory> Categories;
};

class TmgrVendorType : public TDeclaredManager<TVendorType> {
public:
    TVendorType* ObjectByDescription(const QString& text)
    {
        Load();
        return Find([&](const TVendorType& t) { return t.Description == text; });
    }
};

bool VendorTypeNameExists(int id, const QString& name);

} // namespace bv
