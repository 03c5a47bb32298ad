#include "ui/cell_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace bv {

TCellButtonDelegate::TCellButtonDelegate(std::function<void(int row)> click, QObject* parent)
    : QStyledItemDelegate(parent), click_(std::move(click))
{
}

QRect TCellButtonDelegate::ButtonRect(const QRect& cell)
{
    const int side = std::max(8, std::min(cell.height() - 2, 18));
    return {cell.right() - side, cell.top() + (cell.height() - side) / 2, side, side};
}

QPoint TCellButtonDelegate::ButtonCentre(const QTableView* view, int row, int column)
{
    return ButtonRect(view->visualRect(view->model()->index(row, column))).center();
}

void TCellButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!IsEnabled()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The text keeps clear of the button.
    QStyleOptionViewItem text = option;
    const QRect button = ButtonRect(option.rect);
    text.rect.setRight(button.left() - 2);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton b;
    b.rect = button;
    b.text = QStringLiteral("...");
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &b, painter, widget);
}

bool TCellButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (IsEnabled() && event->type() == QEvent::MouseButtonRelease && index.isValid()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            if (click_)
                click_(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace bv
