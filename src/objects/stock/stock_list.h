#pragma once
// The list of stock items and its filter: each criterion's SQL condition (values bound, LIKE
// texts escaped, ID lists parsed to numbers) and its in-memory twin, which agree.

#include "objects/stock/stock.h"

namespace bv {

struct TfltStock : TObjectFilter {
    void Clear() override;
    QString IDs, PLUs, NotIDs, CategoryIDs;
    int AnySupplierID = 0;
    // The default supplier; with DepartmentID also an item whose override for that department
    // buys from the supplier.
    int DefSupplierID = 0, DepartmentID = 0;
    int CategoryID = 0, GroupID = 0, OrganizationID = 0;
    QString Code;
    QString CodeOrDescription;
    int PLU = 0; // an exact PLU; 0 = any
    TBooleanFilter PLUExists = bfUnfiltered;
    // Members of the family (and of Family2); with EitherFamily of either.
    int FamilyID = 0, Family2ID = 0;
    bool EitherFamily = false;
    int QuantityFamilyID = 0;
    TBooleanFilter Saleable = bfUnfiltered, Chargeable = bfUnfiltered;
    int ChargeableItemID = 0;
    TBooleanFilter TypeSupplied = bfUnfiltered, TypeRecipe = bfUnfiltered, TypeOther = bfUnfiltered, TypeCoupon = bfUnfiltered;
    bool EitherType = false;
    TBooleanFilter TypeGeneric = bfFilterNo, TypeRetail = bfFilterNo, IsDeleted = bfFilterNo;
    TBooleanFilter StringPLU = bfUnfiltered, SystemPLU = bfUnfiltered;
    QString Barcode;
    int RetailID = 0;
    QString SupplierCode; // part of a stock supplier's code for the item
    int OrderBy = 0; // 1 code, 2 description, 3 PLU
    int TopCount = 0; // the first N rows of the ordered list; 0 = all
    void SetOrderCode() { OrderBy = 1; }
    void SetOrderDescription() { OrderBy = 2; }
    void SetOrderPLU() { OrderBy = 3; }
    static const TFilterDeclaration<TfltStock, TStock>& Criteria();
};

class TmgrStockCategory;

class TmgrStock : public TDeclaredManager<TStock, TfltStock> {
public:
    void OrderSQL(BoSql& sql) const override;
    // A new item at the head of the list.
    TStock* AddToTop();
    // The IDs of the items not removed that have exactly one stock supplier, joined by " , ".
    QString OnlyOneSupplierIDs();
    // The list becomes a copy of the other's items, with its memory-manager flag.
    void AssignBasic(const TmgrStock& other);
    // Adds to `categories` a copy of each item's category it lacks; one it holds removed comes back.
    bool ExportCategories(TmgrStockCategory& categories) const;
    // Adds to `items` a copy of each item it lacks; one it holds removed comes back. False without a list.
    bool ExportStock(TmgrStock* items) const;
    // Without loading: the first item of that style and colour; the first with the PLU (code)
    // that is not of that style and colour together.
    TStock* ObjectByStyleColour(int styleID, int colourID) const;
    TStock* ObjectByPLU_NotStyleColour(int plu, int styleID, int colourID) const;
    TStock* ObjectByCode_NotStyleColour(const QString& code, int styleID, int colourID) const;
    TStock* ObjectByCode(const QString& code);
    TStock* ObjectByDescription(const QString& text);
    TStock* ObjectByBarcode(const QString& code);
    TStock* ObjectBySystemPLU(int plu);
    TStock* ObjectByPLU_Department(int plu, int departmentID) const;
    // The organisation-wide item with the PLU; categories live in another folder, so the item's
    // organisation is read from the database.
    TStock* ObjectByPLU_Organization(int plu, int organizationID) const;
    QString StockNames() const;
    void SortByDescription();
};

// ---- Codes and PLUs
bool StockCodeExists(int id, const QString& code);
bool StockPLUExists_ByOrganization(int id, int plu, int organizationID);
bool StockPLUExists_ByDepartment(int id, int plu, int departmentID);
// The organisation of an item's category (0 when it has none).
int StockOrganizationID(int categoryID);
// A new generic ("open") item of the category, stored deleted so ordinary lists leave it out.
std::unique_ptr<TStock> CreateGenericStock(int categoryID, const QString& categoryDescription);
QString StockDescriptionByPLU_Department(int plu, bool shortText, int departmentID, int organizationID);

} // namespace bv
