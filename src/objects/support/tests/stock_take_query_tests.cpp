// Stock takes through their queries: made, given locations with their sheets, snapshot, counted,
// committed (the variances posted once), listed by state and date, on both engines.

#include "support_fixture.h"

#include "objects/support/stock_take_queries.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

class StockTakeQueries : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterStockTakeQueryProcedures();
        for (const char* table : {"tblLocation", "tblLocationStock", "tblOrganization", "tblDepartment", "tblClerk"})
            Exec({QString("delete from ") + table});
        Exec({"insert into tblOrganization (ID, Description) values (1, 'Harbour Group')",
              "insert into tblDepartment (ID, Description, OrganizationID) values (10, 'Bars', 1)",
              "insert into tblClerk (ID, LogicalID, FullName) values (20, 7, 'Sam Hawker')",
              "insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID) values (3, 3, 'NB', 'North Bar', 10),"
              " (5, 5, 'SB', 'South Bar', 10)"});
        lager = Insert("insert into tblStock (Code, Description, StockType, BaseUnitAverageCost) values ('L', 'Lager', 'S', 2)");
        cider = Insert("insert into tblStock (Code, Description, StockType, BaseUnitAverageCost) values ('C', 'Cider', 'S', 3)");
        Exec({QString("insert into tblLocationStock (LocationID, StockID, Quantity) values (3, %1, 40), (3, %2, 10)").arg(lager).arg(cider)});
    }

    double LocationStock(int location, int stock)
    {
        return Scalar("select Quantity from tblLocationStock where LocationID = ? and StockID = ?", {location, stock}).toDouble();
    }

    int lager = 0, cider = 0;
};

TEST_P(StockTakeQueries, AStockTakeIsCountedCommittedAndPostedOnce)
{
    QStockTake take;
    take.Clear();
    take.InitializeSet({qfDescription, qf_ST_ExtendedObjects, qf_ST_Subjects});
    take.CreateStockTake(1);
    ASSERT_NE(take.ID, 0);
    take.AddLocation(3);
    take.AddLocation(3); // a location is counted once
    ASSERT_EQ(take.Locations.GetCount(), 1);
    QStockTakeLocation* north = take.Locations.ObjectByLocationID(3);
    ASSERT_TRUE(north);
    EXPECT_EQ(north->DisplayString(), "North Bar");
    EXPECT_EQ(north->StockTake, &take);
    EXPECT_FALSE(north->DataEntered);
    EXPECT_EQ(Count("tblStockTakeLocationItem", QString("StockTakeLocationID = %1").arg(north->ID)), 2);

    Exec({QString("update tblLocationStock set Quantity = 38 where StockID = %1").arg(lager)});
    north->ExecuteSnapshot_ByDate(QDate::currentDate());
    EXPECT_TRUE(north->SnapShotTaken);
    north->ExecuteAddStock(lager, true, 35, "counted at close"); // 3 short at 2.00 each
    north->UpdateVarianceCost();
    EXPECT_DOUBLE_EQ(north->VarianceCost, -6);

    take.Description = "Year end";
    take.Clerk.ID = 20;
    take.CommitStockTake();
    EXPECT_EQ(take.StockTakeState, stCommitted);
    take.SetChanged();
    take.Save();
    EXPECT_DOUBLE_EQ(LocationStock(3, lager), 35);
    EXPECT_DOUBLE_EQ(LocationStock(3, cider), 10); // not counted: no variance
    take.Adjusted = false; // a header written back does not clear the posted mark
    take.SetChanged();
    take.Save();
    EXPECT_DOUBLE_EQ(LocationStock(3, lager), 35);

    QStockTake stored;
    stored.InitializeSet({qfDescription, qf_ST_ExtendedObjects, qf_ST_Subjects});
    stored.ID = take.ID;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.Description, "Year end");
    EXPECT_EQ(stored.Clerk.FullName, "Sam Hawker");
    EXPECT_EQ(stored.Organization.Description, "Harbour Group");
    EXPECT_TRUE(stored.Adjusted);
    QString text;
    stored.StateAsString(text);
    EXPECT_EQ(text, "Committed");
    ASSERT_EQ(stored.Locations.GetCount(), 1);
    EXPECT_TRUE(stored.Locations.GetItem(0)->DataEntered);
    EXPECT_DOUBLE_EQ(stored.Locations.GetItem(0)->GetColumnValue("Column_VarianceCost").toDouble(), -6);
}

