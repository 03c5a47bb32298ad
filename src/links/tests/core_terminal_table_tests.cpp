#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "links/core_terminal_table.h"
#include "links/links_host.h"
#include "links_test_support.h"

#include <gtest/gtest.h>

using namespace bv;
using namespace bv::test;

TEST(CoreTerminalTable, FieldsReachTheTillRecords)
{
    ListStruct terminals(2000, sizeof(TillStruct), 1, false);
    TCoreTerminalTable table(&terminals, nullptr);
    TTerminalFields r;
    EXPECT_FALSE(table.Load(12, r));

    TTerminalFields d = table.Defaults(12);
    EXPECT_EQ(+d.TillNum, 12);
    d.Counters[kFlagKeypad] = 2;
    d.SaleReceived = 1;
    d.FirmwareLow = 300;
    d.PendingCodeID = 5;
    table.Store(d);
    ASSERT_TRUE(table.Load(12, r));
    EXPECT_EQ(+r.Counters[kFlagKeypad], 2);
    EXPECT_EQ(+r.SaleReceived, 1);
    EXPECT_EQ(+r.FirmwareLow, 300);
    EXPECT_EQ(+r.PendingCodeID, 5);

    TillStruct* stored = nullptr;
    ASSERT_TRUE(FindTerminalRecord(stored, 12, &terminals));
    EXPECT_EQ(+stored->Flags[kWordSalesPending], 1) << "the sale-received flag is the sale-data mark";
    EXPECT_EQ(+stored->Version, 300);
    EXPECT_EQ(+stored->CodeDownloadRequest, 5);
    EXPECT_EQ(terminals.Count(), 1u);
}

TEST(CoreTerminalTable, ColdBootThroughTheHostMarksTheCoreRecordPending)
{
    TempHome home;
    ListStruct terminals(2000, sizeof(TillStruct), 1, false);
    TCoreTerminalTable table(&terminals, nullptr);
    TLinksHost host;
    UseCoreRecords(host, table);
    TTerminalFields d = table.Defaults(21);
    table.Store(d);
    Process_Struct boot;
    boot.Length = 12;
    boot.TillID = 21;
    boot.Msg[0] = 'U';
    boot.Msg[8] = 1;
    host.ProcessTillMessage(&boot);
    TillStruct* stored = nullptr;
    ASSERT_TRUE(FindTerminalRecord(stored, 21, &terminals));
    for (int k = 0; k <= 15; ++k) {
        if (k != kFlagCodeUpgrade && k != kFlagCodeReset) {
            EXPECT_EQ(+stored->Flags[k], 1) << k;
        }
    }
    EXPECT_EQ(+stored->Flags[kWordAllProducts], 1);
    EXPECT_EQ(+stored->PendingPLUs[0], kPendingAll);
    TakeLog();
}
