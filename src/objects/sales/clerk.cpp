#include "objects/sales/clerk.h"

#include "framework/application_manager.h"
#include "framework/bo_object_db.h"
#include "framework/db_director.h"
#include "framework/gateway.h"
#include "framework/message_manager.h"
#include "objects/password_hash.h"
#include "platform/registry.h"

#include <atomic>
#include <mutex>

namespace bv {

// ---- Options

const TDeclaration<TClerkOption>& TClerkOption::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerkOption> d("tblClerkOption");
        d.Owner("ClerkID", &TClerkOption::Owner)
            .Integer("OptionTypeID", &TClerkOption::OptionTypeID)
            .Text("Value", &TClerkOption::Value);
        return d;
    }();
    return d;
}

QString TmgrClerkOption::ValueByOptionTypeIDAsString(int number) const
{
    const TClerkOption* o = ObjectByOptionTypeID(number);
    return o ? o->Value : QString();
}

void TmgrClerkOption::SetOptionByID(int number, const QString& value)
{
    TClerkOption* o = ObjectByOptionTypeID(number);
    if (!o) {
        o = Add();
        o->OptionTypeID = number;
    }
    o->Value = value;
    o->SetChanged();
    SetChanged();
}

// ---- The clerk

void TClerkDB::GetWhereSQL(BoSql& sql) const
{
    const TClerk* c = Owner();
    if (c && c->LoadByKey && c->LogicalID != 0) {
        sql.Add(QStringLiteral("  (LogicalID = ?) and ( COALESCE(IsDeleted, 'N') = 'N' ) "), c->LogicalID);
        return;
    }
    TDeclaredDB::GetWhereSQL(sql);
}

const TDeclaration<TClerk>& TClerk::Declaration()
{
    static const auto d = [] {
        TDeclaration<TClerk> d("tblClerk");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &TClerk::LogicalID, cfUnique)
            .Text("Code", &TClerk::Code)
            .Text("FullName", &TClerk::FullName, cfUnique)
            .Text("TerminalDescription", &TClerk::TerminalDescription)
            .Object("ClerkTypeID", &TClerk::ClerkType)
            .Text("Password", &TClerk::Password, cfEncrypted)
            .Text("PasswordHash", &TClerk::PasswordHash)
            .Lines("Address", &TClerk::Address)
            .Text("PhoneHome", &TClerk::PhoneHome)
            .Text("PhoneOther", &TClerk::PhoneOther)
            .Real("Balance", &TClerk::Balance)
            .Real("CreditLimit", &TClerk::CreditLimit)
            .Lines("Notes", &TClerk::Notes)
            .Boolean("IsDeleted", &TClerk::IsDeleted)
            .Integer("PayRateID", &TClerk::PayRateID)
            .Object("JobCodeID", &TClerk::JobCode)
            .DateTime("DateCreated", &TClerk::DateCreated)
            .Real("MinHours", &TClerk::MinHours)
            .Integer("ClassificationID", &TClerk::ClassificationID);
        d.List(&TClerk::Options, {.New = TListNew::List});
        return d;
    }();
    return d;
}

void TClerk::Clear()
{
    TDeclaredObject::Clear();
    StoredLogicalID = 0;
    if (Options)
        Options->Clear();
}

bool TClerk::Save()
{
    // The code is only trustworthy here when the key opens (else it read as empty).
    if (OpenColumnKey())
        RefreshClerkCodeHash(Password, PasswordHash);
    const bool saved = TDeclaredObject::Save();
    StoredLogicalID = LogicalID;
    return saved;
}

TClerkType* TClerk::GetClerkType()
{
    if (!ClerkType->DB()->IsLoaded() && ClerkType->ID != 0)
        ClerkType->Load();
    return ClerkType.get();
}

TJobCode* TClerk::GetJobCode()
{
    if (!JobCode->DB()->IsLoaded() && JobCode->ID != 0)
        JobCode->Load();
    return JobCode.get();
}

QString TClerk::GetOptionByID(int number)
{
    ActivateSubjects(true, false);
    return Options->ValueByOptionTypeIDAsString(number);
}

int TClerk::GetOptionByIDAsInteger(int number)
{
    ActivateSubjects(true, false);
    return Options->ValueByOptionTypeIDAsInteger(number);
}

bool TClerk::GetOptionByIDAsBoolean(int number)
{
    const QString v = GetOptionByID(number);
    return !v.isEmpty() && QStringLiteral("1TYty").contains(v.at(0));
}

