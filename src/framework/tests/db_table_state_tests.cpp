#include "framework/tests/db_test_engine.h"

#include "framework/procedure_registry.h"
#include "framework/table_state.h"

#include <QThread>

using namespace bv;
using bv::test::DatabaseTest;

namespace {

class TableStateTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        other_ = NewDirector(); // another workstation
        Db().TableStates().SetClock([this] { return clock_; });
        Db().TableStates().SetCheckInterval(1000);
    }
    void TearDown() override
    {
        other_.reset();
        DatabaseTest::TearDown();
    }
    // Stamps are kept to the millisecond; let the server clock move on.
    static void Tick() { QThread::msleep(5); }

    std::unique_ptr<TDatabaseDirector> other_;
    qint64 clock_ = 100000;
};

TEST_P(TableStateTest, ChangeByAnotherWorkstationIsSeenOnlyAfterTheCheckInterval)
{
    TTableStateManager& states = Db().TableStates();
    EXPECT_TRUE(states.IsDirty("tblTill")); // never loaded here
    states.MarkLoaded("tblTill");
    EXPECT_FALSE(states.IsDirty("tblTill"));

    Tick();
    other_->TableStates().SetDirty("TBLTILL"); // any case names the same table
    clock_ += 999;
    EXPECT_FALSE(states.IsDirty("tblTill")); // answered from memory
    clock_ += 1;
    EXPECT_TRUE(states.IsDirty("tblTill"));

    Tick();
    states.MarkLoaded("tblTill");
    EXPECT_FALSE(states.IsDirty("tblTill"));

    // A table of its own interval.
    states.SetCheckInterval("tblTill", 0);
    Tick();
    other_->TableStates().SetDirty("tblTill");
    EXPECT_TRUE(states.IsDirty("tblTill"));
}

TEST_P(TableStateTest, ObjectLoadedEarlierIsDirtyRelativeToItsOwnLoad)
{
    TTableStateManager& states = Db().TableStates();
    const QDateTime objectLoad = Db().ServerNow();
    Tick();
    other_->TableStates().SetDirty("tblLocation");
    Tick();
    states.MarkLoaded("tblLocation"); // the process loaded the table again later
    clock_ += 5000;
    EXPECT_FALSE(states.IsDirty("tblLocation"));
    EXPECT_TRUE(states.IsDirty("tblLocation", objectLoad));
}

TEST_P(TableStateTest, TrackingOffNothingIsEverDirty)
{
    Db().ChangeTracking = false;
    EXPECT_FALSE(Db().TableStates().IsDirty("tblTill"));
    other_->TableStates().SetDirty("tblTill");
    clock_ += 5000;
    EXPECT_FALSE(Db().TableStates().IsDirty("tblTill", QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
}

TEST_P(TableStateTest, StampIsOneRowPerTableInServerTime)
{
    const QDateTime before = Db().ServerNow();
    Tick();
    Procedures().Call(Db(), "sp_tblTableStates_Update", {"tblTill"});
    Tick();
    Procedures().Call(Db(), "sp_tblTableStates_Update", {"'tblTill'"}); // as the batches pass it
    EXPECT_EQ(Scalar("select count(*) from tblTableStates").toInt(), 1);
    const QDateTime stamp = Db().TableStates().LastChanged("tblTill");
    EXPECT_GT(stamp, before);
    EXPECT_LE(stamp, Db().ServerNow());
    EXPECT_FALSE(Db().TableStates().LastChanged("tblNeverStamped").isValid());
}

INSTANTIATE_TEST_SUITE_P(Engines, TableStateTest, BV_DATABASE_ENGINES, bv::test::EngineName);

} // namespace
