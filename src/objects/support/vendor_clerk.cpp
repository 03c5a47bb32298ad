#include "objects/support/vendor_clerk.h"

#include "framework/application_manager.h"
#include "framework/gateway.h"
#include "framework/sql_builder.h"
#include "objects/sales/clerk_type.h"
#include "objects/venue/vending.h"

namespace bv {

const TDeclaration<TVendorClerk>& TVendorClerk::Declaration()
{
    static const auto d = [] {
        using V = TVendorClerk;
        TDeclaration<V> d("tblVendorClerk");
        d.Object("ClerkID", &V::Clerk, cfEager)
            .Object("VendorTypeID", &V::VendorType, cfEager)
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

void TfltVendorClerk::Clear()
{
    ClerkID = 0;
    ClerkLogicalIDs.clear();
    AccessArea = 0;
    VendorTypeTest = 1;
    EventOrders = false;
    LocationID = 0;
    EventID = 0;
    OrganizationID = 0;
}

namespace {
TClerkType* TypeOf(const TVendorClerk& v) { return const_cast<TClerk&>(*v.Clerk).GetClerkType(); }

bool GrantsVending(const TVendorClerk& v)
{
    TClerkType* type = TypeOf(v);
    if (!type || type->ID == 0)
        return false;
    type->ActivateSubjects(true, false);
    const TClerkTypeAccessArea* area = type->AccessAreas->ObjectByAccessAreaID(VendingAccessArea);
    return area && area->IsNotRemoved();
}
} // namespace

const TFilterDeclaration<TfltVendorClerk, TVendorClerk>& TfltVendorClerk::Criteria()
{
    using F = TfltVendorClerk;
    using V = TVendorClerk;
    static const auto d = [] {
        TFilterDeclaration<F, V> d;
        d.Add({[](const F& f) { return f.ClerkID != 0; },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ClerkID = ?"), f.ClerkID); },
               [](const F& f, const V& v) { return v.Clerk->ID == f.ClerkID; }})
            .Add({[](const F& f) { return !f.ClerkLogicalIDs.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) {
                      BoSql in;
                      IDListCondition(in, QStringLiteral("LogicalID"), f.ClerkLogicalIDs);
                      s.Add(QStringLiteral("  ClerkID in ( select ID from tblClerk where") + in.Lines().first() + QStringLiteral(") "));
                      for (const QVariant& v : in.Values())
                          s.Bind(v);
                  },
                  [](const F& f, const V& v) { return v.ClerkLogicalIDExistsInIDList(f.ClerkLogicalIDs); }})
            // Test 2 is the clerks whose type does not grant the area, in SQL as in memory.
            .Add({[](const F& f) { return f.AccessArea == 1 || f.AccessArea == 2; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ClerkID ") + (f.AccessArea == 1 ? QStringLiteral("in") : QStringLiteral("not in"))
                                + QStringLiteral(" ( select ID from tblClerk where ClerkTypeID in ( select ClerkTypeID from "
                                                 "tblClerkTypeAccessArea where AccessAreaID = ? ) ) "),
                            VendingAccessArea);
                  },
                  [](const F& f, const V& v) { return GrantsVending(v) == (f.AccessArea == 1); }})
            .Add({[](const F& f) { return f.VendorTypeTest == 1 || f.VendorTypeTest == 2; },
                  [](const F& f, BoSql& s) {
                      s.Add(f.VendorTypeTest == 1 ? QStringLiteral("  VendorTypeID in ( select ID from tblVendorType )")
                                                  : QStringLiteral("  VendorTypeID not in ( select ID from tblVendorType )"));
                  },
                  [](const F& f, const V& v) { return (f.VendorTypeTest == 1) == v.VendorType->DB()->IsLoaded(); }})
            .Add({[](const F& f) { return f.EventOrders && f.EventID != 0; },
                  [](const F& f, BoSql& s) {
                      QString line = QStringLiteral("ID IN ( select VendorClerkID from tblVendorEventOrder  where EventID = ?");
                      if (f.LocationID != 0)
                          line += QStringLiteral(" and LocationID = ?");
                      s.Add(line + QStringLiteral(")"), f.EventID);
                      if (f.LocationID != 0)
                          s.Bind(f.LocationID);
                  },
                  nullptr})
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ClerkID in ( select ID from tblClerk where ClerkTypeID in ( select ID from tblClerkType "
                                           "where OrganizationID = ? ) ) "),
                            f.OrganizationID);
                  },
                  [](const F& f, const V& v) {
                      TClerkType* type = TypeOf(v);
                      return type && type->DB()->IsLoaded() && type->OrganizationID == f.OrganizationID;
                  }});
        return d;
    }();
    return d;
}

bool TmgrVendorClerk::ImportClerks(const TmgrClerk* clerks)
{
    if (!clerks)
        return true;
    for (int i = 0; i < clerks->GetCount(); ++i) {
        const TClerk* clerk = clerks->GetItem(i);
        if (TVendorClerk* vendor = Find([&](const TVendorClerk& v) { return v.Clerk->ID == clerk->ID; })) {
            if (vendor->IsRemoved()) {
                vendor->SetUnRemoved();
                SetChanged();
            }
            continue;
        }
        Add()->Clerk->Assign(clerk);
        SetChanged();
    }
    return true;
}

bool VendorClerkNameExists(int id, const QString& name)
{
    // A vendor's name is its clerk's full name.
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    BoSql conditions;
    conditions.Add(QStringLiteral("(ClerkID in (select ID from tblClerk where FullName = ?))"), name)
        .Add(QStringLiteral("and (ID <> ?)"), id);
    return DataInstancesWhereSQL(*director, QStringLiteral("tblVendorClerk"), conditions.Lines(), conditions.Values()) > 0;
}

} // namespace bv
