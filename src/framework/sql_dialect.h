#pragma once
// What differs between the engines. SQL is written once, in the one dialect the whole
// system writes ("(NOLOCK)", "top n", ISNULL, getdate(), [brackets], '+' between texts);
// Render turns it into the engine's own form.
// Error classification lives here too, since each engine reports locks and key clashes its own way.

#include "framework/db_settings.h"

#include <QString>
#include <QStringList>

class QSqlError;

namespace bv {

class SqlDialect {
public:
    static const SqlDialect& For(TDatabaseEngine engine);

    TDatabaseEngine Engine() const { return engine_; }
    bool IsPostgreSQL() const { return engine_ == TDatabaseEngine::PostgreSQL; }

    // Rewrites one statement. Literals and comments pass through untouched.
    //   "(NOLOCK)" / "with (nolock)" and "dbo." dropped; "select top n" -> "... LIMIT n";
    //   ISNULL -> COALESCE; getdate() -> the server's local time; [x] -> "x";
    //   '+' next to a text literal -> '||'; LEN -> length;
    //   SQLite: SUBSTRING -> substr, right/left -> bv_right/bv_left (registered functions);  PostgreSQL: LIKE -> ILIKE (names and codes
    //   compare without regard to case), round(x, n) -> round(CAST(x AS numeric), n).
    QString Render(const QString& sql) const;

    // The server's local time as an expression, and a function text of two values.
    QString Now() const;
    QString Greatest(const QString& a, const QString& b) const;
    QString Concat(const QStringList& parts) const { return parts.join(" || "); }

    bool IsLockError(const QSqlError& error) const;
    bool IsPrimaryKeyClash(const QSqlError& error) const;

private:
    explicit SqlDialect(TDatabaseEngine engine) : engine_(engine) {}
    TDatabaseEngine engine_;
};

// A table or column name that goes into SQL text as it stands: letters, digits and '_' only.
bool IsPlainIdentifier(const QString& name);

} // namespace bv
