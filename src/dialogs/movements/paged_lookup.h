#pragma once
// A look-up's rows read a page at a time as its drop-down scrolls down, so a large stock list
// opens at once. The statement's values stay bound; each page binds its limit and offset too.

#include "framework/bo_sql.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace bv {

class TPagedLookupModel : public QAbstractTableModel {
public:
    static constexpr int PageRows = 100;

    // The statement's output columns, in the order the drop-down shows them.
    TPagedLookupModel(QStringList columns, QStringList captions, QObject* parent = nullptr);

    // A new statement, ordered by `order` (output columns giving every row one place so that pages
    // neither overlap nor skip); reads the first page. False when it failed (no rows then).
    bool SetQuery(const BoSql& sql, const QString& order);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    QVariant Value(int row, const QString& column) const;
    // The first row whose column holds `value`, reading further pages until it comes; -1 when none.
    int RowOf(const QString& column, const QVariant& value);
    int PagesRead() const { return pages_; }

private:
    bool ReadPage();

    QStringList columns_, captions_;
    BoSql sql_;
    QString order_;
    std::vector<QVariantList> rows_;
    bool atEnd_ = true;
    int pages_ = 0;
};

} // namespace bv
