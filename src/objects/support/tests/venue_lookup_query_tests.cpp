// The lookup and location-stock queries over one small site: two organisations, departments,
// locations (1 and 2 are the system's own, one deleted), clerks, events with and without a
// suite-catering location, suites in a family, customers, and stock on hand and par levels.

#include "support_fixture.h"

#include "objects/support/location_stock_queries.h"
#include "objects/support/venue_lookup_queries.h"

namespace bv::test {
namespace {

class LookupQueries : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only this site's rows, whatever a new database starts with.
        for (const char* table : {"tblOrganization", "tblDepartment", "tblLocation", "tblClerk", "tblEvent", "tblEventLocation",
                                  "tblSuiteFamily", "tblSuite", "tblCustomer", "tblCustomerSuite", "tblLocationStock"})
            Exec({QString("delete from ") + table});
        Exec({"insert into tblOrganization (ID, Description) values (1, 'Harbour Group'), (2, 'Ridge Co')",
              "insert into tblDepartment (ID, Description, OrganizationID) values (10, 'Bars', 1), (11, 'Retail', 2)",
              "insert into tblLocation (ID, LogicalID, Description, LongDescription, DefaultPriceLevelID, DepartmentID, IsDeleted, "
              "IsZarodAvividod) values (1, 1, 'SYS1', 'System one', 1, 10, 'N', 'N'), (2, 2, 'SYS2', 'System two', 1, 10, 'N', 'N'),"
              " (3, 3, 'NB', 'North Bar', 2, 10, 'N', 'Y'), (4, 4, 'OLD', 'Old Kiosk', 1, 10, 'Y', 'N'),"
              " (5, 5, 'SHOP', 'Team Shop', 3, 11, 'N', 'N')",
              "insert into tblClerk (ID, LogicalID, FullName) values (20, 7, 'Sam Hawker'), (21, 8, 'Ada Morrow')",
              "insert into tblEvent (ID, LogicalID, Description, ProgressStateID) values (30, 1, 'Final', 1), (31, 2, 'Derby', 2),"
              " (32, 3, 'Friendly', 0)",
              "insert into tblEventLocation (ID, EventID, LocationID) values (1, 30, 3), (2, 31, 5), (3, 30, 5)",
              "insert into tblSuiteFamily (ID, Description, LocationID) values (40, 'East Wing', 3)",
              "insert into tblSuite (ID, LogicalID, Description, SuiteTypeDescription, SuiteFamilyID, OrganizationID) values"
              " (50, 1, 'Suite 1', 'Corporate', 40, 1), (51, 2, 'Suite 2', 'Family', 0, 2)",
              "insert into tblCustomer (ID, LogicalID, Name, PreAuthItems, ADOPriceLevelID, EDOPriceLevelID) values"
              " (60, 1, 'Acme Ltd', 'Y', 4, 5), (61, 2, 'Bolt plc', 'N', 0, 0)",
              "insert into tblCustomerSuite (ID, CustomerID, SuiteID) values (1, 60, 50), (2, 61, 51), (3, 60, 51)",
              "insert into tblLocationStock (ID, LocationID, StockID, Quantity) values (1, 3, 17, 12.5), (2, 3, 18, 4), (3, 5, 17, 9)",
              "CREATE TABLE IF NOT EXISTS tblEventTypeLocationStock (ID integer PRIMARY KEY, EventTypeID integer, LocationID integer,"
              " StockID integer, ParLevel real)",
              "insert into tblEventTypeLocationStock (ID, EventTypeID, LocationID, StockID, ParLevel) values (1, 2, 3, 17, 24),"
              " (2, 2, 3, 18, 6), (3, 9, 3, 17, 48)"});
    }

