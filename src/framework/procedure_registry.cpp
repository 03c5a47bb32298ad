#include "framework/procedure_registry.h"

#include "framework/db_messages.h"
#include "platform/exception.h"

#include <map>
#include <mutex>
#include <sqlite3.h>

namespace bv {

void TProcedureRegistry::Register(const QString& name, int argCount, TProcedure procedure)
{
    std::lock_guard lock(mutex_);
    procedures_[name.toLower()] = Entry{argCount, std::move(procedure)};
}

bool TProcedureRegistry::Contains(const QString& name) const
{
    std::lock_guard lock(mutex_);
    return procedures_.count(name.toLower()) > 0;
}

QVariant TProcedureRegistry::Call(TDatabaseDirector& director, const QString& name, const QVariantList& args) const
{
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        const auto it = procedures_.find(name.toLower());
        if (it == procedures_.end()) {
            LogDatabaseActivity(QStringLiteral("Unknown stored procedure %1").arg(name));
            throw Exception(QStringLiteral("Unknown stored procedure %1").arg(name));
        }
        entry = it->second;
    }
    if (entry.argCount >= 0 && entry.argCount != args.size()) {
        LogDatabaseActivity(QStringLiteral("Stored procedure %1 called with %2 arguments, takes %3")
                                .arg(name).arg(args.size()).arg(entry.argCount));
        throw Exception(QStringLiteral("Stored procedure %1 takes %2 arguments").arg(name).arg(entry.argCount));
    }
    return entry.procedure(director, args);
}

void TProcedureRegistry::RegisterScalarFunction(const QString& name, int argCount, TScalarFunction function)
{
    std::lock_guard lock(mutex_);
    const QByteArray key = name.toUtf8();
    for (Scalar& s : scalars_)
        if (s.name.compare(key, Qt::CaseInsensitive) == 0 && s.argCount == argCount) {
            s.function = std::move(function);
            return;
        }
    scalars_.push_back({key, argCount, std::move(function)});
}

void TProcedureRegistry::RegisterQueryFunction(const QString& name, int argCount, const QString& select)
{
    std::lock_guard lock(mutex_);
    const QByteArray key = name.toUtf8();
    for (Scalar& s : scalars_)
        if (s.name.compare(key, Qt::CaseInsensitive) == 0 && s.argCount == argCount) {
            s.function = nullptr;
            s.select = select.toUtf8();
            return;
        }
    scalars_.push_back({key, argCount, nullptr, select.toUtf8()});
}

std::vector<TProcedureRegistry::Scalar> TProcedureRegistry::ScalarFunctions() const
{
    std::lock_guard lock(mutex_);
    return scalars_;
}

TProcedureRegistry& Procedures()
{
    static TProcedureRegistry registry;
    return registry;
}

namespace {

QVariant FromSQLite(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

void CallScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* fn = static_cast<const TScalarFunction*>(sqlite3_user_data(ctx));
    QVariantList args;
    for (int i = 0; i < argc; ++i)
        args << FromSQLite(argv[i]);
    try {
        const QVariant r = (*fn)(args);
        switch (r.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_result_null(ctx);
            break;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Bool:
            r.isNull() ? sqlite3_result_null(ctx) : sqlite3_result_int64(ctx, r.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            r.isNull() ? sqlite3_result_null(ctx) : sqlite3_result_double(ctx, r.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = r.toByteArray();
            sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (r.isNull()) {
                sqlite3_result_null(ctx);
                break;
            }
            const QByteArray s = r.toString().toUtf8();
            sqlite3_result_text(ctx, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        }
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void DeleteScalar(void* p) { delete static_cast<TScalarFunction*>(p); }

// Runs the function's SELECT on the calling connection with the call's arguments bound.
void CallQuery(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* select = static_cast<const QByteArray*>(sqlite3_user_data(ctx));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), select->constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
        return;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(stmt, i + 1, argv[i]);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        sqlite3_result_double(ctx, sqlite3_column_double(stmt, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_double(ctx, 0);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
    sqlite3_finalize(stmt);
}

void DeleteQuery(void* p) { delete static_cast<QByteArray*>(p); }

} // namespace

void InstallSQLiteFunctions(sqlite3* db)
{
    for (const auto& s : Procedures().ScalarFunctions()) {
        if (s.function)
            sqlite3_create_function_v2(db, s.name.constData(), s.argCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       new TScalarFunction(s.function), &CallScalar, nullptr, nullptr, &DeleteScalar);
        else
            sqlite3_create_function_v2(db, s.name.constData(), s.argCount, SQLITE_UTF8, new QByteArray(s.select), &CallQuery,
                                       nullptr, nullptr, &DeleteQuery);
    }
}

} // namespace bv
