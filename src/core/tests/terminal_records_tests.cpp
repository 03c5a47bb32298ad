// Terminal records: look-up, update flags, pending lists, merges of working copies,
// types, firmware texts and printer ports.

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace bv {
namespace {

std::unique_ptr<TillStruct> NewTill(quint16 number)
{
    auto till = std::make_unique<TillStruct>();
    std::memset(till.get(), 0, sizeof(TillStruct));
    till->Number = number;
    ResetTillRecord(*till);
    ClearTillCounters(*till);
    return till;
}

// A plain terminal table holding 1, 2, an empty record, then 4.
std::unique_ptr<ListStruct> TableWithGap()
{
    auto table = std::make_unique<ListStruct>(2000, sizeof(TillStruct), 0, false);
    for (quint16 n : {1, 2, 3, 4}) {
        auto till = NewTill(n);
        table->AddRecord(till.get());
    }
    reinterpret_cast<TillStruct*>(table->FindRecord(3))->Number = 0;
    return table;
}

TillStruct* Till(ListStruct& table, quint16 number)
{
    TillStruct* record = nullptr;
    return FindTerminalRecord(record, number, &table);
}

TEST(TerminalRecords, FlagSettersStopAtTheFirstEmptyRecord)
{
    struct Case {
        const char* name;
        void (*set)(ListStruct*);
        int flag;
    } cases[] = {
        {"prompts", FlagTillsForPromptUpdate, kFlagPrompts},
        {"tax", FlagTillsForTaxUpdate, kFlagTax},
        {"button", FlagTillsForButtonUpdate, kFlagButton},
        {"levy", FlagTillsForLevyUpdate, kFlagLevy},
        {"system", FlagTillsForSystemUpdate, kFlagSystem},
        {"terminal", FlagTillsForTerminalUpdate, kFlagTerminal},
        {"categories", FlagTillsForCategoryUpdate, kFlagCategories},
        {"sales", FlagTillsForSalesUpdate, kFlagSales},
        {"all clerks", FlagTillsForAllClerks, kFlagClerks},
        {"location 0 = all", [](ListStruct* t) { FlagTillsForLocationUpdate(0, t); }, kFlagLocation},
        {"products", [](ListStruct* t) { FlagTillsForProductUpdate(77, t); }, kFlagProducts},
    };
    ResetSystemSettings(SystemSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = TableWithGap();
        c.set(table.get());
        EXPECT_EQ(Till(*table, 1)->Flags[c.flag], 1);
        EXPECT_EQ(Till(*table, 2)->Flags[c.flag], 1);
        auto* fourth = reinterpret_cast<TillStruct*>(table->FindRecord(4));
        ASSERT_NE(fourth, nullptr);
        EXPECT_EQ(fourth->Flags[c.flag], 0) << "after the empty record";
    }
}

TEST(TerminalRecords, SalesUpdateInDatabaseModeLeavesTheRecordsAlone)
{
    test::TempHome home; // no data-access module there: the calls do nothing
    ResetSystemSettings(SystemSettings());
    SystemSettings().DataMode = 1;
    auto table = TableWithGap();
    FlagTillsForSalesUpdate(table.get());
    ResetSystemSettings(SystemSettings());
    TillStruct* record = nullptr;
    EXPECT_EQ(+FindTerminalRecord(record, 1, table.get())->Flags[kFlagSales], 0);
}

TEST(TerminalRecords, PendingLists)
{
    auto till = NewTill(1);
    std::memset(till->PendingPLUs, 0, sizeof till->PendingPLUs);
    AddPendingPLU(*till, 5);
    AddPendingPLU(*till, 5);
    AddPendingPLU(*till, 6);
    EXPECT_EQ(+till->PendingPLUs[0], 5);
    EXPECT_EQ(+till->PendingPLUs[1], 6);
    EXPECT_EQ(+till->PendingPLUs[2], 0);
    for (int n = 100; n < 198; ++n)
        AddPendingPLU(*till, n);
    EXPECT_EQ(+till->PendingPLUs[99], 197);
    AddPendingPLU(*till, 500);
    EXPECT_EQ(+till->PendingPLUs[0], kPendingAll) << "a full list means all";
    EXPECT_EQ(+till->PendingPLUs[1], 0);
    AddPendingPLU(*till, 501);
    EXPECT_EQ(+till->PendingPLUs[1], 0) << "all stays all";

    std::memset(till->PendingClerks, 0, sizeof till->PendingClerks);
    AddPendingClerk(*till, 0);
    EXPECT_EQ(+till->PendingClerks[0], 0) << "clerk 0 is never listed";
    AddPendingMember(*till, 900);
    EXPECT_EQ(+till->PendingMembers[0], kPendingAll) << "a new record's lists mean all";
}

TEST(TerminalRecords, ResetTillPortsAndClearTillCounters)
{
    auto till = NewTill(9);
    quint16 dropped = 0;
    TerminalHooks().DropTillMessages = [&](quint16 n) { dropped = n; };
    for (int k = 0; k < 25; ++k)
        till->Flags[k] = 7;
    ResetTillPorts(*till);
    TerminalHooks() = {};
    EXPECT_EQ(dropped, 9);
    const int afterReset[25] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 0, 0, 7, 7, 1, 0, 0, 1, 7, 7, 7};
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(+till->Flags[k], afterReset[k]) << k;
    EXPECT_EQ(+till->PendingClerks[0], kPendingAll);

    for (int k = 0; k < 25; ++k)
        till->Flags[k] = 7;
    ClearTillCounters(*till);
    const int afterClear[25] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 7, 0, 7, 0, 0, 0, 0, 7, 7, 7};
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(+till->Flags[k], afterClear[k]) << k;
}

