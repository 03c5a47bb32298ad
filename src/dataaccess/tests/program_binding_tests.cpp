// The program's own bindings (core/module_libraries) against the real module library in the
// program folder: what the links and the shell call reaches the database, on both engines.

#include "data_access_fixture.h"

#include "core/library_binding.h"
#include "core/module_libraries.h"

#include <QFile>

namespace bv::test {
namespace {

class ProgramBinding : public DataAccessTest {
protected:
    void SetUp() override
    {
        DataAccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PointRegistryAtTestDatabase();
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SARNVELD), home_.File(QStringLiteral("Sarnveld.so"))));
        AddSite();
    }
    void TearDown() override
    {
        UnloadAllLibraries();
        DataAccessTest::TearDown();
    }
};

TEST_P(ProgramBinding, TheProgramsCallsReachTheDatabaseThroughTheModule)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* table;
        const char* where;
        int rows;
    };
    const std::vector<Case> cases{
        {"a priority update for till 3", [] { CallSetTillUpdate2(3, 5, "x", true); }, "tblTillUpdate",
         "UpdateTypeID = 5 and Priority = 100", 1},
        {"an update for every till", [] { CallSetTillUpdate(0, 22, QString()); }, "tblTillUpdate", "UpdateTypeID = 22", 2},
        {"a whole location's update", [] { CallAddTillUpdate(3, 35, true, "3,7", true); }, "tblTillUpdate",
         "UpdateTypeID = 35 and IDList = '3,7'", 2},
        {"a removal", [] { CallRemoveTillUpdate(3, 5); }, "tblTillUpdate", "UpdateTypeID = 5", 0},
        {"a till's report makes its row", [] { CallTillInformationSet(8, {"65538", "4"}); }, "tblTill",
         "LogicalID = 8 and Version = 65538 and TerminalTypeID = 4", 1},
        {"a till on line", [] { EXPECT_EQ(CallXMLTillOnline("<DATAPACKET><TILLONLINEDATA><TILLONLINE TillID=\"8\"/></TILLONLINEDATA></DATAPACKET>"), 0); },
         "tblTillOnline", "TillLogicalID = 8", 1},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(Count(c.table, c.where), c.rows) << c.name;
    }
    EXPECT_TRUE(LoadedLibraries().join(' ').contains("Sarnveld"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramBinding, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
