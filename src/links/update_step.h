#pragma once
// The file-mode update step Timer1 runs each tick: a walk over the terminal table from a
// cursor kept between ticks, giving each reachable terminal to the update driver, at most
// interval/10 records visited and six updates started per tick.

#include <QtGlobal>

namespace bv {

class TLinksHost;
class ListStruct;

class TUpdateStep {
public:
    explicit TUpdateStep(TLinksHost& host) : host_(host) {}

    // `updateSwitch` 0: nothing is sent. `intervalMs`: Timer1's interval.
    void SendPendingUpdates(quint16 updateSwitch, int intervalMs, ListStruct* terminals);
    quint16 Cursor() const { return cursor_; }

    static constexpr int kMaxStartedPerTick = 6;

private:
    TLinksHost& host_;
    quint16 cursor_ = 0;
};

} // namespace bv