TEST(TerminalRecords, ResetTillRecordDefaults)
{
    auto till = NewTill(12);
    EXPECT_EQ(+till->Number, 12);
    EXPECT_EQ(+till->Type, 1);
    EXPECT_EQ(ReadField(till->Name), QStringLiteral("Terminal 12"));
    EXPECT_EQ(+till->MagStripe, 1);
    for (const TillPortEntry& entry : till->Ports) {
        EXPECT_EQ(+entry.Baud, 9600);
        EXPECT_EQ(+entry.Timeout, 9);
        EXPECT_EQ(+entry.Categories[0], 128);
    }
}

TEST(TerminalRecords, MergeAndSwapKeepTheRunTimeFieldsOfTheLiveTable)
{
    auto* live = new ListStruct(2000, sizeof(TillStruct), 0, false);
    auto liveTill = NewTill(5);
    liveTill->Flags[kFlagTax] = 1;
    liveTill->Flags[kFlagKeypad] = 2;
    liveTill->Flags[kWordForceUpdate] = 4;
    liveTill->Flags[kWordSalesPending] = 1;
    liveTill->Snoop = 1;
    liveTill->Version = 234;
    liveTill->MemoryFree = 512;
    liveTill->LastSaleID = 999;
    liveTill->TimeSyncDate[2] = 2026;
    liveTill->PriceLevel = 3;
    liveTill->Revision = 0x0141;
    live->AddRecord(liveTill.get());
    live->Changed = 1;

    auto* copy = new ListStruct(*live);
    auto* edited = reinterpret_cast<TillStruct*>(copy->FindRecord(5));
    WriteField(edited->Name, QStringLiteral("Renamed"));
    edited->Flags[kFlagTax] = 0;
    edited->Flags[kFlagKeypad] = 1;
    edited->Flags[kWordForceUpdate] = 1;
    edited->Flags[kWordSalesPending] = 0;
    edited->Snoop = 0;
    edited->Version = 0;
    edited->LastSaleID = 0;
    // Meanwhile the live terminal reports in.
    auto* current = reinterpret_cast<TillStruct*>(live->FindRecord(5));
    current->LastSaleID = 1000;
    current->Flags[kFlagSales] = 1;

    ASSERT_TRUE(MergeAndSwapListStructs(copy, live));
    EXPECT_EQ(+live->MemoryOnly, 0);
    EXPECT_EQ(+copy->MemoryOnly, 1);
    EXPECT_EQ(+live->Changed, 1);
    const auto* merged = reinterpret_cast<const TillStruct*>(live->FindRecord(5));
    EXPECT_EQ(ReadField(merged->Name), QStringLiteral("Renamed"));
    EXPECT_EQ(+merged->Flags[kFlagTax], 1) << "a flag cleared in the copy takes the live value";
    EXPECT_EQ(+merged->Flags[kFlagKeypad], 1) << "a flag set in the copy stays";
    EXPECT_EQ(+merged->Flags[kFlagSales], 1);
    EXPECT_EQ(+merged->Flags[kWordForceUpdate], 5) << "ORed";
    EXPECT_EQ(+merged->Flags[kWordSalesPending], 1);
    EXPECT_EQ(+merged->Snoop, 1);
    EXPECT_EQ(+merged->Version, 234);
    EXPECT_EQ(+merged->MemoryFree, 512);
    EXPECT_EQ(+merged->LastSaleID, 1000);
    EXPECT_EQ(+merged->TimeSyncDate[2], 2026);
    EXPECT_EQ(+merged->PriceLevel, 3);
    EXPECT_EQ(+merged->Revision, 0x0141);
    delete copy;
    delete live;
}

