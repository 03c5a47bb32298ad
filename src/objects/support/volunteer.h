#pragma once
// Volunteer organisations that run stands for a commission: volunteer types (tblVolunteerType:
// code, department, address, three contacts, business number, ledger code), their working groups
// in a department (tblVolunteerGroup) and the stock categories a group sells with its commission
// percentage on each (tblVolunteerGroupCategory). Types and groups are deleted logically.

#include "objects/stock/stock_category.h"
#include "objects/support/reference_base.h"
#include "objects/venue/department.h"

namespace bv {

class TVolunteerType : public TDeclaredObject<TVolunteerType> {
public:
    static const TDeclaration<TVolunteerType>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Code, Description;
    std::unique_ptr<TDepartment> Department = std::make_unique<TDepartment>();
    QString AddressLine1, AddressLine2, AddressLine3, State, Postcode;
    QString Contact1Name, Contact1Phone, Contact1Fax, Contact1Mobile, Contact1Pager, Contact1Email, Contact1Web;
    QString Contact2Name, Contact2Phone, Contact2Fax, Contact2Mobile, Contact2Pager, Contact2Email, Contact2Web;
    QString Contact3Name, Contact3Phone, Contact3Fax, Contact3Mobile, Contact3Pager, Contact3Email, Contact3Web;
    QString ABN, GeneralLedger, Notes;
    bool IsDeleted = false;
};

// Clear leaves the ID list as it is.
struct TfltVolunteerType : TObjectFilter {
    static const TFilterDeclaration<TfltVolunteerType, TVolunteerType>& Criteria();
    void Clear() override
    {
        DepartmentID = 0;
        IsDeleted = bfFilterNo;
    }
    QString IDList;
    int DepartmentID = 0;
    TBooleanFilter IsDeleted = bfFilterNo;
};

class TmgrVolunteerType : public TDescribedManager<TVolunteerType, TfltVolunteerType> {
public:
    // The display strings of the types with that code, in list order.
    QStringList DescriptionsWithCode(const QString& code) const;
};

bool VolunteerTypeNameExists(int id, const QString& name);

class TVolunteerGroup;

class TVolunteerGroupCategory : public TDeclaredObject<TVolunteerGroupCategory> {
public:
    static const TDeclaration<TVolunteerGroupCategory>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("VolunteerGroupID"); }
    QString DisplayString() const override { return Category->Description; }

    TVolunteerGroup* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TStockCategory> Category = std::make_unique<TStockCategory>();
    double CommissionPercentage = 0;
};

class TmgrVolunteerGroupCategory : public TOwnedChildren<TVolunteerGroupCategory, TVolunteerGroup> {
public:
    TVolunteerGroupCategory* ObjectByCategory(const TStockCategory* category) const
    {
        return category ? Find([&](const TVolunteerGroupCategory& c) { return c.Category->ID == category->ID; }) : nullptr;
    }
    // The categories' logical IDs, removed entries included, joined with ",".
    QString GetLogicalIDList() const;
    // The entries become the categories of those numbers: others are removed, missing ones added,
    // a removed one named again comes back.
    void SetLogicalIDList(const QString& list);
    void AddCategoryByLogicalID(int logicalID);
    // An entry at 0 % for each category without one; removed entries of listed categories come back.
    void ImportCategories(const TmgrStockCategory* categories);
    // The same, then entries whose category is not in the list are removed.
    void ImportCategoriesExclusive(const TmgrStockCategory* categories);
    void SortByCategoryDescription();
};

class TVolunteerGroup : public TListOwner<TVolunteerGroup, TmgrVolunteerGroupCategory> {
public:
    static const TDeclaration<TVolunteerGroup>& Declaration();
    void Clear() override;
    QString DisplayString() const override { return Description; }
    TmgrVolunteerGroupCategory& Categories() { return Children(); }

    QString Description;
    std::unique_ptr<TDepartment> Department = std::make_unique<TDepartment>();
    std::unique_ptr<TVolunteerType> VolunteerType = std::make_unique<TVolunteerType>();
    bool IsDeleted = false;
};

// Clear leaves the ID list as it is.
struct TfltVolunteerGroup : TObjectFilter {
    static const TFilterDeclaration<TfltVolunteerGroup, TVolunteerGroup>& Criteria();
    void Clear() override
    {
        DepartmentID = 0;
        VolunteerTypeID = 0;
        IsDeleted = bfFilterNo;
    }
    QString IDList;
    int DepartmentID = 0;
    int VolunteerTypeID = 0;
    TBooleanFilter IsDeleted = bfFilterNo;
};
using TmgrVolunteerGroup = TDescribedManager<TVolunteerGroup, TfltVolunteerGroup>;

bool VolunteerGroupNameExists(int id, const QString& name);

} // namespace bv
