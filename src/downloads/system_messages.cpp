#include "downloads/system_messages.h"

#include "downloads/send_path.h"

namespace bv {

namespace {

constexpr qint32 kSystemType = 19;

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray r;
    for (int v : values)
        r += char(v);
    return r;
}

} // namespace

TDateTimeParts DateTimeParts(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

void AddMinutesToDateTime(TDateTimeParts& at, qint32 minutes)
{
    auto floorDiv = [](qint64 a, qint64 b) { return a >= 0 ? a / b : -((b - 1 - a) / b); };
    const qint64 minute = qint64(at.Minute) + minutes;
    const qint64 hour = at.Hour + floorDiv(minute, 60);
    at.Minute = int(minute - floorDiv(minute, 60) * 60);
    const qint64 days = floorDiv(hour, 24);
    at.Hour = int(hour - days * 24);
    qint64 day = at.Day + days;
    while (day > DaysInMonth(at.Year, at.Month)) {
        day -= DaysInMonth(at.Year, at.Month);
        if (++at.Month > 12) {
            at.Month = 1;
            ++at.Year;
        }
    }
    while (day < 1) {
        if (--at.Month < 1) {
            at.Month = 12;
            --at.Year;
        }
        day += DaysInMonth(at.Year, at.Month);
    }
    at.Day = int(day);
}

QByteArray TimeSyncRecord(const QDateTime& now, qint32 offsetMinutes)
{
    TDateTimeParts t = DateTimeParts(now);
    AddMinutesToDateTime(t, offsetMinutes);
    const int year = t.Year > 1900 ? (t.Year - 1900) % 256 : t.Year % 100;
    return Bytes({'p', 6, t.Minute, t.Hour, t.Day, t.Month, year, t.Second});
}

bool SendTimeSync(TRecordSender& out, const QDateTime& now, qint32 offsetMinutes)
{
    return out.Closing(kSystemType, 0, TimeSyncRecord(now, offsetMinutes), 1);
}

bool SendResetTerminalData(TRecordSender& out)
{
    return out.Closing(kSystemType, 1, Bytes({'p', 'b'}), 0);
}

bool SendClerkLogOff(TRecordSender& out, quint16 clerk)
{
    if (clerk == 0)
        return false;
    return out.Closing(kSystemType, 0, Bytes({'C', 0, clerk & 0xFF, clerk >> 8, 0xFF}), 1);
}

bool SendSystemPreamble(TRecordSender& out, const QDateTime& now, qint32 offsetMinutes)
{
    qint32 counter = 0;
    for (const QByteArray& r : {Bytes({'I', 0, 0, 0}), Bytes({'p', 8, 1}), Bytes({'p', 9, 40}), Bytes({'p', 7, 20})})
        if (!out.Counted(kSystemType, counter, r, 0))
            return false;
    return SendTimeSync(out, now, offsetMinutes);
}

bool SendParameter25(TRecordSender& out)
{
    return out.Closing(kSystemType, 0, Bytes({'p', 25, 1, 1}), 0);
}

bool SendResetFlags(TRecordSender& out, quint8 priceLevel)
{
    qint32 counter = 0;
    return out.Counted(kSystemType, counter, Bytes({'z', 165, 165, priceLevel}), 0);
}

bool SendCodeReset(TRecordSender& out)
{
    qint32 counter = 0;
    return out.Counted(1, counter, Bytes({'!', 0, 0, 0xA5, 0xA5, 1}), 0);
}

} // namespace bv