TEST(TerminalRecords, ClearListFlags)
{
    auto table = TableWithGap();
    auto* fourth = reinterpret_cast<TillStruct*>(table->FindRecord(4));
    for (int k = 0; k < 25; ++k)
        fourth->Flags[k] = 3;
    ClearListFlags(table.get());
    for (int k = 0; k < 25; ++k) {
        const bool cleared = k < 17 || k == kWordForceUpdate || k == kWordAllProducts;
        EXPECT_EQ(+fourth->Flags[k], cleared ? 0 : 3) << k;
    }
}

TEST(TerminalRecords, FindTerminalRecordInDatabaseModeAddsToTheLiveTableOnly)
{
    test::TempHome home;
    ResetSystemSettings(SystemSettings());
    OpenAllMasterTables();
    SetAllMasterTablesMemoryOnly(true);
    SystemSettings().DataMode = 1;
    ListStruct* live = Tables().Terminals;
    TillStruct* record = nullptr;
    ASSERT_NE(FindTerminalRecord(record, 21, live), nullptr);
    EXPECT_EQ(+record->Number, 21);
    EXPECT_EQ(ReadField(record->Name), QStringLiteral("Terminal 21"));

    ListStruct copy(*live);
    EXPECT_EQ(FindTerminalRecord(record, 22, &copy), nullptr) << "a working copy gives null";
    EXPECT_NE(live->FindRecord(22), nullptr);

    SystemSettings().DataMode = 0;
    EXPECT_EQ(FindTerminalRecord(record, 23, live), nullptr);
    QString name, locationName;
    qint32 location = -1;
    EXPECT_TRUE(CheckTerminal(21, name, location, locationName));
    EXPECT_EQ(name, QStringLiteral("Terminal 21"));
    EXPECT_EQ(location, 0);
    EXPECT_FALSE(CheckTerminal(23, name, location, locationName));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(TillDisplayName(nullptr, 23), QStringLiteral("Unknown(#23)"));
    EXPECT_EQ(TillDisplayName(record = reinterpret_cast<TillStruct*>(live->FindRecord(21)), 21),
              QStringLiteral("Terminal 21(#21)"));
    CloseAllMasterTables();
}

TEST(TerminalRecords, LocationKeypadAndProductFlags)
{
    auto table = TableWithGap();
    ListStruct areas(1000, sizeof(AreaStruct), 0, true);
    auto area = std::make_unique<AreaStruct>();
    InitLocationRecord(*area);
    area->ID = 3;
    area->Family = 8;
    area->DrinkMode = 1;
    areas.AddRecord(area.get());
    Till(*table, 1)->LocationID = 3;
    Till(*table, 1)->KeypadID = 40;
    Till(*table, 2)->Type = 9;

    FlagTillsForLocationUpdate(3, table.get());
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagLocation], 1);
    EXPECT_EQ(+Till(*table, 2)->Flags[kFlagLocation], 0);

    FlagTillsForKeypadUpdate(table.get(), 40);
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagKeypad], 1);
    EXPECT_EQ(+Till(*table, 2)->Flags[kFlagKeypad], 0);
    FlagTillTypesForKeypadUpdate(table.get(), 9, 0);
    EXPECT_EQ(+Till(*table, 2)->Flags[kFlagKeypad], 1);

    ClearTillKeypad(table.get(), 40);
    EXPECT_EQ(+Till(*table, 1)->KeypadID, 0);

    FlagTillsForLocationData(false, 8, 1234, table.get(), &areas);
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagProducts], 1);
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagCategories], 1);
    EXPECT_EQ(+Till(*table, 2)->Flags[kFlagProducts], 0) << "another family";
    FlagTillsForLocationData(true, 8, 0, table.get(), &areas);
    EXPECT_EQ(+Till(*table, 1)->Flags[kWordForceUpdate], 1);

    PriceLevelChangeStruct schedule{};
    schedule.AreaID = 3;
    FlagLocationTillsForPriceLevel(schedule, -1, table.get(), &areas);
    EXPECT_EQ(+Till(*table, 1)->ScheduledPriceLevel, 1) << "-1: the area's default level";
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagPriceLevelChange], 1);
    EXPECT_EQ(+Till(*table, 2)->Flags[kFlagPriceLevelChange], 0);

    KeypadChangeStruct change{};
    change.AreaID = 3;
    FlagLocationTillsForKeypadChange(change, 55, table.get());
    EXPECT_EQ(+Till(*table, 1)->ScheduledKeypad, 55);
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagKeypadChange], 1);
}

