#pragma once
// Suites (tblSuite): the venue's private rooms, each of a suite family, with its customers
// (tblCustomerSuite), its stock (tblSuiteStock) and the discounts its customers carry
// (tblSuiteDiscount, with the stock categories they leave out, tblSuiteDiscountCategoryEx).
// Suite families (tblSuiteFamily) share a location and a host clerk. Clerks, customers, stock,
// stock families, pantries and categories are held by their IDs.

#include "objects/venue/child_list.h"

namespace bv {

class TSuite : public TDeclaredObject<TSuite> {
public:
    static const TDeclaration<TSuite>& Declaration();
    QString DisplayString() const override { return Description; }
    // "Suite_" and the code with blanks as "_", only 0-9 and A-z kept.
    QString SuiteColumnName() const;
    // True when a comma-separated part reads as this suite's number; other parts are skipped.
    bool LogicalIDExistsInIDList(const QString& list) const;
    bool GenerateLogicalID();
    // Writes only the captain clerk of a loaded suite.
    bool DB_SaveCaptainClerkOnly();

    int LogicalID = 0;
    QString Code, Description, SuiteTypeDescription;
    int SuiteFamilyID = 0, StockFamilyID = 0, CaptainClerkID = 0;
    bool CustomerOwnedStock = false;
    int OrganizationID = 0;
};

class TfltSuite : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSuite, TSuite>& Criteria();
    void Clear() override;
    QString LogicalIDs;
    QString Description;
    int StockFamilyID = 0, SuiteFamilyID = 0, CustomerID = 0, CaptainClerkID = 0, OrganizationID = 0;
};

class TmgrSuite : public TDeclaredManager<TSuite, TfltSuite> {
public:
    TSuite* ObjectByCode(const QString& code);
    TSuite* ObjectByLogicalID(int logicalID);
    QString CodeList() const;
    QString DescriptionList() const;
    // Each of the other's suites: one held by ID comes back when removed, another is copied in.
    void AddUniqueSuites(const TmgrSuite* other);
    // Copies into `target` of the suites `other` lacks or holds removed; false without either.
    bool ExportExclusiveSuites(const TmgrSuite* other, TmgrSuite* target) const;
};

bool SuiteNameExists(int id, const QString& text);
bool SuiteLogicalIDExists(int id, int logicalID);

// One customer of one suite, seen from the suite.
class TSuiteCustomer : public TDeclaredObject<TSuiteCustomer> {
public:
    static const TDeclaration<TSuiteCustomer>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteID"); }
    QString DisplayString() const override { return {}; }
    int CustomerID = 0;
    TSuite* Owner = nullptr;
    int OwnerID = 0;
    QStringList Comments;
    int StockQuantityFamilyID = 0;
};

class TmgrSuiteCustomer : public TChildManager<TSuiteCustomer, TSuite> {
public:
    TSuiteCustomer* ObjectByCustomerID(int customerID) const;
    // Rows of customers not in the list are marked removed; each listed customer gets a row.
    void ImportCustomers(const QList<int>& customerIDs);
};

class TSuiteFamily : public TDeclaredObject<TSuiteFamily> {
public:
    static const TDeclaration<TSuiteFamily>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    int ClerkID = 0, LocationID = 0, OrganizationID = 0, MasterSuitePantryID = 0;
};
class TfltSuiteFamily : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSuiteFamily, TSuiteFamily>& Criteria();
    void Clear() override;
    int ClerkID = 0;
    int SuitePantryID = 0; // families serving from this pantry (SQL only)
    QString IDs;
    int OrganizationID = 0;
};
using TmgrSuiteFamily = TDeclaredManager<TSuiteFamily, TfltSuiteFamily>;

class TSuiteStock : public TDeclaredObject<TSuiteStock> {
public:
    static const TDeclaration<TSuiteStock>& Declaration();
    // What brings the suite back to its minimum level; 0 when it holds enough.
    double CalculatedRestockQuantity() const { return MinimumLevel - Quantity >= 0 ? MinimumLevel - Quantity : 0; }
    int SuiteID = 0, StockID = 0;
    double Quantity = 0, MinimumLevel = 0;
    bool Active = true;
};

