#include "framework/scalar_queries.h"

#include <QByteArray>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace bv {

namespace {

struct TScalarQuery {
    QByteArray name;
    int argCount;
    QByteArray select;
};

std::mutex mutex;
std::vector<TScalarQuery>& Queries()
{
    static std::vector<TScalarQuery> queries;
    return queries;
}

void CallScalarQuery(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* text = static_cast<const QByteArray*>(sqlite3_user_data(ctx));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text->constData(), int(text->size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(statement, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_finalize(statement);
}

void DeleteText(void* p) { delete static_cast<QByteArray*>(p); }

} // namespace

void RegisterScalarQuery(const QString& name, int argCount, const QString& select)
{
    // SQLite numbers its parameters ?1, ?2, ...
    QString text = select;
    text.replace(QLatin1Char('$'), QLatin1Char('?'));
    std::lock_guard lock(mutex);
    for (TScalarQuery& q : Queries())
        if (q.name.compare(name.toUtf8(), Qt::CaseInsensitive) == 0 && q.argCount == argCount) {
            q.select = text.toUtf8();
            return;
        }
    Queries().push_back({name.toUtf8(), argCount, text.toUtf8()});
}

bool ScalarQueryExists(const QString& name)
{
    std::lock_guard lock(mutex);
    for (const TScalarQuery& q : Queries())
        if (q.name.compare(name.toUtf8(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void InstallSQLiteScalarQueries(sqlite3* db)
{
    std::vector<TScalarQuery> queries;
    {
        std::lock_guard lock(mutex);
        queries = Queries();
    }
    for (const TScalarQuery& q : queries)
        sqlite3_create_function_v2(db, q.name.constData(), q.argCount, SQLITE_UTF8, new QByteArray(q.select), &CallScalarQuery, nullptr,
                                   nullptr, &DeleteText);
}

} // namespace bv
