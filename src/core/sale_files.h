#pragma once
// Readers of the older layer's sale files: the per-terminal sales buffers ("<till>.sls")
// and the day sale files (DDMMYYYY.sls or YYYYMMDD.sls), both streams of 8-byte entries.

#include <QDate>
#include <QString>

namespace bv {

constexpr quint16 kSaleMarker = 0xFFF3;      // first word of the entry that starts a sale
constexpr quint16 kTerminalDateCode = 0xFFF5; // first word of a date-and-time entry
constexpr int kSaleEntrySize = 8;
constexpr int kSaleReadEntries = 10;

// A terminal's date and time as the records hold them: three 16-bit words each.
struct TerminalDate {
    quint16 Day = 0, Month = 0, Year = 0;
};
struct TerminalTime {
    quint16 Second = 0, Minute = 0, Hour = 0;
};

// "DDMMYYYY.ext", or "YYYYMMDD.ext" when the settings ask for year-first file dates.
QString MakeDateFileName(const TerminalDate& date, const QString& extension);
QString DaySaleFileName(const QDate& date);
// "<terminal>.sls"
QString SaleFileName(quint16 terminal);
// The day sale file of a date-and-time entry's date; today's for any other entry.
QString DatedFileNameFromTerminalDate(quint32 word1, quint32 word2);
// Steps `date` back one day the way the sale-file search does (day 0 becomes day 31 of
// the month before, month 0 December of the year before: not calendar-exact); true and
// the file name when the new date is not before `limit`.
bool PrevDayFileName(TerminalDate& date, const TerminalDate& limit, QString& name, const QString& extension);

// The date and time of a date-and-time entry (bytes 2-7 of the entry, capped to valid
// ranges, years before 90 in the 2000s); now for any other entry.
void UnpackTerminalDateTime(TerminalTime& time, TerminalDate& date, quint32 word1, quint32 word2);

// Reads entries until one starts a sale, and leaves the file positioned on it. False at
// the end of the file.
bool SeekSaleMarker(char entry[kSaleEntrySize], int handle);
// Reads up to ten entries; `count` gets the number read. False at the end (count unchanged).
bool ReadSaleFileEntries(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int handle);
// The next entry of a buffered read, refilling the buffer; at the end index and count 0, false.
bool NextSaleFileEntry(char buffer[kSaleEntrySize * kSaleReadEntries], int& count, int& index, int handle,
                       char entry[kSaleEntrySize]);

} // namespace bv
