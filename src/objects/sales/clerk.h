#pragma once
// Clerks (tblClerk) and their options (tblClerkOption), the clerk filter with its in-memory
// twin, and the access checks. The till password is kept encrypted with the database's key
// (the tills need it readable). Access is denied by default: a clerk that is not stored or has
// no number has no rights unless the site is in set-up mode.

#include "objects/sales/clerk_type.h"
#include "objects/sales/job_code.h"

namespace bv {

class TClerk;

class TClerkOption : public TDeclaredObject<TClerkOption> {
public:
    static const TDeclaration<TClerkOption>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("ClerkID"); }
    QString DisplayString() const override { return Value; }
    TClerk* Owner = nullptr;
    int OptionTypeID = 0;
    QString Value;
};

class TmgrClerkOption : public TOwnedManager<TClerkOption, TClerk> {
public:
    // None of these loads the list.
    TClerkOption* ObjectByOptionTypeID(int number) const
    {
        return Find([&](const TClerkOption& o) { return o.OptionTypeID == number; });
    }
    QString ValueByOptionTypeIDAsString(int number) const;
    int ValueByOptionTypeIDAsInteger(int number) const { return IntegerOrZero(ValueByOptionTypeIDAsString(number)); }
    void SetOptionByID(int number, const QString& value);
};

class TClerkDB : public TDeclaredDB<TClerk> {
public:
    using TDeclaredDB::TDeclaredDB;
    // By clerk number under LoadByKey, among clerks not deleted.
    void GetWhereSQL(BoSql& sql) const override;
};

class TClerk : public TDeclaredObject<TClerk, TClerkDB> {
public:
    static const TDeclaration<TClerk>& Declaration();
    QString DisplayString() const override { return FullName; }
    bool Save() override;
    void Clear() override;


    // Loaded on first use (an empty object when the clerk has none).
    TClerkType* GetClerkType();
    TJobCode* GetJobCode();
    void SetClerkType(const TClerkType* type) { ClerkType->Assign(type); }
    void SetJobCode(const TJobCode* code) { JobCode->Assign(code); }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    QString GetOptionByID(int number);
    int GetOptionByIDAsInteger(int number);
    bool GetOptionByIDAsBoolean(int number);
    // Stores the option at once (the clerk's row when changed, then its options).
    void SetOptionByID(int number, const QString& value);

    int LogicalID = 0;
    QString Code;
    QString FullName;
    QString TerminalDescription;
    std::unique_ptr<TClerkType> ClerkType = std::make_unique<TClerkType>();
    QString Password; // the till password, in clear only in memory
    QString PasswordHash; // salted hash of the till password, what the logons compare with
    QStringList Address;
    QString PhoneHome;
    QString PhoneOther;
    double Balance = 0;
    double CreditLimit = 0;
    QStringList Notes;
    bool IsDeleted = false;
    int PayRateID = 0;
    std::unique_ptr<TJobCode> JobCode = std::make_unique<TJobCode>();
    QDateTime DateCreated;
    double MinHours = 0;
    int ClassificationID = 0;

    int StoredLogicalID = 0; // as last loaded or saved
    std::unique_ptr<TmgrClerkOption> Options;
};

// Access areas with a tri-state of their own in the clerk filter.
enum TClerkAccessAreaFlag { caArea1 = 0, caArea655370, caArea720906, caArea18, caArea14, caAreaCount };
extern const int ClerkFilterAccessAreas[caAreaCount];

class TfltClerk : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltClerk, TClerk>& Criteria();
    void Clear() override { *this = TfltClerk(); }
    QString IDList;
    bool ExcludeIDs = false;
    QString LogicalIDList;
    QString NameLike;
    QString FullName;
    TBooleanFilter AccessAreas[caAreaCount] = {bfUnfiltered, bfUnfiltered, bfUnfiltered, bfUnfiltered, bfUnfiltered};
    QString AccessAreaList;
    int OrganizationOrNoneID = 0;
    int OrganizationID = 0;
    int ClerkTypeID = 0;
    int DepartmentID = 0;
};

class TmgrClerk : public TDeclaredManager<TClerk, TfltClerk> {
public:
    TClerk* ObjectByFullName(const QString& name)
    {
        Load();
        return Find([&](const TClerk& c) { return c.FullName == name; });
    }
    TClerk* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TClerk& c) { return c.LogicalID == logicalID; });
    }
};

int ClerkCountRows();
bool ClerkNameExists(int id, const QString& name);
bool ClerkLogicalIDExists(int id, int logicalID);
QString ClerkDescriptionByLogicalID(int logicalID);

// Set-up mode: while it is on, a clerk that is not stored or has no number passes every
// access check (a new site before its first clerk). Off unless the machine setting
// "ClerkAccessSetupMode" under System Settings is 1, or a caller switched it.
bool ClerkAccessSetupMode();
void SetClerkAccessSetupMode(std::optional<bool> on); // nullopt: back to the setting

bool CheckAccess(const TClerk& clerk, int accessAreaID);
bool CheckAccess_ByLogicalID(int logicalID, int accessAreaID);
// CheckAccess; when it fails and `resource` is not empty, the message and a second logon
// through `logonAgain` (which answers the clerk number that logged on, or nothing); without
// one, the logon registered with SetClerkLogonAgain.
void SetClerkLogonAgain(std::function<std::optional<int>()> logon);
bool ClerkHasRights(const QString& resource, int accessAreaID, const TClerk& clerk,
                    const std::function<std::optional<int>()>& logonAgain = nullptr);

} // namespace bv
