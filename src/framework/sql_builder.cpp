#include "framework/sql_builder.h"

#include "framework/db_director.h"
#include "framework/db_messages.h"
#include "framework/procedure_registry.h"
#include "framework/sql_dialect.h"
#include "platform/exception.h"

namespace bv {

QStringList TWhereSQLStrings::Format() const
{
    if (isEmpty())
        return {};
    QStringList out{QStringLiteral("WHERE ")};
    for (qsizetype i = 0; i < size(); ++i)
        out << (i == 0 ? QStringLiteral("  ") : QStringLiteral("  AND ")) + at(i);
    return out;
}

QStringList TSelectSQLStrings::Format() const
{
    QStringList out;
    for (qsizetype i = 0; i < size(); ++i)
        out << (i + 1 < size() ? at(i) + ',' : at(i));
    return out;
}

QString ReadHint(const QString& table)
{
    if (table.compare(QLatin1String("tblTable"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("tblTableItem2"), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral(" (NOLOCK)");
}

QStringList GetSelectSQLFromFields(const QString& table, const QStringList& columns)
{
    TSelectSQLStrings fields{QStringLiteral("ID")};
    fields << columns;
    QStringList out{QStringLiteral("select")};
    out << fields.Format();
    out << QStringLiteral("from ") << table + ReadHint(table);
    return out;
}

TSqlStatement GetCreateSQLFromFields(const QString& table, const QStringList& columns, const QVariantList& values,
                                     qint64 id)
{
    if (columns.size() != values.size())
        throw Exception(QStringLiteral("Query Error : number of fields is not equal to number of values."));
    TSqlStatement s;
    QStringList cols = columns;
    QStringList marks;
    if (id != 0) {
        cols.prepend(QStringLiteral("ID"));
        s.Params << id;
    }
    s.Params << values;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    s.Lines << "insert into " + table + "(" << cols.join(QStringLiteral(", ")) << QStringLiteral(") VALUES (")
            << marks.join(QStringLiteral(", ")) << QStringLiteral(") ");
    return s;
}

TSqlStatement GetUpdateSQLFromFields(const QString& table, const QStringList& columns, const QVariantList& values,
                                     qint64 id)
{
    if (columns.size() != values.size())
        throw Exception(QStringLiteral("Query Error : number of fields is not equal to number of values."));
    TSqlStatement s;
    s.Lines << "update " + table + " set ";
    for (qsizetype i = 0; i < columns.size(); ++i)
        s.Lines << columns[i] + " = ?" + (i + 1 < columns.size() ? QStringLiteral(",") : QString());
    s.Lines << QStringLiteral("WHERE ") << QStringLiteral("  ID = ?");
    s.Params = values;
    s.Params << id;
    return s;
}

TSqlStatement GetDeleteSQL(const QString& table, qint64 id)
{
    return {{"delete from " + table, QStringLiteral("WHERE "), QStringLiteral("  ID = ?")}, {id}};
}

TSqlStatement GetWhereSQL(qint64 id)
{
    if (id == 0)
        return {};
    return {{QStringLiteral("  (ID = ?)")}, {id}};
}

namespace {

qint64 FirstNumber(const TBASEQuery& q, const char* column)
{
    if (!q.IsSuccessful() || q.IsEmpty())
        return 0;
    return q.FieldByName(QLatin1String(column)).AsLargeInt();
}

} // namespace

int DataInstancesWhereSQL(TDatabaseDirector& director, const QString& table, const QStringList& conditions,
                          const QVariantList& params)
{
    QStringList lines{"select count( ID ) as Instances from " + table + " where "};
    lines << conditions;
    return static_cast<int>(FirstNumber(*RunQuery(director, table, lines, params), "Instances"));
}

qint64 GetIntegerFieldMax(TDatabaseDirector& director, const QString& table, const QString& column,
                          const QString& condition, const QVariantList& params)
{
    return FirstNumber(*RunQuery(director, table, {"select max( " + column + " ) as MaxValue from " + table + " " + condition},
                                 params),
                       "MaxValue");
}

qint64 GetLastIDCreated(TDatabaseDirector& director, const QString& table)
{
    return FirstNumber(*RunQuery(director, table, {"select max( ID ) as LastID from " + table}), "LastID");
}

QStringList GetStringFieldUniqueList(TDatabaseDirector& director, const QString& table, const QString& column)
{
    auto q = RunQuery(director, table,
                      {"select distinct " + column + " as StringValue from " + table + " where (" + column + "<>'') and ("
                       + column + " is not null)"});
    QStringList out;
    if (!q->IsSuccessful())
        return out;
    for (q->First(); !q->GetEOF(); q->Next())
        out << q->FieldByName(QStringLiteral("StringValue")).AsString();
    return out;
}

qint64 GetIntegerFieldUnused(TDatabaseDirector& director, const QString& table, const QString& column, qint64 low,
                             qint64 high, const QString& condition, const QVariantList& params)
{
    try {
        QVariantList args{table, column, low, high, condition};
        args << params;
        return Procedures().Call(director, QStringLiteral("spGetTableUnusedInteger"), args).toLongLong();
    } catch (const Exception& e) {
        LogDatabaseActivity(e.Message());
        return 0;
    }
}

int LoadCount(TDatabaseDirector& director, const QString& table, const TWhereSQLStrings& filter, const QVariantList& params)
{
    QStringList lines{"select count(ID) as recordcount from " + table};
    lines << filter.Format();
    return static_cast<int>(FirstNumber(*RunQuery(director, table, lines, params), "recordcount"));
}

} // namespace bv
