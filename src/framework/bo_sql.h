#pragma once
// What the business-object layer needs of the database layer, in one place: statements as
// lines with bound values, run on the "GLOBAL" director; procedures; table change stamps.

#include "framework/key_generation.h"
#include "framework/query.h"
#include "framework/sql_builder.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace bv {

class TDatabaseDirector;

// SQL text as lines, with the values its "?" marks stand for, in order.
class BoSql {
public:
    BoSql() = default;
    BoSql(std::initializer_list<QString> lines) : lines_(lines) {}
    BoSql(const TSqlStatement& statement) : lines_(statement.Lines), values_(statement.Params) {}
    BoSql& Add(const QString& line) { lines_ << line; return *this; }
    BoSql& Add(const QString& line, const QVariant& value) { lines_ << line; values_ << value; return *this; }
    BoSql& Bind(const QVariant& value) { values_ << value; return *this; }
    BoSql& Append(const BoSql& other) { lines_ << other.lines_; values_ << other.values_; return *this; }
    const QStringList& Lines() const { return lines_; }
    const QVariantList& Values() const { return values_; }
    QString Text() const { return lines_.join(QLatin1Char('\n')); }
    bool IsEmpty() const { return lines_.isEmpty(); }

private:
    QStringList lines_;
    QVariantList values_;
};

// "?, ?, ?": the marks of `count` bound values.
QString BoMarks(int count);

// "WHERE ", then each condition indented by two blanks, "AND " before all but the first;
// nothing for no condition.
BoSql FormatWhere(const BoSql& conditions);

// The "GLOBAL" director of the application manager; nullptr when there is none (nothing loads).
TDatabaseDirector* BoDirector();
// Points the business objects at a director (tests, and programs without an application manager).
void SetBoDirector(TDatabaseDirector* director);

using BoQueryPtr = std::unique_ptr<TBASEQuery>;
// Runs the statement on "GLOBAL"; the query tells the outcome and holds the rows.
// nullptr only when there is no director.
BoQueryPtr BoRun(const QString& label, const BoSql& sql);
// The same on a given director (procedures run on their caller's director).
BoQueryPtr BoRunOn(TDatabaseDirector& director, const QString& label, const BoSql& sql);
// Runs on the given director; throws bv::Exception with the label and the cause when it fails.
BoQueryPtr BoExecuteOn(TDatabaseDirector& director, const QString& label, const BoSql& sql);
// The named column of the first row (invalid when no row or the statement failed).
QVariant BoScalar(const QString& label, const BoSql& sql, const QString& column);
// Runs the statement; throws bv::Exception "Error executing query; " + the cause when it fails.
BoQueryPtr BoExecute(const QString& label, const BoSql& sql);

// An error-level message through the message manager.
void BoShowMessage(const QString& text);

QDateTime BoServerNow();
// Marks the table changed for every workstation.
void BoMarkTableChanged(const QString& table);
// This process has read the table as it was at `at`.
void BoMarkTableLoaded(const QString& table, const QDateTime& at);
// The table changed after `since` (invalid: after this process last loaded any of it).
bool BoTableChangedSince(const QString& table, const QDateTime& since);
TIDGenerationType BoDefaultKeyMode();

} // namespace bv