TEST(TerminalRecords, KeypadModifiedFlagsTerminalsOfItAndItsChildren)
{
    auto table = TableWithGap();
    ListStruct keypads(500, sizeof(KeypadStruct), 0, true);
    auto master = std::make_unique<KeypadStruct>();
    InitNewKeypadRecord(*master, &keypads);
    keypads.AddRecord(master.get());
    auto child = std::make_unique<KeypadStruct>();
    InitNewKeypadRecord(*child, &keypads);
    child->MasterID = master->ID;
    keypads.AddRecord(child.get());
    EXPECT_EQ(+master->ID, 1);
    EXPECT_EQ(+child->ID, 2);
    EXPECT_EQ(ReadField(child->Name), QStringLiteral("Keypad 2"));
    Till(*table, 1)->KeypadID = 2;
    Till(*table, 2)->KeypadID = 7;
    master->Modified = 1;
    EXPECT_EQ(FlagTillsUsingKeypad(*master, &keypads, table.get()), 1);
    EXPECT_EQ(+master->Modified, 0);
    EXPECT_EQ(+Till(*table, 1)->Flags[kFlagKeypad], 1);
    EXPECT_EQ(+Till(*table, 2)->Flags[kFlagKeypad], 0);
}

TEST(TerminalRecords, RemoveTillListEntryClosesTheGap)
{
    auto table = TableWithGap();
    TillStruct* till = Till(*table, 1);
    const quint8 ids[] = {4, 9, 4, 5};
    for (int n = 0; n < 4; ++n) {
        till->GraphicList[n][0] = ids[n];
        till->GraphicList[n][1] = quint8(n);
    }
    RemoveTillListEntry(table.get(), 4, 0);
    EXPECT_EQ(till->GraphicList[0][0], 9);
    EXPECT_EQ(till->GraphicList[0][1], 1);
    EXPECT_EQ(till->GraphicList[1][0], 5);
    EXPECT_EQ(till->GraphicList[2][0], 0);
}

TEST(TerminalRecords, TypePredicates)
{
    for (int type = 0; type < 256; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(IsTouchOrHandheldType(type), IsTouchKeypadType(type) || IsHandheldType(type) || type == 15);
        if (IsPrinterTillType(type)) {
            EXPECT_EQ(TillTypeClass(type), 7);
        }
    }
    EXPECT_FALSE(HasKeypadType(10));
    EXPECT_FALSE(HasKeypadType(253));
    EXPECT_TRUE(HasKeypadType(12));
    EXPECT_EQ(PrinterKindOfTillType(17), 4);
    EXPECT_EQ(PrinterKindOfTillType(16), 1);
    EXPECT_EQ(PrinterKindOfTillType(253), 0);
    EXPECT_EQ(PrinterKindOfTillType(13), 3);
    EXPECT_EQ(TillTypeClass(24), 21);
    EXPECT_EQ(TillTypeClass(253), 2);
    EXPECT_EQ(TillTypeClass(255), 9);
    EXPECT_EQ(TillTypeClass(99), 1);
}

TEST(TerminalRecords, UpdateTypeNames)
{
    ResetSystemSettings(SystemSettings());
    EXPECT_EQ(UpdateTypeName(0), QStringLiteral("#0-Terminal prompts"));
    EXPECT_EQ(UpdateTypeName(4), QStringLiteral("#4-Wristband"));
    EXPECT_EQ(UpdateTypeName(9), QStringLiteral("#9-Product"));
    EXPECT_EQ(UpdateTypeName(16), QStringLiteral("#16-Keypad change"));
    EXPECT_EQ(UpdateTypeName(18), QStringLiteral("#4-Levy"));
    EXPECT_EQ(UpdateTypeName(30), QStringLiteral("#30-Unknown"));
    SystemSettings().DataMode = 1;
    EXPECT_EQ(UpdateTypeName(9), QStringLiteral("#9-Stock"));
    ResetSystemSettings(SystemSettings());
}

