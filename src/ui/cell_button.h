#pragma once
// A grid cell with a small ellipsis button at its right edge, as the editors of a row's terminal,
// location or keypad are opened from the row itself. A click on the button (the press selects
// the row as any click does) runs the column's action for that row; the rest of the cell acts
// as before.

#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace bv {

class TCellButtonDelegate : public QStyledItemDelegate {
public:
    TCellButtonDelegate(std::function<void(int row)> click, QObject* parent);

    // No button is drawn or pressed while this says no (a view-only clerk, file mode).
    std::function<bool()> Enabled;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The button's square inside a cell.
    static QRect ButtonRect(const QRect& cell);
    // Where a click lands on the button of a cell of the view, in viewport coordinates.
    static QPoint ButtonCentre(const QTableView* view, int row, int column);

private:
    bool IsEnabled() const { return !Enabled || Enabled(); }
    std::function<void(int)> click_;
};

} // namespace bv
