#pragma once
// A stock stub: a light, read-only view of one row of tblStock (identity, type, units, flags)
// for pick lists; it makes the full item on demand. Stubs are never written.

#include "objects/stock/stock.h"

namespace bv {

class TStockStub;

class TStockStubDB : public TDeclaredDB<TStockStub> {
public:
    using TDeclaredDB::TDeclaredDB;
    // The category's logical ID and description come with the row once the categories' table
    // exists; until then they read 0 and empty.
    void SetSelectFieldStrings(QStringList& f) const override;
    void LoadObject(const TBASEQuery& q) override;
    // As the item's: by PLU in the organisation or by code under LoadByKey, else by ID.
    void GetWhereSQL(BoSql& sql) const override;
};

class TStockStub : public TDeclaredObject<TStockStub, TStockStubDB> {
public:
    TStockStub();
    ~TStockStub() override;
    static const TDeclaration<TStockStub>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // Every field; the copy is never deleted.
    void Assign(const TBASEObject* source) override;
    // Stubs are read-only: nothing is written, and false says so.
    bool Save() override { return false; }

    // Fills the stub from a full item (its chargeable links are not copied).
    void AssignStock(const TStock& item);
    // The full item of the stub's ID, loaded afresh on each call.
    TStock* GetStockObject();
    void FreeStockObject() { StockObject.reset(); }

    bool IsSupplied() const { return StockType == stSupplied; }
    bool IsRecipe() const { return StockType == stRecipe; }
    bool IsOther() const { return StockType == stOther; }
    bool IsCoupon() const { return StockType == stCoupon; }
    bool IsGeneric() const { return StockType == stGeneric; }
    bool IsRetail() const { return StockType == stRetail; }
    QString GetStockTypeAsChar() const { return ReturnStockTypeAsChar(StockType); }
    void SetStockTypeAsChar(const QString& letter) { StockType = ReturnCharAsStockType(letter); }
    bool IsChargeable() const { return ChargeableItemID != 0; }
    bool HasCodeOrDescriptionMatch(const QString& text) const;
    bool IDExistsInIDList(const QString& list) const { return IDInIDList(ID, list); }
    bool PLUExistsInIDList(const QString& list) const { return IDInIDList(PLU, list); }

    QString BaseUnitDisplayStringSingular() const { return BaseUnit->GetDescription(); }
    QString BaseUnitDisplayStringPlural() const { return BaseUnit->GetPluralDescription(); }
    QString BaseUnitDisplayStringAuto() const { return BaseUnitDisplayStringSingular(); }
    // The stored quantity of the selling unit (transfer or stock), 1 for any other.
    double GetSellingUnitBaseQty() const;
    void SetSellingUnitBaseQty(double x);
    // The quantity of the item at one location (0 when it has no row there).
    double CalculatedQuantityOnHandAtLocationQuick(int locationID) const;

    QString Code;
    QString Description;
    int PLU = 0;
    int CategoryID = 0;
    int CategoryLogicalID = 0; // kept by Clear
    TStockType StockType = stSupplied;
    std::unique_ptr<TUniit> BaseUnit;
    std::unique_ptr<TUniit> TransferUnit;
    double TransferUnitBaseQty = 0;
    std::unique_ptr<TUniit> StockUnit;
    double StockUnitBaseQty = 0;
    TEnumStockUnitType SellingUnitType = suBase;
    TEnumStockUnitType DataInputUnitType = suBase;
    bool Saleable = false;
    bool StringPLU = false;
    bool OpenPrice = false;
    bool Base = false;
    int ChargeableItemID = 0;
    int ChargeableParentID = 0;
    int ChargeableRecipeID = 0;
    bool IsDeleted = false;
    QString CatDescription; // kept by Clear
    int OrganizationID = 0; // never read; set by AssignStock, searched by a load by PLU
    std::unique_ptr<TStock> StockObject;
};

struct TfltStockStub : TObjectFilter {
    void Clear() override;
    QString IDs, PLUs, NotIDs;
    int CategoryID = 0;
    int CategoryMatch = 1; // 1 equal, any other not equal
    int OrganizationID = 0, DepartmentID = 0, DepartmentGroupID = 0;
    QString Code;
    QString PLU; // one whole PLU; a text that is no number selects nothing
    TBooleanFilter PLUExists = bfUnfiltered, Saleable = bfUnfiltered, Chargeable = bfUnfiltered;
    TBooleanFilter TypeSupplied = bfUnfiltered, TypeRecipe = bfUnfiltered, TypeOther = bfUnfiltered, TypeCoupon = bfUnfiltered;
    bool EitherType = false;
    TBooleanFilter TypeGeneric = bfFilterNo, TypeRetail = bfFilterNo, IsDeleted = bfFilterNo;
    QString CodeOrDescription;
    TBooleanFilter SystemPLU = bfUnfiltered;
    int OrganizationIDOrSystemPLU = 0;
    static const TFilterDeclaration<TfltStockStub, TStockStub>& Criteria();
};

class TmgrStockStub : public TDeclaredManager<TStockStub, TfltStockStub> {
public:
    TStockStub* ObjectByCode(const QString& code);
    TStockStub* ObjectByDescription(const QString& text);
    QString StockNames() const;
    void SortByDescription();
};

} // namespace bv
