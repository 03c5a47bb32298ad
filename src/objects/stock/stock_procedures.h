#pragma once
// The database's procedures of stock items and families, registered once at start-up.

#include <QString>
#include <QVariantList>

namespace bv {
void RegisterStockProcedures();
// The functions SQL reads stock taxes and unit quantities with (on SQLite connections opened
// from now on; the PostgreSQL schema creates them).
void RegisterStockFunctions();
// Runs a registered procedure on "GLOBAL"; throws when there is no database or it fails.
void CallStockProcedure(const QString& name, const QVariantList& args);
} // namespace bv
