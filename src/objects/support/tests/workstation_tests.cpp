// This PC's vending record: made on first use, then found again; its location and printer port.

#include "objects/support/workstation.h"
#include "support_fixture.h"

using namespace bv;
using namespace bv::test;

namespace {

class VendingWorkstations : public SupportTest {
};

TEST_P(VendingWorkstations, ARecordIsMadeOnceAndKeepsLocationAndPort)
{
    Stadium();
    TWorkstation pc;
    pc.ComputerName = "TILLPC";
    pc.Save();
    TWorkstation other;
    other.ComputerName = "OFFICE";
    other.Save();

    EXPECT_EQ(GetVendingWorkstation(nullptr), nullptr);
    EXPECT_EQ(GetVendingWorkstationComPort(&pc), 0) << "no record: no port";
    TLocation location;
    EXPECT_FALSE(VendingWorkstationLocation(&pc, &location)) << "no record: no location";
    EXPECT_EQ(Count("tblVendingWorkstation"), 0) << "reading makes no record";

    ASSERT_NE(GetVendingWorkstation(&pc), nullptr);
    const int made = GetVendingWorkstation(&pc)->ID; // the record lives in the shared list, reloaded on each call
    EXPECT_NE(made, 0);
    EXPECT_EQ(GetVendingWorkstation(&pc)->ID, made);
    EXPECT_EQ(Count("tblVendingWorkstation"), 1);

    TLocation stand;
    stand.ID = locationID;
    EXPECT_TRUE(SetVendingWorkstationLocation(&pc, &stand));
    EXPECT_TRUE(SetVendingWorkstationComPort(&pc, 3));
    EXPECT_FALSE(SetVendingWorkstationLocation(&pc, nullptr));
    EXPECT_FALSE(SetVendingWorkstationComPort(nullptr, 3));
    EXPECT_TRUE(SetVendingWorkstationComPort(&other, 5)) << "a PC without a record gets one";
    EXPECT_EQ(Count("tblVendingWorkstation"), 2);

    ResetVenueReferenceLists(); // as another program would read them
    EXPECT_EQ(GetVendingWorkstationComPort(&pc), 3);
    EXPECT_EQ(GetVendingWorkstationComPort(&other), 5);
    ASSERT_TRUE(VendingWorkstationLocation(&pc, &location));
    EXPECT_EQ(location.ID, locationID);
    EXPECT_EQ(location.Description, "North Stand");
    EXPECT_FALSE(VendingWorkstationLocation(&pc, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Engines, VendingWorkstations, BV_DATABASE_ENGINES, EngineName);

} // namespace
