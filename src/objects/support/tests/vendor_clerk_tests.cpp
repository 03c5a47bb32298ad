// Vendors and vendor types: the vendor list's criteria in SQL and in memory, how a vendor is
// shown on this PC, and the categories a vendor type sells.

#include "framework/application_manager.h"
#include "objects/support/vendor_clerk.h"
#include "objects/tests/declared_checks.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class Vendors : public SupportTest {};

TEST_P(Vendors, VendorListInSqlAndInMemory)
{
    Stadium(); // vendor B-17 at the event, clerk 7 of no type
    const int granting = Insert("insert into tblClerkType (LogicalID, Description, OrganizationID) values (1, 'Vendors', 1)");
    const int plain = Insert("insert into tblClerkType (LogicalID, Description, OrganizationID) values (2, 'Bar', 2)");
    Insert("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (?, 18), (?, 3)", {granting, plain});
    const int hawkers = Insert("insert into tblVendorType (Description) values ('Hawkers')");
    const int ann = Insert("insert into tblClerk (LogicalID, FullName, ClerkTypeID) values (3, 'Ann', ?)", {granting});
    const int bob = Insert("insert into tblClerk (LogicalID, FullName, ClerkTypeID) values (9, 'Bob', ?)", {plain});
    Exec({QStringLiteral("update tblVendorClerk set VendorTypeID = %1").arg(hawkers)});
    const int vAnn = Insert("insert into tblVendorClerk (ClerkID, VendorTypeID, BadgeNumber) values (?, ?, 'A-1')", {ann, hawkers});
    const int vBob = Insert("insert into tblVendorClerk (ClerkID, VendorTypeID, BadgeNumber) values (?, 99, 'B-2')", {bob});
    auto order = NewOrder();
    ASSERT_TRUE(order->Save());

    using M = TmgrVendorClerk;
    std::vector<FilterCase<M>> cases = {
        {"a new list: vendors of an existing type", [](M&) {}, {vendorID, vAnn}},
        {"either type", [](M& m) { m.Flt()->VendorTypeTest = 0; }, {vendorID, vAnn, vBob}},
        {"type gone", [](M& m) { m.Flt()->VendorTypeTest = 2; }, {vBob}},
        {"clerk", [&](M& m) { m.Flt()->ClerkID = ann; }, {vAnn}},
        {"clerk numbers 3, x, -1 and 7", [](M& m) { m.Flt()->ClerkLogicalIDs = "3, x,-1,7"; }, {vendorID, vAnn}},
        {"type grants vending", [](M& m) { m.Flt()->VendorTypeTest = 0; m.Flt()->AccessArea = 1; }, {vAnn}},
        {"type does not grant vending", [](M& m) { m.Flt()->VendorTypeTest = 0; m.Flt()->AccessArea = 2; }, {vendorID, vBob}},
        {"organisation", [](M& m) { m.Flt()->VendorTypeTest = 0; m.Flt()->OrganizationID = 2; }, {vBob}},
        {"event without the orders switch", [&](M& m) { m.Flt()->EventID = eventID; }, {vendorID, vAnn}},
        {"with an order at the event", [&](M& m) { m.Flt()->EventID = eventID; m.Flt()->EventOrders = true; }, {vendorID}, false},
        {"with an order at the event elsewhere",
         [&](M& m) { m.Flt()->EventID = eventID; m.Flt()->EventOrders = true; m.Flt()->LocationID = locationID + 1; }, {}, false},
    };
    CheckFilter<M>(cases, [](const TVendorClerk& v) { return v.ID; });

    M list;
    EXPECT_EQ(list.ObjectByClerk(ann)->ID, vAnn);
    EXPECT_EQ(list.ObjectByClerk(bob), nullptr) << "Bob's vendor type is gone";
    EXPECT_TRUE(VendorClerkNameExists(0, "Ann"));
    EXPECT_FALSE(VendorClerkNameExists(vAnn, "Ann"));
    EXPECT_FALSE(VendorClerkNameExists(0, "Nobody"));
}

