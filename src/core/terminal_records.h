#pragma once
// Terminal records: look-up, the update flags the file-mode download driver consumes,
// terminal types, firmware texts and printer ports.

#include "core/record_layouts.h"

#include <QString>
#include <functional>

namespace bv {

class ListStruct;

// Indexes into TillStruct::Flags: the 17 update flags (0 nothing pending, 1 pending,
// 2 and more being sent), then the run-time words that follow them.
enum TillFlag : int {
    kFlagPrompts = 0,
    kFlagCodeUpgrade = 1,
    kFlagTax = 2,
    kFlagButton = 3,
    kFlagLevy = 4, // also the wristband update
    kFlagLocation = 5,
    kFlagKeypad = 6,
    kFlagSystem = 7,
    kFlagTerminal = 8,
    kFlagProducts = 9,
    kFlagCategories = 10,
    kFlagMembers = 11,
    kFlagClerks = 12,
    kFlagPriceLevelChange = 13,
    kFlagCodeReset = 14,
    kFlagSales = 15,
    kFlagKeypadChange = 16,
    kWordExclusiveUpdate = 17, // byte 88
    kWordForceUpdate = 18,     // byte 92
    kWordSalesPending = 19,    // byte 96: on line or sending sales
    kWordControl100 = 20,      // byte 100
    kWordAllProducts = 21,     // byte 104: the whole product table goes
    kWordProductReset = 22,    // byte 108
    kWordSnoopSetting = 23,    // byte 112
    kWordControl116 = 24,      // byte 116
};
constexpr int kUpdateFlagCount = 17;
constexpr qint32 kPendingAll = -1;

// Calls into the links, registered by them at start-up; unset hooks do nothing.
struct TerminalRecordHooks {
    // Drops the messages queued for a terminal and refreshes its port window.
    std::function<void(quint16 terminal)> DropTillMessages;
};
TerminalRecordHooks& TerminalHooks();

// Database mode: what the site database holds of a terminal (the downloads provide it).
class ITerminalDatabase {
public:
    virtual ~ITerminalDatabase() = default;
    // The terminal's record as the database builds it; false when the database has no such till.
    virtual bool LoadTerminalRecord(quint16 number, TillStruct& record) = 0;
    // The firmware version and terminal-type id its till object holds; false when there is none.
    virtual bool TillFacts(quint16 number, quint32& version, int& terminalType) = 0;
};

// ---- Look-up ----
// The record of `number` in `table` (changes through it change the table), or null.
// In database mode an unknown number is first added to the live terminal table as a
// default record; only a search of the live table is repeated.
TillStruct* FindTerminalRecord(TillStruct*& record, quint16 number, ListStruct* table);
// The record of `number` in the live terminal table, walked from its first record to one
// of number 0; never adds one. Null when there is none.
TillStruct* ExistingTerminalRecord(quint16 number);
// Copies the stored record of buffer.Number into `buffer`; Number 0 when unknown.
bool LoadTerminalRecord(TillStruct& buffer);
// Name, location id and location name of a terminal; empty texts when unknown.
bool CheckTerminal(quint16 number, QString& name, qint32& locationId, QString& locationName);
// "Name(#n)", or "Unknown(#n)" without a record.
QString TillDisplayName(const TillStruct* record, quint16 number);

// ---- Defaults ----
void ResetPortSettings(TillPortEntry& entry);
// Terminal defaults; keeps the number.
void ResetTillRecord(TillStruct& record);

// ---- Update flags and pending lists ----
// Sets the flags of a full update, the pending lists to all, and drops queued messages.
void ResetTillPorts(TillStruct& record);
// Clears flags 0-12, 14, 16 and the four words after the exclusive-update word.
void ClearTillCounters(TillStruct& record);
// Adds an id to a pending list unless it means all or holds it; a full list means all.
void AddPendingPLU(TillStruct& record, qint32 product);
void AddPendingMember(TillStruct& record, qint32 member);
void AddPendingClerk(TillStruct& record, qint32 clerk);
// `list`: one of the 100-entry pending lists of a TillStruct (unaligned in the record).
void SetPendingAll(void* list);

// Flag setters over a terminal table: each walks the records up to the first numbered 0,
// sets the flag on the matching ones and writes them through.
void ResetPLUFlags(ListStruct* terminals);
void FlagTillsForPromptUpdate(ListStruct* terminals);
void FlagTillsForTaxUpdate(ListStruct* terminals);
void FlagTillsForButtonUpdate(ListStruct* terminals);
void FlagTillsForLevyUpdate(ListStruct* terminals);
void FlagTillsForLocationUpdate(qint32 locationId, ListStruct* terminals); // 0: all
void FlagTillsForLocationUpdateAll(ListStruct* terminals, const ListStruct* areas);
void FlagTillsOfLocation(qint32 seatId, ListStruct* terminals, const ListStruct* areas);
void FlagTillsForKeypadUpdate(ListStruct* terminals, qint32 keypadId);
void FlagTillTypesForKeypadUpdate(ListStruct* terminals, quint8 type1, quint8 type2);
// Flags the terminals using a modified keypad (or a keypad whose master it is), clears
// its modified mark and stores it. Id 0: nothing, 1.
int FlagTillsUsingKeypad(KeypadStruct& keypad, ListStruct* keypads, ListStruct* terminals);
void ClearAllTillKeypads(ListStruct* terminals);
void ClearTillKeypad(ListStruct* terminals, qint32 keypadId);
void FlagTillsForSystemUpdate(ListStruct* terminals);
void FlagTillsForTerminalUpdate(ListStruct* terminals);
void FlagTillsForProductUpdate(quint16 product, ListStruct* terminals);
void FlagTillsForCategoryUpdate(ListStruct* terminals);
void FlagTillsForMemberUpdate(ListStruct* terminals, qint32 member, bool loyalty);
// Every terminal gets all members; the terminal table file is written.
void FlagTillsForAllMembers(ListStruct* terminals);
void FlagTillsForClerkUpdate(ListStruct* terminals, qint32 clerk);
void FlagTillsForAllClerks(ListStruct* terminals);
// Terminals of the schedule's area get `level` (-1: the area's default) and flag 13.
void FlagLocationTillsForPriceLevel(const PriceLevelChangeStruct& schedule, qint32 level, ListStruct* terminals,
                                    const ListStruct* areas);
// Terminals of the schedule's area whose keypad changes get it (below 1: cleared) and flag 16.
void FlagLocationTillsForKeypadChange(const KeypadChangeStruct& schedule, qint32 keypad, ListStruct* terminals);
// File mode: flag 15; database mode: the data-access module's till update for all tills.
void FlagTillsForSalesUpdate(ListStruct* terminals);
// Exclusive-update word of every terminal (type 0) or of one type.
void FlagTillsOfType(ListStruct* terminals, quint8 type);
// Terminals whose area sells product family `familyId` (0: all).
void FlagTillsForLocationData(bool deleted, quint16 familyId, quint16 product, ListStruct* terminals,
                              const ListStruct* areas);
// Removes the key-picture entries of `graphicId` (terminal 0: every terminal), closing the gap.
void RemoveTillListEntry(ListStruct* terminals, quint8 graphicId, quint16 terminal);

// ---- Working copies of the terminal table ----
// For every copy record up to the first numbered 0 with a live record of that number:
// update flags still 0 in the copy take the live value, the words at 92, 96, 104 and
// 112 are ORed, and the run-time fields come from the live record. Always true.
bool MergeListStruct(ListStruct* copy, ListStruct* live);
bool MergeAndSwapListStructs(ListStruct*& copy, ListStruct*& live);
// Clears flags 0-16 and the words at 92 and 104 of every record.
void ClearListFlags(ListStruct* terminals);

// "#n-Name" of an update kind.
QString UpdateTypeName(int kind);

// ---- Terminal types ----
bool HasKeypadType(int type);
bool IsPrinterTillType(int type);
bool IsKitchenPrinterType(int type);
bool IsSerialDisplayType(int type);
bool IsTouchKeypadType(int type);
bool IsHandheldType(int type);
bool IsTouchOrHandheldType(int type);
// The number of device ports a terminal type has of its own.
int PrinterKindOfTillType(int type);
// The keypad class of a terminal type.
int TillTypeClass(int type);

// ---- Firmware ----
QString FormatFirmwareVersion(quint16 version, quint16 build);
QString GetTillFirmwareText(const TillStruct& record);
bool TillNeedsCodeUpgrade(const TillStruct& record);
// Code files are not read here: true without touching the outputs.
bool LoadFileToMemory(const QString& fileName, quint16& low, quint16& high, int codeKind, quint16& romFlag);

// ---- Printer ports ----
// The first of the ten port entries that serves `portType` for `kind` (0 any, 1 own
// ports only, 2 routes and Windows printers only), or null. `ownPorts` receives the
// type's own-port count, `portName` the Windows printer name of such an entry.
const TillPortEntry* GetTillPrinterPorts(const TillStruct& record, quint16& printerTill, qint32& printerPort, int kind,
                                         int* ownPorts, QString* portName, int portType);

} // namespace bv
