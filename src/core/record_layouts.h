#pragma once
// Byte layouts of the master-table records. The files are read by other programs of
// the site and the product and keypad records go unchanged to the tills: every offset
// is part of the format. Little-endian, packed; texts are 8-bit (Windows-1252) and
// NUL-terminated inside their field. ReservedNNN fields are bytes nothing here names.

#include <QtGlobal>
#include <cstddef>

namespace bv {

class ListStruct;

#pragma pack(push, 1)

// One of the ten port entries of a terminal record: a printer or device port.
struct TillPortEntry {
    quint16 Slot; // k + 1 while the entry is used, 0 free
    qint32 PortNumber;
    qint32 Kind; // device code / route word, see PrinterKindOfTillType
    qint32 Baud;
    quint16 Parity; // 0 None/8/1, 1 Even/7/1, 3 Even/8/2
    qint16 ErrorDetection;
    qint16 Delay;
    qint16 Timeout;
    quint8 CTS;
    quint8 RTS;
    quint8 Categories[32]; // bit n = category n prints here
    quint16 Route1;
    quint16 Route2;
    qint32 SecondKind; // secondary printer device code
    quint16 MasterTerminal;
    quint16 GroupPrinting;
    qint32 StockFamily;
    char Description[17];
    char PrinterName[256]; // Windows printer name
};
static_assert(sizeof(TillPortEntry) == 345);
static_assert(offsetof(TillPortEntry, Slot) == 0);
static_assert(offsetof(TillPortEntry, PortNumber) == 2);
static_assert(offsetof(TillPortEntry, Kind) == 6);
static_assert(offsetof(TillPortEntry, Baud) == 10);
static_assert(offsetof(TillPortEntry, Parity) == 14);
static_assert(offsetof(TillPortEntry, ErrorDetection) == 16);
static_assert(offsetof(TillPortEntry, Delay) == 18);
static_assert(offsetof(TillPortEntry, Timeout) == 20);
static_assert(offsetof(TillPortEntry, CTS) == 22);
static_assert(offsetof(TillPortEntry, RTS) == 23);
static_assert(offsetof(TillPortEntry, Categories) == 24);
static_assert(offsetof(TillPortEntry, Route1) == 56);
static_assert(offsetof(TillPortEntry, Route2) == 58);
static_assert(offsetof(TillPortEntry, SecondKind) == 60);
static_assert(offsetof(TillPortEntry, MasterTerminal) == 64);
static_assert(offsetof(TillPortEntry, GroupPrinting) == 66);
static_assert(offsetof(TillPortEntry, StockFamily) == 68);
static_assert(offsetof(TillPortEntry, Description) == 72);
static_assert(offsetof(TillPortEntry, PrinterName) == 89);

// The terminal record of the terminal table (".trm", plain, 2000 records).
struct TillStruct {
    quint16 Number; // 0 empty (ends walks), 65535 the collective record
    char Name[17];
    quint8 Snoop; // 1 while a workstation watches the screen
    qint32 Flags[25]; // 0-16 update flags, then run-time words (see TillWord)
    qint32 MemberTimingStart; // seconds of the clock; 0 none
    qint32 TimedMember;
    quint8 TableBackupProfile; // 0-99, the profile of the last backup begun
    quint8 Reserved129[47];
    qint32 DoorDelay; // door-opener delay or load barcodes, by type
    quint8 Reserved180[80];
    quint16 ButtonCounter; // position in the button file
    char CodeFile[255];
    quint16 RamVersion; // expected code version, low word
    qint32 PendingPLUs[100]; // head -1 = all; 0 ends; -2 sent
    quint8 Reserved919[30];
    quint8 NextGraphicSlot;
    quint8 GraphicList[50][3]; // graphic id, mark, spare; ends at id 0
    quint16 KitchenMode;
    quint8 Reserved1102[217];
    qint32 PendingMembers[100];
    qint32 PendingClerks[100];
    qint32 ScheduledPriceLevel; // -1 none
    quint8 Type;
    qint32 LocationID;
    qint32 KeypadID;
    quint8 MagStripe;
    qint32 ReceiptMode;
    qint32 JournalMode;
    TillPortEntry Ports[10];
    qint32 PaymentRequestSeq;
    quint16 Version; // running version, hundredths
    quint16 MemoryTotal;
    quint16 MemoryFree;
    quint8 Reserved5601[2];
    qint32 RunTime5603;
    quint16 LastSaleID;
    quint16 LastSaleDate[3]; // day, month, year
    quint16 RunTime5615[3];
    quint16 LastSaleTime[3]; // second, minute, hour
    quint16 RunTime5627[3];
    quint16 TimeSyncDate[3]; // day, month, year
    quint8 PriceLevel; // price level last sent
    quint8 Reserved5640[1];
    qint32 DrawerMode; // 0 off, 1 active when open, 3 active when closed
    quint8 Reserved5645[12];
    quint32 DoorMember;
    quint8 Reserved5661[1];
    quint16 Revision; // second version word / build
    quint16 RamVersionHigh;
    quint16 LastClerk;
    qint32 ScheduledKeypad;
    char ChipPinAddress[17];
    quint8 Reserved5689[28];
    quint8 SleepMode;
    qint32 CodeDownloadRequest;
    quint8 Reserved5722[4];
    qint32 LocationOverride;
    quint8 Reserved5730[34];
    quint16 LastWord;
};
static_assert(sizeof(TillStruct) == 5766);
static_assert(offsetof(TillStruct, Number) == 0);
static_assert(offsetof(TillStruct, Name) == 2);
static_assert(offsetof(TillStruct, Snoop) == 19);
static_assert(offsetof(TillStruct, Flags) == 20);
static_assert(offsetof(TillStruct, MemberTimingStart) == 120);
static_assert(offsetof(TillStruct, TableBackupProfile) == 128);
static_assert(offsetof(TillStruct, DoorDelay) == 176);
static_assert(offsetof(TillStruct, ButtonCounter) == 260);
static_assert(offsetof(TillStruct, CodeFile) == 262);
static_assert(offsetof(TillStruct, RamVersion) == 517);
static_assert(offsetof(TillStruct, PendingPLUs) == 519);
static_assert(offsetof(TillStruct, NextGraphicSlot) == 949);
static_assert(offsetof(TillStruct, GraphicList) == 950);
static_assert(offsetof(TillStruct, KitchenMode) == 1100);
static_assert(offsetof(TillStruct, PendingMembers) == 1319);
static_assert(offsetof(TillStruct, PendingClerks) == 1719);
static_assert(offsetof(TillStruct, ScheduledPriceLevel) == 2119);
static_assert(offsetof(TillStruct, Type) == 2123);
static_assert(offsetof(TillStruct, LocationID) == 2124);
static_assert(offsetof(TillStruct, KeypadID) == 2128);
static_assert(offsetof(TillStruct, MagStripe) == 2132);
static_assert(offsetof(TillStruct, ReceiptMode) == 2133);
static_assert(offsetof(TillStruct, JournalMode) == 2137);
static_assert(offsetof(TillStruct, Ports) == 2141);
static_assert(offsetof(TillStruct, PaymentRequestSeq) == 5591);
static_assert(offsetof(TillStruct, Version) == 5595);
static_assert(offsetof(TillStruct, MemoryTotal) == 5597);
static_assert(offsetof(TillStruct, MemoryFree) == 5599);
static_assert(offsetof(TillStruct, RunTime5603) == 5603);
static_assert(offsetof(TillStruct, LastSaleID) == 5607);
static_assert(offsetof(TillStruct, LastSaleDate) == 5609);
static_assert(offsetof(TillStruct, RunTime5615) == 5615);
static_assert(offsetof(TillStruct, LastSaleTime) == 5621);
static_assert(offsetof(TillStruct, RunTime5627) == 5627);
static_assert(offsetof(TillStruct, TimeSyncDate) == 5633);
static_assert(offsetof(TillStruct, PriceLevel) == 5639);
static_assert(offsetof(TillStruct, DrawerMode) == 5641);
static_assert(offsetof(TillStruct, DoorMember) == 5657);
static_assert(offsetof(TillStruct, Revision) == 5662);
static_assert(offsetof(TillStruct, RamVersionHigh) == 5664);
static_assert(offsetof(TillStruct, LastClerk) == 5666);
static_assert(offsetof(TillStruct, ScheduledKeypad) == 5668);
static_assert(offsetof(TillStruct, ChipPinAddress) == 5672);
static_assert(offsetof(TillStruct, SleepMode) == 5717);
static_assert(offsetof(TillStruct, CodeDownloadRequest) == 5718);
static_assert(offsetof(TillStruct, LocationOverride) == 5726);
static_assert(offsetof(TillStruct, LastWord) == 5764);

// The location (area) record (".are", keyed, 1000 records).
struct AreaStruct {
    quint16 ID; // 0 deleted
    quint8 Changed;
    char Name[17];
    quint8 DefaultPriceLevel;
    quint8 ClerkMode; // 0 off, 1 single, 2 multi, 3 fast
    char IdleText[109];
    quint8 Reserved131[1];
    qint32 IdleDelay; // seconds
    quint8 DisplayMode; // 0 off, 1 on, 2 auto
    quint8 Scrollable;
    quint8 Reserved138[2];
    qint32 ScrollRate; // tenths of a second
    char ReceiptHeader[257];
    char ReceiptTrailer[513];
    quint8 RunningSubtotal;
    quint8 MemberLookup; // 1 must exist, 2 all are valid
    char InputMask[41];
    quint8 Reserved957[1];
    quint16 MasterTerminal;
    quint8 Byte960;
    quint8 Reserved961[1];
    qint16 SeparatorOption;
    quint8 PrintPLU;
    quint8 Reserved965[1];
    char InstructionHighlight[41];
    char NormalHighlight[41];
    qint16 Word1048;
    quint8 Reserved1050[2];
    qint32 CashWarning; // cents; 200000000 none
    quint8 DataInputMode;
    quint8 Awake; // 1 while not in sleep mode
    quint8 ItemOverride;
    quint8 GroupHeaders;
    qint32 MemberPriceLevels[255]; // -1 the current level
    quint8 MemberTypes[32];
    quint8 Categories[32];
    quint8 ClerkTypes[32];
    quint8 Accounts;
    quint8 TipMode;
    quint8 GlobalMemberMode;
    quint8 MemberDataMode;
    quint8 Byte2180;
    quint8 Byte2181;
    quint8 Interfaces[32];
    quint8 Reserved2214[486];
    qint32 TimeOffset; // minutes
    quint8 CompulsoryLevel;
    quint8 Reserved2705[1];
    quint16 Family;
    quint16 PLUPromoID;
    quint16 Word2710;
    quint16 Word2712;
    quint8 Reserved2714[2];
    qint32 StockFamily;
    quint8 Byte2720;
    quint8 Byte2721;
    quint8 Byte2722;
    quint8 Byte2723;
    qint32 SeatID;
    quint8 Byte2728;
    quint8 DrinkHourlyLimit;
    quint8 DrinkDailyLimit;
    quint8 DrinkMode;
    quint8 Byte2732;
    quint8 Byte2733;
    quint16 Word2734;
    qint32 Words2736[10];
    quint8 SaleDrinkLimit;
    quint8 Reserved2777[3];
    qint32 Word2780;
    quint8 PriceLevels[10]; // active levels, ascending, rest 0
    quint8 Byte2794;
    quint8 Reserved2795[1];
};
static_assert(sizeof(AreaStruct) == 2796);
static_assert(offsetof(AreaStruct, ID) == 0);
static_assert(offsetof(AreaStruct, Changed) == 2);
static_assert(offsetof(AreaStruct, Name) == 3);
static_assert(offsetof(AreaStruct, DefaultPriceLevel) == 20);
static_assert(offsetof(AreaStruct, ClerkMode) == 21);
static_assert(offsetof(AreaStruct, IdleText) == 22);
static_assert(offsetof(AreaStruct, IdleDelay) == 132);
static_assert(offsetof(AreaStruct, DisplayMode) == 136);
static_assert(offsetof(AreaStruct, Scrollable) == 137);
static_assert(offsetof(AreaStruct, ScrollRate) == 140);
static_assert(offsetof(AreaStruct, ReceiptHeader) == 144);
static_assert(offsetof(AreaStruct, ReceiptTrailer) == 401);
static_assert(offsetof(AreaStruct, RunningSubtotal) == 914);
static_assert(offsetof(AreaStruct, MemberLookup) == 915);
static_assert(offsetof(AreaStruct, InputMask) == 916);
static_assert(offsetof(AreaStruct, MasterTerminal) == 958);
static_assert(offsetof(AreaStruct, Byte960) == 960);
static_assert(offsetof(AreaStruct, SeparatorOption) == 962);
static_assert(offsetof(AreaStruct, PrintPLU) == 964);
static_assert(offsetof(AreaStruct, InstructionHighlight) == 966);
static_assert(offsetof(AreaStruct, NormalHighlight) == 1007);
static_assert(offsetof(AreaStruct, Word1048) == 1048);
static_assert(offsetof(AreaStruct, CashWarning) == 1052);
static_assert(offsetof(AreaStruct, DataInputMode) == 1056);
static_assert(offsetof(AreaStruct, Awake) == 1057);
static_assert(offsetof(AreaStruct, ItemOverride) == 1058);
static_assert(offsetof(AreaStruct, GroupHeaders) == 1059);
static_assert(offsetof(AreaStruct, MemberPriceLevels) == 1060);
static_assert(offsetof(AreaStruct, MemberTypes) == 2080);
static_assert(offsetof(AreaStruct, Categories) == 2112);
static_assert(offsetof(AreaStruct, ClerkTypes) == 2144);
static_assert(offsetof(AreaStruct, Accounts) == 2176);
static_assert(offsetof(AreaStruct, TipMode) == 2177);
static_assert(offsetof(AreaStruct, GlobalMemberMode) == 2178);
static_assert(offsetof(AreaStruct, MemberDataMode) == 2179);
static_assert(offsetof(AreaStruct, Byte2180) == 2180);
static_assert(offsetof(AreaStruct, Byte2181) == 2181);
static_assert(offsetof(AreaStruct, Interfaces) == 2182);
static_assert(offsetof(AreaStruct, TimeOffset) == 2700);
static_assert(offsetof(AreaStruct, CompulsoryLevel) == 2704);
static_assert(offsetof(AreaStruct, Family) == 2706);
static_assert(offsetof(AreaStruct, PLUPromoID) == 2708);
static_assert(offsetof(AreaStruct, Word2710) == 2710);
static_assert(offsetof(AreaStruct, Word2712) == 2712);
static_assert(offsetof(AreaStruct, StockFamily) == 2716);
static_assert(offsetof(AreaStruct, Byte2720) == 2720);
static_assert(offsetof(AreaStruct, Byte2721) == 2721);
static_assert(offsetof(AreaStruct, Byte2722) == 2722);
static_assert(offsetof(AreaStruct, Byte2723) == 2723);
static_assert(offsetof(AreaStruct, SeatID) == 2724);
static_assert(offsetof(AreaStruct, Byte2728) == 2728);
static_assert(offsetof(AreaStruct, DrinkHourlyLimit) == 2729);
static_assert(offsetof(AreaStruct, DrinkDailyLimit) == 2730);
static_assert(offsetof(AreaStruct, DrinkMode) == 2731);
static_assert(offsetof(AreaStruct, Byte2732) == 2732);
static_assert(offsetof(AreaStruct, Byte2733) == 2733);
static_assert(offsetof(AreaStruct, Word2734) == 2734);
static_assert(offsetof(AreaStruct, Words2736) == 2736);
static_assert(offsetof(AreaStruct, SaleDrinkLimit) == 2776);
static_assert(offsetof(AreaStruct, Word2780) == 2780);
static_assert(offsetof(AreaStruct, PriceLevels) == 2784);
static_assert(offsetof(AreaStruct, Byte2794) == 2794);

// The product (PLU) record (".prd", keyed); sent unchanged to the tills.
struct ProdStruct {
    quint16 ID; // 0 empty
    quint8 Changed;
    quint8 Reserved3[1];
    quint16 FormerID;
    char Name[20]; // 16 characters used
    quint16 Category;
    quint8 Reserved28[32];
    quint16 Word60;
    quint8 ModifierBase;
    quint8 Reserved63[1];
    qint32 Prices[50]; // level n at 60 + 4 n, hundredths
    qint32 Cost;
    char Codes[300]; // barcodes separated by ";"
    qint32 Holder;

