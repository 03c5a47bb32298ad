#pragma once
// The record grid's table model (over its visible rows) and its per-kind cell editor.

#include "ui/record_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace bv {

class TRecordGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TRecordGridModel(TOvcCustomTable1& grid)
        : QAbstractTableModel(&grid), grid_(grid)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

private:
    TOvcCustomTable1& grid_;
};

// The editor of one cell kind.
class TCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TCellDelegate(TOvcCustomTable1& grid, int column)
        : QStyledItemDelegate(&grid), grid_(grid), column_(column)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TOvcCustomTable1& grid_;
    int column_;
};

// The heading row: lower-case headings shortened to fit, the sort arrow, the heading hint.
class TGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridHeader(TOvcCustomTable1& grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TOvcCustomTable1& grid_;
};

} // namespace bv
