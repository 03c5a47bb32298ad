#pragma once
// A labelled query: SQL as a list of lines, values bound in order to its '?' marks,
// run by its director, which sets its state and reads its rows.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace bv {

class TDatabaseDirector;

enum TQueryState { qsPending, qsExecuting, qsSuccessSelect, qsSuccessExecute, qsErrorLocked, qsErrorSQL, qsErrorUniqueID };

// One value of the current row, read the ways the business objects read it.
class TBASEField {
public:
    explicit TBASEField(QVariant value = {}) : value_(std::move(value)) {}
    bool IsNull() const { return value_.isNull(); }
    int AsInteger() const { return static_cast<int>(AsLargeInt()); }
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QString AsString() const;
    QDateTime AsDateTime() const; // invalid for NULL and 0
    bool AsBoolean() const;       // "Y"/"T"/"1" (first character, any case) or a number other than 0
    QByteArray AsBytes() const;
    const QVariant& AsVariant() const { return value_; }

private:
    QVariant value_;
};

class TBASEQuery {
public:
    ~TBASEQuery();
    TBASEQuery(const TBASEQuery&) = delete;
    TBASEQuery& operator=(const TBASEQuery&) = delete;

    const QString& Label() const { return label_; }
    TDatabaseDirector& Director() const { return director_; }

    // The SQL lines.
    QStringList& GetSQL() { return sql_; }
    QString Text() const { return sql_.join('\n'); }
    void SetText(const QString& text);
    void Clear(); // lines, bound values and rows
    void Add(const QString& line) { sql_ << line; }
    TBASEQuery& operator<<(const QString& line) { sql_ << line; return *this; }

    // Binds the next '?' of the text. Date-times and booleans are stored as the
    // database keeps them ('yyyy-mm-dd hh:nn:ss.zzz' text, 'Y'/'N').
    TBASEQuery& Bind(const QVariant& value);
    const QVariantList& BoundValues() const { return params_; }

    // Open for rows whatever the text (statements ending "... RETURNING ID").
    bool ReturnsRows = false;
    // An error is neither retried, logged nor shown; only the state tells.
    bool Silent = false;
    // Kept for grids that bind to the rows (no bound controls here).
    bool KeepControls = false;

    TQueryState State() const { return state_; }
    bool IsSuccessful() const { return state_ == qsSuccessSelect || state_ == qsSuccessExecute; }
    int GetRowsAffected() const { return rowsAffected_; }
    QString ErrorText() const { return errorText_; }

    // Rows of the last select.
    bool IsActive() const { return active_; }
    bool IsEmpty() const { return rows_.empty(); }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    void First() { row_ = 0; }
    void Next() { if (row_ < rows_.size()) ++row_; }
    bool GetEOF() const { return row_ >= rows_.size(); }
    bool Eof() const { return GetEOF(); }
    QStringList FieldNames() const { return names_; }
    bool HasField(const QString& name) const;
    // A field of the current row, by name in any case. A name the result lacks, or no
    // current row, raises bv::Exception.
    TBASEField FieldByName(const QString& name) const;
    TBASEField Field(int index) const;

private:
    friend class TDatabaseDirector;
    TBASEQuery(TDatabaseDirector& director, QString label);
    void CloseRows();

    TDatabaseDirector& director_;
    QString label_;
    QStringList sql_;
    QVariantList params_;
    TQueryState state_ = qsPending;
    int rowsAffected_ = -1;
    QString errorText_;
    bool active_ = false;
    QStringList names_;
    QHash<QString, int> index_; // lower-case name -> column
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

} // namespace bv
