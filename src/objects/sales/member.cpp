#include "objects/sales/member.h"

#include "framework/db_director.h"
#include "objects/sales/clerk_security.h"
#include "objects/venue/till_update.h"

#include <QSysInfo>

namespace bv {

namespace {
const QString kNotDeleted = QStringLiteral("  ( COALESCE(IsDeleted,'N') <> 'Y' ) ");
}

// ---- Member types and their conditions

const TDeclaration<TMemberTypeLoyaltyCondition>& TMemberTypeLoyaltyCondition::Declaration()
{
    static const auto d = [] {
        TDeclaration<TMemberTypeLoyaltyCondition> d("tblMemberTypeLoyaltyCondition");
        d.Owner("MemberTypeID", &TMemberTypeLoyaltyCondition::Owner)
            .Object("LoyaltyConditionID", &TMemberTypeLoyaltyCondition::LoyaltyCondition, cfEager);
        return d;
    }();
    return d;
}

const TDeclaration<TMemberType>& TMemberType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TMemberType> d("tblMemberType");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &TMemberType::LogicalID, cfUnique)
            .Text("Description", &TMemberType::Description, cfUnique)
            .Integer("OrganizationID", &TMemberType::OrganizationID)
            .Boolean("IsDeleted", &TMemberType::IsDeleted)
            .Real("RedemptionRate", &TMemberType::RedemptionRate);
        d.List(&TMemberType::LoyaltyConditions, {.New = TListNew::List});
        return d;
    }();
    return d;
}

void TMemberType::Clear()
{
    TDeclaredObject::Clear();
    if (LoyaltyConditions)
        LoyaltyConditions->Clear();
}

void TMemberType::SetRemoved()
{
    if (ID != 0)
        ActivateSubjects(true, false);
    TDeclaredObject::SetRemoved();
}

const TFilterDeclaration<TfltMemberType, TMemberType>& TfltMemberType::Criteria()
{
    using F = TfltMemberType;
    static const auto d = [] {
        TFilterDeclaration<F, TMemberType> d;
        d.Equal("OrganizationID", &F::OrganizationID, [](const TMemberType& t) { return t.OrganizationID; })
            .Add({[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(kNotDeleted); },
                  [](const F&, const TMemberType& t) { return !t.IsDeleted; }});
        return d;
    }();
    return d;
}

// ---- Interest groups

const TDeclaration<TInterestGroup>& TInterestGroup::Declaration()
{
    static const auto d = [] {
        TDeclaration<TInterestGroup> d("tblInterestGroup");
        d.Reference = true;
        d.Integer("LogicalID", &TInterestGroup::LogicalID, cfUnique).Text("Description", &TInterestGroup::Description, cfUnique);
        return d;
    }();
    return d;
}

void TInterestGroup::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

const TDeclaration<TMemberInterestGroup>& TMemberInterestGroup::Declaration()
{
    static const auto d = [] {
        TDeclaration<TMemberInterestGroup> d("tblMemberInterestGroup");
        d.Owner("MemberID", &TMemberInterestGroup::Owner).Object("InterestGroupID", &TMemberInterestGroup::InterestGroup, cfEager);
        return d;
    }();
    return d;
}

// ---- Members

void TMemberDB::GetWhereSQL(BoSql& sql) const
{
    const TMember* m = Owner();
    if (m && m->LoadByKey && m->LogicalID != 0) {
        sql.Add(QStringLiteral("  (LogicalID = ?) and ( COALESCE(IsDeleted,'N') <> 'Y' ) "), m->LogicalID);
        return;
    }
    TDeclaredDB::GetWhereSQL(sql);
}

void TMemberDB::LoadObject(const TBASEQuery& query)
{
    TDeclaredDB::LoadObject(query);
    if (TMember* m = Owner())
        m->StoredPoints = m->PointsObtained;
}

const TDeclaration<TMember>& TMember::Declaration()
{
    using M = TMember;
    static const auto d = [] {
        TDeclaration<M> d("tblMember");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &M::LogicalID, cfUnique)
            .Text("NameSalutation", &M::NameSalutation)
            .Text("NameFirst", &M::NameFirst)
            .Text("NameInitials", &M::NameInitials)
            .Text("NameLast", &M::NameLast)
            .Text("Gender", &M::Gender)
            .DateTime("DateBirth", &M::DateBirth)
            .DateTime("DateJoin", &M::DateJoin)
            .Object("MemberTypeID", &M::MemberType, cfEager)
            .Integer("PriceLevelID", &M::PriceLevelID)
            .Boolean("UseAccount", &M::UseAccount)
            .Real("CreditLimit", &M::CreditLimit)
            .Text("HomePhone", &M::HomePhone)
            .Text("HomeAddress", &M::HomeAddress)
            .Text("MailAddress", &M::MailAddress)
            .Boolean("MailList", &M::MailList)
            .Text("Email", &M::Email)
            .Text("WorkCompany", &M::WorkCompany)
            .Text("WorkTitle", &M::WorkTitle)
            .Text("WorkPhone", &M::WorkPhone)
            .Text("WorkMobile", &M::WorkMobile)
            .Text("WorkFax", &M::WorkFax)
            .Text("Notes", &M::Notes)
            .Text("Code", &M::Code)
            .Boolean("NotAPerson", &M::NotAPerson)
            .Real("PointsObtained", &M::PointsObtained)
            .Text("Password", &M::PasswordHash)
            .Text("Username", &M::Username, cfUnique)
            .Boolean("IsDeleted", &M::IsDeleted);
        d.List(&TMember::InterestGroups, {.New = TListNew::List});
        return d;
    }();
    return d;
}