    template <class M>
    QList<int> Keys(M& list)
    {
        EXPECT_TRUE(list.Load());
        QList<int> keys;
        for (int i = 0; i < list.GetCount(); ++i)
            keys << list.GetItem(i)->ID;
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

TEST_P(LookupQueries, LocationsListWithoutSystemAndDeletedOnesAndShowTheirDepartment)
{
    QmgrLocation all;
    all.InitializeSet({qfDescription, qf_LOC_ExtendedObjects});
    EXPECT_EQ(Keys(all), QList<int>({3, 5}));
    const QLocation* shop = all.Find([](const QLocation& l) { return l.ID == 5; });
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->DisplayString(), "Team Shop");
    EXPECT_EQ(shop->GetColumnValue("Column_Code").toString(), "SHOP");
    EXPECT_EQ(shop->GetColumnValue("Column_Department").toString(), "Retail");
    EXPECT_EQ(shop->GetColumnValue("Column_Organization").toString(), "Ridge Co");
    EXPECT_EQ(shop->GetColumnValue("Column_DefaultPriceLevelID").toInt(), 3);
    EXPECT_FALSE(shop->GetColumnValue("Column_Nothing").isValid());

    QmgrLocation ofRidge;
    ofRidge.InitializeSet({});
    ofRidge.GetFilter()->OrganizationID = 2;
    EXPECT_EQ(Keys(ofRidge), QList<int>({5}));

    // A department on its own brings its organization too.
    QDepartment bars;
    bars.InitializeSet({qfDescription, qf_LOC_ExtendedObjects});
    bars.ID = 10;
    ASSERT_TRUE(bars.Load());
    EXPECT_EQ(bars.Organization.Description, "Harbour Group");
}

TEST_P(LookupQueries, AnEmptySetReadsKeysOnly)
{
    QmgrClerk clerks;
    clerks.InitializeSet({});
    EXPECT_EQ(Keys(clerks), QList<int>({20, 21}));
    EXPECT_EQ(clerks.GetItem(0)->DisplayString(), "");
    QmgrClerk named;
    named.InitializeSet({qfDescription});
    ASSERT_TRUE(named.Load());
    EXPECT_TRUE(named.Find([](const QClerk& c) { return c.FullName == "Ada Morrow" && c.LogicalID == 8; }));
}

TEST_P(LookupQueries, EventsBySuiteCatering)
{
    struct Case {
        int mode;
        QList<int> keys;
    };
    for (const Case& c : {Case{0, {30, 31, 32}}, Case{1, {30}}, Case{2, {30, 31}}}) {
        QmgrEvent events;
        events.InitializeSet({qfDescription});
        events.GetFilter()->ZarodAvividodMode = c.mode;
        EXPECT_EQ(Keys(events), c.keys) << c.mode;
    }
    struct State {
        int id;
        QString text;
    };
    for (const State& s : {State{0, "Pending"}, State{1, "Open"}, State{2, "Closed"}, State{7, "as it was"}}) {
        QEventQuery e;
        e.ProgressStateID = s.id;
        QString text = "as it was";
        e.ProgressStateAsString(text);
        EXPECT_EQ(text, s.text);
    }
}

TEST_P(LookupQueries, SuitesAndCustomersByEachOther)
{
    QmgrSuite ofAcme;
    ofAcme.InitializeSet({});
    ofAcme.GetFilter()->CustomerID = 60;
    EXPECT_EQ(Keys(ofAcme), QList<int>({50, 51}));
    const QSuite* one = ofAcme.Find([](const QSuite& s) { return s.ID == 50; });
    EXPECT_EQ(one->SuiteFamily.ID, 40);
    EXPECT_EQ(one->SuiteFamily.Description, "East Wing");
    EXPECT_EQ(one->SuiteTypeDescription, "Corporate");
    EXPECT_EQ(ofAcme.Find([](const QSuite& s) { return s.ID == 51; })->SuiteFamily.ID, 0);

    QmgrSuite ofRidge;
    ofRidge.GetFilter()->OrganizationID = 2;
    EXPECT_EQ(Keys(ofRidge), QList<int>({51}));

    QmgrCustomer inSuite2;
    inSuite2.InitializeSet({qfDescription});
    inSuite2.GetFilter()->SuiteID = 51;
    EXPECT_EQ(Keys(inSuite2), QList<int>({60, 61}));
    const QCustomer* acme = inSuite2.Find([](const QCustomer& c) { return c.ID == 60; });
    EXPECT_EQ(acme->Description, "Acme Ltd"); // from the column Name
    EXPECT_TRUE(acme->PreAuthItems);
    EXPECT_EQ(acme->EDOPriceLevelID, 5);
}

TEST_P(LookupQueries, StockOnHandAndParLevelsForAListOfItems)
{
    struct Case {
        int location;
        QString stockIDs;
        QList<double> quantities;
    };
    for (const Case& c : {Case{0, "", {4, 9, 12.5}}, Case{3, "17", {12.5}}, Case{3, "17, 18", {4, 12.5}}, Case{5, "18", {}},
                          Case{0, "17) or (1=1", {}}}) {
        QmgrLocationStock stock;
        stock.GetFilter()->LocationID = c.location;
        stock.GetFilter()->StockIDs = c.stockIDs;
        ASSERT_TRUE(stock.Load());
        QList<double> quantities;
        for (int i = 0; i < stock.GetCount(); ++i) {
            quantities << stock.GetItem(i)->Quantity;
            EXPECT_EQ(stock.GetItem(i)->ID, 0); // the row's key is its LocationStockID
            EXPECT_NE(stock.GetItem(i)->LocationStockID, 0);
        }
        std::sort(quantities.begin(), quantities.end());
        EXPECT_EQ(quantities, c.quantities) << c.location << " " << c.stockIDs.toStdString();
    }

    QmgrEventTypeLocationStock par;
    par.GetFilter()->EventTypeID = 2;
    par.GetFilter()->LocationID = 3;
    par.GetFilter()->StockIDs = "17";
    ASSERT_TRUE(par.Load());
    ASSERT_EQ(par.GetCount(), 1);
    EXPECT_DOUBLE_EQ(par.GetItem(0)->ParLevel, 24);
    QmgrEventTypeLocationStock every;
    ASSERT_TRUE(every.Load());
    EXPECT_EQ(every.GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupQueries, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
