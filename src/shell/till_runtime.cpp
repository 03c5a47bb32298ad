#include "shell/till_runtime.h"

#include "core/master_tables.h"
#include "core/record_layouts.h"

#include <cstring>

#include <QtEndian>

namespace bv {

namespace {
qint32 Get(const unsigned char* p)
{
    return qFromLittleEndian<qint32>(p);
}
void Set(unsigned char* p, qint32 v)
{
    qToLittleEndian<qint32>(v, p);
}
} // namespace

bool ResetTillRunTimeFields(unsigned char* record, std::size_t size)
{
    using namespace till_offsets;
    if (!record || size < MinimumRecordSize)
        return false;
    bool changed = false;
    auto setIf = [&](std::size_t offset, bool condition, qint32 value) {
        if (condition) {
            Set(record + offset, value);
            changed = true;
        }
    };
    setIf(ScheduledPriceLevel, Get(record + ScheduledPriceLevel) != -1, -1);
    setIf(ScheduledKeypad, Get(record + ScheduledKeypad) > 0, 0);
    const qint32 seen = Get(record + SeenOnline);
    setIf(SeenOnline, seen != 0 && seen != 1, 1);
    for (int type = 0; type < ResetUpdateFlagCount; ++type) {
        const std::size_t offset = UpdateFlags + 4 * type;
        setIf(offset, Get(record + offset) > 1, 1);
    }
    return changed;
}

void ResetTerminalRunTimeFields()
{
    ListStruct* table = Tables().Terminals;
    if (!table)
        return;
    quint32 cursor = 0;
    table->StartIteration(cursor);
    while (char* record = table->GetNextPtr(cursor)) {
        TillStruct copy;
        std::memcpy(&copy, record, sizeof copy);
        if (copy.Number == 0)
            break;
        if (ResetTillRunTimeFields(reinterpret_cast<unsigned char*>(&copy), sizeof copy))
            table->PutRecord(copy.Number, &copy, 0, sizeof copy, true);
    }
}

} // namespace bv