QString TMember::DisplayString() const
{
    if (NotAPerson)
        return NameLast;
    QStringList parts;
    for (const QString& p : {NameFirst, NameInitials, NameLast})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QLatin1Char(' '));
}

void TMember::Clear()
{
    TDeclaredObject::Clear();
    StoredPoints = 0;
    if (InterestGroups)
        InterestGroups->Clear();
}

QString TMember::NameFull() const
{
    QString name;
    if (!NameFirst.isEmpty())
        name += NameFirst + QLatin1Char(' ');
    if (!NameInitials.isEmpty())
        name += NameInitials + QLatin1Char(' ');
    return name + NameLast;
}

void TMember::SetPassword(const QString& plain) { PasswordHash = plain.isEmpty() ? QString() : HashSecurityPassword(plain); }

bool TMember::CheckPassword(const QString& plain) const { return VerifySecurityPassword(plain, PasswordHash); }

void TMember::UpdateHistory()
{
    if (PointsObtained == StoredPoints || ID == 0)
        return;
    BoSql sql{QStringLiteral(" insert into tblLoyaltyHistory(MemberID, SaleID, PointsBefore, Amount, MemberLogicalID, ClerkID, MachineName, SaleDate ) select ")};
    sql.Add(QStringLiteral(" ID, 0, PointsObtained, ? - PointsObtained, LogicalID, ?, ?, ? "), PointsObtained)
        .Bind(HistoryClerkID)
        .Bind(QSysInfo::machineHostName())
        .Bind(QDateTime::currentDateTime())
        .Add(QStringLiteral(" from tblMember "))
        .Add(QStringLiteral(" where ID = ? "), ID);
    DB()->ExecuteSQL(sql);
}

bool TMember::Save()
{
    TDatabaseDirector* director = BoDirector();
    // The history row and the new balance are stored together or not at all.
    const bool own = director && !director->InTransaction() && director->BeginTransaction();
    try {
        // A change of points is added to what is stored under the row's lock, so two awards at
        // once both count.
        if (ID != 0 && PointsObtained != StoredPoints && DB()->PersistentState() == psChanged) {
            const double change = PointsObtained - StoredPoints;
            DB()->ExecuteSQL(BoSql{QStringLiteral("update tblMember set PointsObtained = COALESCE(PointsObtained, 0) where ID = ?")}.Bind(ID));
            const QVariant stored = BoScalar(QStringLiteral("TMember.Save"),
                                             BoSql{QStringLiteral("select PointsObtained from tblMember where ID = ?")}.Bind(ID),
                                             QStringLiteral("PointsObtained"));
            if (stored.isValid()) {
                StoredPoints = stored.toDouble();
                PointsObtained = StoredPoints + change;
            }
        }
        if (!SkipHistory)
            UpdateHistory();
        TDeclaredObject::Save();
    } catch (...) {
        if (own)
            director->Rollback();
        throw;
    }
    if (own)
        director->Commit();
    StoredPoints = PointsObtained;
    if (ID != 0)
        PostTillUpdate(TillUpdateMembers, MemberType->OrganizationID, QStringLiteral("0"));
    return true;
}

const TFilterDeclaration<TfltMember, TMember>& TfltMember::Criteria()
{
    using F = TfltMember;
    static const auto d = [] {
        TFilterDeclaration<F, TMember> d;
        d.Add({[](const F&) { return true; }, [](const F&, BoSql& s) { s.Add(kNotDeleted); },
               [](const F&, const TMember& m) { return !m.IsDeleted; }})
            .IDList("LogicalID", &F::LogicalIDList, [](const TMember& m) { return m.LogicalID; })
            .Equal("MemberTypeID", &F::MemberTypeID, [](const TMember& m) { return m.MemberType->ID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ( MemberTypeID in ( select ID from tblMemberType where OrganizationID = ? ) ) "), f.OrganizationID);
                  },
                  [](const F& f, const TMember& m) { return m.MemberType->ID != 0 && m.MemberType->OrganizationID == f.OrganizationID; }});
        return d;
    }();
    return d;
}

// ---- Unit functions

bool MemberNameExists(int id, const QString& fullName)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    // The full name is not a column: it is made from the name parts of each candidate.
    auto q = RunQuery(*director, "MemberNameExists",
                      {QStringLiteral("select NameFirst, NameInitials, NameLast from tblMember where (ID <> ?) and") + kNotDeleted}, {id});
    if (!q->IsSuccessful())
        return false;
    for (q->First(); !q->Eof(); q->Next()) {
        TMember m;
        m.NameFirst = q->Field(0).AsString();
        m.NameInitials = q->Field(1).AsString();
        m.NameLast = q->Field(2).AsString();
        if (m.NameFull() == fullName)
            return true;
    }
    return false;
}

bool MemberLogicalIDExists(int id, int logicalID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and") + kNotDeleted);
    return Exists<TMember>(id, QStringLiteral("LogicalID"), logicalID, extra);
}

bool MemberUsernameExists(int id, const QString& username)
{
    BoSql extra;
    extra.Add(QStringLiteral("and") + kNotDeleted);
    return Exists<TMember>(id, QStringLiteral("Username"), username, extra);
}

bool MemberTypeNameExists(int id, const QString& description)
{
    return Exists<TMemberType>(id, QStringLiteral("Description"), description);
}

bool MemberTypeLogicalIDExists(int id, int logicalID)
{
    return Exists<TMemberType>(id, QStringLiteral("LogicalID"), logicalID);
}

bool InterestGroupNameExists(int id, const QString& description)
{
    return Exists<TInterestGroup>(id, QStringLiteral("Description"), description);
}

bool InterestGroupLogicalIDExists(int id, int logicalID)
{
    return Exists<TInterestGroup>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
