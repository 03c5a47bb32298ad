#pragma once
// The two helpers every link log line uses.

#include <QString>

namespace bv {

// An activity line: time-stamped, journaled, shown, replacing an untimed last line.
void LogShown(const QString& text);

// Milliseconds since the links started, as the log lines print the system tick count.
qint32 TickCount();

} // namespace bv
