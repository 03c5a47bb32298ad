#pragma once
// Departments (tblDepartment): the level between an organisation and its locations, with the
// eight tax levels their sales reckon with, print options and a roster type per week day. Deleted
// logically. Saving a department whose tax levels changed asks its tills for the tax levels again.
// Department groups (tblDepartmentGroup) collect departments under a name and serve as a log-on
// identity: their password is kept as a salted hash and checked here, never in SQL. Group types
// (tblDepartmentGroupType) name the kinds of groups. Tax levels, keypads, countries and roster
// types are held by their IDs.

#include "objects/venue/child_list.h"
#include "objects/venue/department_links.h"

namespace bv {

class TDepartment : public TDeclaredObject<TDepartment> {
public:
    static const TDeclaration<TDepartment>& Declaration();
    // The name whatever the state, so a list still shows a department being edited.
    QString DisplayString() const override { return Description; }
    void Assign(const TBASEObject* source) override;
    // The row, a tax update (kind 2) for the department's tills when the tax levels changed, then
    // the links, together.
    bool Save() override;
    // The first four tax levels, the ones a sale of the department reckons with.
    std::array<int, 4> SaleTaxLevels() const { return {TaxLevel01, TaxLevel02, TaxLevel03, TaxLevel04}; }
    // The unused number above every department's, deleted ones included.
    bool GenerateLogicalID();

    QString Description;
    bool IsDeleted = false;
    QString LastIPAddress;
    int DefaultLocationID = 0, DefaultKeypadID = 0;
    int TaxLevel01 = 0, TaxLevel02 = 0, TaxLevel03 = 0, TaxLevel04 = 0;
    int TaxLevel05 = 0, TaxLevel06 = 0, TaxLevel07 = 0, TaxLevel08 = 0;
    int OrganizationID = 0, CountryID = 0, WeeklyTakingsTypeID = 0;
    QString OnlineAccess;
    int LogicalID = 0;
    bool OverrideSupplierTax = false;
    double SupplierTax = 0;
    bool PrintMovements = false, PrintClockOn = false, PrintClockoff = false, PrintBreakOn = false, PrintBreakOff = false;
    int BudgetTemplateID = 0;
    int SundayRosterTypeID = 0, MondayRosterTypeID = 0, TuesdayRosterTypeID = 0, WednesdayRosterTypeID = 0;
    int ThursdayRosterTypeID = 0, FridayRosterTypeID = 0, SaturdayRosterTypeID = 0;
    QString LoyaltyDisclaimer;
    bool TaxLevelsChanged = false; // set by whoever changes a tax level; consumed by Save
    // Subjects: what the department links to (its price levels are listed by their users).
    std::unique_ptr<TmgrDepartmentRule> Rules;
    std::unique_ptr<TmgrDepartmentClerkType> ClerkTypes;
    std::unique_ptr<TmgrDepartmentKeypad> Keypads;
    std::unique_ptr<TmgrDepartmentExpense> Expenses;
    std::unique_ptr<TmgrDepartmentFranchiseFee> FranchiseFees;
    std::unique_ptr<TmgrDepartmentJobCodeLink> JobCodes;
    std::unique_ptr<TmgrDepartmentMemberTypeLink> MemberTypes;
};
using TDepartmentDB = TDeclaredDB<TDepartment>;

class TfltDepartment : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltDepartment, TDepartment>& Criteria();
    void Clear() override;
    QString IDList;
    TBooleanFilter IDListMode = bfFilterYes; // yes: in the list; no: not in it
    QString Description;
    int DepartmentID = 0;
    int OrganizationID = 0;
    int ClerkTypeID = 0; // SQL only: the clerk types' department links
    TBooleanFilter IsDeleted = bfFilterNo;
};

class TmgrDepartment : public TDeclaredManager<TDepartment, TfltDepartment> {
public:
    TDepartment* ObjectByDescription(const QString& description);
    TDepartment* ObjectByLastIPAddress(const QString& address);
};

// Another department than `id` not deleted with that name.
bool DepartmentDescriptionExists(int id, const QString& name);
// The tax levels 1 to 4 of a department; all 0 when it has none or does not exist.
std::array<int, 4> DepartmentSaleTaxLevels(int departmentID);

// ---- Department group types

class TDepartmentGroupType : public TDeclaredObject<TDepartmentGroupType> {
public:
    static const TDeclaration<TDepartmentGroupType>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
};

class TfltDepartmentGroupType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltDepartmentGroupType, TDepartmentGroupType>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};
using TmgrDepartmentGroupType = TDeclaredManager<TDepartmentGroupType, TfltDepartmentGroupType>;

bool DepartmentGroupTypeNameExists(int id, const QString& text);

// ---- Department groups and their departments

class TDepartmentGroup;

class TDepartmentGroupDepartment : public TDeclaredObject<TDepartmentGroupDepartment> {
public:
    static const TDeclaration<TDepartmentGroupDepartment>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("DepartmentGroupID"); }
    TDepartmentGroup* Owner = nullptr;
    int OwnerID = 0;
    int DepartmentID = 0;
};

class TmgrDepartmentGroupDepartment : public TChildManager<TDepartmentGroupDepartment, TDepartmentGroup> {
public:
    // The first link to that department (0 included); none for a negative ID.
    TDepartmentGroupDepartment* ObjectByDepartmentID(int departmentID) const;
};

class TDepartmentGroup : public TDeclaredObject<TDepartmentGroup> {
public:
    static const TDeclaration<TDepartmentGroup>& Declaration();
    QString DisplayString() const override { return Description; }
    bool Save() override; // the row and its departments together

    // Stores the salted hash of `password` (an empty password stores nothing to match).
    void SetPassword(const QString& password);
    // The password against the stored hash, in constant time; false without a stored hash.
    bool CheckPassword(const QString& password) const;
    // Loads the group of that user name and keeps it only when the password matches.
    bool LoadByLogon(const QString& username, const QString& password);
    // A department of this group itself (member groups are not consulted).
    bool ValidDepartment(int departmentID);

    QString Description, Name, Username;
    QString PasswordHash; // column Password
    int OrganizationID = 0, DepartmentGroupTypeID = 0;
    bool AllowWindowsLogon = false;
    QString Code;
    std::unique_ptr<TmgrDepartmentGroupDepartment> Departments;
    std::unique_ptr<TmgrDepartmentGroupDepartmentGroup> DepartmentGroups; // member groups
    std::unique_ptr<TmgrDepartmentGroupAccessAreaOnline> AccessAreasOnline;
};

class TfltDepartmentGroup : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltDepartmentGroup, TDepartmentGroup>& Criteria();
    void Clear() override;
    QString Description;
    int OrganizationID = 0;
    int DepartmentGroupTypeID = 0;
};

class TmgrDepartmentGroup : public TDeclaredManager<TDepartmentGroup, TfltDepartmentGroup> {
public:
    TDepartmentGroup* ObjectByDescription(const QString& description);
};

bool DepartmentGroupDescriptionExists(int id, const QString& text);
bool DepartmentGroupUsernameExists(int id, const QString& text);


} // namespace bv
