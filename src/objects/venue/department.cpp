#include "objects/venue/department.h"

#include "core/till_update_kinds.h"
#include "objects/password_hash.h"

#include "objects/venue/till_update.h"


namespace bv {

const TDeclaration<TDepartment>& TDepartment::Declaration()
{
    static const auto d = [] {
        using D = TDepartment;
        TDeclaration<D> d("tblDepartment");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Text("Description", &D::Description, cfUnique)
            .Boolean("IsDeleted", &D::IsDeleted)
            .Text("LastIPAddress", &D::LastIPAddress)
            .Integer("DefaultLocationID", &D::DefaultLocationID)
            .Integer("DefaultKeypadID", &D::DefaultKeypadID)
            .Integer("TaxLevel01", &D::TaxLevel01)
            .Integer("TaxLevel02", &D::TaxLevel02)
            .Integer("TaxLevel03", &D::TaxLevel03)
            .Integer("TaxLevel04", &D::TaxLevel04)
            .Integer("TaxLevel05", &D::TaxLevel05)
            .Integer("TaxLevel06", &D::TaxLevel06)
            .Integer("TaxLevel07", &D::TaxLevel07)
            .Integer("TaxLevel08", &D::TaxLevel08)
            .Integer("OrganizationID", &D::OrganizationID)
            .Integer("CountryID", &D::CountryID)
            .Integer("WeeklyTakingsTypeID", &D::WeeklyTakingsTypeID)
            .Text("OnlineAccess", &D::OnlineAccess)
            .Integer("LogicalID", &D::LogicalID)
            .Boolean("OverrideSupplierTax", &D::OverrideSupplierTax)
            .Real("SupplierTax", &D::SupplierTax)
            .Boolean("PrintMovements", &D::PrintMovements)
            .Boolean("PrintClockOn", &D::PrintClockOn)
            .Boolean("PrintClockoff", &D::PrintClockoff)
            .Boolean("PrintBreakOn", &D::PrintBreakOn)
            .Boolean("PrintBreakOff", &D::PrintBreakOff)
            .Integer("BudgetTemplateID", &D::BudgetTemplateID)
            .Integer("SundayRosterTypeID", &D::SundayRosterTypeID)
            .Integer("MondayRosterTypeID", &D::MondayRosterTypeID)
            .Integer("TuesdayRosterTypeID", &D::TuesdayRosterTypeID)
            .Integer("WednesdayRosterTypeID", &D::WednesdayRosterTypeID)
            .Integer("ThursdayRosterTypeID", &D::ThursdayRosterTypeID)
            .Integer("FridayRosterTypeID", &D::FridayRosterTypeID)
            .Integer("SaturdayRosterTypeID", &D::SaturdayRosterTypeID)
            .Text("LoyaltyDisclaimer", &D::LoyaltyDisclaimer);
        // A copy keeps its own link lists: the copied rows belong to the source.
        const auto keep = [](auto&, D&, const auto&) {};
        d.List(&TDepartment::Keypads, {.Assign = keep})
            .List(&TDepartment::Rules, {.Assign = keep})
            .List(&TDepartment::ClerkTypes, {.Assign = keep})
            .List(&TDepartment::Expenses, {.Assign = keep})
            .List(&TDepartment::FranchiseFees, {.Assign = keep})
            .List(&TDepartment::JobCodes, {.Assign = keep})
            .List(&TDepartment::MemberTypes, {.Assign = keep});
        return d;
    }();
    return d;
}

void TDepartment::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TDepartment*>(source))
        TaxLevelsChanged = s->TaxLevelsChanged;
}

bool TDepartment::Save()
{
    return SaveTogether([this] {
        const bool removing = IsRemoved();
        if (!TDeclaredObject::Save())
            return false;
        if (TaxLevelsChanged && !removing && ID != 0) {
            PostTillUpdateDepartment(TillUpdateKind::Tax, ID, QString());
            TaxLevelsChanged = false;
        }
        return true;
    });
}

