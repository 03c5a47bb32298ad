#include "objects/support/roster_type.h"

#include "framework/bo_object_db.h"

namespace bv {

bool JobCodeTypeCodeExists(int id, const QString& code)
{
    return DeclaredValueExists(QStringLiteral("tblJobCodeType"), QStringLiteral("Description"), code, id);
}

bool JobCodeTypeLogicalIDExists(int id, int logicalID)
{
    return DeclaredValueExists(QStringLiteral("tblJobCodeType"), QStringLiteral("LogicalID"), logicalID, id);
}

bool ClassificationCodeExists(int id, const QString& code)
{
    return DeclaredValueExists(QStringLiteral("tblClassification"), QStringLiteral("Description"), code, id);
}

bool ClassificationLogicalIDExists(int id, int logicalID)
{
    return DeclaredValueExists(QStringLiteral("tblClassification"), QStringLiteral("LogicalID"), logicalID, id);
}

const TDeclaration<TRosterTypeRule>& TRosterTypeRule::Declaration()
{
    static const auto d = [] {
        using R = TRosterTypeRule;
        TDeclaration<R> d("tblRosterTypeRule");
        DeclareOwnerColumn(d);
        d.Object("JobCodeTypeID", &R::JobCodeType, cfEager)
            .Object("ClassificationID", &R::Classification, cfEager)
            .DateTime("StartTime", &R::StartTime)
            .DateTime("EndTime", &R::EndTime)
            .Integer("MinimumClerks", &R::MinimumClerks);
        return d;
    }();
    return d;
}

const TDeclaration<TRosterType>& TRosterType::Declaration()
{
    static const auto d = [] {
        using R = TRosterType;
        TDeclaration<R> d("tblRosterType");
        d.Reference = true;
        d.KeyMode = itAutoNumberIdentity;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Text("Description", &R::Description)
            .Boolean("IsDeleted", &R::IsDeleted)
            .Integer("OrganizationID", &R::OrganizationID)
            .DateTime("StartTime", &R::StartTime)
            .DateTime("EndTime", &R::EndTime);
        DeclareList(d);
        return d;
    }();
    return d;
}

bool RosterTypeNameExists(int id, const QString& description, int organizationID)
{
    return OrganizationNameExists(QStringLiteral("tblRosterType"), id, description, organizationID, true);
}

} // namespace bv
