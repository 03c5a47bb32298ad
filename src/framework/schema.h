#pragma once
// The database schema: the numbered scripts of db/ (built into the program), applied in
// order on open and recorded in tblSchemaVersion. "NNNN_name.sql" serves both engines;
// "NNNN_name.sqlite.sql" and "NNNN_name.pgsql.sql" are one step written per engine.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace bv {

class SqlDialect;

struct TSchemaScript {
    int Version;
    QString Path;
};

// The steps for the engine, in order. Throws bv::Exception for a step with two scripts for one engine.
std::vector<TSchemaScript> SchemaScripts(const SqlDialect& dialect, const QString& folder = QStringLiteral(":/db"));

// Splits a script into statements at ';' outside texts, comments and $$ bodies.
QStringList SplitSqlScript(const QString& script);

// Applies the steps the database lacks, all in one transaction. Throws bv::Exception.
void ApplySchema(QSqlDatabase& db, const SqlDialect& dialect, const QString& folder = QStringLiteral(":/db"));

// The highest step applied; 0 for an empty database.
int SchemaVersion(QSqlDatabase& db);

} // namespace bv
