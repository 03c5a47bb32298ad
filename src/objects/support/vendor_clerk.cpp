#include "objects/support/vendor_clerk.h"

#include "framework/application_manager.h"
#include "framework/gateway.h"
#include "objects/venue/vending.h"

namespace bv {

const TDeclaration<TVendorClerk>& TVendorClerk::Declaration()
{
    static const auto d = [] {
        using V = TVendorClerk;
        TDeclaration<V> d("tblVendorClerk");
        d.Object("ClerkID", &V::Clerk, cfEager)
            .Integer("VendorTypeID", &V::VendorTypeID)
            .Text("BadgeNumber", &V::BadgeNumber)
            .Real("TotalBalance", &V::TotalBalance);
        return d;
    }();
    return d;
}

QString TVendorClerk::DisplayString() const
{
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    const bool byBadge = !gateway || GetVendingWorkstationVendorSortOrder(gateway->SystemWorkstation());
    if (BadgeNumber.isEmpty())
        return Clerk->FullName;
    return byBadge ? BadgeNumber + QStringLiteral(" - ") + Clerk->FullName : Clerk->FullName + QStringLiteral(" - ") + BadgeNumber;
}

} // namespace bv
