#include "links/terminal_table.h"

namespace bv {

bool TMemoryTerminalTable::Load(quint16 tillNum, TTerminalFields& record)
{
    auto it = Records.find(tillNum);
    if (tillNum == 0 || it == Records.end())
        return false;
    record = it->second;
    return true;
}

void TMemoryTerminalTable::Store(const TTerminalFields& record)
{
    if (record.TillNum == 0)
        return;
    Records[record.TillNum] = record;
    ++Stores;
}

TTerminalFields TMemoryTerminalTable::Defaults(quint16 tillNum)
{
    TTerminalFields r;
    r.TillNum = tillNum;
    r.Name = QStringLiteral("Terminal %1").arg(tillNum);
    r.Type = 1;
    for (auto& list : r.PendingLists)
        list[0] = -1;
    return r;
}

QString TMemoryTerminalTable::FirmwareText(quint16 low, quint16 high)
{
    return low == 0 && high == 0 ? QStringLiteral("ROM") : QStringLiteral("%1.%2").arg(high).arg(low);
}

bool HasKeypadType(quint8 type)
{
    return !(type == 7 || (type >= 9 && type <= 11) || type == 17 || type >= 251);
}

bool IsPrinterTillType(quint8 type)
{
    return type == 7 || type == 12 || type == 14 || type == 17;
}

QString TillDisplayName(const TTerminalFields* record, quint16 tillNum)
{
    if (!record || record->TillNum == 0)
        return QStringLiteral("Unknown(#%1)").arg(tillNum);
    return record->Name + QStringLiteral("(#%1)").arg(tillNum);
}

} // namespace bv
