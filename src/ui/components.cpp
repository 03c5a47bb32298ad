#include "ui/components.h"

#include "ui/attached_data.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace bv {

TGenericGrid::TGenericGrid(QWidget* parent)
    : QTableWidget(1, 3, parent)
{
    // Two rows with one fixed: the heading and one row.
    setHorizontalHeaderLabels({QString(), QString(), QString()});
    verticalHeader()->hide();
    setShowGrid(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setGeometry(8, 8, 207, 300);
    verticalHeader()->setDefaultSectionSize(18);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup_ = new QMenu(this);
    auto item = [&](const char* text, const char* keys) {
        QAction* a = popup_->addAction(QString::fromLatin1(text));
        a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    };
    item("A&dd", "Shift+Ins");
    item("&Del", "Del");
    popup_->addSeparator();
    item("Sort &Ascending", "Ctrl+A");
    item("Sort &Descending", "Ctrl+D");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { popup_->popup(mapToGlobal(p)); });
}

void TGenericGrid::SetRowObject(int row, qint32 id, const QString& text)
{
    if (row >= rowCount())
        setRowCount(row + 1);
    auto* cell = new QTableWidgetItem(text);
    cell->setData(AttachedDataRole, QVariant::fromValue(std::make_shared<TAttachedData>(TAttachedData{id, 0, 0, text, 0})));
    setItem(row, 0, cell);
}

qint32 TGenericGrid::RowId(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    const QVariant v = cell ? cell->data(AttachedDataRole) : QVariant();
    return v.canConvert<TAttachedDataPtr>() && v.value<TAttachedDataPtr>() ? v.value<TAttachedDataPtr>()->ID : 0;
}

bool TGenericGrid::grdTillListSelectCell(int column, int row)
{
    const QTableWidgetItem* cell = item(row, 0);
    if (column != 2 || !cell || !cell->data(AttachedDataRole).canConvert<TAttachedDataPtr>())
        return false;
    if (row != currentRow())
        DoChange(row);
    setCurrentCell(row, column);
    return true;
}

void TGenericGrid::DoChange(int newRow)
{
    if (OnRowChange)
        OnRowChange(*this, currentRow(), RowId(currentRow()), newRow, RowId(newRow));
}

void TGenericGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        grdTillListSelectCell(at.column(), at.row());
    event->accept();
}

void TGenericGrid::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step != 0) {
        grdTillListSelectCell(2, currentRow() + step);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace bv
