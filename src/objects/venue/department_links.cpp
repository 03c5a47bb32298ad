#include "objects/venue/department_links.h"

#include "objects/venue/organization.h"

namespace bv {

void TmgrDepartmentPriceLevel::LoadPriceLevels()
{
    for (const auto& [id, description] : SystemPriceLevels()) {
        if (ObjectByLinkedID(id))
            continue;
        TDepartmentPriceLevel* l = Add();
        l->LinkedID = id;
        l->PriceLevelDescription = description;
    }
}

TDepartmentGroupDepartmentGroup* TmgrDepartmentGroupDepartmentGroup::ObjectByDepartmentID(int departmentID) const
{
    auto q = BoExecute(QStringLiteral("TmgrDepartmentGroupDepartmentGroup.ObjectByDepartmentID"),
                       BoSql{QStringLiteral("select DepartmentGroupID from tblDepartmentGroupDepartment where DepartmentID = ?")}.Bind(
                           departmentID));
    QSet<int> groups;
    for (q->First(); !q->Eof(); q->Next())
        groups.insert(q->FieldByName(QStringLiteral("DepartmentGroupID")).AsInteger());
    return Find([&](const TDepartmentGroupDepartmentGroup& l) { return groups.contains(l.LinkedID); });
}

} // namespace bv
