#include "bo_fixture.h"

#include "bo_test_things.h"

namespace bv::test {

void BoDatabaseTest::SetUp()
{
    GlobalDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const auto& ddl : ThingTablesDDL(IsPg()))
        Exec(ddl);
}

} // namespace bv::test
