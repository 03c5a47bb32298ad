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

// `PushMsgToQueue` send types (the update kinds 0-18 are the terminal record's counters).
namespace SendType {
inline constexpr qint32 Version = 0; // the version request of a device coming up
inline constexpr qint32 Reply = 19;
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
