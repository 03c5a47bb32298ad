#pragma once
// The small messages the server sends to a till's display, printer and pager: text
// messages ('D' and a kind), the message line, input prompts ('I'), receipt and journal
// modes, print texts in pieces, and a type-0 message bounced to its destination.

#include "core/till_map.h"

#include <QByteArray>

namespace bv {

class TActiveTills;

constexpr quint8 kTextMessageLine = 1;   // the till's message line
constexpr quint8 kTextDisplay = 7;       // the second display text
constexpr quint8 kTextPager = 9;         // the pager output
constexpr int kMessageLineWidth = 32;

// 19, 'D', kind, the text with its escapes expanded (at most 253 bytes).
bool SendTextMessage(quint16 till, const KDMStruct& entry, int priority, quint16 flag, quint8 kind, QByteArray text);
// The text blank-padded to 32 characters on the message line, priority 1.
bool SendPrinterLine(quint16 till, const KDMStruct& entry, const QByteArray& text, int priority = 1);
// A pager text, when the till is on line.
bool SendPagerMessage(const TActiveTills& online, quint16 till, const QByteArray& text);
// The 41-byte input prompt: 'I', 2, kind, value, 0, the text blank-padded to 32; when on line.
bool SendTerminalTextLine(const TActiveTills& online, quint16 till, quint16 kind, quint32 value,
                          const QByteArray& text, quint16 flag);
// 19 'p' 4 <mode> and "Receipt Mode: Off"/"Auto"; 19 'p' 24 <mode> and "Journal Mode: ...".
bool SendReceiptMode(quint16 till, const KDMStruct& entry, quint8 mode);
bool SendJournalMode(quint16 till, const KDMStruct& entry, quint8 mode);
// 'D', port byte, then pieces of at most 254 bytes; nothing for port 0.
bool SendDataInChunks(const KDMStruct& entry, quint8 port, const QByteArray& data, int priority);
// A print text for the printer port of the entry's till, lines padded to 32, in pieces of 250.
bool SendTillPrintJob(const KDMStruct& entry, qint32 printerPort, const QByteArray& text);
// A type-0 message sent on to its destination (bytes 1-2) when that till is on line, else
// back to the sender.
bool BounceMessage(const TActiveTills& online, quint16 till, const quint8* msg, int length, const KDMStruct& sender);
// An unprinted job (bytes 1-2 the printer terminal, 4 its port, the job from 5) sent to the
// receipt or journal printer the port names as its secondary printer, when that terminal is on
// line; false when it has none or it is off line.
bool RedirectPrintJob(const TActiveTills& online, const quint8* msg, int length);

} // namespace bv
