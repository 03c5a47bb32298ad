#pragma once
// The query classes: rows drawn by one select from a table and the tables joined to it, with
// only the columns a field set asks for, and written back (where at all) through the query's
// own procedures. Every query is a row (`QRow`), its mapper (`QRowDB`), an optional filter and
// a list (`QRows`); joined rows are embedded parts read under their join alias.

#include "framework/bo_query_object.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <type_traits>

namespace bv {

// "T.Column as F_Column".
QString QColumnLine(const QString& tablePrefix, const QString& column, const QString& fieldPrefix);
// An expression (a sub-select, a function) read back as F_Name.
QString QExpressionLine(const QString& expression, const QString& fieldPrefix, const QString& name);

// The mapper of one query: its table and join lines, its columns under two prefixes, and the
// field set that decides which optional columns, joins, parts and child lists are read.
class QRowDB : public QBASEObjectDB {
public:
    // An empty alias: the table has none of its own and goes by its field prefix.
    QRowDB(QString table, QString tablePrefix, QString fieldPrefix);

    QFieldSet Set;

    const QString& Table() const { return table_; }
    // The argument when it is not empty, else the default.
    QString GetTablePrefix(const QString& prefix) const;
    QString GetFieldPrefix(const QString& prefix) const;

    // The key line, then the query's own columns.
    void GetFieldStrings(QStringList& lines, const QString& tablePrefix, const QString& fieldPrefix) const;
    // The table with its alias, then the joins (those of a field-set member only with joins on).
    void GetTableStrings(QStringList& lines, bool includeJoins) const;

    // The framework's select: it brings its own key line, then ours; the field set is the mapper's.
    QString TablePrefix() const override { return GetTablePrefix({}); }
    void GetFieldStrings(const QFieldSet&, QStringList& lines) const final;
    void GetTableStrings(QStringList& lines) const final { GetTableStrings(lines, true); }

    // The columns of a part of mapper class D embedded under `alias`, read with this set.
    template <class D>
    void PartColumns(QStringList& lines, const QString& alias) const
    {
        D part;
        part.Set = Set;
        part.GetFieldStrings(lines, alias, alias);
    }

protected:
    // The columns after the key, each through QColumnLine or QExpressionLine.
    virtual void Columns(QStringList& lines, const QString& tablePrefix, const QString& fieldPrefix) const = 0;
    // Complete "left outer join ..." lines.
    virtual void Joins(QStringList&, bool /*includeJoins*/) const {}
    // Appends each column of `names` as one QColumnLine.
    static void AddColumns(QStringList& lines, const QString& tablePrefix, const QString& fieldPrefix, const QStringList& names);

private:
    QString table_, tablePrefix_, fieldPrefix_;
};

// The current row's columns under one field prefix, read by type; a column the select did not
// return raises bv::Exception.
class QReader {
public:
    QReader(const TBASEQuery& query, QString fieldPrefix) : query_(query), prefix_(std::move(fieldPrefix)) {}
    int Integer(const QString& column) const { return Field(column).AsInteger(); }
    double Float(const QString& column) const { return Field(column).AsFloat(); }
    QString Text(const QString& column) const { return Field(column).AsString(); }
    QDateTime DateTime(const QString& column) const { return Field(column).AsDateTime(); }
    bool Boolean(const QString& column) const { return Field(column).AsBoolean(); }
    TBASEField Field(const QString& column) const { return query_.FieldByName(prefix_ + QLatin1Char('_') + column); }
    const QString& Prefix() const { return prefix_; }

private:
    const TBASEQuery& query_;
    QString prefix_;
};

// One row of a query.
class QRow : public QBASEObject {
public:
    QRow(std::unique_ptr<QRowDB> db, std::unique_ptr<QBASEObjectFilter> filter = {});

    QRowDB* GetDB() const { return static_cast<QRowDB*>(DB()); }
    // Stores the set in the mapper; a row with parts or child lists hands them theirs.
    virtual void InitializeSet(const QFieldSet& set);
    // Copies the mapper's field set and the criteria.
    void SetDB(const QRowDB& db);

    // Fills the row from the query's current row: the key under GetFieldPrefix(prefix) + "_ID",
    // then LoadFields.
    void LoadObject(const TBASEQuery& query, const QString& prefix);
    void LoadObject(const TBASEQuery& query) override { LoadObject(query, {}); }

