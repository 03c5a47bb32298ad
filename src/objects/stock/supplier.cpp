#include "objects/stock/supplier.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "objects/stock/purchasing_common.h"

namespace bv {

TSupplier::TSupplier() { Clear(); }
TSupplier::~TSupplier() = default;

const TDeclaration<TSupplier>& TSupplier::Declaration()
{
    static const auto d = [] {
        using S = TSupplier;
        TDeclaration<S> d("tblSupplier");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Order = {QStringLiteral("  ORDER BY Description ")};
        d.Integer("LogicalID", &S::LogicalID, cfUnique)
            .Text("Code", &S::Code)
            .Text("Description", &S::Description, cfUnique)
            .Integer("DepartmentID", &S::DepartmentID)
            .Integer("OrganizationID", &S::OrganizationID)
            .Text("AddressLine1", &S::AddressLine1)
            .Text("AddressLine2", &S::AddressLine2)
            .Text("AddressLine3", &S::AddressLine3)
            .Text("State", &S::State)
            .Text("Postcode", &S::Postcode);
        const std::pair<const char*, S::Contact S::*> contacts[] = {
            {"Contact1", &S::Contact1}, {"Contact2", &S::Contact2}, {"Contact3", &S::Contact3}};
        const std::pair<const char*, QString S::Contact::*> fields[] = {
            {"Name", &S::Contact::Name},     {"Phone", &S::Contact::Phone}, {"Fax", &S::Contact::Fax},
            {"Mobile", &S::Contact::Mobile}, {"Pager", &S::Contact::Pager}, {"Email", &S::Contact::Email},
            {"Web", &S::Contact::Web}};
        for (const auto& [prefix, contact] : contacts)
            for (const auto& [suffix, field] : fields)
                d.Column({QLatin1String(prefix) + QLatin1String(suffix), 0, 't',
                          [contact, field](const S& o) { return QVariant((o.*contact).*field); },
                          [contact, field](const S& o) {
                              const QString v = (o.*contact).*field;
                              return QVariant(v.isNull() ? QStringLiteral("") : v);
                          },
                          [contact, field](S& o, const TBASEField& f) { (o.*contact).*field = f.AsString(); },
                          [contact, field](S& o) { ((o.*contact).*field).clear(); },
                          [contact, field](S& o, const S& s) { (o.*contact).*field = (s.*contact).*field; }});
        d.Text("ABN", &S::ABN)
            .Text("GeneralLedger", &S::GeneralLedger)
            .Integer("LeadTimeDays", &S::LeadTimeDays)
            .DateTime("LastDelivery", &S::LastDelivery)
            .Boolean("RetailOrder", &S::RetailOrder)
            .Text("Notes", &S::Notes)
            .Boolean("IsDeleted", &S::IsDeleted)
            .Integer("ServiceTypeID", &S::ServiceTypeID)
            .Text("ServiceTypeDetails", &S::ServiceTypeDetails)
            .Boolean("DisallowCredits", &S::DisallowCredits);
        d.List(&TSupplier::Departments, {.Link = [](TmgrSupplierDepartment& l, TSupplier& s) { l.Flt()->SupplierID = s.ID; },
                                         .LinkItem = [](TSupplierDepartment& d, TSupplier& s) { d.SupplierID = s.ID; }});
        return d;
    }();
    return d;
}

void TSupplier::Clear()
{
    const bool deleted = IsDeleted;
    TDeclaredObject::Clear();
    IsDeleted = deleted;
    LeadTimeDays = 1;
    if (Departments)
        Departments->Clear();
}

void TSupplier::Assign(const TBASEObject* source)
{
    const bool deleted = IsDeleted;
    TDeclaredObject::Assign(source);
    IsDeleted = deleted;
}

bool TSupplier::Save()
{
    const bool deleting = IsRemoved() && ID != 0;
    if (!deleting)
        return TDeclaredObject::Save();
    return RunInTransaction(QStringLiteral("TSupplier.Save"), [&] {
        TDeclaredObject::Save();
        BoExecute(QStringLiteral("TSupplier.Save"), BoSql{QStringLiteral("delete from tblStockSupplier where SupplierID = ?")}.Bind(ID));
        // Items that bought from it keep no terms of it.
        BoExecute(QStringLiteral("TSupplier.Save"),
                  BoSql{QStringLiteral("update tblStock set DS_SupplierID = 0, DS_SupplierCode = '', DS_SupplyUnitCost = 0, DS_SupplyUnitID = 0, "
                                       "DS_SupplyUnitType = '', DS_SupplyUnitBaseQty = 0, DS_SupplyUnitTransferQty = 0, DS_OrderUnitQty = 0 "
                                       "where DS_SupplierID = ?")}
                      .Bind(ID));
        IsDeleted = true;
    });
}

bool TSupplier::LogicalIDExistsInIDList(const QString& list) const
{
    for (const QString& item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (ok && n >= 0 && n == LogicalID)
            return true;
    }
    return false;
}

TmgrSupplierDepartment& TSupplier::GetDepartments()
{
    ActivateSubjects(true, false);
    return *Departments;
}

const TFilterDeclaration<TfltSupplier, TSupplier>& TfltSupplier::Criteria()
{
    static const auto d = [] {
        using F = TfltSupplier;
        TFilterDeclaration<F, TSupplier> d;
        d.Add({[](const F& f) { return !f.LogicalIDs.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) { IDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDs); },
               [](const F& f, const TSupplier& o) { return o.LogicalIDExistsInIDList(f.LogicalIDs); }})
            .Add({[](const F& f) { return f.DepartmentID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ( ISNULL(DepartmentID,0) = 0 ) or ( DepartmentID = ? ) ) "), f.DepartmentID);
                  },
                  [](const F& f, const TSupplier& o) { return f.MatchDepartment(o); }})
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ( ISNULL(OrganizationID,0) = 0 ) or ( ISNULL(OrganizationID,0) = ? ) ) "),
                            f.OrganizationID);
                  },
                  [](const F& f, const TSupplier& o) { return o.OrganizationID == 0 || o.OrganizationID == f.OrganizationID; }})
            .Add({[](const F& f) { return f.ClerkTypeID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ( ISNULL(DepartmentID,0) = 0 ) or ( DepartmentID in (select DepartmentID from "
                                           "tblDepartmentClerkType where ClerkTypeID = ? ) ) ) "),
                            f.ClerkTypeID);
                  },
                  [](const F& f, const TSupplier& o) { return o.DepartmentID == 0 || ClerkTypeHasDepartment(f.ClerkTypeID, o.DepartmentID); }})
            .Tri(&F::Deleted, QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'Y' ) "), QStringLiteral(" ( ISNULL( IsDeleted, 'N' ) = 'N' ) "),
                 [](const TSupplier& o) { return o.IsDeleted; })
            .Like("Description", &F::Description, [](const TSupplier& o) { return o.Description; });
        return d;
    }();
    return d;
}

