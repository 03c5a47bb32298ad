#include "objects/sales/confirm_type.h"

namespace bv {

const TDeclaration<TConfirmType>& TConfirmType::Declaration()
{
    static const auto d = [] {
        TDeclaration<TConfirmType> d("tblConfirmType");
        d.Reference = true;
        d.Integer("LogicalID", &TConfirmType::LogicalID).Text("Description", &TConfirmType::Description);
        return d;
    }();
    return d;
}

bool TConfirmType::ObjectMatch(const TBASEObject* other, const QString&) const
{
    auto* o = dynamic_cast<const TConfirmType*>(other);
    return o && o->LogicalID == LogicalID;
}

TConfirmType* TmgrConfirmType::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TConfirmType& c) { return c.LogicalID == logicalID; });
}

} // namespace bv
