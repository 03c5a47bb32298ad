#pragma once
// Transaction journals ("AJL"): the day's journal in the program folder and one extra
// journal per record of the journal-location table, all written with the same lines.
// Lines end in CR LF, as the other programs of the site read them.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <array>

namespace bv {

class ListStruct;

using AJLHandles = std::array<int, 12>; // slot 0 the day's journal, slot n the location of id n

// The journals the program has open (every slot -1 while closed).
AJLHandles& OpenJournals();

// Opens the journals of `date`: none when there is no journal-location table (true).
// The day's journal takes the day before while `time` is before the day start; under
// "/maud" its name carries the first two characters of `locationName`. A journal that
// cannot be opened leaves its slot -1 and makes the result false.
bool OpenAJLFiles(const QTime& time, const QDate& date, AJLHandles& handles, const QString& locationName,
                  const ListStruct* locations);
bool SeekAll12(AJLHandles& handles, qint64 offset, int origin);
// Writes `text` to every open journal; false when any write fell short (the rest still written).
bool WriteAll12(AJLHandles& handles, const QByteArray& text);
void CloseAll12(AJLHandles& handles);

// The header line (H, terminal, -1, hour, minute, day, month, year, location, and the
// second when the settings ask for sale-time seconds) and the money line (M, number,
// value) of a journal entry, at the end of the open journals.
// False when the day's journal is not open.
bool WriteAJLEntry(quint16 terminal, quint16 location, quint32 number, qint32 value);
// "KP, <terminal>, <value>" to the open journals.
bool WriteKeypadJournalLine(quint16 terminal, qint32 value);

// "<tag>, <till>, <value>, <text>" (the text escaped, cut to 255) in the day's journals,
// opened when closed, up to 100 tries; "Error: Unable to write to AJL file!" when all fail.
bool WriteAJLRequestLine(quint16 till, char tag, int value, const QByteArray& text);

} // namespace bv