    virtual QString DisplayString() const { return {}; }
    // A grid column's value ("Column_" and a name the query gives); empty for any other.
    virtual QVariant GetColumnValue(const QString&) const { return {}; }

protected:
    virtual void LoadFields(const TBASEQuery& query, const QReader& row) = 0;
};

// A new filter of class F; none for the base class (a query without criteria).
template <class F>
std::unique_ptr<QBASEObjectFilter> QMakeFilter()
{
    if constexpr (std::is_same_v<F, QBASEObjectFilter>)
        return nullptr;
    else
        return std::make_unique<F>();
}

// The owning list of one query's rows. `R` is the row class, `D` its mapper, `F` its filter.
template <class R, class D, class F = QBASEObjectFilter>
class QRows : public QmgrBASEObject {
public:
    QRows() : QmgrBASEObject(std::make_unique<D>(), QMakeFilter<F>()) {}

    D* GetDB() const { return static_cast<D*>(DB()); }
    F* GetFilter() const { return static_cast<F*>(Filter()); }
    void SetFilter(const F& filter) { GetFilter()->Assign(&filter); }
    void InitializeSet(const QFieldSet& set)
    {
        QmgrBASEObject::InitializeSet(set);
        GetDB()->Set = set;
    }
    // A new row with the list's field set, appended.
    R* Add()
    {
        auto row = std::make_unique<R>();
        row->InitializeSet(GetDB()->Set);
        Adopt(*row);
        return static_cast<R*>(Append(std::move(row)));
    }
    R* GetItem(int i) const { return static_cast<R*>(QmgrBASEObject::GetItem(i)); }
    // The first row in list order that `match` accepts; nullptr when none does.
    template <class P>
    R* Find(P match) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (match(*GetItem(i)))
                return GetItem(i);
        return nullptr;
    }
    // The sum of `amount` over the rows (it gives 0 for a row that does not count).
    template <class P>
    double Sum(P amount) const
    {
        double total = 0;
        for (int i = 0; i < GetCount(); ++i)
            total += amount(*GetItem(i));
        return total;
    }

protected:
    // What a list hands each row it adds or loads (a reference back to its owner).
    virtual void Adopt(R&) {}

    std::unique_ptr<QBASEObject> NextObject(const TBASEQuery& query) override
    {
        auto row = std::make_unique<R>();
        row->InitializeSet(GetDB()->Set);
        Adopt(*row);
        row->LoadObject(query, {});
        return row;
    }
};

// ---- Write-backs. Each runs one registered procedure on "GLOBAL", inside a transaction of its
// own unless the caller holds one, and raises bv::Exception ("label: cause") when it fails, so a
// failure never passes for a save.

QVariant QRunProcedure(const QString& label, const QString& procedure, const QVariantList& args);
// A create procedure: the new key. When the procedure fails or gives no key, nothing it wrote
// stays and the exception tells the caller; the row keeps `ID` 0 and a later save inserts once.
int QCreate(const QString& label, const QString& procedure, const QVariantList& args);

// Runs `work` in one transaction on "GLOBAL" (joining the caller's); rolls back and rethrows
// when it throws.
void QInTransaction(const std::function<void()>& work);

// ---- For the write-back procedures themselves (running on the caller's director).

// Texts are stored as '' rather than NULL.
QVariantList QNoNullTexts(QVariantList values);
// Inserts one row and gives its key; raises bv::Exception when it fails.
int QInsertRow(TDatabaseDirector& director, const QString& label, const QString& table, const QStringList& columns,
               const QVariantList& values);

// ---- Unit functions.

// Whether another row than `id` holds `value` in `column` (a new row, `id` 0, is compared with
// all rows). Rows deleted logically count unless `skipDeleted`.
bool QValueExists(const QString& table, const QString& column, const QString& value, int id, bool skipDeleted = false);
// The number of the row with the highest key among the rows with the latest DateCreated; empty
// when the table is empty.
QString QLastNumber(const QString& table, const QString& column);
// The last number ("0" when none) stepped by AlphaNumericIncrement until no row holds it.
QString QUniqueNumber(const QString& table, const QString& column);

// One-letter enumerations: the member whose letter matches the upper-cased text, the first
// member when none does; and back (empty outside the range).
int QLetterToEnum(const QString& text, const QString& letters);
QString QEnumToLetter(int value, const QString& letters);

// A value from outside as a database procedure argument: "Y"/"N" for a flag.
inline QString QFlag(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

} // namespace bv
