#include "downloads/terminal_lookups.h"

#include "core/terminal_records.h"

namespace bv {

bool TerminalRecordHasPort10(const TillStruct& record)
{
    for (const TillPortEntry& port : record.Ports) {
        if (port.Slot != 0 && (port.PortNumber == 10 || (quint32(port.Kind) >> 24) == 10))
            return true;
    }
    return false;
}

TTerminalFacts FileTerminalFacts(quint16 till)
{
    TTerminalFacts facts;
    const TillStruct* record = ExistingTerminalRecord(till);
    if (!record)
        return facts;
    facts.Port10 = TerminalRecordHasPort10(*record);
    facts.DoorDelay = record->DoorDelay;
    facts.CurrentPriceLevel = record->ScheduledPriceLevel;
    return facts;
}

void SetTerminalSentPriceLevel(quint16 till, quint8 level)
{
    if (TillStruct* record = ExistingTerminalRecord(till))
        record->PriceLevel = level;
}

} // namespace bv
