#pragma once
// Database functions that read tables: each is one select whose first column of the first row
// is the value (NULL when there is no row), its arguments written $1, $2, ... On SQLite the
// select runs on the calling connection (installed when a connection opens); on PostgreSQL the
// schema creates the same function in SQL.

#include <QString>

struct sqlite3;

namespace bv {

// For SQLite connections opened from now on; the same name again replaces the select.
void RegisterScalarQuery(const QString& name, int argCount, const QString& select);
bool ScalarQueryExists(const QString& name);
// Installs every registered scalar query on one SQLite connection.
void InstallSQLiteScalarQueries(sqlite3* db);

} // namespace bv
