#include "core/sale_files.h"

#include "core/settings_record.h"

#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <unistd.h>

namespace bv {

QString MakeDateFileName(const TerminalDate& date, const QString& extension)
{
    auto two = [](quint16 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString year = QStringLiteral("%1").arg(date.Year, 4, 10, QLatin1Char('0'));
    const QString stem = UseYearFirstDates() ? year + two(date.Month) + two(date.Day)
                                             : two(date.Day) + two(date.Month) + year;
    return stem + QLatin1Char('.') + QStringLiteral("%1").arg(extension, 3);
}

QString DaySaleFileName(const QDate& date)
{
    return MakeDateFileName({quint16(date.day()), quint16(date.month()), quint16(date.year())}, QStringLiteral("sls"));
}

QString SaleFileName(quint16 terminal)
{
    return QString::number(terminal) + QStringLiteral(".sls");
}

QString DatedFileNameFromTerminalDate(quint32 word1, quint32 word2)
{
    TerminalTime time;
    TerminalDate date;
    UnpackTerminalDateTime(time, date, word1, word2);
    return MakeDateFileName(date, QStringLiteral("sls"));
}

bool PrevDayFileName(TerminalDate& date, const TerminalDate& limit, QString& name, const QString& extension)
{
    if (--date.Day == 0) {
        date.Day = 31;
        if (--date.Month == 0) {
            date.Month = 12;
            --date.Year;
        }
    }
    if (std::tie(date.Year, date.Month, date.Day) < std::tie(limit.Year, limit.Month, limit.Day))
        return false;
    name = MakeDateFileName(date, extension);
    return true;
}

void UnpackTerminalDateTime(TerminalTime& time, TerminalDate& date, quint32 word1, quint32 word2)
{
    if ((word1 & 0xFFFF) != kTerminalDateCode) {
        const QDateTime now = QDateTime::currentDateTime();
        time = {quint16(now.time().second()), quint16(now.time().minute()), quint16(now.time().hour())};
        date = {quint16(now.date().day()), quint16(now.date().month()), quint16(now.date().year())};
        return;
    }
    auto byte = [&](int n) { return quint16(((n < 4 ? word1 : word2) >> (8 * (n % 4))) & 0xFF); };
    time.Second = std::min<quint16>(byte(2), 59);
    time.Minute = std::min<quint16>(byte(3), 59);
    time.Hour = std::min<quint16>(byte(4), 24);
    date.Day = std::clamp<quint16>(byte(5), 1, 31);
    date.Month = std::clamp<quint16>(byte(6), 1, 12);
    date.Year = quint16(byte(7) + 1900 + (byte(7) < 90 ? 100 : 0));
}

namespace {

// Reads up to n bytes; the number read (0 at the end or on an error).
int ReadSome(int handle, char* buffer, int n)
{
    int total = 0;
    while (total < n) {
        const ssize_t got = ::read(handle, buffer + total, size_t(n - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += int(got);
    }
    return total;
}

} // namespace

bool SeekSaleMarker(char entry[kSaleEntrySize], int handle)
{
    while (ReadSome(handle, entry, kSaleEntrySize) == kSaleEntrySize) {
        quint16 code;
        std::memcpy(&code, entry, 2);
        if (code == kSaleMarker) {
            ::lseek(handle, -kSaleEntrySize, SEEK_CUR);
            return true;
        }
    }
    return false;
}

bool ReadSaleFileEntries(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int handle)
{
    const int got = ReadSome(handle, buffer, kSaleEntrySize * kSaleReadEntries) / kSaleEntrySize;
    if (got < 1)
        return false;
    count = got;
    return true;
}

bool NextSaleFileEntry(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int& index, int handle,
                       char entry[kSaleEntrySize])
{
    if (index >= count) {
        if (!ReadSaleFileEntries(buffer, count, handle)) {
            index = count = 0;
            return false;
        }
        index = 0;
    }
    std::memcpy(entry, buffer + index * kSaleEntrySize, kSaleEntrySize);
    ++index;
    return true;
}

} // namespace bv
