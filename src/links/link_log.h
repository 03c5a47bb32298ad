#pragma once
// The helpers every link log line uses, and the one place refusals are logged.

#include <QString>

#include <functional>

namespace bv {

// An activity line: time-stamped, journaled, shown, replacing an untimed last line.
void LogShown(const QString& text);

// Milliseconds since the links started, as the log lines print the system tick count.
qint32 TickCount();

// A refusal of a peer (a connection, a datagram, a registration). The first refusal of a
// kind from an address is logged at once; the ones that follow within the interval are
// counted and logged as one line when the interval is over, so a flood is a line a minute.
void LogRefusal(const QString& kind, const QString& address, const QString& line);
// Logs the counts of the intervals that have ended (the link timer calls it).
void FlushRefusals();
// Interval of the refusal lines ("LinkRefusalLogInterval", seconds) and the clock they
// read (ms; tests give their own). Both reset the counts.
void SetRefusalLogInterval(int seconds);
void SetRefusalClock(std::function<qint64()> clock);

} // namespace bv
