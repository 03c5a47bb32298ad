#pragma once
// The day's activity journal: one text file per day in the program folder, named by the
// date of the write ("DDMMYYYY.zad", or "YYYYMMDD.zad" with year-first dates), each line
// ending in CR LF. The file is opened for each flush and closed again.

#include <QDate>
#include <QString>
#include <QStringList>

namespace bv {

// "14122026.zad", or "20261214.zad" when yearFirst.
QString JournalFileName(const QDate& date, bool yearFirst);

enum class JournalWrite { Written, CannotOpen, ShortWrite };

// Appends each line and CR LF to `path`, creating the file (owner read and write) when
// missing. A write that comes out short stops the writing: the rest are not written.
JournalWrite AppendJournalLines(const QString& path, const QStringList& lines);

} // namespace bv
