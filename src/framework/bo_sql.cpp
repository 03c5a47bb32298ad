#include "framework/bo_sql.h"

#include "framework/db_director.h"
#include "framework/application_manager.h"
#include "framework/message_manager.h"
#include "framework/procedure_registry.h"
#include "framework/table_state.h"
#include "platform/exception.h"

#include <atomic>

namespace bv {

namespace {
std::atomic<TDatabaseDirector*> boDirector{nullptr};
}

QString BoMarks(int count) { return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")); }

BoSql FormatWhere(const BoSql& conditions)
{
    TWhereSQLStrings where;
    for (const auto& line : conditions.Lines())
        where << line.trimmed();
    BoSql sql;
    for (const auto& line : where.Format())
        sql.Add(line);
    for (const auto& value : conditions.Values())
        sql.Bind(value);
    return sql;
}

TDatabaseDirector* BoDirector()
{
    if (TDatabaseDirector* director = boDirector.load())
        return director;
    TDatasourceDirector* sources = AppMgr ? AppMgr->DatasourceDirector() : nullptr;
    if (!sources || !sources->Contains(QStringLiteral("GLOBAL")))
        return nullptr;
    return &sources->DatabaseDirector(QStringLiteral("GLOBAL"));
}
void SetBoDirector(TDatabaseDirector* director) { boDirector = director; }

BoQueryPtr BoRun(const QString& label, const BoSql& sql)
{
    TDatabaseDirector* director = BoDirector();
    return director ? BoRunOn(*director, label, sql) : nullptr;
}

BoQueryPtr BoRunOn(TDatabaseDirector& director, const QString& label, const BoSql& sql)
{
    return RunQuery(director, label, sql.Lines(), sql.Values());
}

BoQueryPtr BoExecuteOn(TDatabaseDirector& director, const QString& label, const BoSql& sql)
{
    auto query = BoRunOn(director, label, sql);
    if (!query->IsSuccessful())
        throw Exception(label + QStringLiteral(" : ") + query->ErrorText());
    return query;
}

QVariant BoScalar(const QString& label, const BoSql& sql, const QString& column)
{
    auto query = BoRun(label, sql);
    if (!query || !query->IsSuccessful() || query->IsEmpty())
        return {};
    return query->FieldByName(column).AsVariant();
}

BoQueryPtr BoExecute(const QString& label, const BoSql& sql)
{
    if (!BoDirector())
        throw Exception(QStringLiteral("Error creating query; no database director"));
    auto query = BoRun(label, sql);
    if (!query->IsSuccessful())
        throw Exception(QStringLiteral("Error executing query; ") + query->ErrorText());
    return query;
}

void BoShowMessage(const QString& text) { VemraMessages().Show(text, vmkError); }

QDateTime BoServerNow()
{
    TDatabaseDirector* director = BoDirector();
    return director ? director->ServerNow() : QDateTime::currentDateTime();
}

void BoMarkTableChanged(const QString& table)
{
    if (TDatabaseDirector* director = BoDirector())
        director->TableStates().SetDirty(table);
}

void BoMarkTableLoaded(const QString& table, const QDateTime& at)
{
    if (TDatabaseDirector* director = BoDirector())
        director->TableStates().MarkLoaded(table, at);
}

bool BoTableChangedSince(const QString& table, const QDateTime& since)
{
    TDatabaseDirector* director = BoDirector();
    return director && director->TableStates().IsDirty(table, since);
}

TIDGenerationType BoDefaultKeyMode()
{
    TDatabaseDirector* director = BoDirector();
    return director ? director->DefaultKeyMode : itAutoNumberIdentity;
}

} // namespace bv
