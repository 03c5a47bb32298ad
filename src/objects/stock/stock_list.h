#pragma once
// The list of stock items and its filter: each criterion's SQL condition (values bound, LIKE
// texts escaped, ID lists parsed to numbers) and its in-memory twin, which agree.

#include "objects/stock/stock.h"

namespace bv {

struct TfltStock : TObjectFilter {
    void Clear() override;
    QString IDs, PLUs, NotIDs, CategoryIDs;
    int DefSupplierID = 0, AnySupplierID = 0, DepartmentID = 0, CategoryID = 0, GroupID = 0, OrganizationID = 0;
    QString Code;
    QString CodeOrDescription;
    int PLU = 0; // an exact PLU; 0 = any
    TBooleanFilter PLUExists = bfUnfiltered;
    TBooleanFilter Saleable = bfUnfiltered, Chargeable = bfUnfiltered;
    int ChargeableItemID = 0;
    TBooleanFilter TypeSupplied = bfUnfiltered, TypeRecipe = bfUnfiltered, TypeOther = bfUnfiltered, TypeCoupon = bfUnfiltered;
    bool EitherType = false;
    TBooleanFilter TypeGeneric = bfFilterNo, TypeRetail = bfFilterNo, IsDeleted = bfFilterNo;
    TBooleanFilter StringPLU = bfUnfiltered, SystemPLU = bfUnfiltered;
    QString Barcode;
    int RetailID = 0;
    int OrderBy = 0; // 1 code, 2 description, 3 PLU
    int TopCount = 0;
    static const TFilterDeclaration<TfltStock, TStock>& Criteria();
};

class TmgrStock : public TDeclaredManager<TStock, TfltStock> {
public:
    void OrderSQL(BoSql& sql) const override;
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
