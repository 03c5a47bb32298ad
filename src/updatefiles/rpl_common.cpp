#include "updatefiles/rpl_common.h"

#include "core/activity_log.h"
#include "core/master_tables.h"

namespace bv {

QSqlDatabase RPLStore(const TRPLFileState& state)
{
    return QSqlDatabase::database(state.Store, false);
}

bool StoreRPLRecord(ListStruct* table, quint32 id, const void* record, quint32 size)
{
    if (!table)
        return false;
    return table->PutRecord(id, record, 0, size, !table->MemoryOnly && !table->DataFile().isEmpty());
}

void DeleteRPLRecord(ListStruct* table, quint32 id)
{
    if (table && table->DeleteRecord(id))
        table->Changed = 1;
}

void WipeRPLTable(ListStruct* table, const char* name, quint16 line)
{
    if (!table)
        return;
    table->Clear();
    table->Changed = 1;
    LogActivity(QStringLiteral("Update line #%1 emptied the %2 table").arg(line).arg(QLatin1String(name)), {.Show = true});
}

void SaveRPLTables(TRPLFileState& state)
{
    int count = 0;
    const MasterTableInfo* catalog = MasterTableCatalog(count);
    MasterTables& tables = state.T();
    for (int i = 0; i < count; ++i) {
        ListStruct* table = tables.*(catalog[i].Table);
        if (!table || !table->Changed)
            continue;
        if (!table->MemoryOnly && !table->DataFile().isEmpty() && !table->SaveToFile())
            LogActivity(QStringLiteral("Update file: %1 could not be written").arg(table->DataFile()), {.Show = true});
        table->Changed = 0;
    }
}

} // namespace bv