bool TDepartment::GenerateLogicalID()
{
    const QVariant top = BoScalar(QStringLiteral("TDepartment.GenerateLogicalID"),
                                  BoSql{QStringLiteral("select max(LogicalID) as Top from tblDepartment")}, QStringLiteral("Top"));
    if (!top.isValid())
        return false;
    LogicalID = top.toInt() + 1;
    return true;
}

const TFilterDeclaration<TfltDepartment, TDepartment>& TfltDepartment::Criteria()
{
    static const auto d = [] {
        using F = TfltDepartment;
        TFilterDeclaration<F, TDepartment> d;
        d.Add({[](const F& f) { return !f.IDList.trimmed().isEmpty() && f.IDListMode != bfUnfiltered; },
               [](const F& f, BoSql& s) {
                   if (f.IDListMode == bfFilterNo)
                       NotInIDListCondition(s, QStringLiteral("ID"), f.IDList);
                   else
                       IDListCondition(s, QStringLiteral("ID"), f.IDList);
               },
               [](const F& f, const TDepartment& o) { return IDInIDList(o.ID, f.IDList) == (f.IDListMode != bfFilterNo); }})
            .Like("Description", &F::Description, [](const TDepartment& o) { return o.Description; })
            .Equal("ID", &F::DepartmentID, [](const TDepartment& o) { return o.ID; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TDepartment& o) { return o.OrganizationID; })
            .Add({[](const F& f) { return f.ClerkTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral(" ( ID in ( select DepartmentID from tblDepartmentClerkType where ClerkTypeID = ? ) ) "),
                            f.ClerkTypeID);
                  },
                  nullptr})
            .Tri(&F::IsDeleted, QStringLiteral("  IsDeleted = 'Y'"), QStringLiteral("  IsDeleted = 'N'"),
                 [](const TDepartment& o) { return o.IsDeleted; });
        return d;
    }();
    return d;
}

void TfltDepartment::Clear()
{
    IDList.clear();
    IDListMode = bfFilterYes;
    Description.clear();
    DepartmentID = OrganizationID = ClerkTypeID = 0;
    IsDeleted = bfFilterNo;
}

TDepartment* TmgrDepartment::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TDepartment& o) { return o.Description == description; });
}

TDepartment* TmgrDepartment::ObjectByLastIPAddress(const QString& address)
{
    Load();
    return Find([&](const TDepartment& o) { return o.LastIPAddress == address; });
}

bool DepartmentDescriptionExists(int id, const QString& name)
{
    return Exists<TDepartment>(id, QStringLiteral("Description"), name,
                               BoSql{QStringLiteral("and (IsDeleted = 'N')")});
}

std::array<int, 4> DepartmentSaleTaxLevels(int departmentID)
{
    TDepartment d;
    d.ID = departmentID;
    if (departmentID > 0)
        d.Load();
    return d.DB()->IsLoaded() ? d.SaleTaxLevels() : std::array<int, 4>{};
}

// ---- Group types

const TDeclaration<TDepartmentGroupType>& TDepartmentGroupType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TDepartmentGroupType> d("tblDepartmentGroupType");
        d.Reference = true;
        d.Text("Description", &TDepartmentGroupType::Description, cfUnique);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltDepartmentGroupType, TDepartmentGroupType>& TfltDepartmentGroupType::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltDepartmentGroupType, TDepartmentGroupType> d;
        d.IDList("ID", &TfltDepartmentGroupType::IDList, [](const TDepartmentGroupType& t) { return t.ID; });
        return d;
    }();
    return d;
}

bool DepartmentGroupTypeNameExists(int id, const QString& text)
{
    return Exists<TDepartmentGroupType>(id, QStringLiteral("Description"), text);
}

// ---- Groups

