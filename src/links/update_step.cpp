#include "links/update_step.h"

#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "links/links_host.h"

namespace bv {

namespace {

constexpr quint8 kModulePseudoTerminal = 253;
constexpr qint16 kModulePort = 13;
constexpr qint16 kFirstNonSlotPort = 12;

} // namespace

void TUpdateStep::SendPendingUpdates(quint16 updateSwitch, int intervalMs, ListStruct* terminals)
{
    if (updateSwitch == 0 || !terminals)
        return;
    IDownloads* downloads = host_.Services().Downloads;
    int started = 0;
    const int visits = intervalMs / 10;
    for (int pass = 0; pass < visits; ++pass) {
        // The terminal table is a plain table: its records lie in order, the first empty
        // slot ends them.
        const quint32 index = terminals->ClampIndex(cursor_);
        quint32 at = index;
        const char* slot = terminals->Keyed() ? nullptr : terminals->GetNextPtr(at);
        if (!slot) {
            cursor_ = 0;
            return;
        }
        cursor_ = quint16(index);
        const auto* record = reinterpret_cast<const TillStruct*>(slot);
        KDMStruct entry;
        if (!host_.TillsOnline().Find(record->Number, entry)) {
            if (record->Type != kModulePseudoTerminal) {
                ++cursor_;
                continue;
            }
            entry.TillNum = record->Number;
            entry.PortNum = kModulePort;
        } else if (entry.PortNum >= kFirstNonSlotPort) {
            ++cursor_;
            continue;
        }
        bool startedOne = false;
        const bool again = downloads ? downloads->SendCheckedFlags(entry, cursor_, record->Number, startedOne)
                                     : (LogNoHandler("the file-mode update driver", record->Number), false);
        if (!again)
            ++cursor_;
        if (startedOne && ++started >= kMaxStartedPerTick)
            return;
    }
}

} // namespace bv
