#pragma once
// Members of the loyalty club (tblMember) with their interest groups (tblMemberInterestGroup),
// member types (tblMemberType) with their loyalty conditions (tblMemberTypeLoyaltyCondition),
// interest groups (tblInterestGroup), and the points history (tblLoyaltyHistory): every change
// of a member's points leaves a row whose Amount is the change. A saved member asks the tills
// of its organisation for their member lists again (till-update kind 11). Passwords are kept
// as salted hashes. Price levels are held by their IDs.

#include "core/till_update_kinds.h"
#include "objects/sales/loyalty_condition.h"

namespace bv {

class TMemberType;
class TMember;

// Till-update kind of the member lists.
constexpr int TillUpdateMembers = TillUpdateKind::Members;

class TMemberTypeLoyaltyCondition : public TDeclaredObject<TMemberTypeLoyaltyCondition> {
public:
    static const TDeclaration<TMemberTypeLoyaltyCondition>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("MemberTypeID"); }
    QString DisplayString() const override { return LoyaltyCondition->Description; }
    TMemberType* Owner = nullptr;
    std::unique_ptr<TLoyaltyCondition> LoyaltyCondition = std::make_unique<TLoyaltyCondition>();
};

class TmgrMemberTypeLoyaltyCondition : public TOwnedManager<TMemberTypeLoyaltyCondition, TMemberType> {
public:
    TMemberTypeLoyaltyCondition* ObjectByLoyaltyCondition(int conditionID)
    {
        Load();
        return Find([&](const TMemberTypeLoyaltyCondition& e) { return e.LoyaltyCondition->ID == conditionID; });
    }
};

class TMemberType : public TDeclaredObject<TMemberType> {
public:
    static const TDeclaration<TMemberType>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // Also marks its condition entries removed (the conditions themselves stay).
    void SetRemoved() override;



    int LogicalID = 0;
    QString Description;
    int OrganizationID = 0;
    bool IsDeleted = false;
    double RedemptionRate = 0;
    std::unique_ptr<TmgrMemberTypeLoyaltyCondition> LoyaltyConditions;
};

// Member types not deleted, of one organisation when given.
struct TfltMemberType : TObjectFilter {
    static const TFilterDeclaration<TfltMemberType, TMemberType>& Criteria();
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0;
};
using TmgrMemberType = TDeclaredManager<TMemberType, TfltMemberType>;

// ---- Interest groups

class TInterestGroup : public TDeclaredObject<TInterestGroup> {
public:
    static const TDeclaration<TInterestGroup>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    int LogicalID = 0;
    QString Code; // held in memory only
    QString Description;
};

class TmgrInterestGroup : public TDeclaredManager<TInterestGroup> {
public:
    TInterestGroup* ObjectByCode(const QString& code)
    {
        Load();
        return Find([&](const TInterestGroup& g) { return g.Code == code; });
    }
};

// One topic a member has chosen; an unselected link is deleted (or never stored) on save.
class TMemberInterestGroup : public TSelectableLink<TMemberInterestGroup> {
public:
    static const TDeclaration<TMemberInterestGroup>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("MemberID"); }
    TMember* Owner = nullptr;
    std::unique_ptr<TInterestGroup> InterestGroup = std::make_unique<TInterestGroup>();
};

class TmgrMemberInterestGroup : public TOwnedManager<TMemberInterestGroup, TMember> {
public:
    // Does not load the list.
    TMemberInterestGroup* ObjectByInterestGroup(int groupID) const
    {
        return Find([&](const TMemberInterestGroup& l) { return l.InterestGroup->ID == groupID; });
    }
};

// ---- Members

class TMemberDB : public TDeclaredDB<TMember> {
public:
    using TDeclaredDB::TDeclaredDB;
    // By member number under LoadByKey, among members not deleted.
    void GetWhereSQL(BoSql& sql) const override;
    // Also remembers the points as stored, for the history.
    void LoadObject(const TBASEQuery& query) override;
};

class TMember : public TDeclaredObject<TMember, TMemberDB> {
public:
    static const TDeclaration<TMember>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    // Writes the points history (unless SkipHistory), the row, then asks the tills of the
    // member's organisation for their member lists.
    bool Save() override;


    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    QString NameFull() const;
    QString TillName() const { return NameLast + QLatin1Char(' ') + NameFirst; }
    void SetPassword(const QString& plain);
    bool CheckPassword(const QString& plain) const;
    // One history row when the points differ from the stored ones: the stored balance before,
    // the change as Amount. Nothing for a member never stored.
    void UpdateHistory();

    int LogicalID = 0;
    QString NameSalutation, NameFirst, NameInitials, NameLast;
    QString Gender;
    QDateTime DateBirth;
    QDateTime DateJoin;
    std::unique_ptr<TMemberType> MemberType = std::make_unique<TMemberType>();
    int PriceLevelID = 0;
    bool UseAccount = false;
    double CreditLimit = 0;
    QString HomePhone, HomeAddress, MailAddress;
    bool MailList = false;
    QString Email;
    QString WorkCompany, WorkTitle, WorkPhone, WorkMobile, WorkFax;
    QString Notes;
    QString Code;
    bool NotAPerson = false;
    double PointsObtained = 0;
    QString PasswordHash; // column Password
    QString Username;
    bool IsDeleted = false;

    double StoredPoints = 0;  // the points as last loaded
    int HistoryClerkID = 0;   // the clerk a points change is written to
    bool SkipHistory = false;
    std::unique_ptr<TmgrMemberInterestGroup> InterestGroups;
};

// Members not deleted, with the criteria given.
struct TfltMember : TObjectFilter {
    static const TFilterDeclaration<TfltMember, TMember>& Criteria();
    void Clear() override { *this = TfltMember(); }
    QString LogicalIDList;
    int MemberTypeID = 0;
    int OrganizationID = 0;
};

class TmgrMember : public TDeclaredManager<TMember, TfltMember> {
public:
    TMember* ObjectByLogicalID(int logicalID)
    {
        Load();
        return Find([&](const TMember& m) { return m.LogicalID == logicalID; });
    }
    TMember* ObjectByCode(const QString&)
    {
        Load();
        return nullptr;
    }
};

// Among members not deleted other than `id`.
bool MemberNameExists(int id, const QString& fullName);
bool MemberLogicalIDExists(int id, int logicalID);
bool MemberUsernameExists(int id, const QString& username);
bool MemberTypeNameExists(int id, const QString& description);
bool MemberTypeLogicalIDExists(int id, int logicalID); // deleted types count too
bool InterestGroupNameExists(int id, const QString& description);
bool InterestGroupLogicalIDExists(int id, int logicalID);

} // namespace bv
