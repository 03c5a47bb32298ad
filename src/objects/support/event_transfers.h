#pragma once
// The step of an event's end that sends stock back (never part of the stop itself, so offered
// here beside the transfer objects, which the event objects cannot reach): each sheet whose
// location has a transfer-from location returns its final sheet's close-out quantities there.

namespace bv {

class TEvent;

// One completed internal transfer per sheet of the event (not removed) whose location has a
// transfer-from location, of the non-zero close-out quantities in base units, organisation of
// the location's department; none is saved without an item. How many were saved.
int PerformEventStop_EndEventTransfers(TEvent& event);

} // namespace bv
