// The framework's own stored procedures: key helpers and table states, and the
// text functions the system's SQL uses and SQLite lacks.

#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"

#include <mutex>

namespace bv {

namespace {

// Table and column names go into the text; they must be plain names.
QString CheckedName(const QVariant& v, const char* what)
{
    QString name = v.toString().trimmed();
    if (name.size() >= 2 && name.startsWith('\'') && name.endsWith('\''))
        name = name.mid(1, name.size() - 2);
    if (!IsPlainIdentifier(name))
        throw Exception(QStringLiteral("Invalid %1 name '%2'").arg(QLatin1String(what), v.toString()));
    return name;
}

std::unique_ptr<TBASEQuery> Must(std::unique_ptr<TBASEQuery> q)
{
    if (!q->IsSuccessful())
        throw Exception(QStringLiteral("Error executing query; %1: %2").arg(q->Label(), q->ErrorText()));
    return q;
}

qint64 FirstValue(const TBASEQuery& q)
{
    if (q.IsEmpty() || q.Field(0).IsNull())
        return 0;
    return q.Field(0).AsLargeInt();
}

// The lowest value of `column` in [low, high] that no row (matching `condition`) holds; 0 when full.
qint64 LowestUnused(TDatabaseDirector& d, const QString& label, const QString& table, const QString& column,
                    qint64 low, qint64 high, const QString& condition, const QVariantList& conditionParams)
{
    // Unqualified names in the condition bind to the nearest table, so it applies as it stands
    // to each copy of the table below.
    const bool hasCondition = !condition.trimmed().isEmpty();
    const QString used = hasCondition ? " and (" + condition + ")" : QString();
    const QStringList sql{
        "select min(c) as UnusedID from (",
        "  select cast(? as bigint) as c where not exists (select 1 from " + table + " u where u." + column + " = ?" + used + ")",
        "  union all",
        "  select t." + column + " + 1 from " + table + " t",
        "  where t." + column + " >= ? and t." + column + " < ?" + used,
        "    and not exists (select 1 from " + table + " u where u." + column + " = t." + column + " + 1" + used + ")",
        ") x"};
    QVariantList params{low, low};
    params << conditionParams << low << high << conditionParams << conditionParams;
    return FirstValue(*Must(RunQuery(d, label, sql, params)));
}

void EnsureKeyRow(TDatabaseDirector& d, const QString& table)
{
    Must(RunQuery(d, "KeyAllocatorRow",
                  {"insert into tblKeyAllocator (TableName, LastID)",
                   "select ?, coalesce(max(ID), 0) from " + table + " where 1 = 1",
                   "on conflict (TableName) do nothing"},
                  {table}));
}

qint64 NextKey(TDatabaseDirector& d, const QString& label, const QString& table, bool pastTable)
{
    EnsureKeyRow(d, table);
    const QString next = pastTable
        ? d.Dialect().Greatest("LastID", "(select coalesce(max(ID), 0) from " + table + ")") + " + 1"
        : QStringLiteral("LastID + 1");
    return FirstValue(*Must(RunQuery(d, label,
                                     {"update tblKeyAllocator set LastID = " + next,
                                      "where TableName = ?", "returning LastID"},
                                     {table}, true)));
}

} // namespace

void RenewTableKey(TDatabaseDirector& d, const QString& tableName)
{
    const QString table = CheckedName(tableName, "table");
    EnsureKeyRow(d, table);
    Must(RunQuery(d, "RenewTableKey",
                  {"update tblKeyAllocator set LastID = "
                       + d.Dialect().Greatest("LastID", "(select coalesce(max(ID), 0) from " + table + ")"),
                   "where TableName = ?"},
                  {table}));
}

void RegisterFrameworkProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TProcedureRegistry& r = Procedures();

        // (table, low, high) -> the lowest ID in [low, high] that no row has; 0 when all are taken.
        r.Register("spGetTableUnusedID", 3, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            return LowestUnused(d, "spGetTableUnusedID", CheckedName(a[0], "table"), "ID", a[1].toLongLong(),
                                a[2].toLongLong(), {}, {});
        });

        // (table, column, low, high, condition [, condition's values...]) -> the lowest value of the
        // column in [low, high] that no row matching the condition holds; 0 when all are taken.
        r.Register("spGetTableUnusedInteger", -1, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            if (a.size() < 5)
                throw Exception("spGetTableUnusedInteger takes a table, a column, two bounds and a condition");
            return LowestUnused(d, "spGetTableUnusedInteger", CheckedName(a[0], "table"), CheckedName(a[1], "column"),
                                a[2].toLongLong(), a[3].toLongLong(), a[4].toString(), a.mid(5));
        });

        // (table) -> the table's next key from its counter.
        r.Register("spGenUniqueTableID", 1, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            return NextKey(d, "spGenUniqueTableID", CheckedName(a[0], "table"), false);
        });

        // (table) -> a key past both the counter and every ID in the table.
        r.Register("spGenUniqueTableIDAlways", 1, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            return NextKey(d, "spGenUniqueTableIDAlways", CheckedName(a[0], "table"), true);
        });

        // (table) -> stamps the table changed now, in the server's time.
        r.Register("sp_tblTableStates_Update", 1, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            const QString table = CheckedName(a[0], "table");
            Must(RunQuery(d, "sp_tblTableStates_Update",
                          {"insert into tblTableStates (TableName, LastUpdate) values (?, " + d.Dialect().Now() + ")",
                           "on conflict (TableName) do update set LastUpdate = excluded.LastUpdate"},
                          {table}));
            return 1;
        });

        // right() and left() of the system's SQL (SQLite takes the names for joins); PostgreSQL has its own.
        r.RegisterScalarFunction("bv_right", 2, [](const QVariantList& a) -> QVariant {
            if (a[0].isNull())
                return {};
            return a[0].toString().right(std::max<qlonglong>(0, a[1].toLongLong()));
        });
        r.RegisterScalarFunction("bv_left", 2, [](const QVariantList& a) -> QVariant {
            if (a[0].isNull())
                return {};
            return a[0].toString().left(std::max<qlonglong>(0, a[1].toLongLong()));
        });
    });
}

} // namespace bv
