#include "objects/support/query_classes.h"

#include "framework/common_convert.h"
#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

namespace bv {

QString QColumnLine(const QString& tablePrefix, const QString& column, const QString& fieldPrefix)
{
    return tablePrefix + QLatin1Char('.') + column + QStringLiteral(" as ") + fieldPrefix + QLatin1Char('_') + column;
}

QString QExpressionLine(const QString& expression, const QString& fieldPrefix, const QString& name)
{
    return expression + QStringLiteral(" as ") + fieldPrefix + QLatin1Char('_') + name;
}

QRowDB::QRowDB(QString table, QString tablePrefix, QString fieldPrefix)
    : table_(std::move(table)), tablePrefix_(std::move(tablePrefix)), fieldPrefix_(std::move(fieldPrefix))
{
}

QString QRowDB::GetTablePrefix(const QString& prefix) const
{
    if (!prefix.isEmpty())
        return prefix;
    return tablePrefix_.isEmpty() ? fieldPrefix_ : tablePrefix_;
}

QString QRowDB::GetFieldPrefix(const QString& prefix) const
{
    return prefix.isEmpty() ? fieldPrefix_ : prefix;
}

void QRowDB::GetFieldStrings(QStringList& lines, const QString& tablePrefix, const QString& fieldPrefix) const
{
    const QString t = GetTablePrefix(tablePrefix), f = GetFieldPrefix(fieldPrefix);
    lines << QColumnLine(t, QStringLiteral("ID"), f);
    Columns(lines, t, f);
}

void QRowDB::GetFieldStrings(const QFieldSet&, QStringList& lines) const
{
    GetFieldStrings(lines, {}, {});
}

void QRowDB::GetTableStrings(QStringList& lines, bool includeJoins) const
{
    lines << table_ + QLatin1Char(' ') + GetTablePrefix({});
    Joins(lines, includeJoins);
}

void QRowDB::AddColumns(QStringList& lines, const QString& tablePrefix, const QString& fieldPrefix, const QStringList& names)
{
    for (const auto& name : names)
        lines << QColumnLine(tablePrefix, name, fieldPrefix);
}

QRow::QRow(std::unique_ptr<QRowDB> db, std::unique_ptr<QBASEObjectFilter> filter)
    : QBASEObject(std::move(db), std::move(filter))
{
}

void QRow::InitializeSet(const QFieldSet& set)
{
    QBASEObject::InitializeSet(set);
    GetDB()->Set = set;
}

void QRow::SetDB(const QRowDB& db)
{
    InitializeSet(db.Set);
}

void QRow::LoadObject(const TBASEQuery& query, const QString& prefix)
{
    const QReader row(query, GetDB()->GetFieldPrefix(prefix));
    ID = row.Integer(QStringLiteral("ID"));
    LoadFields(query, row);
}

namespace {

TDatabaseDirector& Director(const QString& label)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(label + QStringLiteral(": no database"));
    return *director;
}

} // namespace

void QInTransaction(const std::function<void()>& work)
{
    TDatabaseDirector& director = Director(QStringLiteral("Transaction"));
    if (director.InTransaction()) {
        work();
        return;
    }
    if (!director.BeginTransaction())
        throw Exception(QStringLiteral("Could not start a transaction."));
    try {
        work();
    } catch (...) {
        director.Rollback();
        throw;
    }
    if (!director.Commit()) {
        director.Rollback();
        throw Exception(QStringLiteral("Could not commit the transaction."));
    }
}

QVariant QRunProcedure(const QString& label, const QString& procedure, const QVariantList& args)
{
    QVariant result;
    try {
        QInTransaction([&] { result = Procedures().Call(Director(label), procedure, args); });
    } catch (const std::exception& e) {
        throw Exception(label + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    return result;
}

int QCreate(const QString& label, const QString& procedure, const QVariantList& args)
{
    int id = 0;
    try {
        QInTransaction([&] {
            id = Procedures().Call(Director(label), procedure, args).toInt();
            if (id == 0)
                throw Exception(procedure + QStringLiteral(" gave no key"));
        });
    } catch (const std::exception& e) {
        throw Exception(label + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    return id;
}

QVariantList QNoNullTexts(QVariantList values)
{
    for (QVariant& v : values)
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            v = QStringLiteral("");
    return values;
}

int QInsertRow(TDatabaseDirector& director, const QString& label, const QString& table, const QStringList& columns,
               const QVariantList& values)
{
    auto q = RunQuery(director, label,
                      {QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(")"),
                       QStringLiteral("values (") + BoMarks(int(values.size())) + QStringLiteral(") RETURNING ID")},
                      QNoNullTexts(values), true);
    if (!q->IsSuccessful())
        throw Exception(label + QStringLiteral(": ") + q->ErrorText());
    if (q->IsEmpty())
        throw Exception(label + QStringLiteral(": no key came back"));
    return q->Field(0).AsInteger();
}

bool QValueExists(const QString& table, const QString& column, const QString& value, int id, bool skipDeleted)
{
    BoSql conditions;
    conditions.Add(QStringLiteral("( ") + column + QStringLiteral(" = ? )"), value);
    conditions.Add(QStringLiteral("and (ID <> ?)"), id);
    if (skipDeleted)
        conditions.Add(QStringLiteral("and COALESCE(IsDeleted,'N') <> 'Y'"));
    BoSql sql{QStringLiteral("select count( ID ) as Instances from ") + table + QStringLiteral(" where ")};
    sql.Append(conditions);
    return BoScalar(QStringLiteral("QValueExists"), sql, QStringLiteral("Instances")).toInt() > 0;
}

QString QLastNumber(const QString& table, const QString& column)
{
    const BoSql sql{QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ID in ("),
                    QStringLiteral("select max(ID) from ") + table + QStringLiteral(" where DateCreated in ("),
                    QStringLiteral("select max(DateCreated) from ") + table + QStringLiteral(" ) )")};
    const QVariant number = BoScalar(QStringLiteral("QLastNumber"), sql, column);
    return number.isNull() ? QString() : number.toString();
}

QString QUniqueNumber(const QString& table, const QString& column)
{
    QString number = QLastNumber(table, column);
    if (number.isEmpty())
        number = QStringLiteral("0");
    do
        number = TCommonConvert::AlphaNumericIncrement(number);
    while (QValueExists(table, column, number, 0));
    return number;
}

int QLetterToEnum(const QString& text, const QString& letters)
{
    const int i = letters.indexOf(text.trimmed().toUpper());
    return text.trimmed().size() == 1 && i >= 0 ? i : 0;
}

QString QEnumToLetter(int value, const QString& letters)
{
    return value >= 0 && value < letters.size() ? QString(letters[value]) : QString();
}

} // namespace bv
