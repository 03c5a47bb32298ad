#pragma once
// Suppliers (tblSupplier): the companies a site buys stock from, each with the code it knows
// every department under (tblSupplierDepartment). A supplier may serve one department and one
// organisation only; one without either serves all. Departments, organisations and clerk types
// are held by their IDs.

#include "objects/declared.h"

namespace bv {

class TmgrSupplierDepartment;

class TSupplier : public TDeclaredObject<TSupplier> {
public:
    TSupplier();
    ~TSupplier() override;
    static const TDeclaration<TSupplier>& Declaration();
    QString DisplayString() const override { return Description; }
    // LeadTimeDays starts at 1; IsDeleted is kept by Clear and by Assign.
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // A removed supplier is marked deleted and its stock-supplier rows go with it, together.
    bool Save() override;

    // True when one of the comma-separated numbers (not negative) is the logical ID.
    bool LogicalIDExistsInIDList(const QString& list) const;
    TmgrSupplierDepartment& GetDepartments();

    int LogicalID = 0;
    QString Code;
    QString Description;
    int DepartmentID = 0;
    int OrganizationID = 0;
    QString AddressLine1, AddressLine2, AddressLine3, State, Postcode;
    struct Contact {
        QString Name, Phone, Fax, Mobile, Pager, Email, Web;
    };
    Contact Contact1, Contact2, Contact3;
    QString ABN;
    QString GeneralLedger;
    int LeadTimeDays = 1;
    QDateTime LastDelivery;
    bool RetailOrder = false;
    QString Notes;
    bool IsDeleted = false;
    int ServiceTypeID = 0;
    QString ServiceTypeDetails;
    bool DisallowCredits = false;

    std::unique_ptr<TmgrSupplierDepartment> Departments;

protected:
};

struct TfltSupplier : TObjectFilter {
    static const TFilterDeclaration<TfltSupplier, TSupplier>& Criteria();
    void Clear() override
    {
        LogicalIDs.clear();
        DepartmentID = OrganizationID = ClerkTypeID = 0;
        Deleted = bfFilterNo;
        Description.clear();
    }
    // True when no department is asked for, or the supplier has it, or has none.
    bool MatchDepartment(const TSupplier& supplier) const
    {
        return DepartmentID == 0 || supplier.DepartmentID == DepartmentID || supplier.DepartmentID == 0;
    }
    QString LogicalIDs;
    int DepartmentID = 0;
    int OrganizationID = 0;
    int ClerkTypeID = 0;
    TBooleanFilter Deleted = bfFilterNo;
    QString Description;
};

class TmgrSupplier : public TDeclaredManager<TSupplier, TfltSupplier> {
public:
    TSupplier* ObjectByCode(const QString& code)
    {
        Load();
        return Find([&](const TSupplier& s) { return s.Code == code; });
    }
};

// A supplier's code for one department.
class TSupplierDepartment : public TDeclaredObject<TSupplierDepartment> {
public:
    static const TDeclaration<TSupplierDepartment>& Declaration();
    QString DisplayString() const override { return {}; }
    int SupplierID = 0;
    int DepartmentID = 0;
    QString SupplierCode;
};

struct TfltSupplierDepartment : TObjectFilter {
    static const TFilterDeclaration<TfltSupplierDepartment, TSupplierDepartment>& Criteria();
    void Clear() override { SupplierID = DepartmentID = 0; }
    int SupplierID = 0;
    int DepartmentID = 0;
};

class TmgrSupplierDepartment : public TDeclaredManager<TSupplierDepartment, TfltSupplierDepartment> {
public:
    // New entries belong to the filter's supplier.
    TSupplierDepartment* Add()
    {
        TSupplierDepartment* e = TDeclaredManager::Add();
        e->SupplierID = Flt()->SupplierID;
        SetChanged(); // saved with the list
        return e;
    }
    // None for department 0, even when an entry has no department.
    TSupplierDepartment* ObjectByDepartment(int departmentID) const
    {
        return departmentID == 0 ? nullptr : Find([&](const TSupplierDepartment& e) { return e.DepartmentID == departmentID; });
    }
};

// Another supplier not deleted of the organisation has the name.
bool SupplierNameExists(int id, const QString& description, int organizationID);
// Another supplier has the logical ID, deleted ones included.
bool SupplierLogicalIDExists(int id, int logicalID);

} // namespace bv