class TfltSuiteStock : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSuiteStock, TSuiteStock>& Criteria();
    void Clear() override { SuiteID = StockID = FamilyID = 0; }
    int SuiteID = 0, StockID = 0;
    int FamilyID = 0; // SQL only: the stock family's items
};
class TmgrSuiteStock : public TDeclaredManager<TSuiteStock, TfltSuiteStock> {
public:
    // The first row (removed ones too) of the item; does not load.
    TSuiteStock* ObjectByStockID(int stockID) const
    {
        return Find([&](const TSuiteStock& s) { return s.StockID == stockID; });
    }
    // A row of the filter's suite, holding nothing, for each member of the family that has none
    // yet. Any family whose members count from 1 (`StockItem(n)`, each with its StockID) will do:
    // the stock families sit above this folder.
    template <class Family>
    void GenerateFamilyStock(Family* family)
    {
        if (!family || Flt()->SuiteID == 0)
            return;
        family->ActivateSubjects(true, false);
        for (int n = 1; auto* item = family->StockItem(n); ++n)
            AddEmptyStock(item->StockID);
    }
    // Takes each of the other's items by stock: a copy when absent, a removed row back.
    void ImportSuiteStocks(const TmgrSuiteStock* other);
    // Every row to the suite.
    void SetSuite(int suiteID);

private:
    void AddEmptyStock(int stockID);
};

// ---- Discounts

class TSuiteDiscount;

class TSuiteDiscountCategoryEx : public TDeclaredObject<TSuiteDiscountCategoryEx> {
public:
    static const TDeclaration<TSuiteDiscountCategoryEx>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteDiscountID"); }
    TSuiteDiscount* Owner = nullptr;
    int OwnerID = 0;
    int CategoryID = 0;
};

class TmgrSuiteDiscountCategoryEx : public TChildManager<TSuiteDiscountCategoryEx, TSuiteDiscount> {
public:
    TSuiteDiscountCategoryEx* ObjectByCategoryID(int categoryID) const;
    // The categories' logical IDs in list order, joined with ",".
    QString GetLogicalIDList() const;
    // Links whose category is not in the list are removed; a link is added for each category
    // of the list it lacks (0 skipped). The list is marked changed.
    void SetLogicalIDList(const QString& list);
    // A link to the category of that logical ID unless one is there (removed ones count);
    // nullptr then, or when no such category exists (refused with a message).
    TSuiteDiscountCategoryEx* AddCategoryStubByLogicalID(int logicalID);
};

enum TSuiteChargeType { sctPercent, sctFixed };

class TSuiteDiscount : public TDeclaredObject<TSuiteDiscount> {
public:
    static const TDeclaration<TSuiteDiscount>& Declaration();
    QString DisplayString() const override { return Description; }
    bool Save() override;

    void SetChargeTypeAsChar(const QString& text) { ChargeType = text == QLatin1String("F") ? sctFixed : sctPercent; }
    QString GetChargeTypeAsChar() const { return ChargeType == sctFixed ? QStringLiteral("F") : QStringLiteral("P"); }
    int GetChargeTypeAsInteger() const { return int(ChargeType); }
    void SetChargeTypeAsInteger(int n) { ChargeType = n == 1 ? sctFixed : sctPercent; }
    QString GetChargeTypeAsString() const { return ChargeType == sctFixed ? QStringLiteral("Fixed") : QStringLiteral("Percent"); }
    QString GetValueAsString() const;
    double Value() const { return ChargeType == sctFixed ? FixedValue : PercentValue; }
    // The discount on a base: the percentage of it, or the fixed amount but never more than it.
    double AmountOn(double base) const;
    bool ExcludesCategory(int categoryID);

    QString Description;
    TSuiteChargeType ChargeType = sctPercent;
    double PercentValue = 0, FixedValue = 0;
    int OrganizationID = 0;
    std::unique_ptr<TmgrSuiteDiscountCategoryEx> Categories;
};

class TfltSuiteDiscount : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSuiteDiscount, TSuiteDiscount>& Criteria();
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0;
};

class TmgrSuiteDiscount : public TDeclaredManager<TSuiteDiscount, TfltSuiteDiscount> {
public:
    TSuiteDiscount* ObjectByDescription(const QString& description);
};

bool SuiteDiscountNameExists(int id, const QString& text);

} // namespace bv