void TClerk::SetOptionByID(int number, const QString& value)
{
    ActivateSubjects(true, false);
    Options->SetOptionByID(number, value);
    Save();
}

// ---- The filter

const int ClerkFilterAccessAreas[caAreaCount] = {1, 655370, 720906, 18, 14};

namespace {

// The clerk's clerk type with its rights, loaded for the in-memory filter.
TClerkType* TypeWithRights(const TClerk& clerk)
{
    TClerkType* type = const_cast<TClerk&>(clerk).GetClerkType();
    type->ActivateSubjects(true, false);
    return type;
}

bool DepartmentHasClerkType(int departmentID, int clerkTypeID)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    auto q = RunQuery(*director, "DepartmentClerkType",
                      {QStringLiteral("select count(*) from tblDepartmentClerkType where DepartmentID = ? and ClerkTypeID = ?")},
                      {departmentID, clerkTypeID});
    return q->IsSuccessful() && !q->IsEmpty() && q->Field(0).AsInteger() > 0;
}

} // namespace

const TFilterDeclaration<TfltClerk, TClerk>& TfltClerk::Criteria()
{
    using F = TfltClerk;
    static const auto d = [] {
        TFilterDeclaration<F, TClerk> d;
        d.Add({[](const F& f) { return !f.IDList.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) {
                   if (!f.ExcludeIDs) {
                       IDListCondition(s, QStringLiteral("ID"), f.IDList);
                       return;
                   }
                   BoSql in;
                   IDListCondition(in, QStringLiteral("ID"), f.IDList);
                   if (ParseIDList(f.IDList).isEmpty())
                       return; // excluding nothing
                   BoSql line{QStringLiteral("  NOT ( ") + in.Lines().join(QLatin1Char(' ')).trimmed() + QStringLiteral(" ) ")};
                   for (const auto& v : in.Values())
                       line.Bind(v);
                   s.Append(line);
               },
               [](const F& f, const TClerk& c) { return c.IDExistsInIDList(f.IDList) != f.ExcludeIDs; }});
        d.IDList("LogicalID", &F::LogicalIDList, [](const TClerk& c) { return c.LogicalID; });
        d.Like("FullName", &F::NameLike, [](const TClerk& c) { return c.FullName; });
        d.Add({[](const F& f) { return !f.FullName.isEmpty(); },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  FullName = ? "), f.FullName); },
               [](const F& f, const TClerk& c) { return c.FullName == f.FullName; }});
        for (int i = 0; i < caAreaCount; ++i) {
            const int area = ClerkFilterAccessAreas[i];
            d.Add({[i](const F& f) { return f.AccessAreas[i] != bfUnfiltered; },
                   [i, area](const F& f, BoSql& s) {
                       const QString sub = QStringLiteral("ClerkTypeID in ( select ClerkTypeID from tblClerkTypeAccessArea where AccessAreaID = ? ) ");
                       s.Add(f.AccessAreas[i] == bfFilterYes ? QStringLiteral("  ") + sub : QStringLiteral("  NOT ( ") + sub + QStringLiteral(") "), area);
                   },
                   [i, area](const F& f, const TClerk& c) {
                       const bool has = TypeWithRights(c)->AccessAreas->ObjectByAccessAreaID(area) != nullptr;
                       return TObjectFilter::MatchBoolean(f.AccessAreas[i], has);
                   }});
        }
        d.Add({[](const F& f) { return !f.AccessAreaList.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) {
                   BoSql in;
                   IDListCondition(in, QStringLiteral("AccessAreaID"), f.AccessAreaList);
                   BoSql line{QStringLiteral("  ClerkTypeID in ( select ClerkTypeID from tblClerkTypeAccessArea where ")
                              + in.Lines().join(QLatin1Char(' ')).trimmed() + QStringLiteral(" ) ")};
                   for (const auto& v : in.Values())
                       line.Bind(v);
                   s.Append(line);
               },
               [](const F& f, const TClerk& c) { return TypeWithRights(c)->AccessAreas->ObjectInIDList(f.AccessAreaList); }});
        d.Add({[](const F& f) { return f.OrganizationOrNoneID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral(" ( ClerkTypeID in ( select ID from tblClerkType where ( COALESCE(OrganizationID,0) = 0 ) or ( OrganizationID = ? ) ) ) "),
                         f.OrganizationOrNoneID);
               },
               [](const F& f, const TClerk& c) {
                   const int org = const_cast<TClerk&>(c).GetClerkType()->OrganizationID;
                   return org == 0 || org == f.OrganizationOrNoneID;
               }});
        d.Add({[](const F& f) { return f.OrganizationID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral(" ( ClerkTypeID in ( select ID from tblClerkType where ( OrganizationID = ? ) ) ) "), f.OrganizationID);
               },
               [](const F& f, const TClerk& c) { return const_cast<TClerk&>(c).GetClerkType()->OrganizationID == f.OrganizationID; }});
        d.Equal("ClerkTypeID", &F::ClerkTypeID, [](const TClerk& c) { return c.ClerkType->ID; });
        d.Add({[](const F& f) { return f.DepartmentID != 0; },
               [](const F& f, BoSql& s) {
                   s.Add(QStringLiteral(" ( ClerkTypeID in ( select ClerkTypeID from tblDepartmentClerkType where DepartmentID = ? ) ) "),
                         f.DepartmentID);
               },
               [](const F& f, const TClerk& c) { return DepartmentHasClerkType(f.DepartmentID, c.ClerkType->ID); }});
        // Deleted clerks are never listed, in memory as in SQL.
        d.Add({[](const F&) { return true; },
               [](const F&, BoSql& s) { s.Add(QStringLiteral("  COALESCE(IsDeleted,'N') <> 'Y'")); },
               [](const F&, const TClerk& c) { return !c.IsDeleted; }});
        return d;
    }();
    return d;
}

