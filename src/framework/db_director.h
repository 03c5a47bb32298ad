#pragma once
// Database directors: one per named database ("GLOBAL" is the site database). Each
// thread gets its own connection, opened on first use and closed when the thread ends;
// queries created on a thread run on that thread's connection.

#include "framework/db_settings.h"
#include "framework/key_generation.h"
#include "framework/query.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace bv {

class SqlDialect;
class TTableStateManager;

class TDatabaseDirector {
public:
    TDatabaseDirector(QString code, TDatabaseSettings settings);
    ~TDatabaseDirector();
    TDatabaseDirector(const TDatabaseDirector&) = delete;
    TDatabaseDirector& operator=(const TDatabaseDirector&) = delete;

    const QString& Code() const { return code_; }
    const TDatabaseSettings& Settings() const { return settings_; }
    const SqlDialect& Dialect() const { return *dialect_; }

    // A new query labelled for logs and error reports; the caller owns it.
    std::unique_ptr<TBASEQuery> CreateQuery(const QString& label);
    // Closes the query's rows and binds it to this director's connection of the calling thread.
    bool ConnectQuery(TBASEQuery& query);
    // Runs the query (see the .cpp for the rules); true when it ran. Never throws.
    bool ExecuteQuery(TBASEQuery& query);

    // The calling thread's connection, opened (and the schema brought up to date) on first
    // use. Throws bv::Exception when it cannot be opened.
    QSqlDatabase Connection();
    // Opens the calling thread's connection; false (and the reason) instead of throwing.
    bool Open(QString* error = nullptr);
    // Closes the calling thread's connection (the next use opens it again).
    void CloseThreadConnection();

    // A transaction on the calling thread's connection. SQLite takes the write lock at once,
    // so two writers never deadlock on the upgrade.
    bool BeginTransaction();
    bool Commit();
    bool Rollback();
    bool InTransaction() const;

    // Locked statements are tried again this many times, this far apart.
    static constexpr int LockRetries = 10;
    static constexpr int LockRetryIntervalMs = 500;
    // What waits between two tries (attempt counts from 1); tests make it quick.
    void SetRetryPause(std::function<void(int attempt)> pause);

    // The server's local time.
    QDateTime ServerNow();

    // Change tracking on/off, and the key mode of mappers that do not choose one.
    std::atomic<bool> ChangeTracking{true};
    TIDGenerationType DefaultKeyMode = itAutoNumberIdentity;
    TTableStateManager& TableStates() { return *tableStates_; }

    // Labels of the queries alive now, and how many.
    QStringList OpenQueryNames() const;
    int LiveQueryCount() const;

private:
    friend class TBASEQuery;
    void ForgetQuery(const QString& label);
    QString ThreadConnectionName() const;
    bool RunOnce(TBASEQuery& query, bool wantRows, QSqlError& error);
    void OpenConnection(QSqlDatabase& db);

    QString code_;
    TDatabaseSettings settings_;
    const SqlDialect* dialect_;
    quint64 serial_;
    std::unique_ptr<TTableStateManager> tableStates_;
    std::function<void(int)> retryPause_;
    mutable std::mutex mutex_;
    std::map<QString, int> openQueries_;
    int liveQueries_ = 0;
    std::mutex schemaMutex_;
    bool schemaReady_ = false;
};

// The named set of directors the application manager holds.
class TDatasourceDirector {
public:
    static constexpr const char* GlobalCode = "GLOBAL"; // the site database, the only one in use

    TDatabaseDirector& Add(const QString& code, const TDatabaseSettings& settings);
    // The site database as the settings in the registry describe it.
    TDatabaseDirector& AddGlobal() { return Add(QString::fromLatin1(GlobalCode), TDatabaseSettings::FromRegistry()); }
    // The director registered under the code (any case); raises bv::Exception when none.
    TDatabaseDirector& DatabaseDirector(const QString& code) const;
    bool Contains(const QString& code) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<QString, std::unique_ptr<TDatabaseDirector>> directors_;
};

} // namespace bv

namespace bv {

// Creates, fills, binds and runs a query in one call; the caller checks IsSuccessful.
std::unique_ptr<TBASEQuery> RunQuery(TDatabaseDirector& director, const QString& label, const QStringList& lines,
                                     const QVariantList& params = {}, bool returnsRows = false);

} // namespace bv
