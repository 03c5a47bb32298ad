#pragma once
// Database mode: the clock events a till's sale carries (clock on, clock off, break start and
// end) are run by the people objects' clocking, provided in the service registry. Until one is
// registered an event is logged as not handled and answered as refused.

#include <QDateTime>
#include <QString>

namespace bv {

class IClerkClocking {
public:
    virtual ~IClerkClocking() = default;
    // Numbers are the logical IDs; the result is the clocking's code (0 success) and `text`
    // the till's display text.
    virtual int ClockOn(int clerk, int location, int till, int jobCode, const QDateTime& time, QString& text) = 0;
    virtual int ClockOff(int clerk, int location, int till, const QDateTime& time, QString& text, bool forced) = 0;
    virtual int BreakOn(int clerk, int location, int till, const QDateTime& time, QString& text) = 0;
    virtual int BreakOff(int clerk, int location, int till, const QDateTime& time, QString& text) = 0;
};

// The provider in the service registry, or null.
IClerkClocking* ClerkClocking();

enum class TClockEvent { ClockOn, ClockOff, BreakOn, BreakOff };
constexpr int ClockEventNotHandled = -1;
// Runs the event on the registered clocking; without one logs "No handler for clerk clocking"
// and gives ClockEventNotHandled with an empty text.
int RunClockEvent(TClockEvent event, int clerk, int location, int till, int jobCode, const QDateTime& time, QString& text,
                  bool forced = false);

} // namespace bv