// ---- Unit functions

int ClerkCountRows()
{
    TDatabaseDirector* director = BoDirector();
    return director ? DataInstancesWhereSQL(*director, QStringLiteral("tblClerk"), {QStringLiteral("(LogicalID <> 0 )")}, {}) : 0;
}

bool ClerkNameExists(int id, const QString& name)
{
    return Exists<TClerk>(id, QStringLiteral("FullName"), name);
}

bool ClerkLogicalIDExists(int id, int logicalID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (COALESCE(IsDeleted,'N') <> 'Y')"));
    return Exists<TClerk>(id, QStringLiteral("LogicalID"), logicalID, extra);
}

QString ClerkDescriptionByLogicalID(int logicalID)
{
    TmgrClerk clerks;
    TClerk* c = clerks.ObjectByLogicalID(logicalID);
    return c ? c->FullName : QString();
}

namespace {
std::mutex g_setupMutex;
std::optional<bool> g_setupOverride;
} // namespace

bool ClerkAccessSetupMode()
{
    {
        std::lock_guard lock(g_setupMutex);
        if (g_setupOverride)
            return *g_setupOverride;
    }
    Registry reg(RegistryHive::Machine);
    return reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"))
           && reg.ReadInteger(QStringLiteral("ClerkAccessSetupMode"), 0) == 1;
}

void SetClerkAccessSetupMode(std::optional<bool> on)
{
    std::lock_guard lock(g_setupMutex);
    g_setupOverride = on;
}

bool CheckAccess_ByLogicalID(int logicalID, int accessAreaID)
{
    if (logicalID == 0)
        return ClerkAccessSetupMode();
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    static TdsdDozurIdoager own; // without AppMgr: the same query on the objects' database
    if (!gateway)
        gateway = &own;
    try {
        return gateway->Query_tblClerkTypeAccessArea_Exists(logicalID, accessAreaID);
    } catch (const std::exception&) {
        return false;
    }
}

bool CheckAccess(const TClerk& clerk, int accessAreaID)
{
    if (clerk.ID == 0 || clerk.LogicalID == 0)
        return ClerkAccessSetupMode();
    return CheckAccess_ByLogicalID(clerk.LogicalID, accessAreaID);
}

namespace {
std::function<std::optional<int>()> g_logonAgain;
} // namespace

void SetClerkLogonAgain(std::function<std::optional<int>()> logon)
{
    g_logonAgain = std::move(logon);
}

bool ClerkHasRights(const QString& resource, int accessAreaID, const TClerk& clerk,
                    const std::function<std::optional<int>()>& logonAgain)
{
    bool allowed = CheckAccess(clerk, accessAreaID);
    if (allowed || resource.isEmpty())
        return allowed;
    VemraMessages().ShowModal(QStringLiteral("You do not have access rights to ") + resource);
    const auto& again = logonAgain ? logonAgain : g_logonAgain;
    const std::optional<int> other = again ? again() : std::nullopt;
    if (!other)
        return false;
    allowed = CheckAccess_ByLogicalID(*other, accessAreaID);
    if (!allowed)
        VemraMessages().ShowModal(QStringLiteral("You have not been provided access to ") + resource);
    return allowed;
}

} // namespace bv