const TDeclaration<TDepartmentGroupDepartment>& TDepartmentGroupDepartment::Declaration()
{
    static const auto d = [] {
        TDeclaration<TDepartmentGroupDepartment> d("tblDepartmentGroupDepartment");
        DeclareOwnerColumn(d);
        d.Integer("DepartmentID", &TDepartmentGroupDepartment::DepartmentID);
        return d;
    }();
    return d;
}

TDepartmentGroupDepartment* TmgrDepartmentGroupDepartment::ObjectByDepartmentID(int departmentID) const
{
    if (departmentID < 0)
        return nullptr;
    return Find([&](const TDepartmentGroupDepartment& l) { return l.DepartmentID == departmentID; });
}

const TDeclaration<TDepartmentGroup>& TDepartmentGroup::Declaration()
{
    static const auto d = [] {
        using G = TDepartmentGroup;
        TDeclaration<G> d("tblDepartmentGroup");
        d.Reference = true;
        d.Text("Description", &G::Description, cfUnique)
            .Text("Name", &G::Name)
            .Text("Username", &G::Username, cfKey | cfUnique)
            .Text("Password", &G::PasswordHash)
            .Integer("OrganizationID", &G::OrganizationID)
            .Integer("DepartmentGroupTypeID", &G::DepartmentGroupTypeID)
            .Boolean("AllowWindowsLogon", &G::AllowWindowsLogon)
            .Text("Code", &G::Code);
        // A copy keeps its own link lists: the copied rows belong to the source.
        const auto keep = [](auto&, G&, const auto&) {};
        d.List(&TDepartmentGroup::Departments, {.Assign = keep})
            .List(&TDepartmentGroup::DepartmentGroups, {.Assign = keep})
            .List(&TDepartmentGroup::AccessAreasOnline, {.Assign = keep});
        return d;
    }();
    return d;
}

bool TDepartmentGroup::Save()
{
    return SaveTogether([this] { return TDeclaredObject::Save(); });
}

void TDepartmentGroup::SetPassword(const QString& password)
{
    PasswordHash = password.isEmpty() ? QString() : HashSecurityPassword(password);
}

bool TDepartmentGroup::CheckPassword(const QString& password) const
{
    return !PasswordHash.isEmpty() && VerifySecurityPassword(password, PasswordHash);
}

bool TDepartmentGroup::LoadByLogon(const QString& username, const QString& password)
{
    if (username.isEmpty() || password.isEmpty())
        return false;
    Clear();
    Username = username;
    LoadByKey = true;
    Load();
    LoadByKey = false;
    if (DB()->IsLoaded() && CheckPassword(password))
        return true;
    Clear();
    return false;
}

bool TDepartmentGroup::ValidDepartment(int departmentID)
{
    ActivateSubjects(true, true);
    return Departments && Departments->ObjectByDepartmentID(departmentID) != nullptr;
}

const TFilterDeclaration<TfltDepartmentGroup, TDepartmentGroup>& TfltDepartmentGroup::Criteria()
{
    static const auto d = [] {
        using F = TfltDepartmentGroup;
        TFilterDeclaration<F, TDepartmentGroup> d;
        d.Like("Description", &F::Description, [](const TDepartmentGroup& g) { return g.Description; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TDepartmentGroup& g) { return g.OrganizationID; })
            .Equal("DepartmentGroupTypeID", &F::DepartmentGroupTypeID,
                   [](const TDepartmentGroup& g) { return g.DepartmentGroupTypeID; });
        return d;
    }();
    return d;
}

void TfltDepartmentGroup::Clear()
{
    Description.clear();
    OrganizationID = DepartmentGroupTypeID = 0;
}

TDepartmentGroup* TmgrDepartmentGroup::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TDepartmentGroup& g) { return g.Description == description; });
}

bool DepartmentGroupDescriptionExists(int id, const QString& text)
{
    return Exists<TDepartmentGroup>(id, QStringLiteral("Description"), text);
}

bool DepartmentGroupUsernameExists(int id, const QString& text)
{
    return Exists<TDepartmentGroup>(id, QStringLiteral("Username"), text);
}

} // namespace bv
