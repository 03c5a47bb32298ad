#pragma once
// The short system messages a terminal gets outside a download or at its start: the time
// with its location's offset, reset terminal data, clerk log-off, the system preamble,
// parameter 25, the product reset 'z' and the code reset '!'. Each reports whether the
// queue took it, so a refused message is sent again later.

#include <QByteArray>
#include <QDateTime>

namespace bv {

class TRecordSender;

struct TDateTimeParts {
    int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const TDateTimeParts&) const = default;
};
TDateTimeParts DateTimeParts(const QDateTime& at);

// Moves a date and time by signed minutes; seconds stay. February has its leap day.
void AddMinutesToDateTime(TDateTimeParts& at, qint32 minutes);

// 'p', 6, minute, hour, day, month, year byte, second of `now` moved by the offset.
QByteArray TimeSyncRecord(const QDateTime& now, qint32 offsetMinutes);
// Type 19, count 0, priority 1.
bool SendTimeSync(TRecordSender& out, const QDateTime& now, qint32 offsetMinutes);
// Type 19, count 1: 'p', 'b'.
bool SendResetTerminalData(TRecordSender& out);
// Type 19: 'C', 0, clerk, 0xFF; false without sending for clerk 0.
bool SendClerkLogOff(TRecordSender& out, quint16 clerk);
// The four preamble messages (counts 1 to 4), then the time; false at the first refused.
bool SendSystemPreamble(TRecordSender& out, const QDateTime& now, qint32 offsetMinutes);
// Type 19, count 0: 'p', 25, 1, 1.
bool SendParameter25(TRecordSender& out);
// Type 19, count 1: 'z', 165, 165, level.
bool SendResetFlags(TRecordSender& out, quint8 priceLevel);
// Type 1, count 1: '!', 0, 0, A5, A5, 1.
bool SendCodeReset(TRecordSender& out);

} // namespace bv
