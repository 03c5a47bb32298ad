#pragma once
// What the three card providers share: the settings of an exchange, the trace lines of
// the bytes that go out and come in (length, type and result; a dump only when the site
// switches it on, card numbers masked even then), the socket send, and the two ends of an
// exchange: approved (reply, card number for the store, store) and declined.

#include "payments/provider_link.h"

#include <QByteArray>
#include <QString>

namespace bv {

class fTrans_Thread_Call;

// Machine-hive "System Settings" values, read at each exchange.
qint32 ProviderSettingInteger(const QString& name, qint32 def);
QString ProviderSettingText(const QString& name);
bool ProviderSettingExists(const QString& name);
// The settings record's ApprovalDelay in seconds, never below 0.
qint64 ApprovalDelaySeconds();
// A deadline `seconds` from now.
TProviderLink::Clock::time_point DeadlineIn(qint64 seconds);

// Card numbers and what follows them (expiry, service code) starred: digit runs of 12 or more
// keep their first six and last four; a digit run right after '=' or '^' is starred whole.
QByteArray MaskCardBytes(const QByteArray& bytes);
// "CC_PROVIDER_DUMP" set to 1: the masked bytes go to the trace as hex and text.
void TraceDump(fTrans_Thread_Call& thread, const QString& prefix, const QByteArray& bytes);

// Sends a framed message and traces it: "SocketOut-OUT: " with type and length and whether it
// went, "SocketOut-Length: "; "SocketOut-Error Sending Transaction" when it did not.
bool SendSocketData(fTrans_Thread_Call& thread, TProviderLink& link, const QByteArray& bytes, const QString& type);

// "<prefix><till>, Ref#: <request's reference>".
QString TillRefText(const fTrans_Thread_Call& thread, const QString& prefix);
// Right-justified in `width` (cut to the first `width` characters when longer).
QByteArray RightField(const QByteArray& text, int width);
// The leading decimal digits of `text`, at most `max`.
QByteArray LeadingDigits(const QByteArray& text, int max = 100);

// The card number's digits: a keyed number without its blanks, or a track's account number
// (what comes before its '=' or '^'; the expiry and the rest of the track stay behind).
QByteArray AccountDigits(const QByteArray& text);

// Sets the provider's approval code and the reference, replies to the till, puts the card
// number left-aligned into the card field for the store and stores the approval.
const quint8* FinishApproved(fTrans_Thread_Call& thread, quint8 code);

} // namespace bv
