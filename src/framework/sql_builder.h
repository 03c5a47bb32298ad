#pragma once
// The statement builders of the business-object mappers, written once for both engines.
// Values never enter the text: each builder leaves a '?' where the value goes and hands
// the values back in order, for the query to bind.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace bv {

class TDatabaseDirector;

struct TSqlStatement {
    QStringList Lines;
    QVariantList Params;
};

// Conditions: "WHERE ", then each condition indented by two blanks, every one after the
// first preceded by "AND "; nothing for no condition.
class TWhereSQLStrings : public QStringList {
public:
    using QStringList::QStringList;
    QStringList Format() const;
};

// Column lines: "," after every line but the last.
class TSelectSQLStrings : public QStringList {
public:
    using QStringList::QStringList;
    QStringList Format() const;
};

// The read hint after a table name: none for the open-table store's tables.
QString ReadHint(const QString& table);

// "select", "ID," and each column, "from ", table + " (NOLOCK)".
QStringList GetSelectSQLFromFields(const QString& table, const QStringList& columns);
// "insert into T(", columns, ") VALUES (", marks, ") "; "ID" first when `id` is given (not 0).
TSqlStatement GetCreateSQLFromFields(const QString& table, const QStringList& columns, const QVariantList& values,
                                     qint64 id = 0);
// "update T set ", "col = ?" joined with ",", "WHERE ", "  ID = ?". Raises bv::Exception
// "Query Error : number of fields is not equal to number of values." when the lists differ.
TSqlStatement GetUpdateSQLFromFields(const QString& table, const QStringList& columns, const QVariantList& values,
                                     qint64 id);
// "delete from T", "WHERE ", "  ID = ?".
TSqlStatement GetDeleteSQL(const QString& table, qint64 id);
// "  (ID = ?)" for a stored ID; nothing for 0.
TSqlStatement GetWhereSQL(qint64 id);

// Helper queries of the mappers, run on the director. Each gives 0 / empty when the
// query fails or returns no row.
int DataInstancesWhereSQL(TDatabaseDirector& director, const QString& table, const QStringList& conditions,
                          const QVariantList& params = {});
qint64 GetIntegerFieldMax(TDatabaseDirector& director, const QString& table, const QString& column,
                          const QString& condition = {}, const QVariantList& params = {});
qint64 GetLastIDCreated(TDatabaseDirector& director, const QString& table);
QStringList GetStringFieldUniqueList(TDatabaseDirector& director, const QString& table, const QString& column);
// The lowest value of the column in [low, high] not used by rows matching the condition.
qint64 GetIntegerFieldUnused(TDatabaseDirector& director, const QString& table, const QString& column, qint64 low,
                             qint64 high, const QString& condition = {}, const QVariantList& params = {});
int LoadCount(TDatabaseDirector& director, const QString& table, const TWhereSQLStrings& filter,
              const QVariantList& params = {});

} // namespace bv
