#include "objects/venue/department_links.h"

namespace bv {

void TmgrDepartmentPriceLevel::LoadPriceLevels()
{
    auto q = BoExecute(QStringLiteral("TmgrDepartmentPriceLevel.LoadPriceLevels"),
                       BoSql{QStringLiteral("select ID, Description from tblPriceLevel order by ID")});
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName(QStringLiteral("ID")).AsInteger();
        if (ObjectByLinkedID(id))
            continue;
        TDepartmentPriceLevel* l = Add();
        l->LinkedID = id;
        l->PriceLevelDescription = q->FieldByName(QStringLiteral("Description")).AsString();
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
