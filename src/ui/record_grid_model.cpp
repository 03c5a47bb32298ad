#include "ui/record_grid_model.h"

#include "core/numbers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

namespace bv {

namespace {

Qt::Alignment Align(TOvcTblAdjust a)
{
    switch (a) {
    case otaTopLeft: return Qt::AlignTop | Qt::AlignLeft;
    case otaTopCenter: return Qt::AlignTop | Qt::AlignHCenter;
    case otaTopRight: return Qt::AlignTop | Qt::AlignRight;
    case otaCenter: return Qt::AlignCenter;
    case otaCenterRight: return Qt::AlignVCenter | Qt::AlignRight;
    case otaBottomLeft: return Qt::AlignBottom | Qt::AlignLeft;
    case otaBottomCenter: return Qt::AlignBottom | Qt::AlignHCenter;
    case otaBottomRight: return Qt::AlignBottom | Qt::AlignRight;
    default: return Qt::AlignVCenter | Qt::AlignLeft;
    }
}

bool IsCheck(MyCell_Type t)
{
    return t == ksCheckbox || t == ksCheckboxNum || t == ksCheckboxWORD;
}

// What a cell shows, by the kind as declared (its picture).
QString DisplayText(const TGridData& col, const TCellValue& v, int row)
{
    switch (col.Declared) {
    case ksPassword: return QString(v.EditCopy.size(), QLatin1Char('*'));
    case ksNumString: case ksString: case ksStringCurrency: return v.Text;
    case ksDouble: case ksDoublePerc: case ksInvisible: return QString::number(v.Double, 'f', 2);
    case ksExDouble: return QString::number(v.Double, 'f', 4);
    case ksDoubleCurrency: return QStringLiteral("$") + QString::number(v.Double, 'f', 2);
    case ksDoubleExCurrency: return QStringLiteral("$") + QString::number(v.Double, 'f', 6);
    case ksCurrency: return QStringLiteral("$") + QString::number(v.Int / 100.0, 'f', 2);
    case ksPrimary: case ksNumerical: case ksLong: case ksByte: case ksDWORD: return QString::number(v.Int);
    case ksDate: return GridDayToDate(qint32(v.Int)).toString(QStringLiteral("dd/MM/yyyy"));
    case ksTime: return QTime(0, 0).addSecs(int(v.Int)).toString(QStringLiteral("HH:mm"));
    case ksLockedCol: return QString::number(row + 1);
    case ksDoubleCombobox: case ksCurrCombobox: case ksCombobox: case ksWordCombobox: case ksByteCombobox:
    case ksIntCombobox: case ksStringCombobox: case ksStringEntryCombobox: return v.Text;
    default: return {};
    }
}

} // namespace

int TRecordGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.RowCount();
}

int TRecordGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.ColumnCount();
}

QVariant TRecordGridModel::data(const QModelIndex& index, int role) const
{
    const GridRow* row = grid_.VisibleRow(index.row());
    if (!row || index.column() >= grid_.ColumnCount())
        return {};
    const TGridData& col = *grid_.columns_[std::size_t(index.column())];
    const TCellValue& v = row->Values[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return IsCheck(col.Type) ? QVariant() : QVariant(DisplayText(col, v, index.row()));
    case Qt::EditRole:
        switch (col.Type) {
        case ksPassword: return v.EditCopy;
        case ksDouble: case ksExDouble: case ksDoublePerc: return v.Double;
        case ksNumerical:
            return col.Declared == ksCurrency ? QVariant(QString::number(v.Int / 100.0, 'f', 2)) : QVariant(v.Int);
        case ksPrimary: case ksLong: case ksByte: case ksDWORD: case ksDate: case ksTime: return v.Int;
        case ksCheckbox: case ksCheckboxNum: case ksCheckboxWORD: return v.State;
        default: return v.Text;
        }
    case Qt::CheckStateRole:
        if (IsCheck(col.Type))
            return v.State == 0 ? Qt::Unchecked : v.State == 1 ? Qt::Checked : Qt::PartiallyChecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Align(col.Justify));
    case Qt::BackgroundRole:
        if (col.Type == ksLockedCol || col.Type == ksNone)
            return grid_.palette().button();
        return {};
    default:
        return {};
    }
}

bool TRecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole)
        return grid_.SetCellValue(index.row(), index.column(), value.toInt() == Qt::Checked ? 1 : 0);
    if (role != Qt::EditRole)
        return false;
    return grid_.SetCellValue(index.row(), index.column(), value);
}

Qt::ItemFlags TRecordGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!grid_.IsDataCell(index.row(), index.column()) || grid_.ColumnReadOnly(index.column()))
        return f;
    const MyCell_Type t = grid_.columns_[std::size_t(index.column())]->Type;
    if (IsCheck(t))
        return f | Qt::ItemIsUserCheckable;
    if (t == ksBitmap || t == ksIcon)
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant TRecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < grid_.ColumnCount())
        return grid_.columns_[std::size_t(section)]->Heading;
    return {};
}

// ---------------------------------------------------------------------------------------

