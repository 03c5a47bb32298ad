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

TConfirmType* TmgrConfirmType::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TConfirmType& c) { return c.LogicalID == logicalID; });
}

} // namespace bv
