// The till and organisation caches: misses kept, a change of one of their tables seen at the
// next look-up, copies handed out, and many threads looking up while another empties them.

#include "venue_fixture.h"

#include "framework/db_director.h"
#include "framework/table_state.h"
#include "objects/venue/object_caches.h"

#include <atomic>
#include <thread>

namespace bv::test {
namespace {

class ObjectCaches : public VenueTest {
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ClearObjectCaches();
        Run("insert into tblOrganization (ID, Description) values (1, 'Site')");
        Run("insert into tblOrganizationOption (OrganizationID, OptionTypeID, Value) values (1, 94, 'Y')");
        Run("insert into tblDepartment (ID, Description, OrganizationID) values (1, 'Bars', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, DepartmentID) values (10, 3, 'Main Bar', 1)");
        Run("insert into tblTill (ID, LogicalID, Description, LocationID) values (1, 7, 'Bar-1', 10)");
    }
    void TearDown() override
    {
        ClearObjectCaches();
        VenueTest::TearDown();
    }
    static QString TillName(int logicalID)
    {
        TTill till;
        till.LogicalID = logicalID;
        FindOrLoadTill(till);
        return till.DB()->IsLoaded() ? till.Description : QStringLiteral("-");
    }
};

TEST_P(ObjectCaches, MissesAreKeptAndAChangedTableIsSeenAtTheNextLookUp)
{
    EXPECT_FALSE(FindCachedTill(8));
    const qint64 loads = ObjectCacheCounts().TillLoads;
    EXPECT_EQ(TillName(8), "-");
    EXPECT_TRUE(FindCachedTill(8));
    EXPECT_EQ(TillName(8), "-"); // answered from the cache
    EXPECT_EQ(ObjectCacheCounts().TillLoads, loads + 1);

    // A till added and its table marked changed: found at the next look-up of any number.
    Run("insert into tblTill (ID, LogicalID, Description, LocationID) values (2, 8, 'Bar-2', 10)");
    BoMarkTableChanged("tblTill");
    EXPECT_EQ(TillName(8), "Bar-2");

    // The copies: till, location and department; the organisation with its options.
    TTill till;
    till.LogicalID = 7;
    TLocation location;
    TDepartment department;
    EXPECT_TRUE(FindOrLoadTill(till, &location, &department));
    EXPECT_EQ(till.Description, "Bar-1");
    EXPECT_EQ(location.Description, "Main Bar");
    EXPECT_EQ(department.OrganizationID, 1);
    const auto organization = FindOrLoadTillOrganization(7);
    ASSERT_TRUE(organization);
    EXPECT_EQ(organization->Options->ValueByOptionTypeIDAsString(94), "Y");

    // A department changed empties the whole till cache; the organisation held stays readable
    // after the caches are emptied.
    const qint64 before = ObjectCacheCounts().TillLoads;
    Run("update tblDepartment set Description = 'Bars and Lounges' where ID = 1");
    BoMarkTableChanged("tblDepartment");
    EXPECT_EQ(TillName(8), "Bar-2");
    EXPECT_EQ(TillName(7), "Bar-1");
    EXPECT_EQ(ObjectCacheCounts().TillLoads, before + 2);
    ClearObjectCaches();
    EXPECT_FALSE(FindCachedOrganization(1));
    EXPECT_EQ(organization->Options->ValueByOptionTypeIDAsString(94), "Y");

    // With change tracking off a changed row stays as cached.
    EXPECT_EQ(TillName(7), "Bar-1");
    Db().ChangeTracking = false;
    Run("update tblTill set Description = 'Renamed' where ID = 1");
    BoMarkTableChanged("tblTill");
    EXPECT_EQ(TillName(7), "Bar-1");
    Db().ChangeTracking = true;
    EXPECT_EQ(TillName(7), "Renamed");
}

TEST_P(ObjectCaches, ThreadsLookUpWhileAnotherEmptiesTheCachesAndChangesTills)
{
    Db().TableStates().SetCheckInterval(20);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                TTill till;
                till.LogicalID = (i + t) % 3 == 0 ? 9 : 7; // 9 has no row
                TLocation location;
                FindOrLoadTill(till, &location);
                const bool ok = till.LogicalID == 9 ? !till.DB()->IsLoaded()
                                                    : till.DB()->IsLoaded() && location.Description == "Main Bar";
                if (!ok)
                    ++wrong;
                if (auto o = FindOrLoadOrganization(1); !o->DB()->IsLoaded() || o->Description != "Site")
                    ++wrong;
            }
            Db().CloseThreadConnection();
        });
    std::thread changer([&] {
        for (int i = 0; !done; ++i) {
            ClearObjectCaches();
            RunQuery(Db(), "change", {"update tblTill set Version = ? where ID = 1"}, {i});
            BoMarkTableChanged("tblTill");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Db().CloseThreadConnection();
    });
    for (std::thread& r : readers)
        r.join();
    done = true;
    changer.join();
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ObjectCaches, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