QWidget* TCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    TGridData& col = grid_.Column(column_);
    const GridRow* row = grid_.VisibleRow(index.row());
    switch (col.Type) {
    case ksPassword: {
        auto* e = new QLineEdit(parent);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(qMin(100, col.StringLength - 1));
        return e;
    }
    case ksNumString: case ksString: case ksStringCurrency: {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(col.StringLength - 1);
        return e;
    }
    case ksDouble: case ksExDouble: case ksDoublePerc: case ksPrimary: case ksNumerical: case ksLong: case ksByte:
    case ksDWORD: {
        // Any number may be typed; the grid refuses one that does not fit the field.
        auto* e = new QLineEdit(parent);
        const bool amount = col.Declared == ksCurrency || col.Type == ksDouble || col.Type == ksExDouble ||
                            col.Type == ksDoublePerc;
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(amount ? QStringLiteral("[-$0-9.,]*") : QStringLiteral("-?[0-9]*")), e));
        e->setAlignment(Qt::AlignRight);
        return e;
    }
    case ksDate: {
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return e;
    }
    case ksTime: {
        auto* e = new QTimeEdit(parent);
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        return e;
    }
    case ksDoubleCombobox: case ksCurrCombobox: case ksCombobox: case ksWordCombobox: case ksByteCombobox:
    case ksIntCombobox: case ksStringCombobox: case ksStringEntryCombobox: {
        // A per-row list is built for the row being edited.
        if (col.OnUpdateCombo && row && col.Type != ksDoubleCombobox && col.Type != ksCurrCombobox) {
            col.Loading = 0;
            grid_.RefillCombo(col, *row, 0);
        }
        auto* e = new QComboBox(parent);
        const bool freeText = col.Type == ksDoubleCombobox || col.Type == ksCurrCombobox ||
                              col.Type == ksStringEntryCombobox;
        e->setEditable(freeText);
        if (freeText)
            e->lineEdit()->setMaxLength(50);
        int widest = 0;
        const QFontMetrics fm(e->font());
        for (const auto& item : col.Cell.Items) {
            e->addItem(item.Text);
            if (!item.Text.isEmpty())
                widest = qMax(widest, fm.horizontalAdvance(item.Text));
        }
        // The drop-down as wide as the longest item.
        if (widest > 0)
            e->view()->setMinimumWidth(widest + 20);
        return e;
    }
    default:
        return nullptr;
    }
}

void TCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const TGridData& col = grid_.Column(column_);
    const GridRow* row = grid_.VisibleRow(index.row());
    if (!row)
        return;
    const TCellValue& v = row->Values[std::size_t(column_)];
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
    else if (auto* d = qobject_cast<QDateEdit*>(editor))
        d->setDate(GridDayToDate(qint32(v.Int)));
    else if (auto* t = qobject_cast<QTimeEdit*>(editor))
        t->setTime(QTime(0, 0).addSecs(int(v.Int)));
    else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        c->setCurrentIndex(v.Index >= 0 && v.Index < c->count() ? v.Index : -1);
        if (c->isEditable())
            c->setEditText(v.Text);
    }
    Q_UNUSED(col);
}

void TCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const TGridData& col = grid_.Column(column_);
    QVariant value;
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        value = e->text();
    else if (auto* d = qobject_cast<QDateEdit*>(editor))
        value = DateToGridDay(d->date());
    else if (auto* t = qobject_cast<QTimeEdit*>(editor))
        value = QTime(0, 0).secsTo(t->time());
    else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        if (col.Type == ksDoubleCombobox || col.Type == ksCurrCombobox)
            value = QString::number(c->currentIndex()) + QLatin1Char('|') + c->currentText();
        else
            value = c->currentIndex();
    }
    if (value.isValid())
        model->setData(index, value, Qt::EditRole);
}

// ---------------------------------------------------------------------------------------

TGridHeader::TGridHeader(TOvcCustomTable1& grid)
    : QHeaderView(Qt::Horizontal, &grid), grid_(grid)
{
    setSectionsClickable(true);
    setMouseTracking(true);
    setHighlightSections(false);
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const int margin = 4;
    const QString text = grid_.HeadingText(logicalIndex, rect.width());
    painter->setPen(palette().buttonText().color());
    painter->drawText(rect.adjusted(margin, 0, -margin, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    if (logicalIndex == grid_.SortColumn()) {
        const bool down = grid_.Column(logicalIndex).SortDown;
        const int right = rect.right() - margin, top = rect.center().y() - 3;
        QPolygon arrow;
        if (down)
            arrow << QPoint(right - 10, top) << QPoint(right, top) << QPoint(right - 5, top + 6);
        else
            arrow << QPoint(right - 10, top + 6) << QPoint(right, top + 6) << QPoint(right - 5, top);
        painter->setPen(palette().shadow().color());
        painter->setBrush(palette().mid());
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

void TGridHeader::mouseMoveEvent(QMouseEvent* event)
{
    grid_.GenericHeadMouseMove(event->pos());
    QHeaderView::mouseMoveEvent(event);
}

} // namespace bv
