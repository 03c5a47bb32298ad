#pragma once
// Tags (tblTag): wristbands, cards and tokens carrying a spendable balance, with their types
// (tblTagType) and statuses (tblTagStatus). A balance changes in one transaction with its
// history row (tblTagHistory: before, the signed change, after): either by writing a new
// balance (WriteBalance) or by an increment (IncrementPending) that adds to the stored balance
// under a row lock and is refused when a spend would take it below minus the credit limit.
// The tag's payment card is stored masked in CC_Number and in full only as cipher text; its
// expiry (CC_Expiry) only as cipher text.
//
// Events, event types, clerks, members and key sequences are held by their IDs.

#include "objects/declared.h"
#include "objects/sales/card_number.h"

#include <array>
#include <functional>

namespace bv {

// ---- Tag types and statuses

class TTagType : public TDeclaredObject<TTagType> {
public:
    static const TDeclaration<TTagType>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    QString Description;
    bool HasCredit = true;
    bool ResetBalance = false; // an event start gives tags of this type ResetAmount
    double ResetAmount = 0;
    int EventTypeID = 0;       // 0: every event type
};

using TTagTypeDB = TDeclaredDB<TTagType>;

class TfltTagType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTagType, TTagType>& Criteria();
    void Clear() override;
    QString IncludeList;
    QString ExcludeList;
    int EventTypeID = 0; // the types of this event type and those of every event type
};

class TmgrTagType : public TDeclaredManager<TTagType, TfltTagType> {};

class TTagStatus : public TDeclaredObject<TTagStatus> {
public:
    static const TDeclaration<TTagStatus>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    QString Description;
    bool IsActive = true;
};

using TTagStatusDB = TDeclaredDB<TTagStatus>;

class TfltTagStatus : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTagStatus, TTagStatus>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrTagStatus : public TDeclaredManager<TTagStatus, TfltTagStatus> {};

bool TagTypeNameExists(int id, const QString& description);
bool TagStatusNameExists(int id, const QString& description);

// ---- Tags

enum TTagDisplayType { tdtDefault, tdtUseSpecialDisplay, tdtDescriptionOnly };

// Fixed row IDs the issuing functions write.
constexpr int kTagStatusIssued = 1;
constexpr int kTagTypeMember = 3;
constexpr int kTagTypeClerk = 4;

class TTag;

class TTagDB : public TDeclaredDB<TTag> {
public:
    using TDeclaredDB::TDeclaredDB;
    // Balance is written only while the tag's WriteBalance is set.
    void SetFieldStrings(QStringList& fields) const override;
    void SetObjectStrings(QVariantList& values) const override;
    void AfterInsert() override { StoreCardNumber(); }
    void AfterUpdate() override { StoreCardNumber(); }

private:
    void StoreCardNumber();
};

class TTag : public TDeclaredObject<TTag, TTagDB> {
public:
    static const TDeclaration<TTag>& Declaration();
    QString DisplayString() const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The increment, the row and the history rows in one transaction; false (nothing
    // written) when the increment is refused or anything fails.
    bool Save() override;

    // The first unused number from 1 to 999999999; 0 when the search fails.
    int GenerateLogicalID();
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Name;
    std::unique_ptr<TTagType> TagType = std::make_unique<TTagType>();
    std::unique_ptr<TTagStatus> TagStatus = std::make_unique<TTagStatus>();
    int EventID = 0;
    int EventTypeID = 0;
    int ClerkID = 0;
    int MemberID = 0;
    double Balance = 0;
    double CreditLimit = 0;
    QDateTime StartDate;
    QDateTime EndDate;
    QString CC_Number; // the full number in memory; stored masked
    QString CC_Expiry;
    double CC_Limit = 0;
    double CC_TopUp = 0;
    bool CC_EnableAuto = false;
    bool IsDeleted = false;
    QString Code; // read from the band or card
    int KeySequenceID = 0;

    bool WriteBalance = false;
    bool SkipHistory = false;
    int HistorySaleID = 0;
    int HistoryClerkID = 0; // kept by Clear
    QString HistoryMachineName;
    int HistoryTillLogicalID = 0;
    bool IncrementPending = false;
    double IncrementAmount = 0;
    // The increment is not held to the credit limit (tags whose balance does not count, held
    // to a limit per spend by the caller).
    bool SkipCreditCheck = false;
    TTagDisplayType DisplayType = tdtDefault;

private:
    struct Stored {
        double Balance = 0;
        double CreditLimit = 0;
    };
    bool LockStored(Stored& stored);
    bool WriteHistory(double before, double after);
    bool ApplyIncrement();
    bool SaveInTransaction();
};

class TfltTag : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTag, TTag>& Criteria();
    void Clear() override;
    int EventID = 0;
    int EventTypeID = 0;
    int ClerkID = 0;
    int MemberID = 0;
    int TagTypeID = 0;
    std::array<TBooleanFilter, 9> Status{}; // statuses 1 to 9; those set to yes are taken
    QString LogicalIDList;
    TBooleanFilter LogicalIDRange = bfUnfiltered; // yes: up to 60000; no: from 60000
    int Top = 0;                                  // not a condition: the first n rows
    int ClerkTypeID = 0;  // tags of the types the clerk type may use (SQL only)
    int MemberTypeID = 0; // tags of members of the type (SQL only)
    QString Code;
    int StartLogicalID = 0; // with Top, pages through the tags in number order
};

class TmgrTag : public TDeclaredManager<TTag, TfltTag> {
public:
    void OrderSQL(BoSql& sql) const override;
    TTag* ObjectByLogicalID(int logicalID);
    TTag* ObjectByDisplayString(const QString& text);
    void SetAllSpecialDisplayString();
    void SetAllDescriptionOnlyDisplayString();
};

bool TagNameExists(int id, const QString& name);
bool TagCodeExists(int id, const QString& code);
bool TagLogicalIDExists(int id, int logicalID);
bool TagClerkExists(int id, int clerkID);
QString TagNameByLogicalID(int logicalID);

// What the issuing functions need of a clerk (with its type's allowance and credit limit) or a
// member, as the caller has just loaded it.
struct TTagHolder {
    int ID = 0;
    int LogicalID = 0;
    double Allowance = 0;
    double CreditLimit = 0;
};

// Issue and retire the tags of a clerk or member at an event; each returns 0. A clerk's debt
// left on a retired tag goes onto the clerk's balance in the same transaction as the
// retirement (neither without the other); a retired member tag first saves its member again.
int TagClerkOn(const TTagHolder& clerk, int eventID);
int TagClerkOff(const TTagHolder& clerk, int eventID);
int TagMemberOn(const TTagHolder& member, int eventID);
int TagMemberOff(const TTagHolder& member, int eventID);

// The event start: tags of each type of the event type that resets gets the type's amount.
void ResetTagBalancesForEventType(int eventTypeID);

// The events' start asks the tags and clerk clocks through this (IEventPeople); database mode.
void InstallEventPeople();

} // namespace bv
