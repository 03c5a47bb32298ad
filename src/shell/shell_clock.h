#pragma once
// The clock the main window reads: the time of day for the timers and the journal,
// and a millisecond tick for the sale rate. Tests replace it to cross midnight or a
// reset time without waiting.

#include <QDateTime>
#include <functional>

namespace bv {

struct ShellClock {
    std::function<QDateTime()> Now;
    std::function<quint32()> Ticks; // milliseconds, wraps like a tick count
};

// The program's clock (the core's clock, CoreNow, until replaced).
ShellClock& Clock();

// Puts the system clock back.
void ResetClock();

} // namespace bv
