#pragma once
// The terminal record download (kind 8): magnetic stripe, every port ('Y' settings and
// ']' route), the default ports of free slots, the drawer, kitchen, journal, receipt and
// sleep modes and the name, closed by 'R'; and the price-level change 'L' (kind 13).

#include "core/record_layouts.h"
#include "core/till_map.h"
#include "intake/sale_text.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace bv {

class TRecordSender;

using TPortSlotMap = std::array<quint8, 8>; // slot 1 to 8, 0 free

// The slot given, when free (and marks it), else 0.
quint16 TakePortSlot(quint16 slot, TPortSlotMap& map);
// The highest free slot of 8 down to 1 (marked), else 0.
quint16 TakeHighestFreeSlot(TPortSlotMap& map);

// The ports of other terminals a redirected port takes its categories from.
using TTargetPorts = std::map<quint16, std::vector<TillPortEntry>>;

// The terminal-side slot of a port entry (0: not used, or no slot free); sets its route
// values and, for a redirected port, its real kind and the target port's categories.
quint16 ResolvePortSlot(TillPortEntry& port, TPortSlotMap& map, int localPorts, const TTargetPorts& targets);

struct TTerminalInput {
    TillStruct Record{};
    std::optional<AreaStruct> Location;
    TTargetPorts Targets;
    bool Database = false;
};

// True when the download ran to its 'R'. Lines for the log go to `log`.
bool SendTerminalUpdate(TRecordSender& out, TTerminalInput in, QStringList& log);
// The ports a redirected port of `record` reads its categories from, each target's ports
// as `portsOf` gives them (none: left out).
TTargetPorts TargetPortsOf(const TillStruct& record,
                           const std::function<std::optional<std::vector<TillPortEntry>>(quint16)>& portsOf);
// From the terminal table (file mode).
TTargetPorts FileTargetPorts(const TillStruct& record);

// One port's settings ('Y') sent to a terminal outside an update run (message type 19, count
// 0, priority 0): the terminal manager's peripheral upload. False when it was not queued.
bool SendTerminalPortEntry(quint16 till, TillPortEntry port, quint16 slot, const KDMStruct& entry, quint16 flag);

// 'L' with the level's index, counted so that its count is the level.
bool SendPriceLevelChange(TRecordSender& out, qint32 priceLevel, const PriceLevelList& levels);
// Levels 499 and 500; 501-520 through the price-level names; else the location's list
// (no location: all).
bool IsPriceLevelAllowed(const AreaStruct* location, qint32 priceLevel);

} // namespace bv
