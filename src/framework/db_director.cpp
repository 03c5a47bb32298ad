#include "framework/db_director.h"

#include "framework/db_messages.h"
#include "framework/procedure_registry.h"
#include "framework/scalar_queries.h"
#include "framework/schema.h"
#include "framework/sql_dialect.h"
#include "framework/table_state.h"
#include "platform/exception.h"
#include "platform/message_service.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <sqlite3.h>
#include <thread>

namespace bv {

namespace {

std::atomic<quint64> g_directorSerial{0};

// The connections this thread opened, closed and removed when the thread ends.
struct ThreadConnection {
    QSqlDatabase db;
    int transactionDepth = 0;
};

struct ThreadConnections {
    std::map<QString, ThreadConnection> byName;

    ~ThreadConnections()
    {
        // A thread that ends after the application object is gone ends with the process: Qt's
        // connection list may be destroyed already, so its connections are left to the exit.
        if (!QCoreApplication::instance())
            return;
        for (auto& [name, conn] : byName)
            Remove(name, conn);
    }
    static void Remove(const QString& name, ThreadConnection& conn)
    {
        if (conn.db.isOpen())
            conn.db.close();
        conn.db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

thread_local ThreadConnections t_connections;

ThreadConnection* FindThreadConnection(const QString& name)
{
    const auto it = t_connections.byName.find(name);
    return it == t_connections.byName.end() ? nullptr : &it->second;
}

bool WantsRows(const TBASEQuery& query, const QStringList& lines)
{
    if (query.ReturnsRows)
        return true;
    for (const QString& line : lines)
        if (line.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

TDatabaseDirector::TDatabaseDirector(QString code, TDatabaseSettings settings)
    : code_(std::move(code)), settings_(std::move(settings)), dialect_(&SqlDialect::For(settings_.Engine)),
      serial_(++g_directorSerial), tableStates_(std::make_unique<TTableStateManager>(*this)),
      retryPause_([](int) { QThread::msleep(LockRetryIntervalMs); })
{
    RegisterFrameworkProcedures();
}

TDatabaseDirector::~TDatabaseDirector()
{
    // Other threads' connections go when those threads end.
    CloseThreadConnection();
}

QString TDatabaseDirector::ThreadConnectionName() const
{
    // The serial's own address tells apart the copies of this code that module libraries
    // carry into the same process: each counts its directors from 1.
    return QStringLiteral("%1#%2#%3#%4")
        .arg(code_)
        .arg(serial_)
        .arg(reinterpret_cast<quintptr>(&g_directorSerial), 0, 16)
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

std::unique_ptr<TBASEQuery> TDatabaseDirector::CreateQuery(const QString& label)
{
    {
        std::lock_guard lock(mutex_);
        ++openQueries_[label];
        ++liveQueries_;
    }
    return std::unique_ptr<TBASEQuery>(new TBASEQuery(*this, label));
}

void TDatabaseDirector::ForgetQuery(const QString& label)
{
    std::lock_guard lock(mutex_);
    const auto it = openQueries_.find(label);
    if (it != openQueries_.end() && --it->second <= 0)
        openQueries_.erase(it);
    --liveQueries_;
}

QStringList TDatabaseDirector::OpenQueryNames() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& [label, count] : openQueries_)
        for (int i = 0; i < count; ++i)
            names << label;
    return names;
}

int TDatabaseDirector::LiveQueryCount() const
{
    std::lock_guard lock(mutex_);
    return liveQueries_;
}

void TDatabaseDirector::SetRetryPause(std::function<void(int)> pause) { retryPause_ = std::move(pause); }

bool TDatabaseDirector::ConnectQuery(TBASEQuery& query)
{
    query.CloseRows();
    query.state_ = qsPending;
    return true;
}

void TDatabaseDirector::OpenConnection(QSqlDatabase& db)
{
    const int busyMs = std::max(0, settings_.BusyTimeoutMs);
    if (settings_.Engine == TDatabaseEngine::SQLite) {
        db.setDatabaseName(settings_.SQLiteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    } else {
        db.setHostName(settings_.Host);
        db.setPort(settings_.Port);
        db.setDatabaseName(settings_.Database);
        db.setUserName(settings_.User);
        db.setConnectOptions(settings_.Options);
    }
    if (!db.open())
        throw Exception(QStringLiteral("Cannot open database %1: %2").arg(code_, db.lastError().text()));

    QSqlQuery setup(db);
    if (settings_.Engine == TDatabaseEngine::SQLite) {
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
            // Extended codes tell a primary-key clash from other constraint failures.
            sqlite3_extended_result_codes(h, 1);
            InstallSQLiteFunctions(h);
            InstallSQLiteScalarQueries(h);
        }
        setup.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        setup.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else {
        // lock_timeout 0 would wait for ever.
        setup.exec(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, busyMs)));
        setup.exec(QStringLiteral("SET client_min_messages = warning"));
        // The server's local time is this workstation's: the site's server stands on site.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        static const QRegularExpression zoneRe(QStringLiteral("^[A-Za-z0-9_/+\\-]+$"));
        if (zoneRe.match(QString::fromLatin1(zone)).hasMatch())
            setup.exec(QStringLiteral("SET TIME ZONE '%1'").arg(QString::fromLatin1(zone)));
    }

    std::lock_guard lock(schemaMutex_);
    if (!schemaReady_) {
        ApplySchema(db, *dialect_); // throws on failure
        schemaReady_ = true;
    }
}

QSqlDatabase TDatabaseDirector::Connection()
{
    const QString name = ThreadConnectionName();
    ThreadConnection* conn = FindThreadConnection(name);
    if (!conn) {
        const QString driver = settings_.Engine == TDatabaseEngine::SQLite ? QStringLiteral("QSQLITE")
                                                                             : QStringLiteral("QPSQL");
        ThreadConnection fresh;
        fresh.db = QSqlDatabase::addDatabase(driver, name);
        conn = &t_connections.byName.emplace(name, fresh).first->second;
    }
    if (!conn->db.isOpen()) {
        try {
            OpenConnection(conn->db);
        } catch (...) {
            conn->db.close();
            throw;
        }
    }
    return conn->db;
}

bool TDatabaseDirector::Open(QString* error)
{
    try {
        Connection();
        return true;
    } catch (const Exception& e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

void TDatabaseDirector::CloseThreadConnection()
{
    const QString name = ThreadConnectionName();
    const auto it = t_connections.byName.find(name);
    if (it == t_connections.byName.end())
        return;
    ThreadConnections::Remove(name, it->second);
    t_connections.byName.erase(it);
}

bool TDatabaseDirector::RunOnce(TBASEQuery& query, bool wantRows, QSqlError& error)
{
    QSqlDatabase db;
    try {
        db = Connection();
    } catch (const Exception& e) {
        error = QSqlError(e.Message(), {}, QSqlError::ConnectionError);
        return false;
    }
    ThreadConnection* conn = FindThreadConnection(ThreadConnectionName());
    // Inside a PostgreSQL transaction a failed statement spoils the whole transaction;
    // a savepoint keeps the failure to the statement, so it can be retried.
    const bool savepoint = dialect_->IsPostgreSQL() && conn && conn->transactionDepth > 0;
    QSqlQuery q(db);
    if (savepoint)
        q.exec(QStringLiteral("SAVEPOINT bv_statement"));
    q.setForwardOnly(true);
    const QString sql = dialect_->Render(query.Text());
    bool ok;
    if (query.params_.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : std::as_const(query.params_))
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (ok) {
        query.rowsAffected_ = q.numRowsAffected();
        if (q.isSelect()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                query.names_ << rec.fieldName(i);
                query.index_.insert(rec.fieldName(i).toLower(), i);
            }
            while (q.next()) {
                QVariantList row;
                row.reserve(rec.count());
                for (int i = 0; i < rec.count(); ++i)
                    row << q.value(i);
                query.rows_.push_back(std::move(row));
            }
            if (q.lastError().type() != QSqlError::NoError) {
                ok = false;
                query.names_.clear();
                query.index_.clear();
                query.rows_.clear();
            } else {
                query.active_ = wantRows || q.isSelect();
            }
        }
    }
    if (!ok)
        error = q.lastError();
    q.finish();
    if (savepoint) {
        QSqlQuery sp(db);
        sp.exec(ok ? QStringLiteral("RELEASE SAVEPOINT bv_statement") : QStringLiteral("ROLLBACK TO SAVEPOINT bv_statement"));
    }
    return ok;
}

// Opened for rows when any line begins with SELECT or the query says so. A lock is
// tried again (LockRetries times, LockRetryIntervalMs apart); a primary-key clash only
// sets qsErrorUniqueID for the insert to retry with a new key; any other failure goes
// to the query-error log and one message. Silent queries only get their state.
bool TDatabaseDirector::ExecuteQuery(TBASEQuery& query)
{
    query.CloseRows();
    query.state_ = qsExecuting;
    const bool wantRows = WantsRows(query, query.sql_);
    for (int attempt = 0;; ++attempt) {
        QSqlError error;
        if (RunOnce(query, wantRows, error)) {
            query.state_ = wantRows ? qsSuccessSelect : qsSuccessExecute;
            return true;
        }
        query.errorText_ = error.text();
        const bool locked = dialect_->IsLockError(error);
        const bool clash = !locked && dialect_->IsPrimaryKeyClash(error);
        query.state_ = locked ? qsErrorLocked : clash ? qsErrorUniqueID : qsErrorSQL;
        if (query.Silent || clash)
            return false;
        if (locked && attempt < LockRetries) {
            LogDatabaseActivity(QStringLiteral("Query %1 locked, trying again (%2 of %3)")
                                    .arg(query.label_).arg(attempt + 1).arg(LockRetries));
            if (retryPause_)
                retryPause_(attempt + 1);
            continue;
        }
        LogQueryError(QStringLiteral("%1: %2\n%3").arg(query.label_, error.text(), query.Text()));
        if (locked)
            ShowDatabaseMessage(error.text() + "\n" + QStringLiteral("Please close all other connections.  Try ODBCQuery again?"),
                                MB_OK | MB_ICONERROR);
        else
            ShowDatabaseMessage(QStringLiteral("Error in SQL.  Please see details in application log.\n\"%1\"").arg(error.text()),
                                MB_OK | MB_ICONERROR);
        return false;
    }
}

bool TDatabaseDirector::BeginTransaction()
{
    try {
        Connection();
    } catch (const Exception& e) {
        LogQueryError(QStringLiteral("BeginTransaction: %1").arg(e.Message()));
        return false;
    }
    ThreadConnection* conn = FindThreadConnection(ThreadConnectionName());
    if (conn->transactionDepth > 0) {
        ++conn->transactionDepth;
        return true;
    }
    auto q = CreateQuery(QStringLiteral("BeginTransaction"));
    q->Add(dialect_->IsPostgreSQL() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    if (!ExecuteQuery(*q))
        return false;
    conn->transactionDepth = 1;
    return true;
}

bool TDatabaseDirector::Commit()
{
    ThreadConnection* conn = FindThreadConnection(ThreadConnectionName());
    if (!conn || conn->transactionDepth == 0)
        return false;
    if (--conn->transactionDepth > 0)
        return true;
    auto q = CreateQuery(QStringLiteral("Commit"));
    q->Add(QStringLiteral("COMMIT"));
    if (ExecuteQuery(*q))
        return true;
    QSqlQuery(conn->db).exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool TDatabaseDirector::Rollback()
{
    ThreadConnection* conn = FindThreadConnection(ThreadConnectionName());
    if (!conn || conn->transactionDepth == 0)
        return false;
    conn->transactionDepth = 0;
    return QSqlQuery(conn->db).exec(QStringLiteral("ROLLBACK"));
}

bool TDatabaseDirector::InTransaction() const
{
    const ThreadConnection* conn = FindThreadConnection(ThreadConnectionName());
    return conn && conn->transactionDepth > 0;
}

QDateTime TDatabaseDirector::ServerNow()
{
    auto q = CreateQuery(QStringLiteral("ServerNow"));
    q->Add("select " + dialect_->Now() + " as ServerNow");
    if (ExecuteQuery(*q) && !q->IsEmpty())
        return q->FieldByName(QStringLiteral("ServerNow")).AsDateTime();
    return QDateTime::currentDateTime();
}

TDatabaseDirector& TDatasourceDirector::Add(const QString& code, const TDatabaseSettings& settings)
{
    std::lock_guard lock(mutex_);
    auto& slot = directors_[code.toUpper()];
    slot = std::make_unique<TDatabaseDirector>(code, settings);
    return *slot;
}

TDatabaseDirector& TDatasourceDirector::DatabaseDirector(const QString& code) const
{
    std::lock_guard lock(mutex_);
    const auto it = directors_.find(code.toUpper());
    if (it == directors_.end())
        throw Exception(QStringLiteral("No database director named %1").arg(code));
    return *it->second;
}

bool TDatasourceDirector::Contains(const QString& code) const
{
    std::lock_guard lock(mutex_);
    return directors_.count(code.toUpper()) > 0;
}

void TDatasourceDirector::Clear()
{
    std::lock_guard lock(mutex_);
    directors_.clear();
}

} // namespace bv

namespace bv {

std::unique_ptr<TBASEQuery> RunQuery(TDatabaseDirector& director, const QString& label, const QStringList& lines,
                                     const QVariantList& params, bool returnsRows)
{
    auto q = director.CreateQuery(label);
    q->GetSQL() = lines;
    for (const QVariant& v : params)
        q->Bind(v);
    q->ReturnsRows = returnsRows;
    director.ExecuteQuery(*q);
    return q;
}

} // namespace bv
