#pragma once
// Helpers the record handlers share: the local store, table writes, wipes and messages.

#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "updatefiles/rpl_dispatch.h"

#include <QSqlDatabase>

namespace bv {

// The local store's connection of the file (not opened here).
QSqlDatabase RPLStore(const TRPLFileState& state);
// Stores a whole record (its first `size` bytes) at `id` and writes it to the table's file.
bool StoreRPLRecord(ListStruct* table, quint32 id, const void* record, quint32 size);
// Removes a record; the table's file is rewritten when the file ends.
void DeleteRPLRecord(ListStruct* table, quint32 id);
// Empties a whole table and journals it once with the table's name and the line.
void WipeRPLTable(ListStruct* table, const char* name, quint16 line);
// Rewrites the file of every table a file's lines deleted from.
void SaveRPLTables(TRPLFileState& state);

// The category of that name, or a new one at the first id no category holds (stored only
// below 253).
CategoryStruct FindOrAddNamedCategory(ListStruct* categories, const QByteArray& name);

} // namespace bv
