#include "intake/clerk_clocking.h"

#include "core/activity_log.h"
#include "platform/service_registry.h"
#include "platform/threads.h"

namespace bv {

IClerkClocking* ClerkClocking() { return Services().Get<IClerkClocking>(); }

int RunClockEvent(TClockEvent event, int clerk, int location, int till, int jobCode, const QDateTime& time, QString& text,
                  bool forced)
{
    text.clear();
    IClerkClocking* c = ClerkClocking();
    if (!c) {
        LogActivity(QStringLiteral("No handler for clerk clocking: the clock event of clerk %1 at till %2 is not handled")
                        .arg(clerk)
                        .arg(till),
                    {.Show = true});
        return ClockEventNotHandled;
    }
    // The people objects are the main thread's.
    return ResultInMainThread([&] {
        switch (event) {
        case TClockEvent::ClockOn: return c->ClockOn(clerk, location, till, jobCode, time, text);
        case TClockEvent::ClockOff: return c->ClockOff(clerk, location, till, time, text, forced);
        case TClockEvent::BreakOn: return c->BreakOn(clerk, location, till, time, text);
        case TClockEvent::BreakOff: return c->BreakOff(clerk, location, till, time, text);
        }
        return int(ClockEventNotHandled);
    });
}

} // namespace bv
