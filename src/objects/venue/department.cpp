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
        d.Text("Description", &D::Description)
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
        return d;
    }();
    return d;
}

bool TDepartment::ObjectMatch(const TBASEObject* other, const QString&) const
{
    auto* o = dynamic_cast<const TDepartment*>(other);
    return o && o->Description == Description;
}

void TDepartment::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TDepartment*>(source))
        TaxLevelsChanged = s->TaxLevelsChanged;
}

namespace {

// The subjects of an owner of link lists; `each` runs a function on every list in order.
template <class Each, class O>
void CreateLinkLists(Each each, O* owner)
{
    each([owner](auto& list) {
        list = std::make_unique<typename std::decay_t<decltype(list)>::element_type>();
        list->Owner = owner;
    });
}

template <class Each, class O>
void LoadLinkLists(Each each, O* owner)
{
    each([owner](auto& list) {
        if (!list)
            return;
        list->Owner = owner;
        if (owner->ID != 0)
            list->Reload();
    });
}

template <class Each>
void SaveLinkLists(Each each)
{
    each([](auto& list) {
        if (list)
            list->SaveOwned();
    });
}

template <class Each>
void MarkLinkLists(Each each, bool removed)
{
    each([removed](auto& list) {
        if (list && removed)
            list->SetAllRemoved();
        else if (list)
            list->SetAllNew();
    });
}

} // namespace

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

template <class F>
void TDepartment::EachLinkList(F f)
{
    f(Keypads);
    f(Rules);
    f(ClerkTypes);
    f(Expenses);
    f(FranchiseFees);
}

void TDepartment::CreateSubjects()
{
    CreateLinkLists([this](auto f) { EachLinkList(f); }, this);
    TBASEObject::CreateSubjects();
}

void TDepartment::DestroySubjects()
{
    EachLinkList([](auto& list) { list.reset(); });
    TBASEObject::DestroySubjects();
}

void TDepartment::LoadSubjects()
{
    LoadLinkLists([this](auto f) { EachLinkList(f); }, this);
    TBASEObject::LoadSubjects();
}

void TDepartment::SaveSubjects() { SaveLinkLists([this](auto f) { EachLinkList(f); }); }

void TDepartment::SetSubjectsNew()
{
    MarkLinkLists([this](auto f) { EachLinkList(f); }, false);
    TBASEObject::SetSubjectsNew();
}

void TDepartment::SetSubjectsRemoved() { MarkLinkLists([this](auto f) { EachLinkList(f); }, true); }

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
    return DeclaredValueExists(QStringLiteral("tblDepartment"), QStringLiteral("Description"), name, id,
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
        d.Text("Description", &TDepartmentGroupType::Description);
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
    return DeclaredValueExists(QStringLiteral("tblDepartmentGroupType"), QStringLiteral("Description"), text, id);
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
        d.Text("Description", &G::Description)
            .Text("Name", &G::Name)
            .Text("Username", &G::Username, cfKey)
            .Text("Password", &G::PasswordHash)
            .Integer("OrganizationID", &G::OrganizationID)
            .Integer("DepartmentGroupTypeID", &G::DepartmentGroupTypeID)
            .Boolean("AllowWindowsLogon", &G::AllowWindowsLogon)
            .Text("Code", &G::Code);
        return d;
    }();
    return d;
}

bool TDepartmentGroup::ObjectMatch(const TBASEObject* other, const QString&) const
{
    auto* o = dynamic_cast<const TDepartmentGroup*>(other);
    return o && o->Description == Description;
}

template <class F>
void TDepartmentGroup::EachLinkList(F f)
{
    f(Departments);
    f(DepartmentGroups);
    f(AccessAreasOnline);
}

void TDepartmentGroup::CreateSubjects()
{
    CreateLinkLists([this](auto f) { EachLinkList(f); }, this);
    TBASEObject::CreateSubjects();
}

void TDepartmentGroup::DestroySubjects()
{
    EachLinkList([](auto& list) { list.reset(); });
    TBASEObject::DestroySubjects();
}

void TDepartmentGroup::LoadSubjects()
{
    LoadLinkLists([this](auto f) { EachLinkList(f); }, this);
    TBASEObject::LoadSubjects();
}

void TDepartmentGroup::SaveSubjects() { SaveLinkLists([this](auto f) { EachLinkList(f); }); }

void TDepartmentGroup::SetSubjectsNew()
{
    MarkLinkLists([this](auto f) { EachLinkList(f); }, false);
    TBASEObject::SetSubjectsNew();
}

void TDepartmentGroup::SetSubjectsRemoved() { MarkLinkLists([this](auto f) { EachLinkList(f); }, true); }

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
    return DeclaredValueExists(QStringLiteral("tblDepartmentGroup"), QStringLiteral("Description"), text, id);
}

bool DepartmentGroupUsernameExists(int id, const QString& text)
{
    return DeclaredValueExists(QStringLiteral("tblDepartmentGroup"), QStringLiteral("Username"), text, id);
}

} // namespace bv
