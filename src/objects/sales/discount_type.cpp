#include "objects/sales/discount_type.h"

#include "core/till_update_kinds.h"
#include "framework/bo_sql.h"
#include "objects/venue/till_update.h"

namespace bv {

const TDeclaration<TDiscountType>& TDiscountType::Declaration()
{
    static const auto d = [] {
        using D = TDiscountType;
        TDeclaration<D> d("tblDiscountType");
        d.Reference = true;
        d.KeyMode = itIncrementMax;
        d.Integer("LogicalID", &D::LogicalID, cfUnique)
            .Text("Description", &D::Description, cfUnique)
            .Integer("PriceLevelID", &D::PriceLevelID)
            .Real("Percentage", &D::Percentage)
            .Integer("OrganizationID", &D::OrganizationID);
        return d;
    }();
    return d;
}

void TDiscountType::Clear()
{
    TDeclaredObject::Clear();
    TillUpdate = false;
}

bool TDiscountType::Save()
{
    const bool saved = TDeclaredObject::Save();
    if (TillUpdate)
        PostTillUpdate(TillUpdateKind::System, OrganizationID, {});
    TillUpdate = false;
    return saved;
}

bool TDiscountType::GenerateLogicalID()
{
    // Numbers are unique per organisation, so the free one is searched within it.
    TDatabaseDirector* director = BoDirector();
    const qint64 unused = director ? GetIntegerFieldUnused(*director, QStringLiteral("tblDiscountType"), QStringLiteral("LogicalID"),
                                                           1, 20, QStringLiteral("OrganizationID = ?"), {OrganizationID})
                                   : 0;
    if (unused <= 0)
        return false;
    LogicalID = int(unused);
    return true;
}

const TFilterDeclaration<TfltDiscountType, TDiscountType>& TfltDiscountType::Criteria()
{
    static const auto d = [] {
        using F = TfltDiscountType;
        TFilterDeclaration<F, TDiscountType> d;
        d.IDList("LogicalID", &F::LogicalIDList, [](const TDiscountType& t) { return t.LogicalID; })
            .Like("Description", &F::DescriptionLike, [](const TDiscountType& t) { return t.Description; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TDiscountType& t) { return t.OrganizationID; });
        return d;
    }();
    return d;
}

void TfltDiscountType::Clear()
{
    LogicalIDList.clear();
    OrganizationID = 0;
    DescriptionLike.clear();
}

TDiscountType* TmgrDiscountType::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TDiscountType& t) { return t.LogicalID == logicalID; });
}

bool DiscountTypeNameExists(int id, const QString& name)
{
    return Exists<TDiscountType>(id, QStringLiteral("Description"), name);
}

bool DiscountTypeLogicalIDExists(int id, int logicalID, int organizationID)
{
    return Exists<TDiscountType>(id, QStringLiteral("LogicalID"), logicalID,
                                 BoSql{QStringLiteral("and (OrganizationID = ?)")}.Bind(organizationID));
}

} // namespace bv
