#pragma once
// Job-code types and classifications (small numbered lists of an organisation: tblJobCodeType,
// tblClassification) and roster types (tblRosterType): a staffing pattern of start and end time
// with rules, each asking at least so many clerks of one job-code type and classification
// between its own times (tblRosterTypeRule). Roster types are deleted logically, with their
// rules deleted outright.

#include "objects/support/reference_base.h"

namespace bv {

struct TJobCodeTypeKind {
    static constexpr const char* Table = "tblJobCodeType";
    static constexpr bool Identity = false;
};
struct TClassificationKind {
    static constexpr const char* Table = "tblClassification";
    static constexpr bool Identity = true;
};

// A numbered row: logical ID 1 to 4, description, organisation. Two rows match when their
// numbers do; a key load with a number selects by it.
template <class Kind>
class TNumberedType : public TDeclaredObject<TNumberedType<Kind>> {
public:
    static const TDeclaration<TNumberedType>& Declaration()
    {
        static const auto d = [] {
            TDeclaration<TNumberedType> d(QLatin1String(Kind::Table));
            d.Reference = true;
            if (Kind::Identity)
                d.KeyMode = itAutoNumberIdentity;
            d.Integer("LogicalID", &TNumberedType::LogicalID, cfKey)
                .Text("Description", &TNumberedType::Description)
                .Integer("OrganizationID", &TNumberedType::OrganizationID);
            d.Match({QStringLiteral("LogicalID")});
            return d;
        }();
        return d;
    }
    QString DisplayString() const override { return Description; }
    // An unused number from 1 to 4, set and returned; 0 (and unchanged) when all are taken.
    int GenerateLogicalID()
    {
        const int n = UnusedLogicalID(this->DB(), 1, 4);
        if (n != 0)
            LogicalID = n;
        return n;
    }

    int LogicalID = 0;
    QString Description;
    int OrganizationID = 0;
};

template <class T>
struct TfltOrganizationOnly : TObjectFilter {
    static const TFilterDeclaration<TfltOrganizationOnly, T>& Criteria()
    {
        using F = TfltOrganizationOnly;
        static const auto d = [] {
            TFilterDeclaration<F, T> d;
            d.Equal("OrganizationID", &F::OrganizationID, [](const T& o) { return o.OrganizationID; });
            return d;
        }();
        return d;
    }
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0;
};

using TJobCodeType = TNumberedType<TJobCodeTypeKind>;
using TClassification = TNumberedType<TClassificationKind>;
using TfltJobCodeType = TfltOrganizationOnly<TJobCodeType>;
using TfltClassification = TfltOrganizationOnly<TClassification>;
using TmgrJobCodeType = TDeclaredManager<TJobCodeType, TfltJobCodeType>;
using TmgrClassification = TDeclaredManager<TClassification, TfltClassification>;

// The "code" of these rows is their description (they have no other text).
bool JobCodeTypeCodeExists(int id, const QString& code);
bool JobCodeTypeLogicalIDExists(int id, int logicalID);
bool ClassificationCodeExists(int id, const QString& code);
bool ClassificationLogicalIDExists(int id, int logicalID);

class TRosterType;

class TRosterTypeRule : public TDeclaredObject<TRosterTypeRule> {
public:
    static const TDeclaration<TRosterTypeRule>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("RosterTypeID"); }

    TRosterType* Owner = nullptr; // not owned
    int OwnerID = 0;
    std::unique_ptr<TJobCodeType> JobCodeType = std::make_unique<TJobCodeType>();
    std::unique_ptr<TClassification> Classification = std::make_unique<TClassification>();
    QDateTime StartTime, EndTime;
    int MinimumClerks = 0;
};
using TmgrRosterTypeRule = TOwnedChildren<TRosterTypeRule, TRosterType>;

class TRosterType : public TListOwner<TRosterType, TmgrRosterTypeRule, TKeepsDeleted<TRosterType>> {
public:
    static const TDeclaration<TRosterType>& Declaration();
    QString DisplayString() const override { return Description; }
    TmgrRosterTypeRule& Rules() { return Children(); }

    QString Description;
    bool IsDeleted = false;
    int OrganizationID = 0;
    QDateTime StartTime, EndTime;
};
using TfltRosterType = TfltDescribed<TRosterType>;
using TmgrRosterType = TDescribedManager<TRosterType>;

// Another undeleted roster type of the organisation has the description.
bool RosterTypeNameExists(int id, const QString& description, int organizationID);

} // namespace bv
