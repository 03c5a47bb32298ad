#pragma once
// The names of the message kinds the links read and send: the type byte `Msg`[0] of a
// till's message, the send types of `PushMsgToQueue`, and the frame types of the site link.

#include <QtGlobal>

namespace bv {

// Type byte of a message received from a till.
namespace TillMsg {
inline constexpr quint8 TypeZero = 0;          // tables, forwarding, remote print, EFTPOS link
inline constexpr quint8 Snapshot = 1;          // 1 with 08 FF: screen snapshot; else member list
inline constexpr quint8 Banquet = 4;
inline constexpr quint8 Kitchen = 5;
inline constexpr quint8 StockRequest = 7;
inline constexpr quint8 ReportRequest = 8;
inline constexpr quint8 ModuleReport = 9;      // from terminal 0: an interface module on line
inline constexpr quint8 Poll = 10;             // answered 0x8A at once
inline constexpr quint8 KitchenSaleNew = '/';  // 47, the newer kitchen-monitor library
inline constexpr quint8 MemberList = '1';      // 49
inline constexpr quint8 TableBackup = '3';     // 51
inline constexpr quint8 ScreenData = '9';      // 57
inline constexpr quint8 PortMessage = 'D';     // 68
inline constexpr quint8 KeypadJournal = 'E';   // 69
inline constexpr quint8 FunctionRequest = 'F'; // 70
inline constexpr quint8 TipsTakings = 'H';     // 72
inline constexpr quint8 VersionReport = 'R';   // 82
inline constexpr quint8 SaleBlock = 'S';       // 83
inline constexpr quint8 PowerUp = 'T';         // 84
inline constexpr quint8 ColdBoot = 'U';        // 85
inline constexpr quint8 Rec90 = 'Z';           // 90, logged only
inline constexpr quint8 SaleBufferStatus = 'h'; // 104
inline constexpr quint8 Idle = 'y';            // 121, nothing to do
inline constexpr quint8 KitchenSaleOld = '~';  // 126, the older kitchen-monitor library
inline constexpr quint8 NotPrinted = 127;      // a print job the till could not print
inline constexpr quint8 Kitchen2 = 133;
inline constexpr quint8 ColdBootAnswer = 161;  // the answer to a code reset
inline constexpr quint8 ColdBootNotify = 192;  // cold boot with kitchen-monitor and banquet notice
} // namespace TillMsg

// Function codes of a function request ('F', the word at `Msg`[1]).
namespace FunctionCode {
inline constexpr quint16 ProductNotesOrStock = 0xFC34; // "%i,%i": product, 1 notes / 14, 15 stock
inline constexpr quint16 CategoryDisable = 0x417F;
inline constexpr quint16 CategoryEnable = 0x4180;
inline constexpr quint16 ProductDisable = 0xFC35;
inline constexpr quint16 ProductEnable = 0xFC36;
inline constexpr quint16 StockCountDownShow = 0xFC39;
inline constexpr quint16 StockCountDownCancel = 0xFC3A;
inline constexpr quint16 StockReportAll = 0xFC3D;
inline constexpr quint16 StockFamilyRemove = 0xFC3E;
inline constexpr quint16 StockReportOwn = 0xFC3F;
inline constexpr quint16 LocationChange = 0xFE00; // to 0xFEFF: the location in the low byte
inline constexpr quint16 LocationChangeLast = 0xFEFF;
inline constexpr quint16 KeypadChange = 0xFD00; // to 0xFDFF: the keypad in the low byte
inline constexpr quint16 KeypadChangeLast = 0xFDFF;
inline constexpr quint16 ClerkJobCode = 0x4D72;
inline constexpr quint16 KeypadResend = 0x4D75;
inline constexpr quint16 ReceiptModeOff = 0x4181;
inline constexpr quint16 ReceiptModeAuto = 0x4182;
inline constexpr quint16 JournalModeOff = 0x4185;
inline constexpr quint16 JournalModeAuto = 0x4186;
inline constexpr quint16 CreditSale = 0x419B;      // by pair, mode 0
inline constexpr quint16 CreditSaleOld = 0x418C;   // the same
inline constexpr quint16 CreditSale1 = 0x419A;     // by pair, mode 1
inline constexpr quint16 CreditSale1Old = 0x418B;  // the same
inline constexpr quint16 RestoreSale = 0x4199;     // by pair
inline constexpr quint16 RestoreSaleOld = 0x418A;  // the same
inline constexpr quint16 RestoreSaleByAuth = 0x41A0;
inline constexpr quint16 PullSale = 0x41A1;        // by text, mode 0
inline constexpr quint16 CreditSaleByText = 0x41A2; // by text, mode 1
inline constexpr quint16 CommonEndOnly = 0x4195;   // to 0x4198: nothing but the common end
inline constexpr quint16 CommonEndOnlyLast = 0x4198;
inline constexpr quint16 Swap = 0x4191;
inline constexpr quint16 FullUpdate = 0x4190;
inline constexpr quint16 PrinterAssignment = 0x418F;
inline constexpr quint16 StockCountDownList = 0x4183;
inline constexpr quint16 KeypadAssignment = 0x4187;
inline constexpr quint16 LocationAssignment = 0x4193;
inline constexpr quint16 TerminalIndex = 0x4192;
inline constexpr quint16 SuiteOrderSummary = 0xFC37;
inline constexpr quint16 SuiteNoReceipt = 0xFC38;
inline constexpr quint16 TableNames = 0xFC3B;
inline constexpr quint16 ReceiptReprint = 0x4D79;     // by pair
inline constexpr quint16 ReceiptReprintOld = 0x4D8D;  // the same
inline constexpr quint16 ReceiptReprintByAuth = 0x4D8F;
inline constexpr quint16 LocationPrinters = 0x4D90;   // the type-28 terminals of the location
inline constexpr quint16 KeySequence = 0x4D8E;
inline constexpr quint16 BalanceEnquiry = 0xF00D;
// Card payments, started at the hand-off (0xF00D excepted).
inline constexpr quint16 CardFirst = 9000;
inline constexpr quint16 CardLast = 10000;
inline constexpr quint16 CardPriorityFirst = 0xF000; // to 0xF100: queued with card priority
inline constexpr quint16 CardPriorityLast = 0xF100;
} // namespace FunctionCode

// `PushMsgToQueue` send types (the update kinds 0-18 are the terminal record's counters).
namespace SendType {
inline constexpr qint32 Version = 0; // the version request of a device coming up
inline constexpr qint32 Reply = 19;
inline constexpr qint32 TerminalTest = 21; // the communication test's messages
inline constexpr qint32 Module = 22; // payloads of the module libraries
} // namespace SendType

// First bytes of replies.
namespace ReplyByte {
inline constexpr quint8 Ack = 'Q';          // 81, block acknowledgement
inline constexpr quint8 InfoRequest = 'R';  // 82
inline constexpr quint8 PollAnswer = 0x8A;  // 138
inline constexpr quint8 ModuleAccepted = 10; // followed by 1
} // namespace ReplyByte

// Priorities of `PushMsgToQueue`.
enum class SendPriority : qint32 { Normal = 0, High = 1, Highest = 2 };

// Frame types a relay sends on the site link.
namespace SiteFrame {
inline constexpr quint8 DeviceUp = 4;
inline constexpr quint8 DeviceDown = 5;
inline constexpr quint8 Message = 6;
inline constexpr quint8 SendFailed = 7;
inline constexpr quint8 Delivered = 8;
inline constexpr quint8 Version = 11;
inline constexpr quint8 RequestUpdates = 14;
} // namespace SiteFrame

} // namespace bv
