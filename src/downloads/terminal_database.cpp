#include "downloads/terminal_database.h"

#include "core/activity_log.h"
#include "downloads/terminal_from_db.h"
#include "objects/venue/object_caches.h"
#include "platform/exception.h"

namespace bv {

bool TTerminalDatabase::LoadTerminalRecord(quint16 number, TillStruct& record)
{
    try {
        return LoadTerminalRecordFromDb("LoadTerminalRecord", number, record, false, nullptr, false);
    } catch (const Exception& e) {
        LogActivity(QStringLiteral("Terminal %1: its record cannot be read from the database: %2").arg(number).arg(e.Message()));
        return false;
    }
}

bool TTerminalDatabase::TillFacts(quint16 number, quint32& version, int& terminalType)
{
    TTill till;
    till.LogicalID = number;
    FindOrLoadTill(till);
    if (!till.DB()->IsLoaded())
        return false;
    version = static_cast<quint32>(till.Version);
    const TTerminalType* type = till.GetTerminalType();
    terminalType = type ? type->ID : 0;
    return true;
}

} // namespace bv