const TDeclaration<TSupplierDepartment>& TSupplierDepartment::Declaration()
{
    static const auto d = [] {
        using S = TSupplierDepartment;
        TDeclaration<S> d("tblSupplierDepartment");
        d.Integer("SupplierID", &S::SupplierID).Integer("DepartmentID", &S::DepartmentID).Text("SupplierCode", &S::SupplierCode);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltSupplierDepartment, TSupplierDepartment>& TfltSupplierDepartment::Criteria()
{
    static const auto d = [] {
        using F = TfltSupplierDepartment;
        TFilterDeclaration<F, TSupplierDepartment> d;
        d.Equal("SupplierID", &F::SupplierID, [](const TSupplierDepartment& e) { return e.SupplierID; })
            .Equal("DepartmentID", &F::DepartmentID, [](const TSupplierDepartment& e) { return e.DepartmentID; });
        return d;
    }();
    return d;
}

bool SupplierNameExists(int id, const QString& description, int organizationID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and ISNULL(IsDeleted , 'N')")).Add(QStringLiteral("      <> 'Y'"));
    extra.Add(QStringLiteral("and (OrganizationID = ?)"), organizationID);
    return Exists<TSupplier>(id, QStringLiteral("Description"), description, extra);
}

bool SupplierLogicalIDExists(int id, int logicalID)
{
    return Exists<TSupplier>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
