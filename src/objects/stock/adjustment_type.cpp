#include "objects/stock/adjustment_type.h"

namespace bv {

const TDeclaration<TAdjustmentGroup>& TAdjustmentGroup::Declaration()
{
    using T = TAdjustmentGroup;
    static const auto d = [] {
        TDeclaration<T> d("tblAdjustmentGroup");
        d.Reference = true;
        d.Text("Description", &T::Description, cfUnique).Integer("DefaultTypeID", &T::DefaultTypeID).Integer("MovementTypeID", &T::MovementTypeID);
        return d;
    }();
    return d;
}

bool AdjustmentGroupNameExists(int id, const QString& name)
{
    return Exists<TAdjustmentGroup>(id, QStringLiteral("Description"), name);
}

TAdjustmentType::TAdjustmentType() : AdjustmentGroup(std::make_unique<TAdjustmentGroup>()) {}

const TDeclaration<TAdjustmentType>& TAdjustmentType::Declaration()
{
    using T = TAdjustmentType;
    static const auto d = [] {
        TDeclaration<T> d("tblAdjustmentType");
        d.Reference = true;
        d.Text("Description", &T::Description).Object("AdjustmentGroupID", &T::AdjustmentGroup, cfEager);
        return d;
    }();
    return d;
}

} // namespace bv
