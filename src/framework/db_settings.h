#pragma once
// Where the site database lives and how to reach it: a setting in the machine hive.

#include <QString>

namespace bv {

enum class TDatabaseEngine { SQLite, PostgreSQL };

struct TDatabaseSettings {
    TDatabaseEngine Engine = TDatabaseEngine::SQLite;
    QString File;          // SQLite: the database file (absolute, or inside the program folder)
    QString Host;          // PostgreSQL: host name or socket folder
    int Port = 5432;
    QString Database;
    QString User;
    QString Options;       // further libpq options, "key=value;key=value" (a password file, TLS mode)
    int BusyTimeoutMs = 2000;   // how long the engine itself waits on a lock before reporting it
    QString KeyPassword;   // opens the symmetric key of encrypted columns

    // "\Software\Vemra POS\Morvessa\Database" of the machine hive; SQLite "Brenvault.db" in the
    // program folder when nothing is set. No database password is kept there: PostgreSQL takes it
    // from its own password file (~/.pgpass, or "passfile=" in Options).
    static TDatabaseSettings FromRegistry();

    // "host=...;port=...;user=...;dbname=..." (the form the test scripts hand over) on PostgreSQL.
    static TDatabaseSettings FromConnectionText(const QString& text);

    QString SQLiteFilePath() const;
};

// The registry key and the default password of the symmetric key.
extern const char* const DatabaseSettingsKey;
extern const char* const DefaultKeyPassword;

} // namespace bv