TEST(TerminalRecords, FirmwareTexts)
{
    struct Case {
        quint16 version, build;
        const char* text;
    } cases[] = {
        {0, 0, "ROM"},
        {234, 0, "2.34"},
        {234, 'B', "2.34B"},
        {234, 0x0200 | 'C', "2.34C(AUS&NZ)"},
        {1205, 0x0400 | 'A', "12.05A(ZivorOrevo)"},
        {500, 0x0900 | 'A', "5.00A"},
        {234, 30507, "3.05.07(2.34)"},
        {0, 10102, "1.01.02(ROM)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFirmwareVersion(c.version, +c.build), QString::fromLatin1(c.text)) << c.version << " " << c.build;
}

TEST(TerminalRecords, CodeUpgradeNeeded)
{
    struct Case {
        quint8 type;
        quint16 expected, running, revision, expectedHigh;
        bool needed;
    } cases[] = {
        {1, 0, 100, 0, 0, false},       // nothing expected
        {10, 200, 100, 0, 0, false},    // no keypad
        {1, 200, 200, 0, 0, false},
        {1, 200, 100, 0, 0, true},
        {1, 200, 100, 0, 32, true},
        {1, 200, 200, 'B', 'B', false}, // letter compared by its low byte
        {1, 200, 200, 0x0200 | 'B', 'B', false},
        {1, 200, 200, 'B', 'C', true},
        {1, 200, 200, 30507, 30507, false},
        {1, 200, 200, 30507, 30508, true},
    };
    for (const Case& c : cases) {
        auto till = NewTill(1);
        till->Type = c.type;
        till->RamVersion = c.expected;
        till->Version = c.running;
        till->Revision = c.revision;
        till->RamVersionHigh = c.expectedHigh;
        EXPECT_EQ(TillNeedsCodeUpgrade(*till), +c.needed)
            << int(c.type) << " " << c.expected << " " << c.running << " " << c.revision << " " << c.expectedHigh;
    }
}

TEST(TerminalRecords, PrinterPorts)
{
    auto till = NewTill(6);
    till->Type = 1; // three own ports
    till->Ports[0].PortNumber = 2;
    till->Ports[0].Kind = 9; // own journal printer
    till->Ports[1].PortNumber = 4; // route
    till->Ports[1].Kind = qint32((2u << 24) | (1u << 16) | 12u);
    till->Ports[2].PortNumber = 5; // Windows printer
    till->Ports[2].Kind = 1;
    WriteField(till->Ports[2].PrinterName, QStringLiteral("Kitchen laser"));
    quint16 printerTill = 0;
    qint32 printerPort = 0;
    int own = 0;
    QString name;

    ASSERT_EQ(GetTillPrinterPorts(*till, printerTill, printerPort, 0, &own, &name, 9), &till->Ports[0]);
    EXPECT_EQ(own, 3);
    EXPECT_EQ(printerTill, 6);
    EXPECT_EQ(printerPort, 2);

    ASSERT_EQ(GetTillPrinterPorts(*till, printerTill, printerPort, 0, nullptr, nullptr, 1), &till->Ports[1])
        << "the route's use flag is 1";
    EXPECT_EQ(printerTill, 12);
    EXPECT_EQ(printerPort, 2);

    ASSERT_EQ(GetTillPrinterPorts(*till, printerTill, printerPort, 1, nullptr, nullptr, 1), &till->Ports[2])
        << "kind 1 reads every entry as an own port";
    EXPECT_EQ(printerTill, 6);

    ASSERT_EQ(GetTillPrinterPorts(*till, printerTill, printerPort, 2, nullptr, &name, 9), nullptr)
        << "kind 2 skips own ports";
    till->Ports[1].Kind = 0;
    ASSERT_EQ(GetTillPrinterPorts(*till, printerTill, printerPort, 2, nullptr, &name, 1), &till->Ports[2]);
    EXPECT_EQ(printerTill, 1);
    EXPECT_EQ(printerPort, 5);
    EXPECT_EQ(name, QStringLiteral("Kitchen laser"));
}

} // namespace
} // namespace bv
