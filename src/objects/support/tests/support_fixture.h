#pragma once
// The support objects' database fixture: a fresh database per engine as the objects' "GLOBAL",
// the procedures registered, and a small stadium: a vendor with a badge, an event at a
// location whose default price level is 2, the vending till (number 4), the money media, and
// stock items sold in trays.

#include "objects/stock/stock.h"
#include "objects/stock/stock_procedures.h"
#include "objects/support/vendor_order.h"
#include "objects/support/workstation.h"
#include "objects/venue/tests/objects_database_test.h"
#include "objects/venue/vending.h"

#include <QFile>

namespace bv::test {

class SupportTest : public ObjectsDatabaseTest {
protected:
    void SetUp() override
    {
        RegisterStockProcedures(); // before the connection opens, which takes the functions
        ObjectsDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"CREATE TABLE IF NOT EXISTS tblDepartment (ID integer PRIMARY KEY, OrganizationID integer)",
              "CREATE TABLE IF NOT EXISTS tblStockFamilyStock (ID integer PRIMARY KEY, StockID integer)"});
    }
    // The text compared with golden/<name>; BV_UPDATE_GOLDEN=1 writes it instead.
    void Golden(const QString& name, const QString& text)
    {
        QFile golden(QStringLiteral(BV_SUPPORT_GOLDEN "/") + name);
        if (qEnvironmentVariableIntValue("BV_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(text.toUtf8());
            return;
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "no golden file: run with BV_UPDATE_GOLDEN=1";
        EXPECT_EQ(text, QString::fromUtf8(golden.readAll()));
    }
    int Insert(const QString& sql, const QVariantList& values = {})
    {
        auto q = RunQuery(Db(), "insert", {sql}, values);
        EXPECT_TRUE(q->IsSuccessful()) << sql.toStdString() << ": " << q->ErrorText().toStdString();
        return Scalar("select max(ID) from " + sql.section(' ', 2, 2)).toInt();
    }

    // A vendor (clerk "Sam Hawker", badge "B-17"), a pending event at a location selling at
    // price level 2, the vending till and the media a closing sale takes.
    void Stadium()
    {
        clerkID = Insert("insert into tblClerk (LogicalID, FullName) values (7, 'Sam Hawker')");
        vendorID = Insert("insert into tblVendorClerk (ClerkID, BadgeNumber) values (?, 'B-17')", {clerkID});
        eventID = Insert("insert into tblEvent (LogicalID, Description, ProgressStateID) values (3, 'Grand Final', 0)");
        locationID = Insert("insert into tblLocation (LogicalID, Description, DefaultPriceLevelID) values (12, 'North Stand', 2)");
        tillID = Insert("insert into tblTill (LogicalID, Description, LocationID) values (4, 'Vending', ?)", {locationID});
        for (const auto& [id, number, text] : {std::tuple{1, 1, "Cash"}, {2, 65488, "Tax added"}, {3, 65496, "Tax included"}})
            Insert("insert into tblMedia (ID, LogicalID, Description) values (?, ?, ?)", {id, number, text});
    }
    // A tax level with the row ID of its number.
    void TaxLevel(int n, double rate, bool included, bool alternative = false, bool active = true)
    {
        const int style = alternative ? 3 : (included ? 1 : 2);
        if (Count("tblTaxStyle", QStringLiteral("ID = %1").arg(style)) == 0)
            Insert("insert into tblTaxStyle (ID, Description, IncludedInItemPrice) values (?, ?, ?)",
                   {style, QStringLiteral("style %1").arg(style), included ? "Y" : "N"});
        Insert("insert into tblTaxLevel (ID, LogicalID, Description, TaxStyleID, Rate, Active) values (?, ?, ?, ?, ?, ?)",
               {n, n, QStringLiteral("Level %1").arg(n), style, rate, active ? "Y" : "N"});
    }
    // An item in category `category`, sold in base units; `perTray` units make one vendor load.
    int Item(const QString& name, int category, double perTray)
    {
        TStock s;
        s.Description = name + " (vending)";
        s.ShortDescription = name;
        s.CategoryID = category;
        s.Saleable = true;
        s.Save();
        if (perTray > 0 && !VendingCategoryRef().ObjectByCategoryID(category)) {
            TVendingCategory* c = VendingCategoryRef().Add();
            c->CategoryID = category;
            c->MinimumLoadQty = perTray;
            c->SetChanged();
            c->Save();
        }
        return s.ID;
    }
    // A pending order of the vendor at the event and location, not yet saved.
    std::unique_ptr<TVendorEventOrder> NewOrder()
    {
        auto o = std::make_unique<TVendorEventOrder>();
        o->VendorClerk->ID = vendorID;
        o->VendorClerk->Load();
        o->Event->ID = eventID;
        o->Event->Load();
        o->Location->ID = locationID;
        o->Location->Load();
        o->DateCreated = QDateTime(QDate(2026, 12, 14), QTime(18, 30));
        return o;
    }
    TVendorEventOrderItem* Line(TVendorEventOrder& o, int stockID, double issued, double returned, double price)
    {
        TVendorEventOrderItem* line = o.GetItems().Add();
        for (TStockQuantity* q : {&line->Issued, &line->Returned}) {
            q->Stock->ID = stockID;
            q->Stock->Load();
            q->AltPrice = price;
        }
        line->Issued.Amount = issued;
        line->Returned.Amount = returned;
        return line;
    }

    int clerkID = 0, vendorID = 0, eventID = 0, locationID = 0, tillID = 0;
};

} // namespace bv::test
