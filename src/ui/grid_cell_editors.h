#pragma once
// The editors of a grid's editable cells by their column's kind: a drop-down of the column's
// items, a date (with time when the column shows one) or a time, a multi-line text; every other
// kind keeps the view's own editor. Values go back through the grid's update callback.

#include <QStyledItemDelegate>

namespace bv {

class TDevExQuantumGridDirector;

class TGridCellEditors : public QStyledItemDelegate {
public:
    TGridCellEditors(const TDevExQuantumGridDirector* director, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // A memo opens four lines high over the cell.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TDevExQuantumGridDirector* director_;
};

} // namespace bv
