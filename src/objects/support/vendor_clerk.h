#pragma once
// Vendors: clerks of the site who sell in the stands, with the badge they wear, their vendor
// type (held by its ID) and the balance they owe over all their orders.

#include "objects/declared.h"
#include "objects/sales/clerk.h"

namespace bv {

class TVendorClerk : public TDeclaredObject<TVendorClerk> {
public:
    static const TDeclaration<TVendorClerk>& Declaration();
    // Badge first, or name first, as this PC's vending record sorts vendors.
    QString DisplayString() const override;
    bool ObjectMatch(const TBASEObject* other, const QString&) const override { return other && other->ID == ID; }

    std::unique_ptr<TClerk> Clerk = std::make_unique<TClerk>();
    int VendorTypeID = 0;
    QString BadgeNumber;
    double TotalBalance = 0;
};

class TmgrVendorClerk : public TDeclaredManager<TVendorClerk> {
public:
    TVendorClerk* ObjectByClerk(int clerkID)
    {
        Load();
        return Find([&](const TVendorClerk& v) { return v.Clerk->ID == clerkID; });
    }
};

} // namespace bv
