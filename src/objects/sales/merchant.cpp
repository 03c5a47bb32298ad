#include "objects/sales/merchant.h"

namespace bv {

const TDeclaration<TMerchant>& TMerchant::Declaration()
{
    static const auto d = [] {
        TDeclaration<TMerchant> d("tblMerchant");
        d.Integer("LogicalID", &TMerchant::LogicalID, cfKey | cfUnique).Text("Description", &TMerchant::Description);
        return d;
    }();
    return d;
}

bool TMerchant::GenerateLogicalID()
{
    try {
        const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 99999999, QStringLiteral(" "));
        if (n < 1 || n > 99999999)
            return false;
        LogicalID = n;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const TFilterDeclaration<TfltMerchant, TMerchant>& TfltMerchant::Criteria()
{
    using F = TfltMerchant;
    static const auto d = [] {
        TFilterDeclaration<F, TMerchant> d;
        d.Add({[](const F& f) { return !ParseIDList(f.ExcludeList).isEmpty(); },
               [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("LogicalID"), f.ExcludeList); },
               [](const F& f, const TMerchant& m) { return !IDInIDList(m.LogicalID, f.ExcludeList); }});
        return d;
    }();
    return d;
}

bool MerchantLogicalIDExists(int id, int logicalID)
{
    return Exists<TMerchant>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
