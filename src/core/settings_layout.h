#pragma once
// Byte layout of the settings record and its port blocks. Other programs of the site
// read these files: every offset is part of the format. Little-endian, packed.

#include <QtGlobal>
#include <cstddef>

namespace bv {

#pragma pack(push, 1)

// One port block of the settings record: a serial, modem or RF port of the site.
struct CommPortStruct {
    quint8 AutoAnswer; // non-zero: a remote port answers calls
    qint8 PortType; // 0 none, 1 local, 2 remote, 5 RF
    quint8 Reserved2[2];
    qint32 MessageLength;
    quint8 Byte8;
    quint8 Byte9;
    quint8 Reserved10[30];
    qint32 TimeoutFactor; // units of 100 ms, low byte used
    char Description[20];
    qint32 Retries; // low 16 bits used
    qint32 SlotIndex; // written when the link opens the port
    qint32 TapiDevice; // 1-based index into the device list, 0 none
    qint32 StatusPollRate; // ms
    qint32 AckTimeout; // ms
    qint32 MessagePollRate; // ms
};
static_assert(sizeof(CommPortStruct) == 88);
static_assert(offsetof(CommPortStruct, AutoAnswer) == 0);
static_assert(offsetof(CommPortStruct, PortType) == 1);
static_assert(offsetof(CommPortStruct, MessageLength) == 4);
static_assert(offsetof(CommPortStruct, Byte8) == 8);
static_assert(offsetof(CommPortStruct, Byte9) == 9);
static_assert(offsetof(CommPortStruct, TimeoutFactor) == 40);
static_assert(offsetof(CommPortStruct, Description) == 44);
static_assert(offsetof(CommPortStruct, Retries) == 64);
static_assert(offsetof(CommPortStruct, SlotIndex) == 68);
static_assert(offsetof(CommPortStruct, TapiDevice) == 72);
static_assert(offsetof(CommPortStruct, StatusPollRate) == 76);
static_assert(offsetof(CommPortStruct, AckTimeout) == 80);
static_assert(offsetof(CommPortStruct, MessagePollRate) == 84);

// The settings record (".sys"): program-wide settings, read whole at start-up and written back whole.
struct SystemSettingsStruct {
    quint8 Reserved0[4];
    quint8 MemberUpdateSuppression; // update-text member records not applied
    quint8 AccountInterfaceOff;
    quint8 Reserved6[19];
    quint8 DefaultDrinks;
    quint8 DrinkingAge; // age limit in years; non-zero: verification in use
    quint8 RefuseUnknownClockOnOffs;
    quint8 Reserved28[21];
    quint8 ShowTaxLevels;
    quint8 Reserved50[18];
    quint16 SalesDownloadPriority;
    quint16 MaxLocalApproval; // card off-line limit in cents
    quint8 LocalApproval; // 0 disabled, 1 enabled, 2 enabled on failure
    quint8 Reserved73[1];
    quint8 PriceLevelRecording;
    quint8 Reserved75[13];
    quint8 FineDining; // also read as the separator-product switch of the sale lists
    quint8 AllowInvalidClockOnOffs;
    quint8 Reserved90[7];
    quint8 DollarEntry; // 1 dollars, 0 cents
    qint8 RoundingMode; // 0 none, 1 up and down, 2 down
    quint8 Reserved99[1];
    qint16 RoundingAmount; // cents
    char PriceLevelNames[4][21]; // levels 1-4
    quint8 Reserved186[66];
    quint16 UpdateSwitch; // selective-update mask: bit 1 keypads, 2 products, 3 members, 4 the rest
    quint8 Reserved254[2];
    qint16 KeypadUpdateMinute; // minute of the day, -1 any time
    qint16 ProductUpdateMinute;
    qint16 MemberUpdateMinute;
    qint16 OtherUpdateMinute;
    quint8 Reserved264[6];
    quint8 ActivityDetail;
    quint8 Reserved271[41];
    quint16 SiteValue;
    quint8 Reserved314[183];
    quint8 DayFirstDates; // 1 day first, 0 month first
    quint8 Reserved498[2];
    quint8 YearFirstFileDates; // dated file names: 0 DDMMYYYY, 1 YYYYMMDD
    quint8 Reserved501[1];
    char PriceLevelNames2[6][21]; // levels 5-10
    quint8 AutoSort; // 0 off, 1 on, 3 on without the master terminal
    quint8 AutoInsert;
    quint8 SalesIntake; // 1 sales taken in, 0 dropped
    quint8 Reserved631[49];
    quint16 TableCoversPLU;
    quint8 TableIndexing;
    quint8 LocationLogon; // hold and recall
    quint8 Reserved684[8];
    CommPortStruct Ports[12]; // port n at 692 + 88 (n - 1)
    quint8 Reserved1748[10];
    char LanguageName[21];
    quint8 Reserved1779[84];
    quint8 OpenDrawerOnSplit;
    qint32 SiteSwitches; // bit 10 enables BanquetValue
    quint8 Reserved1868[4];
    quint8 ClerkLogon;
    quint8 Reserved1873[1];
    quint8 DataMode; // 0 file mode, non-zero database mode
    quint8 PagerActions;
    quint8 Reserved1876[3];
    quint8 StockControl;
    quint8 Reserved1880[1];
    quint8 SiteType; // 0-4
    quint16 ToolbarMode; // the mode the standard toolbar buttons were last built for
    quint8 ToolbarTextBelow; // toolbar captions below the pictures
    quint8 Reserved1885[53];
    quint16 BanquetValue;
    quint8 FTPSwitch; // also the snoop view of the communications dialog
    quint8 Reserved1941[143];
    quint16 LoyaltyPointValue; // points per 1000 that make one currency unit
    quint8 Reserved2086[214];
    qint32 ApprovalDelay; // seconds
    char CreditFile[260]; // card verification file
    quint32 CardNumberPLU;
    quint32 CardAuthPLU;
    quint32 CardExpiryPLU;
    char CreditBatch[260];
    quint8 Reserved2836[104];
    qint32 EthernetSlot; // Ethernet port slot index + 1
    char ApprovalItemText[41];
    quint8 Reserved2985[315];
    quint8 VerificationSoftware; // 0 "Protobase"
    quint8 Reserved3301[3];
    qint32 MerchantIndex;
    char InputDirectory[260];
    qint32 TestInitialSize;
    qint32 TestSizeIncrement;
    quint8 Reserved3576[2];
    quint16 KeypadWait; // force keypad updates
    char KeyGroupNames[7][33];
    quint8 Reserved3811[37];
    quint8 MemberDataMode; // 0 stored at the terminal, 1 retrieved from the host
    quint8 Reserved3849[263];
    qint32 TipPLU; // non-zero also shows the area tip mode
    quint8 Reserved4116[4];
    double MemberTimingCharge; // points per dollar per minute
    quint8 Reserved4128[2];
    quint16 EuroFont;
    quint8 SaleTimeSeconds;
    quint8 Reserved4133[1];
    quint16 ExclusiveUpdateTerminal; // 0 none
    quint8 Clock24Hour;
    quint8 Reserved4137[3];
    quint32 MaxTender; // hundreds of the currency unit; older readers take the low word
    quint32 RoomAccountThreshold;
    quint16 MaxTableNumber;
    qint16 SeatPLU;
    char PLUNotesApprovalSW[260];
    quint8 PLUNotesEnable;
    quint8 PLUNotesLineFormat;
    char OutsideStockProgram[260];
    quint8 OutsideStockSwitch;
    quint8 Reserved4675[5];
};
static_assert(sizeof(SystemSettingsStruct) == 4680);
static_assert(offsetof(SystemSettingsStruct, MemberUpdateSuppression) == 4);
static_assert(offsetof(SystemSettingsStruct, AccountInterfaceOff) == 5);
static_assert(offsetof(SystemSettingsStruct, DefaultDrinks) == 25);
static_assert(offsetof(SystemSettingsStruct, DrinkingAge) == 26);
static_assert(offsetof(SystemSettingsStruct, RefuseUnknownClockOnOffs) == 27);
static_assert(offsetof(SystemSettingsStruct, ShowTaxLevels) == 49);
static_assert(offsetof(SystemSettingsStruct, SalesDownloadPriority) == 68);
static_assert(offsetof(SystemSettingsStruct, MaxLocalApproval) == 70);
static_assert(offsetof(SystemSettingsStruct, LocalApproval) == 72);
static_assert(offsetof(SystemSettingsStruct, PriceLevelRecording) == 74);
static_assert(offsetof(SystemSettingsStruct, FineDining) == 88);
static_assert(offsetof(SystemSettingsStruct, AllowInvalidClockOnOffs) == 89);
static_assert(offsetof(SystemSettingsStruct, DollarEntry) == 97);
static_assert(offsetof(SystemSettingsStruct, RoundingMode) == 98);
static_assert(offsetof(SystemSettingsStruct, RoundingAmount) == 100);
static_assert(offsetof(SystemSettingsStruct, PriceLevelNames) == 102);
static_assert(offsetof(SystemSettingsStruct, UpdateSwitch) == 252);
static_assert(offsetof(SystemSettingsStruct, KeypadUpdateMinute) == 256);
static_assert(offsetof(SystemSettingsStruct, ProductUpdateMinute) == 258);
static_assert(offsetof(SystemSettingsStruct, MemberUpdateMinute) == 260);
static_assert(offsetof(SystemSettingsStruct, OtherUpdateMinute) == 262);
static_assert(offsetof(SystemSettingsStruct, ActivityDetail) == 270);
static_assert(offsetof(SystemSettingsStruct, SiteValue) == 312);
static_assert(offsetof(SystemSettingsStruct, DayFirstDates) == 497);
static_assert(offsetof(SystemSettingsStruct, YearFirstFileDates) == 500);
static_assert(offsetof(SystemSettingsStruct, PriceLevelNames2) == 502);
static_assert(offsetof(SystemSettingsStruct, AutoSort) == 628);
static_assert(offsetof(SystemSettingsStruct, AutoInsert) == 629);
static_assert(offsetof(SystemSettingsStruct, SalesIntake) == 630);
static_assert(offsetof(SystemSettingsStruct, TableCoversPLU) == 680);
static_assert(offsetof(SystemSettingsStruct, TableIndexing) == 682);
static_assert(offsetof(SystemSettingsStruct, LocationLogon) == 683);
static_assert(offsetof(SystemSettingsStruct, Ports) == 692);
static_assert(offsetof(SystemSettingsStruct, LanguageName) == 1758);
static_assert(offsetof(SystemSettingsStruct, OpenDrawerOnSplit) == 1863);
static_assert(offsetof(SystemSettingsStruct, SiteSwitches) == 1864);
static_assert(offsetof(SystemSettingsStruct, ClerkLogon) == 1872);
static_assert(offsetof(SystemSettingsStruct, DataMode) == 1874);
static_assert(offsetof(SystemSettingsStruct, PagerActions) == 1875);
static_assert(offsetof(SystemSettingsStruct, StockControl) == 1879);
static_assert(offsetof(SystemSettingsStruct, SiteType) == 1881);
static_assert(offsetof(SystemSettingsStruct, ToolbarMode) == 1882);
static_assert(offsetof(SystemSettingsStruct, ToolbarTextBelow) == 1884);
static_assert(offsetof(SystemSettingsStruct, BanquetValue) == 1938);
static_assert(offsetof(SystemSettingsStruct, FTPSwitch) == 1940);
static_assert(offsetof(SystemSettingsStruct, LoyaltyPointValue) == 2084);
static_assert(offsetof(SystemSettingsStruct, ApprovalDelay) == 2300);
static_assert(offsetof(SystemSettingsStruct, CreditFile) == 2304);
static_assert(offsetof(SystemSettingsStruct, CardNumberPLU) == 2564);
static_assert(offsetof(SystemSettingsStruct, CardAuthPLU) == 2568);
static_assert(offsetof(SystemSettingsStruct, CardExpiryPLU) == 2572);
static_assert(offsetof(SystemSettingsStruct, CreditBatch) == 2576);
static_assert(offsetof(SystemSettingsStruct, EthernetSlot) == 2940);
static_assert(offsetof(SystemSettingsStruct, ApprovalItemText) == 2944);
static_assert(offsetof(SystemSettingsStruct, VerificationSoftware) == 3300);
static_assert(offsetof(SystemSettingsStruct, MerchantIndex) == 3304);
static_assert(offsetof(SystemSettingsStruct, InputDirectory) == 3308);
static_assert(offsetof(SystemSettingsStruct, TestInitialSize) == 3568);
static_assert(offsetof(SystemSettingsStruct, TestSizeIncrement) == 3572);
static_assert(offsetof(SystemSettingsStruct, KeypadWait) == 3578);
static_assert(offsetof(SystemSettingsStruct, KeyGroupNames) == 3580);
static_assert(offsetof(SystemSettingsStruct, MemberDataMode) == 3848);
static_assert(offsetof(SystemSettingsStruct, TipPLU) == 4112);
static_assert(offsetof(SystemSettingsStruct, MemberTimingCharge) == 4120);
static_assert(offsetof(SystemSettingsStruct, EuroFont) == 4130);
static_assert(offsetof(SystemSettingsStruct, SaleTimeSeconds) == 4132);
static_assert(offsetof(SystemSettingsStruct, ExclusiveUpdateTerminal) == 4134);
static_assert(offsetof(SystemSettingsStruct, Clock24Hour) == 4136);
static_assert(offsetof(SystemSettingsStruct, MaxTender) == 4140);
static_assert(offsetof(SystemSettingsStruct, RoomAccountThreshold) == 4144);
static_assert(offsetof(SystemSettingsStruct, MaxTableNumber) == 4148);
static_assert(offsetof(SystemSettingsStruct, SeatPLU) == 4150);
static_assert(offsetof(SystemSettingsStruct, PLUNotesApprovalSW) == 4152);
static_assert(offsetof(SystemSettingsStruct, PLUNotesEnable) == 4412);
static_assert(offsetof(SystemSettingsStruct, PLUNotesLineFormat) == 4413);
static_assert(offsetof(SystemSettingsStruct, OutsideStockProgram) == 4414);
static_assert(offsetof(SystemSettingsStruct, OutsideStockSwitch) == 4674);

#pragma pack(pop)

} // namespace bv
