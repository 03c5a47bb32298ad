#pragma once
// The transfers an event's end makes: each sheet's close-out quantities go back to its
// location's transfer-from location (IEventTransfers of the event objects).

namespace bv {

class TEvent;

int EndEventTransfers(TEvent& event);
// Provides IEventTransfers; database mode.
void InstallEventTransfers();

} // namespace bv
