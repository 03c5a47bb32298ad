#pragma once
// The per-engine database as the objects' "GLOBAL" (framework/tests/global_database_test.h) with
// the queue's procedures and the events' figures registered and the venue's reference lists
// emptied: the base of every objects fixture above the venue.

#include "framework/gateway.h"
#include "global_database_test.h"
#include "objects/venue/event.h"
#include "objects/venue/venue.h"

namespace bv::test {

class ObjectsDatabaseTest : public GlobalDatabaseTest {
protected:
    void SetUp() override
    {
        GlobalDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterGatewayProcedures();
        RegisterEventLocationFunctions();
        director_->CloseThreadConnection(); // SQLite takes the functions as it opens again
        ResetVenueReferenceLists();
    }
};

} // namespace bv::test
