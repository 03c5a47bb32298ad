// The clerks' time-and-attendance data in the local store, on SQLite and PostgreSQL: the
// clock accept rules over the real tables, today's scheduled job and its rate, the clock
// rows, and the names the journal and the reports read.

#include "core/program_context.h"
#include "intake/clerk_clock_store.h"
#include "platform/service_registry.h"
#include "store_engine.h"

#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 4), QTime(8, 0, 0));

class ClerkClockStore : public ::testing::TestWithParam<StoreEngine> {
protected:
    void SetUp() override
    {
        if (store.Skipped()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "CI=true but no PostgreSQL server (BV_TEST_PGSQL is not set)";
            GTEST_SKIP() << "BV_TEST_PGSQL not set";
        }
        ASSERT_TRUE(store.Opened());
        SetCoreNow(kNow);
        ASSERT_EQ(store.Exec({"INSERT INTO Clerks (ID, Name, DefaultJobType) VALUES (7, 'Robin Vale', 3)",
                              "INSERT INTO Clerks (ID, Name, DefaultJobType) VALUES (8, 'Sam Ide', 0)",
                              "INSERT INTO JobCode (ID, Name) VALUES (5, 'Cellar, and \"bar\" work for the night')",
                              "INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Rate) VALUES (1, 5, 7, 14.25)",
                              "INSERT INTO JobCodeData (ID, JobCodeID, ClerkID, Rate) VALUES (2, 3, 7, 11)",
                              "INSERT INTO JobScheduleData (ID, ClerkID, JobCodeID, DateTime) VALUES (1, 7, 5, '2026-03-04 00:00:00.000')",
                              "INSERT INTO JobScheduleData (ID, ClerkID, JobCodeID, DateTime) VALUES (2, 7, 3, '2026-03-05 00:00:00.000')"}),
                  QString());
        Services().Provide<IClerkClockStore>(&clerks);
    }
    void TearDown() override
    {
        Services().Provide<IClerkClockStore>(nullptr);
        SetCoreNow({});
    }

    static qint32 Clock(quint8 type, const QDateTime& when, quint16 clerk, qint32 job = 0)
    {
        const TimeRecord time{quint16(when.time().second()), quint16(when.time().minute()), quint16(when.time().hour())};
        const DateRecord date{quint16(when.date().day()), quint16(when.date().month()), quint16(when.date().year())};
        return InsertClerkClockData(type, job, time, date, clerk, 3, 7);
    }

    TempHome home;
    LocalStoreOnEngine store{GetParam(), home, QStringLiteral("Kestrum32DB")};
    TLocalClerkClockStore clerks{QStringLiteral("Kestrum32DB")};
};

TEST_P(ClerkClockStore, AShiftIsHeldInTheClerksRowAndTheClockRows)
{
    // No job given: the default 3, then today's schedule, job 5 and its rate.
    EXPECT_EQ(Clock(0, kNow, 7), ClockAccepted);
    EXPECT_EQ(Clock(0, kNow.addSecs(60), 7), ClockRefused) << "already clocked in";
    EXPECT_EQ(Clock(1, kNow.addSecs(3600), 7), ClockAccepted);
    EXPECT_EQ(Clock(1, kNow.addSecs(3700), 7), ClockRefused) << "not clocked in";
    EXPECT_EQ(Clock(0, kNow, 99), ClockUnknownClerk);
    EXPECT_EQ(store.Rows("SELECT ClerkID, TillID, LocationID, Type, JobTypeID, Rate FROM tblClerkClockData ORDER BY ID"),
              (QStringList{"7|7|3|0|5|14.25", "7|7|3|1|0|0"}));
    EXPECT_EQ(store.Rows("SELECT LastJobCode, TALastRate, ClockOnLocation, LastClockOnLocation FROM Clerks WHERE ID = 7"),
              QStringList{"5|14.25|0|3"});
    const std::optional<TClerkTAState> state = clerks.LoadClerk(7);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->LastClockOn, kNow);
    EXPECT_EQ(state->LastClockOff, kNow.addSecs(3600));
    EXPECT_FALSE(clerks.LoadClerk(8)->LastClockOn.isValid()) << "never clocked on";

    // A job the clock-on names keeps it; a clerk without its rate gets 0.
    EXPECT_EQ(Clock(0, kNow.addSecs(7200), 8, 5), ClockAccepted);
    EXPECT_EQ(store.Rows("SELECT JobTypeID, Rate FROM tblClerkClockData WHERE ClerkID = 8"), QStringList{"5|0"});
}

TEST_P(ClerkClockStore, NamesOfClerksAndJobCodes)
{
    EXPECT_EQ(ClerkNameLookup(7), QStringLiteral("Robin Vale"));
    EXPECT_EQ(ClerkNameLookup(99), QStringLiteral("Unknown"));
    EXPECT_TRUE(ClerkExists(8));
    EXPECT_FALSE(ClerkExists(0));
    QString name = QStringLiteral("as it was");
    LoadIdNameList(4, name);
    EXPECT_EQ(name, QStringLiteral("as it was"));
    LoadIdNameList(5, name);
    EXPECT_EQ(name, QStringLiteral("Cellar, and \"bar\" work for the ")) << "at most 31 characters";
}

INSTANTIATE_TEST_SUITE_P(Engines, ClerkClockStore, ::testing::Values(StoreEngine::SQLite, StoreEngine::PostgreSQL),
                         StoreEngineName);

} // namespace
