#pragma once
// How the database layer speaks to the user and to its logs. One place each, so the
// message manager can take the messages over once it exists.

#include <QDate>
#include <QString>
#include <functional>

namespace bv {

// Shows a database error or notice. By default through the platform message service.
void ShowDatabaseMessage(const QString& text, unsigned flags);
using DatabaseMessageHandler = std::function<void(const QString& text, unsigned flags)>;
DatabaseMessageHandler SetDatabaseMessageHandler(DatabaseMessageHandler handler); // returns the previous one

// A line for the activity log (retries, unknown procedures). Reroutable for tests.
void LogDatabaseActivity(const QString& line);
using DatabaseLogHandler = std::function<void(const QString& line)>;
DatabaseLogHandler SetDatabaseLogHandler(DatabaseLogHandler handler);

// The day's query-error file in the program folder, and one line appended to it
// (opened and closed per line; a failing write is dropped).
QString QueryErrorFile(const QDate& day);
void LogQueryError(const QString& line);

} // namespace bv