TEST_P(Vendors, ClerksBecomeVendorsOnce)
{
    Stadium();
    const int ann = Insert("insert into tblClerk (LogicalID, FullName) values (3, 'Ann')");
    TmgrClerk clerks;
    clerks.Load();
    ASSERT_EQ(clerks.GetCount(), 2);
    TmgrVendorClerk vendors;
    vendors.Flt()->VendorTypeTest = 0;
    vendors.Load();
    ASSERT_EQ(vendors.GetCount(), 1);
    vendors.GetItem(0)->SetRemoved();
    EXPECT_TRUE(vendors.ImportClerks(nullptr));
    ASSERT_TRUE(vendors.ImportClerks(&clerks));
    EXPECT_EQ(vendors.GetCount(), 2);
    EXPECT_EQ(vendors.CountActual(), 2) << "the removed vendor of a listed clerk comes back";
    vendors.Save();
    EXPECT_EQ(Count("tblVendorClerk"), 2);
    EXPECT_EQ(Count("tblVendorClerk", QStringLiteral("ClerkID = %1").arg(ann)), 1);
}

TEST_P(Vendors, AVendorIsShownAsThisPcSortsVendors)
{
    Stadium();
    TApplicationManager& app = CreateAppMgr();
    app.SetDataServicesDirector(std::make_shared<TdsdDozurIdoager>());
    TWorkstation& pc = app.DataServicesDirector()->WorkstationDirector().Workstation();
    pc.ComputerName = "VENDPC";
    pc.Save();
    TVendorClerk vendor;
    vendor.ID = vendorID;
    vendor.Load();
    EXPECT_EQ(vendor.DisplayString(), "B-17 - Sam Hawker") << "by badge while the PC has no vending record";
    ASSERT_TRUE(SetVendingWorkstationVendorSortOrder(&pc, false));
    EXPECT_EQ(vendor.DisplayString(), "Sam Hawker - B-17");
    vendor.BadgeNumber.clear();
    EXPECT_EQ(vendor.DisplayString(), "Sam Hawker");
    FreeAppMgr();
}

TEST_P(Vendors, TheCategoriesAVendorTypeSells)
{
    for (const auto& [n, text] : {std::pair{10, "Pies"}, {11, "drinks"}, {12, "Caps"}})
        Insert("insert into tblCategory (LogicalID, Description) values (?, ?)", {n, text});
    const int group = Insert("insert into tblCommissionGroup (Description) values ('Ten percent')");
    TVendorType type;
    type.Description = "Hawkers";
    type.TabLoads = true;
    TmgrVendorTypeCategory& list = type.GetCategories();
    EXPECT_EQ(list.GetCategoryIDList(), "");
    for (int n : {11, 10, 12, 10})
        list.AddCategoryByLogicalID(n);
    ASSERT_EQ(list.GetCount(), 3) << "a category is listed once";
    list.GetItem(2)->CategoryActive = true; // Caps
    list.GetItem(2)->CommissionGroup->ID = group;
    list.SortByCategoryActiveAndDescription();
    QStringList order;
    for (int i = 0; i < list.GetCount(); ++i)
        order << list.GetItem(i)->DisplayString();
    EXPECT_EQ(order, QStringList({"Caps", "drinks", "Pies"}));
    ASSERT_TRUE(type.Save());
    EXPECT_TRUE(VendorTypeNameExists(0, "Hawkers"));
    EXPECT_FALSE(VendorTypeNameExists(type.ID, "Hawkers"));

    TVendorType read;
    read.ID = type.ID;
    read.Load();
    EXPECT_TRUE(read.TabLoads);
    TmgrVendorTypeCategory& stored = read.GetCategories();
    ASSERT_EQ(stored.GetCount(), 3);
    const QString ids = stored.GetCategoryIDList();
    EXPECT_EQ(ids.split(',').size(), 3);
    const int caps = list.GetItem(0)->Category->ID;
    EXPECT_EQ(stored.GetCategoryActiveIDList(), QString::number(caps));
    EXPECT_EQ(stored.ObjectByCategory(caps)->CommissionGroup->Description, "Ten percent");

    TmgrStockCategory exported;
    read.ExportCategories(&exported);
    ASSERT_EQ(exported.GetCount(), 1);
    EXPECT_EQ(exported.GetItem(0)->Description, "Caps");

    TmgrStockCategory none;
    stored.ImportCategoriesExclusive(&none);
    EXPECT_EQ(stored.CountActual(), 0) << "an empty list leaves nothing sold";
    TmgrStockCategory all;
    all.Load();
    stored.ImportCategoriesExclusive(&all);
    EXPECT_EQ(stored.CountActual(), 3) << "the categories come back";
    EXPECT_EQ(stored.GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, Vendors, BV_DATABASE_ENGINES, EngineName);

} // namespace
