#pragma once
// Vendors: clerks of the site who sell in the stands, with their vendor type, the badge they
// wear and the balance they owe over all their orders.

#include "objects/declared.h"
#include "objects/sales/clerk.h"
#include "objects/support/vendor_type.h"

namespace bv {

class TVendorClerk : public TDeclaredObject<TVendorClerk> {
public:
    static const TDeclaration<TVendorClerk>& Declaration();
    // Badge first, or name first, as this PC's vending record sorts vendors.
    QString DisplayString() const override;
    bool ClerkLogicalIDExistsInIDList(const QString& list) const { return IDInIDList(Clerk->LogicalID, list); }

    std::unique_ptr<TClerk> Clerk = std::make_unique<TClerk>();
    std::unique_ptr<TVendorType> VendorType = std::make_unique<TVendorType>();
    QString BadgeNumber;
    double TotalBalance = 0;
};

// The access area a vendor's clerk type grants for vending.
constexpr int VendingAccessArea = 18;

class TfltVendorClerk : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltVendorClerk, TVendorClerk>& Criteria();
    void Clear() override;
    int ClerkID = 0;
    QString ClerkLogicalIDs;
    int AccessArea = 0;     // 1 the clerk's type grants vending, 2 it does not
    int VendorTypeTest = 1; // 1 the vendor type exists, 2 it does not, 0 either
    bool EventOrders = false; // with an event: vendors with an order at it (and at the location)
    int LocationID = 0;
    int EventID = 0;
    int OrganizationID = 0;
};

class TmgrVendorClerk : public TDeclaredManager<TVendorClerk, TfltVendorClerk> {
public:
    TVendorClerk* ObjectByClerk(int clerkID)
    {
        Load();
        return Find([&](const TVendorClerk& v) { return v.Clerk->ID == clerkID; });
    }
    // A vendor for each clerk without one; removed vendors of those clerks come back.
    bool ImportClerks(const TmgrClerk* clerks);
};

// True when another vendor is the clerk of this full name.
bool VendorClerkNameExists(int id, const QString& name);

} // namespace bv