    // A new product: changed, no id, the word "PLU", every price disabled.
    void Reset();
    // Reset, then the first free id of `table` (0 when full) and the name "PLU n".
    void InitNew(const ListStruct* table);
};
static_assert(sizeof(ProdStruct) == 572);
static_assert(offsetof(ProdStruct, ID) == 0);
static_assert(offsetof(ProdStruct, Changed) == 2);
static_assert(offsetof(ProdStruct, FormerID) == 4);
static_assert(offsetof(ProdStruct, Name) == 6);
static_assert(offsetof(ProdStruct, Category) == 26);
static_assert(offsetof(ProdStruct, Word60) == 60);
static_assert(offsetof(ProdStruct, ModifierBase) == 62);
static_assert(offsetof(ProdStruct, Prices) == 64);
static_assert(offsetof(ProdStruct, Cost) == 264);
static_assert(offsetof(ProdStruct, Codes) == 268);
static_assert(offsetof(ProdStruct, Holder) == 568);

// The category record (".cat", keyed); up to 50 modifier texts of 17 bytes follow as its tail.
struct CategoryStruct {
    quint16 ID;
    quint8 Changed;
    char Name[17];
    quint8 Fractional;
    quint8 Instruction;
    quint8 AutoAdd;
    quint8 Reserved23[1];
    quint16 ModifierCount;
    quint8 NonSale;
    quint8 Reserved27[1];
    quint16 Link1;
    quint16 Link2; // 0 none, 1-20000 product, 20000 + category
    quint16 GroupID;
    quint8 Reserved34[2];
    qint32 DefaultModifier;
    quint16 RuleNumber; // 20 = drink
    quint8 Reserved42[2];
};
static_assert(sizeof(CategoryStruct) == 44);
static_assert(offsetof(CategoryStruct, ID) == 0);
static_assert(offsetof(CategoryStruct, Changed) == 2);
static_assert(offsetof(CategoryStruct, Name) == 3);
static_assert(offsetof(CategoryStruct, Fractional) == 20);
static_assert(offsetof(CategoryStruct, Instruction) == 21);
static_assert(offsetof(CategoryStruct, AutoAdd) == 22);
static_assert(offsetof(CategoryStruct, ModifierCount) == 24);
static_assert(offsetof(CategoryStruct, NonSale) == 26);
static_assert(offsetof(CategoryStruct, Link1) == 28);
static_assert(offsetof(CategoryStruct, Link2) == 30);
static_assert(offsetof(CategoryStruct, GroupID) == 32);
static_assert(offsetof(CategoryStruct, DefaultModifier) == 36);
static_assert(offsetof(CategoryStruct, RuleNumber) == 40);

// The customer (member) record (".cus", keyed, 20000 records).
struct CustomerStruct {
    quint16 ID;
    quint8 Changed;
    quint8 Reserved3[1];
    qint16 LinkID;
    char Name[17];
    char Address[101];
    char PhoneH[21];
    char PhoneW[21];
    quint8 MemberActive; // loyalty postings only when set
    quint8 Reserved167[5];
    quint32 MemberID; // card number
    quint8 Reserved176[8];
    quint16 MemberType;
    quint8 AccountActive;
    quint8 Reserved187[5];
    quint8 Byte192;
    quint8 Reserved193[3];
    qint32 Limit; // cents, stored negative
    qint32 Balance; // cents
    qint32 RemovalMark;
    quint8 Reserved208[16];
    qint32 Date224;
    quint8 Reserved228[36];
    qint32 Date264;
    quint8 Reserved268[20];
    double Points;
    quint8 After[8];
};
static_assert(sizeof(CustomerStruct) == 304);
static_assert(offsetof(CustomerStruct, ID) == 0);
static_assert(offsetof(CustomerStruct, Changed) == 2);
static_assert(offsetof(CustomerStruct, LinkID) == 4);
static_assert(offsetof(CustomerStruct, Name) == 6);
static_assert(offsetof(CustomerStruct, Address) == 23);
static_assert(offsetof(CustomerStruct, PhoneH) == 124);
static_assert(offsetof(CustomerStruct, PhoneW) == 145);
static_assert(offsetof(CustomerStruct, MemberActive) == 166);
static_assert(offsetof(CustomerStruct, MemberID) == 172);
static_assert(offsetof(CustomerStruct, MemberType) == 184);
static_assert(offsetof(CustomerStruct, AccountActive) == 186);
static_assert(offsetof(CustomerStruct, Byte192) == 192);
static_assert(offsetof(CustomerStruct, Limit) == 196);
static_assert(offsetof(CustomerStruct, Balance) == 200);
static_assert(offsetof(CustomerStruct, RemovalMark) == 204);
static_assert(offsetof(CustomerStruct, Date224) == 224);
static_assert(offsetof(CustomerStruct, Date264) == 264);
static_assert(offsetof(CustomerStruct, Points) == 288);
static_assert(offsetof(CustomerStruct, After) == 296);

// One key definition of a keypad (also inside every menu item).
struct KeypadKeyStruct {
    quint8 Byte0;
    qint16 Type; // key function code
    char Label[41];
    qint32 Amount; // hundredths
    quint16 Graphic;
    char Prompt[41];
    qint32 Data;
    quint16 Data2; // master key number / list entry 1
    quint8 PasswordFlag;
    char Password[41];
    qint16 FontSize;
    quint8 Bold;
    quint8 NotPrinted; // never touched by clears or update files
    quint8 Size; // 0 single, 1 covered, 2 double width, 3 double height, 4 both
    quint8 Colour; // index into the till palette
    quint8 Group; // security-level bits / key group
};
static_assert(sizeof(KeypadKeyStruct) == 146);
static_assert(offsetof(KeypadKeyStruct, Byte0) == 0);
static_assert(offsetof(KeypadKeyStruct, Type) == 1);
static_assert(offsetof(KeypadKeyStruct, Label) == 3);
static_assert(offsetof(KeypadKeyStruct, Amount) == 44);
static_assert(offsetof(KeypadKeyStruct, Graphic) == 48);
static_assert(offsetof(KeypadKeyStruct, Prompt) == 50);
static_assert(offsetof(KeypadKeyStruct, Data) == 91);
static_assert(offsetof(KeypadKeyStruct, Data2) == 95);
static_assert(offsetof(KeypadKeyStruct, PasswordFlag) == 97);
static_assert(offsetof(KeypadKeyStruct, Password) == 98);
static_assert(offsetof(KeypadKeyStruct, FontSize) == 139);
static_assert(offsetof(KeypadKeyStruct, Bold) == 141);
static_assert(offsetof(KeypadKeyStruct, NotPrinted) == 142);
static_assert(offsetof(KeypadKeyStruct, Size) == 143);
static_assert(offsetof(KeypadKeyStruct, Colour) == 144);
static_assert(offsetof(KeypadKeyStruct, Group) == 145);

// A menu of a menu keypad (kind 9).
struct KeypadMenuEntry {
    quint8 MenuID; // 0 free
    char Label[18];
    quint8 Sticky;
    qint32 Sorted;
};
static_assert(sizeof(KeypadMenuEntry) == 24);
static_assert(offsetof(KeypadMenuEntry, MenuID) == 0);
static_assert(offsetof(KeypadMenuEntry, Label) == 1);
static_assert(offsetof(KeypadMenuEntry, Sticky) == 19);
static_assert(offsetof(KeypadMenuEntry, Sorted) == 20);

// An item of a menu keypad (kind 9).
struct KeypadMenuItem {
    quint16 ItemNumber;
    quint8 MenuID; // 0 free
    quint16 ItemID;
    quint16 LinkID;
    KeypadKeyStruct Key;
};
static_assert(sizeof(KeypadMenuItem) == 153);
static_assert(offsetof(KeypadMenuItem, ItemNumber) == 0);
static_assert(offsetof(KeypadMenuItem, MenuID) == 2);
static_assert(offsetof(KeypadMenuItem, ItemID) == 3);
static_assert(offsetof(KeypadMenuItem, LinkID) == 5);
static_assert(offsetof(KeypadMenuItem, Key) == 7);

// The area from byte 34 of a menu keypad (kind 9).
struct KeypadMenuLayout {
    KeypadMenuEntry Menus[255];
    quint8 MenuByte;
    quint8 MenuFlags[255];
    KeypadMenuItem Items[1000];
};
static_assert(sizeof(KeypadMenuLayout) == 159376);
static_assert(offsetof(KeypadMenuLayout, Menus) == 0);
static_assert(offsetof(KeypadMenuLayout, MenuByte) == 6120);
static_assert(offsetof(KeypadMenuLayout, MenuFlags) == 6121);
static_assert(offsetof(KeypadMenuLayout, Items) == 6376);

// A tax record (".tax", 51 records).
struct TaxStruct {
    quint16 ID;
    quint16 Changed;
    quint16 Type; // 0 USA, 1 VAT, 2 VAT_A
    quint16 Style; // 0 gross, 1 net
    qint16 Rate; // hundredths of a percent
    quint8 Reserved10[2];
    quint32 Threshold; // cents
    char Name[17];
    quint8 Categories[32]; // bit 0 all
    quint8 Reserved65[1];
    quint16 Active; // 0 not in use
    quint16 DisplayVAT;
    quint8 PriceLevels[10]; // bits 1-10
};
static_assert(sizeof(TaxStruct) == 80);
static_assert(offsetof(TaxStruct, ID) == 0);
static_assert(offsetof(TaxStruct, Changed) == 2);
static_assert(offsetof(TaxStruct, Type) == 4);
static_assert(offsetof(TaxStruct, Style) == 6);
static_assert(offsetof(TaxStruct, Rate) == 8);
static_assert(offsetof(TaxStruct, Threshold) == 12);
static_assert(offsetof(TaxStruct, Name) == 16);
static_assert(offsetof(TaxStruct, Categories) == 33);
static_assert(offsetof(TaxStruct, Active) == 66);
static_assert(offsetof(TaxStruct, DisplayVAT) == 68);
static_assert(offsetof(TaxStruct, PriceLevels) == 70);

// A product group record.
struct GroupStruct {
    quint16 ID;
    quint8 Changed;
    char Name[17];
    quint8 Reserved20[4];
};
static_assert(sizeof(GroupStruct) == 24);
static_assert(offsetof(GroupStruct, ID) == 0);
static_assert(offsetof(GroupStruct, Changed) == 2);
static_assert(offsetof(GroupStruct, Name) == 3);

// A media (payment kind) record (".fin", plain, 2000 records).
struct MediaStruct {
    quint16 ID;
    char Name[17];
    quint8 Reserved19[5];
    quint16 Flags;
    quint8 Reserved26[6];
};
static_assert(sizeof(MediaStruct) == 32);
static_assert(offsetof(MediaStruct, ID) == 0);
static_assert(offsetof(MediaStruct, Name) == 2);
static_assert(offsetof(MediaStruct, Flags) == 24);

// A price-level name (".pln", keyed 501; 499 "Open", 500 "Zero").
struct PriceLevelNameStruct {
    quint16 ID;
    quint16 Changed;
    char Name[17];
    quint8 Reserved21[15];
};
static_assert(sizeof(PriceLevelNameStruct) == 36);
static_assert(offsetof(PriceLevelNameStruct, ID) == 0);
static_assert(offsetof(PriceLevelNameStruct, Changed) == 2);
static_assert(offsetof(PriceLevelNameStruct, Name) == 4);

// A discount type (".dty", keyed 1-20).
struct DiscountTypeStruct {
    quint16 ID;
    quint16 Changed;
    char Name[21];
    double Percentage;
    quint16 PriceLevel;
};
static_assert(sizeof(DiscountTypeStruct) == 35);
static_assert(offsetof(DiscountTypeStruct, ID) == 0);
static_assert(offsetof(DiscountTypeStruct, Changed) == 2);
static_assert(offsetof(DiscountTypeStruct, Name) == 4);
static_assert(offsetof(DiscountTypeStruct, Percentage) == 25);
static_assert(offsetof(DiscountTypeStruct, PriceLevel) == 33);

// An exchange rate (".exr", 16 records).
struct ExchangeRateStruct {
    quint16 ID;
    quint16 Changed;
    char Name[20];
    double Rate;
};
static_assert(sizeof(ExchangeRateStruct) == 32);
static_assert(offsetof(ExchangeRateStruct, ID) == 0);
static_assert(offsetof(ExchangeRateStruct, Changed) == 2);
static_assert(offsetof(ExchangeRateStruct, Name) == 4);
static_assert(offsetof(ExchangeRateStruct, Rate) == 24);

// A member type (".mty", 100 records).
struct MemberTypeStruct {
    quint16 ID;
    quint16 Changed;
    char Name[22];
};
static_assert(sizeof(MemberTypeStruct) == 26);
static_assert(offsetof(MemberTypeStruct, ID) == 0);
static_assert(offsetof(MemberTypeStruct, Changed) == 2);
static_assert(offsetof(MemberTypeStruct, Name) == 4);

// A clerk type (".cty", 255 records).
struct ClerkTypeStruct {
    quint16 ID;
    quint16 Changed;
    char Name[33];
    quint8 Reserved37[91];
    quint32 KeyGroups; // bit n - 1 = key group n
    quint8 Reserved132[4];
    quint8 Access[50]; // 0 full, 1 hide, 2 view only
    quint8 Reserved186[54];
};
static_assert(sizeof(ClerkTypeStruct) == 240);
static_assert(offsetof(ClerkTypeStruct, ID) == 0);
static_assert(offsetof(ClerkTypeStruct, Changed) == 2);
static_assert(offsetof(ClerkTypeStruct, Name) == 4);
static_assert(offsetof(ClerkTypeStruct, KeyGroups) == 128);
static_assert(offsetof(ClerkTypeStruct, Access) == 136);

// An extra journal location (".ajc", 10 records).
struct AJLStruct {
    quint16 ID;
    quint16 Changed;
    char Extension[11];
    char Folder[259];
};
static_assert(sizeof(AJLStruct) == 274);
static_assert(offsetof(AJLStruct, ID) == 0);
static_assert(offsetof(AJLStruct, Changed) == 2);
static_assert(offsetof(AJLStruct, Extension) == 4);
static_assert(offsetof(AJLStruct, Folder) == 15);

// A key graphic (".vtg", 1000 records).
struct GraphicStruct {
    quint16 ID;
    quint16 Changed; // 1 changed, 2 or more deleted
    char Name[17];
    char Path[260];
    quint8 SizeFlag;
    quint8 Kind;
    quint8 Bold;
    quint8 Italic;
    quint8 Underline; // bit 7 underline, bits 0-6 bitmap header value
    quint8 FontSize;
};
static_assert(sizeof(GraphicStruct) == 287);
static_assert(offsetof(GraphicStruct, ID) == 0);
static_assert(offsetof(GraphicStruct, Changed) == 2);
static_assert(offsetof(GraphicStruct, Name) == 4);
static_assert(offsetof(GraphicStruct, Path) == 21);
static_assert(offsetof(GraphicStruct, SizeFlag) == 281);
static_assert(offsetof(GraphicStruct, Kind) == 282);
static_assert(offsetof(GraphicStruct, Bold) == 283);
static_assert(offsetof(GraphicStruct, Italic) == 284);
static_assert(offsetof(GraphicStruct, Underline) == 285);
static_assert(offsetof(GraphicStruct, FontSize) == 286);

// A discount rule (".crl", 255 records). Kinds 0 and 1 use Pairs; kinds 2 and 3 read the same bytes as Quantity.. Exceptions.
struct RuleStruct {
    quint16 ID;
    quint16 Changed;
    char Name[32];
    qint32 Kind; // 0 volume, 1 combo, 2 category discount %, 3 category discount amount
    qint32 Pairs[4][2];
    quint8 Tail72[16];
    quint8 Flag;
};
static_assert(sizeof(RuleStruct) == 89);
static_assert(offsetof(RuleStruct, ID) == 0);
static_assert(offsetof(RuleStruct, Changed) == 2);
static_assert(offsetof(RuleStruct, Name) == 4);
static_assert(offsetof(RuleStruct, Kind) == 36);
static_assert(offsetof(RuleStruct, Pairs) == 40);
static_assert(offsetof(RuleStruct, Tail72) == 72);
static_assert(offsetof(RuleStruct, Flag) == 88);

// An upsize (".ups", 255 records).
struct UpsizeStruct {
    quint16 ID;
    quint16 Changed;
    char Name[32];
    quint16 CategoryID;
    qint32 Offset;
};
static_assert(sizeof(UpsizeStruct) == 42);
static_assert(offsetof(UpsizeStruct, ID) == 0);
static_assert(offsetof(UpsizeStruct, Changed) == 2);
static_assert(offsetof(UpsizeStruct, Name) == 4);
static_assert(offsetof(UpsizeStruct, CategoryID) == 36);
static_assert(offsetof(UpsizeStruct, Offset) == 38);

// A product promotion (".ppr", 100 records).
struct PLUPromoRecord {
    quint16 ID;
    quint16 Changed;
    char Name[21];
    quint8 Categories[32];
    quint8 Reserved57[3];
    qint32 PromoPLU;
    qint32 Amount; // cents
};
static_assert(sizeof(PLUPromoRecord) == 68);
static_assert(offsetof(PLUPromoRecord, ID) == 0);
static_assert(offsetof(PLUPromoRecord, Changed) == 2);
static_assert(offsetof(PLUPromoRecord, Name) == 4);
static_assert(offsetof(PLUPromoRecord, Categories) == 25);
static_assert(offsetof(PLUPromoRecord, PromoPLU) == 60);
static_assert(offsetof(PLUPromoRecord, Amount) == 64);

// A loyalty condition (".lyt", 100 records).
struct LoyaltyConditionStruct {
    quint16 ID;
    quint16 Changed;
    quint8 Categories[255];
    quint8 Locations[255];
    quint16 StartDay; // 7 every day
    quint16 EndDay;
    quint16 Start[3]; // second, minute, hour
    quint16 End[3];
    qint16 Points; // hundredths per dollar / percentage
    quint16 ValidUntil[3]; // day, month, year; day 65535 none
    char Name[17];
    quint8 MemberTypes[255];
};
static_assert(sizeof(LoyaltyConditionStruct) == 810);
static_assert(offsetof(LoyaltyConditionStruct, ID) == 0);
static_assert(offsetof(LoyaltyConditionStruct, Changed) == 2);
static_assert(offsetof(LoyaltyConditionStruct, Categories) == 4);
static_assert(offsetof(LoyaltyConditionStruct, Locations) == 259);
static_assert(offsetof(LoyaltyConditionStruct, StartDay) == 514);
static_assert(offsetof(LoyaltyConditionStruct, EndDay) == 516);
static_assert(offsetof(LoyaltyConditionStruct, Start) == 518);
static_assert(offsetof(LoyaltyConditionStruct, End) == 524);
static_assert(offsetof(LoyaltyConditionStruct, Points) == 530);
static_assert(offsetof(LoyaltyConditionStruct, ValidUntil) == 532);
static_assert(offsetof(LoyaltyConditionStruct, Name) == 538);
static_assert(offsetof(LoyaltyConditionStruct, MemberTypes) == 555);

// A terminal font character (".tff", 100 records).
struct TerminalFontStruct {
    quint16 ID;
    quint16 Changed;
    char Name[17];
    quint32 Code;
    quint8 Rows[11]; // 6 x 11 dots, leftmost column in bit 5
};
static_assert(sizeof(TerminalFontStruct) == 36);
static_assert(offsetof(TerminalFontStruct, ID) == 0);
static_assert(offsetof(TerminalFontStruct, Changed) == 2);
static_assert(offsetof(TerminalFontStruct, Name) == 4);
static_assert(offsetof(TerminalFontStruct, Code) == 21);
static_assert(offsetof(TerminalFontStruct, Rows) == 25);

// A terminal data name / extra message (".atm", 100 records).
struct DataNameStruct {
    quint16 ID;
    char Description[19];
    quint8 Parameter;
    quint16 Data;
};
static_assert(sizeof(DataNameStruct) == 24);
static_assert(offsetof(DataNameStruct, ID) == 0);
static_assert(offsetof(DataNameStruct, Description) == 2);
static_assert(offsetof(DataNameStruct, Parameter) == 21);
static_assert(offsetof(DataNameStruct, Data) == 22);

// An outside loyalty interface / member range (".elt", 255 records).
struct MemberRangeStruct {
    quint16 ID;
    quint16 Changed;
    char Description[17];
    quint32 RangeStart;
    quint32 RangeEnd;
    quint16 Mode; // 0 loyalty, 1 member, 2 account, 3 member with promotion
    char Program[261];
};
static_assert(sizeof(MemberRangeStruct) == 292);
static_assert(offsetof(MemberRangeStruct, ID) == 0);
static_assert(offsetof(MemberRangeStruct, Changed) == 2);
static_assert(offsetof(MemberRangeStruct, Description) == 4);
static_assert(offsetof(MemberRangeStruct, RangeStart) == 21);
static_assert(offsetof(MemberRangeStruct, RangeEnd) == 25);
static_assert(offsetof(MemberRangeStruct, Mode) == 29);
static_assert(offsetof(MemberRangeStruct, Program) == 31);

// An Ethernet module (".ecm", plain, 1000 records, key = 32-bit module id).
struct ECMStruct {
    quint32 ID; // 0 empty
    quint8 Flags;
    char Name[17];
    quint16 Allow;
    quint8 Address[4];
    quint8 Subnet[4];
    quint8 Gateway[4];
    quint8 Host[4];
    quint32 Version; // hundredths
    quint16 Broadcast;
    quint16 DHCP;
    quint8 Current[4];
    char RamFile[256];
    quint32 Reserved308;
    char Password[17];
    quint8 SecondaryHost[4];
    quint8 Reserved333[3];
    qint32 TimeOffset; // minutes
    quint32 Port;
};
static_assert(sizeof(ECMStruct) == 344);
static_assert(offsetof(ECMStruct, ID) == 0);
static_assert(offsetof(ECMStruct, Flags) == 4);
static_assert(offsetof(ECMStruct, Name) == 5);
static_assert(offsetof(ECMStruct, Allow) == 22);
static_assert(offsetof(ECMStruct, Address) == 24);
static_assert(offsetof(ECMStruct, Subnet) == 28);
static_assert(offsetof(ECMStruct, Gateway) == 32);
static_assert(offsetof(ECMStruct, Host) == 36);
static_assert(offsetof(ECMStruct, Version) == 40);
static_assert(offsetof(ECMStruct, Broadcast) == 44);
static_assert(offsetof(ECMStruct, DHCP) == 46);
static_assert(offsetof(ECMStruct, Current) == 48);
static_assert(offsetof(ECMStruct, RamFile) == 52);
static_assert(offsetof(ECMStruct, Reserved308) == 308);
static_assert(offsetof(ECMStruct, Password) == 312);
static_assert(offsetof(ECMStruct, SecondaryHost) == 329);
static_assert(offsetof(ECMStruct, TimeOffset) == 336);
static_assert(offsetof(ECMStruct, Port) == 340);

// A modem dial-list entry (".mdm", keyed, 500 records).
struct ModemDialStruct {
    quint16 ID;
    quint16 Changed;
    qint32 Day; // 0 Sunday .. 6 Saturday, 7 daily
    qint32 Time; // seconds after midnight
    char Phone[21];
    quint8 Dialling;
    quint8 Reserved34[2];
    qint32 Word36;
    qint32 Word40; // the preferred port: the next dial of the entry starts from it
    qint32 Errors; // 1 also asks for a redial
    char Name[21];
    quint8 Reserved69[3];
    qint32 Timeout; // seconds
    qint32 Offset; // minutes
    qint32 Retries;
};
static_assert(sizeof(ModemDialStruct) == 84);
static_assert(offsetof(ModemDialStruct, ID) == 0);
static_assert(offsetof(ModemDialStruct, Changed) == 2);
static_assert(offsetof(ModemDialStruct, Day) == 4);
static_assert(offsetof(ModemDialStruct, Time) == 8);
static_assert(offsetof(ModemDialStruct, Phone) == 12);
static_assert(offsetof(ModemDialStruct, Dialling) == 33);
static_assert(offsetof(ModemDialStruct, Word36) == 36);
static_assert(offsetof(ModemDialStruct, Word40) == 40);
static_assert(offsetof(ModemDialStruct, Errors) == 44);
static_assert(offsetof(ModemDialStruct, Name) == 48);
static_assert(offsetof(ModemDialStruct, Timeout) == 72);
static_assert(offsetof(ModemDialStruct, Offset) == 76);
static_assert(offsetof(ModemDialStruct, Retries) == 80);

// An FTP schedule entry (".ftp", keyed, 100 records).
struct FTPStruct {
    quint16 ID;
    quint16 Changed;
    qint32 StartDay; // 0-6, 7 daily, 9 permanent
    qint32 StartTime;
    qint32 EndDay; // 0-7, 10 none
    qint32 EndTime;
    char Address[261];
    char User[51];
    char Password[51];
    quint8 Reserved383[9];
    qint32 Errors;
    char Name[24];
    qint32 PollingRate;
    qint32 Reserved424;
};
static_assert(sizeof(FTPStruct) == 428);
static_assert(offsetof(FTPStruct, ID) == 0);
static_assert(offsetof(FTPStruct, Changed) == 2);
static_assert(offsetof(FTPStruct, StartDay) == 4);
static_assert(offsetof(FTPStruct, StartTime) == 8);
static_assert(offsetof(FTPStruct, EndDay) == 12);
static_assert(offsetof(FTPStruct, EndTime) == 16);
static_assert(offsetof(FTPStruct, Address) == 20);
static_assert(offsetof(FTPStruct, User) == 281);
static_assert(offsetof(FTPStruct, Password) == 332);
static_assert(offsetof(FTPStruct, Errors) == 392);
static_assert(offsetof(FTPStruct, Name) == 396);
static_assert(offsetof(FTPStruct, PollingRate) == 420);
static_assert(offsetof(FTPStruct, Reserved424) == 424);

// A price-level change schedule (".plc", keyed, 100 records).
struct PriceLevelChangeStruct {
    quint16 ID;
    quint8 Changed;
    quint8 Reserved3[1];
    quint8 Active;
    qint32 StartDay;
    qint32 EndDay;
    quint32 StartTime; // seconds since midnight
    quint32 EndTime;
    quint16 AreaID;
    quint8 Permanent;
    quint8 Byte24;
    qint32 PriceLevel;
    qint32 Word29;
};
static_assert(sizeof(PriceLevelChangeStruct) == 33);
static_assert(offsetof(PriceLevelChangeStruct, ID) == 0);
static_assert(offsetof(PriceLevelChangeStruct, Changed) == 2);
static_assert(offsetof(PriceLevelChangeStruct, Active) == 4);
static_assert(offsetof(PriceLevelChangeStruct, StartDay) == 5);
static_assert(offsetof(PriceLevelChangeStruct, EndDay) == 9);
static_assert(offsetof(PriceLevelChangeStruct, StartTime) == 13);
static_assert(offsetof(PriceLevelChangeStruct, EndTime) == 17);
static_assert(offsetof(PriceLevelChangeStruct, AreaID) == 21);
static_assert(offsetof(PriceLevelChangeStruct, Permanent) == 23);
static_assert(offsetof(PriceLevelChangeStruct, Byte24) == 24);
static_assert(offsetof(PriceLevelChangeStruct, PriceLevel) == 25);
static_assert(offsetof(PriceLevelChangeStruct, Word29) == 29);

// A keypad change schedule (".kpc", keyed, 100 records).
struct KeypadChangeStruct {
    quint16 ID;
    quint8 Changed;
    quint8 Reserved3[1];
    quint8 Active;
    qint32 StartDay;
    qint32 EndDay;
    quint32 StartTime;
    quint32 EndTime;
    quint16 AreaID;
    quint8 Permanent;
    quint8 Byte24;
    qint32 Keypad;
    qint32 Word29;
    quint32 StartDate; // days from 1 January 1600
    quint32 EndDate;
};
static_assert(sizeof(KeypadChangeStruct) == 41);
static_assert(offsetof(KeypadChangeStruct, ID) == 0);
static_assert(offsetof(KeypadChangeStruct, Changed) == 2);
static_assert(offsetof(KeypadChangeStruct, Active) == 4);
static_assert(offsetof(KeypadChangeStruct, StartDay) == 5);
static_assert(offsetof(KeypadChangeStruct, EndDay) == 9);
static_assert(offsetof(KeypadChangeStruct, StartTime) == 13);
static_assert(offsetof(KeypadChangeStruct, EndTime) == 17);
static_assert(offsetof(KeypadChangeStruct, AreaID) == 21);
static_assert(offsetof(KeypadChangeStruct, Permanent) == 23);
static_assert(offsetof(KeypadChangeStruct, Byte24) == 24);
static_assert(offsetof(KeypadChangeStruct, Keypad) == 25);
static_assert(offsetof(KeypadChangeStruct, Word29) == 29);
static_assert(offsetof(KeypadChangeStruct, StartDate) == 33);
static_assert(offsetof(KeypadChangeStruct, EndDate) == 37);

// The keypad record (".tep", keyed, 500 records). A menu keypad (kind 9) holds its
// menus in the bytes of the key definitions and beyond (Menu).
struct KeypadStruct {
    quint16 ID; // 0 none
    quint8 Modified; // set by the designer, cleared when the terminals are flagged
    char Name[20];
    quint8 Kind; // 1, 4 terminal; 3, 5, 6 older keypads; 7, 12, 17 touch; 9, 15 menu; 10 loyalty; 21, 24 concession
    quint8 StickyQ; // large menus for kind 9
    quint16 NextKey; // after a fast clerk, 255 none
    quint8 Byte27;
    quint8 RecordVoids;
    quint8 CancelSale;
    qint32 TouchOptions; // kind 7: low byte blank locked keys, bits 8+ default page
    union {
        KeypadKeyStruct Keys[300]; // key n at 34 + 146 n
        KeypadMenuLayout Menu;
    };
    quint16 MasterID; // file mode, 0 none
};
static_assert(sizeof(KeypadStruct) == 159412);
static_assert(offsetof(KeypadStruct, Kind) == 23);
static_assert(offsetof(KeypadStruct, NextKey) == 25);
static_assert(offsetof(KeypadStruct, TouchOptions) == 30);
static_assert(offsetof(KeypadStruct, Keys) == 34);
static_assert(offsetof(KeypadStruct, Menu) == 34);
static_assert(offsetof(KeypadStruct, MasterID) == 159410);

#pragma pack(pop)

} // namespace bv
