#include "updatefiles/boot_log.h"

#include "core/activity_log.h"
#include "core/terminal_records.h"
#include "updatefiles/side_tables.h"

#include <QSqlDatabase>

namespace bv {

void TBootLogMirror::InsertBootLog(quint16 till, int resetType)
{
    if (!QSqlDatabase::contains(connection_)) {
        LogActivity(QStringLiteral("SQLInsertBootLog, tblBootLog: the local store is not open"));
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    SQLInsertBootLog(db, ExistingTerminalRecord(till), resetType);
}

} // namespace bv
