#include "objects/sales/product_group.h"

#include "core/activity_log.h"
#include "objects/sales/reference.h"
#include "platform/service_registry.h"

namespace bv {

const TDeclaration<TGroup>& TGroup::Declaration()
{
    static const auto d = [] {
        TDeclaration<TGroup> d("tblGroup");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Integer("LogicalID", &TGroup::LogicalID, cfUnique)
            .Text("Description", &TGroup::Description, cfUnique)
            .Boolean("IsDeleted", &TGroup::IsDeleted)
            .Object("OrganizationID", &TGroup::Organization, cfEager);
        return d;
    }();
    return d;
}

bool TGroup::Save()
{
    const bool removing = DB()->PersistentState() == psDeleted;
    const int id = ID;
    const bool saved = TDeclaredObject::Save();
    if (removing) {
        IsDeleted = true;
        // The statement that marks the row builds SQL only; the postings belong here.
        if (!saved)
            return saved;
        if (IGroupFamilyUpdates* updates = Services().Get<IGroupFamilyUpdates>())
            updates->PostGroupFamilies(id);
        else
            LogActivity(QStringLiteral("StockFamilyAddTillUpdate_ByGroup is not handled: the stock families are not available (group ")
                            + QString::number(id) + QLatin1Char(')'), {.ReplaceLast = true, .Show = true});
    }
    return saved;
}

const TFilterDeclaration<TfltGroup, TGroup>& TfltGroup::Criteria()
{
    static const auto d = [] {
        using F = TfltGroup;
        TFilterDeclaration<F, TGroup> d;
        d.Add({[](const F& f) { return !f.LogicalIDList.trimmed().isEmpty(); },
               [](const F& f, BoSql& s) {
                   if (f.ListMode == 2)
                       NotInIDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDList);
                   else
                       IDListCondition(s, QStringLiteral("LogicalID"), f.LogicalIDList);
               },
               [](const F& f, const TGroup& g) {
                   const bool listed = IDInIDList(g.LogicalID, f.LogicalIDList);
                   return f.ListMode == 2 ? !listed : listed;
               }})
            .Like("Description", &F::Description, [](const TGroup& g) { return g.Description; })
            .Tri(&F::Deleted, QStringLiteral(" ( COALESCE( IsDeleted, 'N' ) = 'Y' ) "),
                 QStringLiteral(" ( COALESCE( IsDeleted, 'N' ) = 'N' ) "), [](const TGroup& g) { return g.IsDeleted; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TGroup& g) { return g.Organization->ID; });
        return d;
    }();
    return d;
}

void TfltGroup::Clear()
{
    LogicalIDList.clear();
    ListMode = 1;
    Description.clear();
    Deleted = bfFilterNo;
    OrganizationID = 0;
}

TGroup* TmgrGroup::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TGroup& g) { return g.Description == text; });
}

TGroup* TmgrGroup::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TGroup& g) { return g.LogicalID == logicalID; });
}

int TmgrGroup::LogicalIDCompare(const TBASEObject* a, const TBASEObject* b)
{
    const int x = static_cast<const TGroup*>(a)->LogicalID;
    const int y = static_cast<const TGroup*>(b)->LogicalID;
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool GroupNameExists(int id, const QString& description, int organizationID)
{
    BoSql extra;
    extra.Add(QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')")).Add(QStringLiteral("and (OrganizationID = ?)"), organizationID);
    return Exists<TGroup>(id, QStringLiteral("Description"), description, extra);
}

bool GroupLogicalIDExists(int id, int logicalID)
{
    return Exists<TGroup>(id, QStringLiteral("LogicalID"), logicalID,
                          BoSql{QStringLiteral("and (COALESCE(IsDeleted, 'N') = 'N')")});
}

} // namespace bv
