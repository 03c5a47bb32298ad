#include "ui/grid_cell_editors.h"

#include "ui/grid_director.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace bv {

namespace {

const TGridColumn* ColumnOf(const TDevExQuantumGridDirector* director, const QModelIndex& index)
{
    const auto& columns = director->Columns();
    if (!index.isValid() || index.column() < 0 || index.column() >= int(columns.size()))
        return nullptr;
    return columns[std::size_t(index.column())].get();
}

} // namespace

TGridCellEditors::TGridCellEditors(const TDevExQuantumGridDirector* director, QObject* parent)
    : QStyledItemDelegate(parent), director_(director)
{
}

QWidget* TGridCellEditors::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TGridColumn* column = ColumnOf(director_, index);
    if (!column)
        return QStyledItemDelegate::createEditor(parent, option, index);
    switch (column->Kind) {
    case TGridColumnKind::Combo: {
        auto* combo = new QComboBox(parent);
        combo->addItems(column->ComboItems);
        return combo;
    }
    case TGridColumnKind::DateTime: {
        auto* edit = new QDateTimeEdit(parent);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(column->WithTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy"));
        return edit;
    }
    case TGridColumnKind::Time: {
        auto* edit = new QTimeEdit(parent);
        edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
        return edit;
    }
    case TGridColumnKind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true); // Return adds a line; Tab leaves the cell with the text
        if (column->MaxLength > 0)
            connect(memo, &QPlainTextEdit::textChanged, memo, [memo, max = column->MaxLength] {
                if (memo->toPlainText().size() > max) {
                    const QSignalBlocker block(memo);
                    memo->setPlainText(memo->toPlainText().left(max));
                    memo->moveCursor(QTextCursor::End);
                }
            });
        return memo;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TGridCellEditors::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(value.toString()));
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        time->setTime(value.toDateTime().time());
    else if (auto* date = qobject_cast<QDateTimeEdit*>(editor))
        date->setDateTime(value.toDateTime().isValid() ? value.toDateTime() : QDateTime(QDate::currentDate(), QTime(0, 0)));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setPlainText(value.toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TGridCellEditors::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const TGridColumn* column = ColumnOf(director_, index);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0) // nothing picked changes nothing
            model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
        // The cell keeps its day (a time alone stands on the stored times' day 0); only the time changes.
        const QDateTime old = index.data(Qt::EditRole).toDateTime();
        model->setData(index, QDateTime(old.isValid() ? old.date() : QDate(1899, 12, 30), time->time()), Qt::EditRole);
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
        const QDateTime picked = date->dateTime();
        model->setData(index, column && !column->WithTime ? QDateTime(picked.date(), QTime(0, 0)) : picked, Qt::EditRole);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        model->setData(index, memo->toPlainText(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void TGridCellEditors::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (qobject_cast<QPlainTextEdit*>(editor)) {
        QRect r = option.rect;
        r.setHeight(std::max(r.height(), editor->fontMetrics().height() * 4 + 8));
        editor->setGeometry(r);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

} // namespace bv
