#include "dialogs/movements/paged_lookup.h"

#include "core/activity_log.h"

namespace bv {

TPagedLookupModel::TPagedLookupModel(QStringList columns, QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), captions_(std::move(captions))
{
}

bool TPagedLookupModel::SetQuery(const BoSql& sql, const QString& order)
{
    beginResetModel();
    rows_.clear();
    sql_ = sql;
    order_ = order;
    atEnd_ = false;
    pages_ = 0;
    endResetModel();
    return ReadPage();
}

bool TPagedLookupModel::ReadPage()
{
    if (atEnd_)
        return true;
    BoSql page = sql_;
    page.Add(QStringLiteral("order by ") + order_);
    // One row past the page tells whether another page follows.
    page.Add(QStringLiteral("limit ?"), PageRows + 1).Add(QStringLiteral("offset ?"), int(rows_.size()));
    BoQueryPtr q = BoRun(QStringLiteral("TPagedLookupModel.ReadPage"), page);
    if (!q || !q->IsSuccessful()) {
        LogActivity(QStringLiteral("Look-up rows could not be read: ") + (q ? q->ErrorText() : QStringLiteral("no database")));
        atEnd_ = true;
        return false;
    }
    std::vector<QVariantList> read;
    for (q->First(); !q->Eof() && int(read.size()) < PageRows; q->Next()) {
        QVariantList row;
        for (const QString& c : columns_)
            row << (q->HasField(c) ? q->FieldByName(c).AsVariant() : QVariant());
        read.push_back(std::move(row));
    }
    atEnd_ = q->RecordCount() <= PageRows;
    ++pages_;
    if (read.empty())
        return true;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + read.size()) - 1);
    for (QVariantList& row : read)
        rows_.push_back(std::move(row));
    endInsertRows();
    return true;
}

int TPagedLookupModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TPagedLookupModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TPagedLookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= int(columns_.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant& v = rows_[std::size_t(index.row())][index.column()];
    return v.isNull() ? QVariant(QString()) : v;
}

QVariant TPagedLookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
        return captions_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TPagedLookupModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void TPagedLookupModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        ReadPage();
}

QVariant TPagedLookupModel::Value(int row, const QString& column) const
{
    const int c = int(columns_.indexOf(column));
    if (row < 0 || row >= int(rows_.size()) || c < 0)
        return {};
    return rows_[std::size_t(row)][c];
}

int TPagedLookupModel::RowOf(const QString& column, const QVariant& value)
{
    const int c = int(columns_.indexOf(column));
    if (c < 0)
        return -1;
    for (std::size_t r = 0;; ++r) {
        if (r == rows_.size() && (atEnd_ || !ReadPage() || r == rows_.size()))
            return -1;
        if (rows_[r][c].toString() == value.toString()) // engines give integers in different widths
            return int(r);
    }
}

} // namespace bv
