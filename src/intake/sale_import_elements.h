#pragma once
// Small helpers of the sale import: the elements of a stock movement packet, the number
// readers for texts a till sends inside a sale, and the clock hand-offs that clock a clerk
// through the organisation's option.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace bv {

// "<CLERKID>n</CLERKID>" (also for 0).
QString ClerkIDElement(quint32 clerk);
// "<WASTAGECODEID>n</WASTAGECODEID>"; empty for 0.
QString WastageCodeIDElement(quint32 code);
// "<MEMBERID>n</MEMBERID>" (also for 0); the whole member number.
QString MemberIDElement(quint32 member);

// Texts from a till: blanks and control characters trimmed at both ends, then the last 11
// characters at most, read from the front in the C locale (leading zeros are decimal);
// 0 when no number can be read. The reader stops at the text's end or at a zero byte.
long double ReadDecimalText(const QByteArray& text);
qint32 ReadIntegerText(const QByteArray& text);
// A whole text as an integer (no trimming); `fallback` unless it is all one number.
qint32 StrToIntDef(const QByteArray& text, qint32 fallback);

// The shortest text that gives the value back ("2.5", "12"), '.' as separator.
QString FloatToStr(double value);

// Clock on or off through the newer layer when the till's organisation has option 5000
// set to "Y"; then the pending till updates are asked for. Always true.
bool ClerkClockOnByOption(qint32 clerk, quint16 terminal, const QDateTime& when);
bool ClerkClockOffByOption(qint32 clerk, quint16 terminal, bool flag, const QDateTime& when);

} // namespace bv
