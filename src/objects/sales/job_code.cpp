#include "objects/sales/job_code.h"

#include "framework/bo_object_db.h"

namespace bv {

const TDeclaration<TJobCode>& TJobCode::Declaration()
{
    static const auto d = [] {
        TDeclaration<TJobCode> d("tblJobCode");
        d.Reference = true;
        d.Integer("LogicalID", &TJobCode::LogicalID, cfKey | cfUnique)
            .Text("Code", &TJobCode::Code, cfUnique)
            .Text("Description", &TJobCode::Description)
            .Real("MaxHoursStart", &TJobCode::MaxHoursStart)
            .Integer("PayRateID", &TJobCode::PayRateID)
            .Integer("OrganizationID", &TJobCode::OrganizationID)
            .Integer("JobCodeTypeID", &TJobCode::JobCodeTypeID);
        return d;
    }();
    return d;
}

int TJobCode::GenerateLogicalID()
{
    const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 155, QStringLiteral(" "));
    if (n < 1 || n > 155)
        return 0;
    LogicalID = n;
    return n;
}

const TFilterDeclaration<TfltJobCode, TJobCode>& TfltJobCode::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltJobCode, TJobCode> d;
        d.Equal("OrganizationID", &TfltJobCode::OrganizationID, [](const TJobCode& j) { return j.OrganizationID; });
        return d;
    }();
    return d;
}

bool JobCodeCodeExists(int id, const QString& code)
{
    return Exists<TJobCode>(id, QStringLiteral("Code"), code);
}

bool JobCodeLogicalIDExists(int id, int logicalID)
{
    return Exists<TJobCode>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