TEST_P(StockTakeQueries, AFailedCommitOrSnapshotSetsNoFlag)
{
    QStockTake take;
    take.Clear();
    take.InitializeSet({qf_ST_Subjects});
    take.CreateStockTake(1);
    take.AddLocation(3);
    take.AddLocation(5);
    // One sheet goes away behind the list's back: the commit fails as a whole.
    Exec({QString("delete from tblStockTakeLocation where ID = %1").arg(take.Locations.ObjectByLocationID(5)->ID)});
    EXPECT_THROW(take.CommitStockTake(), Exception);
    EXPECT_EQ(take.StockTakeState, stNew);
    QStockTakeLocation* gone = take.Locations.ObjectByLocationID(5);
    EXPECT_THROW(gone->ExecuteSnapshot_ByDate(QDate::currentDate()), Exception);
    EXPECT_FALSE(gone->SnapShotTaken);
}

TEST_P(StockTakeQueries, ASnapshotOfAnEarlierDayTakesTheStockAsItStoodThen)
{
    QStockTake take;
    take.Clear();
    take.InitializeSet({qf_ST_Subjects});
    take.CreateStockTake(1);
    take.AddLocation(3);
    // 5 lager sold today: yesterday's stock was 5 more than now.
    Exec({"delete from tblMovementType", "insert into tblMovementType (ID, Description, Adjust) values (2, 'Sale', 'D')",
          QString("insert into tblLocationStockMovement (LocationID, StockID, MoveDate, MoveTypeID, Quantity) values (3, %1, '%2', 2, 5)")
              .arg(lager)
              .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz")),
          QString("update tblLocationStock set Quantity = 35 where StockID = %1").arg(lager)});
    QStockTakeLocation* north = take.Locations.ObjectByLocationID(3);
    north->ExecuteSnapshot_ByDate(QDate::currentDate()); // today: the stock now
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQuantity from tblStockTakeLocationItem where StockID = ?", {lager}).toDouble(), 35);
    north->ExecuteSnapshot_ByDate(QDate::currentDate().addDays(1)); // as of the start of tomorrow: today's sale is in
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQuantity from tblStockTakeLocationItem where StockID = ?", {lager}).toDouble(), 35);
    north->ExecuteSnapshot_ByDate(QDate::currentDate().addDays(-1)); // the start of yesterday: before the sale
    EXPECT_DOUBLE_EQ(Scalar("select BaseUnitQuantity from tblStockTakeLocationItem where StockID = ?", {lager}).toDouble(), 40);
}

TEST_P(StockTakeQueries, ListsByStateAndDate)
{
    auto make = [&](const char* state, const char* date, const char* deleted = "N") {
        Exec({QString("insert into tblStockTake (OrganizationID, StockTakeState, ActualDate, IsDeleted) values (1, '%1', '%2', '%3')")
                  .arg(state, date, deleted)});
    };
    make("N", "2026-11-01 10:00:00.000");
    make("c", "2026-11-15 10:00:00.000"); // lower-case letter
    make("P", "2026-12-01 10:00:00.000");
    make("C", "2026-12-02 10:00:00.000", "Y");
    struct Case {
        int mode;
        QDateTime from;
        int count;
    };
    for (const Case& c : {Case{0, {}, 3}, Case{1, {}, 1}, Case{2, {}, 2}, Case{0, QDateTime(QDate(2026, 11, 10), QTime(0, 0)), 2}}) {
        QmgrStockTake takes;
        takes.InitializeSet({qfDescription, qf_ST_ExtendedObjects});
        takes.GetFilter()->CommittedMode = c.mode;
        takes.GetFilter()->DateFrom = c.from;
        ASSERT_TRUE(takes.Load());
        EXPECT_EQ(takes.GetCount(), c.count) << c.mode;
        if (c.mode == 1) {
            EXPECT_EQ(takes.GetItem(0)->StockTakeState, stCommitted);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTakeQueries, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
