#include "ui/record_grid.h"

#include "core/message_box.h"
#include "core/numbers.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "ui/number_text.h"
#include "ui/record_grid_model.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <limits>

namespace bv {

namespace {

constexpr int kPasswordCopy = 100;

char* FieldAt(void* record, quint32 offset)
{
    return static_cast<char*>(record) + offset;
}

template <class T>
T ReadAt(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void WriteAt(void* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

bool IsComboKind(MyCell_Type t)
{
    switch (t) {
    case ksDoubleCombobox: case ksCurrCombobox: case ksCombobox: case ksWordCombobox: case ksByteCombobox:
    case ksIntCombobox: case ksStringCombobox: case ksStringEntryCombobox:
        return true;
    default:
        return false;
    }
}

bool IsIdCombo(MyCell_Type t)
{
    return t == ksCombobox || t == ksWordCombobox || t == ksByteCombobox || t == ksIntCombobox ||
           t == ksStringEntryCombobox;
}

bool IsListCombo(MyCell_Type t)
{
    return IsIdCombo(t) || t == ksStringCombobox;
}

bool IsCheckKind(MyCell_Type t)
{
    return t == ksCheckbox || t == ksCheckboxNum || t == ksCheckboxWORD;
}

bool IsTextKind(MyCell_Type t)
{
    return t == ksNumString || t == ksString || t == ksStringCurrency;
}

int DefaultWidth(MyCell_Type t)
{
    switch (t) {
    case ksPassword: case ksNumString: case ksString: case ksCombobox: case ksWordCombobox: case ksByteCombobox:
    case ksIntCombobox: case ksStringCurrency: case ksStringCombobox: case ksStringEntryCombobox:
        return 100;
    case ksLockedCol: case ksNone:
        return 20;
    case ksDouble: case ksExDouble: case ksInvisible: case ksDoublePerc:
        return 40;
    case ksDoubleCombobox: case ksCurrCombobox:
        return 70;
    case ksDate:
        return 60;
    case ksTime:
        return 50;
    default:
        return 25;
    }
}

// The range a value of the kind must lie in to fit its field.
void Range(const TGridData& col, double& lo, double& hi)
{
    switch (col.Type) {
    case ksPrimary: case ksNumerical: lo = 0; hi = 65535; break;
    case ksByte: lo = 0; hi = 255; break;
    case ksDWORD: lo = 0; hi = 4294967295.0; break;
    case ksLong: lo = col.MinValue; hi = col.MaxValue; break;
    case ksDoublePerc: lo = -100; hi = 100; break;
    case ksDate: case ksTime: lo = std::numeric_limits<qint32>::min(); hi = std::numeric_limits<qint32>::max(); break;
    default: lo = 0; hi = 1000000000; break;
    }
}

quint32 ComboFieldWidthValue(MyCell_Type t, quint32 v)
{
    return t == ksWordCombobox ? quint16(v) : t == ksByteCombobox ? quint8(v) : v;
}

void WriteComboField(MyCell_Type t, char* field, quint32 id)
{
    if (t == ksWordCombobox)
        WriteAt<quint16>(field, quint16(id));
    else if (t == ksByteCombobox)
        WriteAt<quint8>(field, quint8(id));
    else
        WriteAt<quint32>(field, id);
}

QString RegistryGridPath(const QString& tail)
{
    return TOvcCustomTable1::GridsKey() + tail;
}

} // namespace

qint32 DateToGridDay(const QDate& date)
{
    return qint32(QDate(1600, 1, 1).daysTo(date));
}

QDate GridDayToDate(qint32 day)
{
    return QDate(1600, 1, 1).addDays(day);
}

// ---------------------------------------------------------------------------------------
// The heading hint

THeadHintWindow::THeadHintWindow(QWidget* owner)
    : QObject(owner)
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &THeadHintWindow::TimerTick);
    window_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    window_->setObjectName(QStringLiteral("HeadHintWindow"));
    window_->setMargin(2);
    window_->setStyleSheet(QStringLiteral("background: #ffffe1; color: black; border: 1px solid gray;"));
}

THeadHintWindow::~THeadHintWindow()
{
    delete window_;
}

void THeadHintWindow::StartHint(const QString& text, int x, int y)
{
    StopHint();
    text_ = text;
    pos_ = QPoint(x, y);
    timer_->start(1000);
}

void THeadHintWindow::MoveHint(int x, int y)
{
    pos_ = QPoint(x, y);
}

void THeadHintWindow::StopHint()
{
    timer_->stop();
    shown_ = false;
    window_->hide();
}

void THeadHintWindow::TimerTick()
{
    timer_->stop();
    if (shown_) {
        StopHint();
        return;
    }
    shown_ = true;
    timer_->start(2000);
    window_->setText(text_);
    window_->adjustSize();
    window_->move(pos_.x(), pos_.y() + 20);
    window_->show();
}

// ---------------------------------------------------------------------------------------
// Construction and loading

TOvcCustomTable1::TOvcCustomTable1(QWidget* parent)
    : QTableView(parent)
{
    model_ = new TRecordGridModel(*this);
    setModel(model_);
    setHorizontalHeader(new TGridHeader(*this));
    hint_ = new THeadHintWindow(this);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::NoContextMenu);
    setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { LockedCellClick(col); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceFilters(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        StopEditing(true);
        PlaceFilters();
    });
}

TOvcCustomTable1::~TOvcCustomTable1()
{
    if (loaded_) {
        SaveActiveRow();
        SaveColumnWidths();
    }
    delete filterPanel_;
    delete buttonPanel_;
}

QString TOvcCustomTable1::GridsKey()
{
    return QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\");
}

void TOvcCustomTable1::Loaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    sortColumn_ = -1;
    if (OnInitData)
        OnInitData(*this);

    // The filter panel above the grid and the button panel below it, on the grid's parent.
    QWidget* host = parentWidget();
    filterPanel_ = new QWidget(host);
    filterPanel_->setObjectName(objectName() + QStringLiteral("FilterPanel"));
    filterPanel_->setFixedHeight(43);
    filterPanel_->setAutoFillBackground(true);
    filterPanel_->hide();
    filterLabel_ = new QLabel(FilterLabel, filterPanel_);
    filterLabel_->setGeometry(2, 1, 400, 18);
    filterRow_ = new QWidget(filterPanel_);
    filterRow_->setGeometry(0, 20, 2, 22);
    buttonPanel_ = new QWidget(host);
    buttonPanel_->setObjectName(objectName() + QStringLiteral("ButtonPanel"));
    buttonPanel_->setFixedHeight(20);
    buttonPanel_->hide();
    auto* buttons = new QHBoxLayout(buttonPanel_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    if (auto* box = host ? qobject_cast<QBoxLayout*>(host->layout()) : nullptr) {
        const int at = box->indexOf(this);
        if (at >= 0) {
            box->insertWidget(at + 1, buttonPanel_);
            box->insertWidget(at, filterPanel_);
        }
    }

    if (!menu_)
        menu_ = new QMenu(this);
    auto action = [&](const QString& label, void (TOvcCustomTable1::*run)(), QAction*& item, QPushButton*& button) {
        item = menu_->addAction(label);
        connect(item, &QAction::triggered, this, [this, run] { (this->*run)(); });
        button = new QPushButton(label, buttonPanel_);
        button->setFixedHeight(20);
        connect(button, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        buttons->addWidget(button);
        buttonPanel_->show();
    };
    if (OnAdd)
        action(AddLabel, &TOvcCustomTable1::Add, addItem_, addButton_);
    if (OnDelete)
        action(DeleteLabel, &TOvcCustomTable1::Delete, deleteItem_, deleteButton_);
    if (OnDefault)
        action(DefaultLabel, &TOvcCustomTable1::Default, defaultItem_, defaultButton_);
    if (OnDefault2)
        action(Default2Label, &TOvcCustomTable1::Default2, default2Item_, default2Button_);
    filterItem_ = menu_->addAction(FilterLabel);
    filterItem_->setCheckable(true);
    connect(filterItem_, &QAction::triggered, this, [this] { FilterClick(); });

    // The columns: the drag handle, the form's, the filler.
    if (LockedCol)
        AddCellComponent(QStringLiteral("Drag to change order"), ksLockedCol, 0, 0);
    if (OnDefineColumns)
        OnDefineColumns(*this);
    AddCellComponent(QString(), ksNone, 0, 0);

    // Column set-up.
    model_->Reset();
    horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < ColumnCount(); ++c) {
        TGridData& col = Column(c);
        horizontalHeader()->resizeSection(c, col.Width > 0 ? col.Width : DefaultWidth(col.Type));
        col.Declared = col.Type;
        if (col.Type == ksDoubleCurrency || col.Type == ksDoubleExCurrency || col.Type == ksInvisible)
            col.Type = ksDouble;
        else if (col.Type == ksCurrency)
            col.Type = ksNumerical;
        setColumnHidden(c, col.Declared == ksInvisible);
        if (IsComboKind(col.Type)) {
            col.Cell.Items.clear();
            col.Cell.Sorted = col.Sorting || col.Type == ksDoubleCombobox || col.Type == ksCurrCombobox;
            for (const ComboData& d : col.Data)
                ComboCellAddData(col.Cell, d.Text, d.ID, 0, 0);
        }
        if (col.Type == ksPrimary)
            col.PrimaryKey = true;
        BuildFilterControl(c);
        if (col.OnUpdateString)
            col.Access = col.OnSaveString ? otxDefault : otxReadOnly;
        else if (col.PrimaryKey && !col.OnChangePrimary)
            col.Access = otxReadOnly;
        else if (Access == otxDefault || Access == otxReadOnly)
            col.Access = Access;
        setItemDelegateForColumn(c, new TCellDelegate(*this, c));
    }
    PlaceFilters();
    {
        Registry reg(RegistryHive::User);
        if (reg.OpenKeyReadOnly(RegistryGridPath(objectName() + QLatin1Char('\\'))) &&
            reg.ReadInteger(QStringLiteral("Filters"), 0) != 0) {
            filterItem_->setChecked(true);
            filterPanel_->show();
        }
    }
    if (OnLoadData)
        OnLoadData(*this);
    SetRows();
}

int TOvcCustomTable1::AddCellComponent(const QString& heading, MyCell_Type type, quint32 offset, int width)
{
    TGridData col;
    col.Heading = heading;
    col.Type = type;
    col.Offset = offset;
    col.Width = width;
    return AddCellComponent(std::move(col));
}

int TOvcCustomTable1::AddCellComponent(TGridData column)
{
    if (columns_.size() >= 150)
        return -1; // the grid's limit
    column.PrimaryKey = false;
    column.Declared = column.Type;
    columns_.push_back(std::make_unique<TGridData>(std::move(column)));
    return int(columns_.size()) - 1;
}

void TOvcCustomTable1::AddOnToCellComponent(int column, quint32 id, const QString& text)
{
    if (column >= 0 && column < ColumnCount())
        Column(column).Data.append(ComboData{id, text});
}

// ---------------------------------------------------------------------------------------
// Combo cell helpers

void TOvcCustomTable1::ComboCellAddData(TComboCell& cell, const QString& text, quint32 id, quint32 mlu, quint32 plv)
{
    TComboCell::Item item{text, TMyData{id, mlu, plv, {}}};
    if (!cell.Sorted) {
        cell.Items.push_back(std::move(item));
        return;
    }
    auto at = std::upper_bound(cell.Items.begin(), cell.Items.end(), item, [](const auto& a, const auto& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    cell.Items.insert(at, std::move(item));
}

int TOvcCustomTable1::TCComboFindData(const TComboCell& cell, quint32 id)
{
    for (std::size_t i = 0; i < cell.Items.size(); ++i)
        if (cell.Items[i].Data.ID == id)
            return int(i);
    return -1;
}

int TOvcCustomTable1::TCComboFindDataDef(const TComboCell& cell, quint32 id)
{
    int fallback = 0;
    for (std::size_t i = 0; i < cell.Items.size(); ++i) {
        if (cell.Items[i].Data.ID == id)
            return int(i);
        if (cell.Items[i].Data.ID == 0)
            fallback = int(i);
    }
    return fallback;
}

quint32 TOvcCustomTable1::TCComboGetDataDef(const TComboCell& cell, int position)
{
    return position >= 0 && position < int(cell.Items.size()) ? cell.Items[std::size_t(position)].Data.ID : 0;
}

quint32 TOvcCustomTable1::TCComboGetStringData(const TComboCell& cell, const QString& text)
{
    for (const auto& item : cell.Items)
        if (item.Text == text)
            return item.Data.ID;
    return 0;
}

QString TOvcCustomTable1::TCComboGetDesc(const TComboCell& cell, int position)
{
    return position >= 0 && position < int(cell.Items.size()) ? cell.Items[std::size_t(position)].Text : QString();
}

// ---------------------------------------------------------------------------------------
// Rows

void TOvcCustomTable1::RefillCombo(TGridData& col, const GridRow& row, int loading)
{
    col.Cell.Items.clear();
    col.OnUpdateCombo(col.Cell, row.ID, row.AData, loading);
}

void TOvcCustomTable1::FillValue(TGridData& col, GridRow& row, int c, bool refresh)
{
    TCellValue& v = row.Values[std::size_t(c)];
    const void* source = row.AData ? FieldAt(row.AData, col.Offset) : nullptr;
    if (col.OnUpdateString)
        col.OnUpdateString(col, row.ID, source, row.AData, col.Loading);
    if (!source && refresh && col.Type != ksBitmap && col.Type != ksIcon)
        return; // a cleared source keeps the old value on refresh
    const char* f = static_cast<const char*>(source);
    const int length = qMax(1, col.StringLength);
    switch (col.Type) {
    case ksPassword:
        v.Text = f ? ReadField(f, std::size_t(length)) : QString();
        v.EditCopy = v.Text.left(kPasswordCopy);
        break;
    case ksNumString: case ksString: case ksStringCurrency:
        v.Text = f ? ReadField(f, std::size_t(length - 1)) : QString();
        break;
    case ksDouble: case ksExDouble: case ksDoubleCurrency: case ksDoubleExCurrency: case ksInvisible:
    case ksDoublePerc:
        v.Double = f ? ReadAt<double>(f) : 0;
        break;
    case ksPrimary: case ksNumerical: case ksCurrency:
        v.Int = f ? ReadAt<quint16>(f) : 0;
        break;
    case ksByte:
        v.Int = f ? ReadAt<quint8>(f) : 0;
        break;
    case ksLong: case ksDate: case ksTime:
        v.Int = f ? ReadAt<qint32>(f) : 0;
        break;
    case ksDWORD:
        v.Int = f ? ReadAt<quint32>(f) : 0;
        break;
    case ksCheckbox:
        v.State = f ? ReadAt<quint8>(f) : 0;
        break;
    case ksCheckboxNum:
        v.State = f ? quint8(refresh ? ReadAt<quint8>(f) : ReadAt<qint32>(f)) : 0;
        break;
    case ksCheckboxWORD:
        v.State = f ? quint8(refresh ? ReadAt<quint8>(f) : ReadAt<quint16>(f)) : 0;
        break;
    case ksBitmap: case ksIcon:
        v.Address = source;
        break;
    case ksDoubleCombobox: case ksCurrCombobox: {
        const qint32 cents = f ? ReadAt<qint32>(f) : 0;
        v.Index = TCComboFindData(col.Cell, quint32(cents));
        v.Text = col.Type == ksDoubleCombobox ? QString::number(cents / 100.0, 'f', 2) : CurrencyText(cents / 100.0);
        break;
    }
    case ksCombobox: case ksWordCombobox: case ksByteCombobox: case ksIntCombobox: case ksStringEntryCombobox: {
        if (col.OnUpdateCombo && col.Loading < 2) {
            if (col.Loading == 1)
                col.Loading = 2;
            RefillCombo(col, row, col.Loading);
        }
        const quint32 stored = !f ? 0
                               : col.Type == ksWordCombobox ? ReadAt<quint16>(f)
                               : col.Type == ksByteCombobox ? ReadAt<quint8>(f)
                                                            : ReadAt<quint32>(f);
        v.Index = TCComboFindDataDef(col.Cell, stored);
        v.Data = TCComboGetDataDef(col.Cell, v.Index);
        v.Text = TCComboGetDesc(col.Cell, v.Index);
        // A value not in the list becomes the list's default item in the record.
        if (f && ComboFieldWidthValue(col.Type, v.Data) != stored)
            WriteComboField(col.Type, const_cast<char*>(f), v.Data);
        break;
    }
    case ksStringCombobox: {
        if (col.OnUpdateCombo && col.Loading < 2) {
            if (col.Loading == 1)
                col.Loading = 2;
            RefillCombo(col, row, col.Loading);
        }
        if (!refresh || !f)
            v.Text = f ? ReadField(f, std::size_t(length - 1)) : QString();
        v.Data = TCComboGetStringData(col.Cell, v.Text);
        v.Index = TCComboFindDataDef(col.Cell, v.Data);
        if (f)
            WriteField(const_cast<char*>(f), std::size_t(length), v.Text);
        break;
    }
    case ksLockedCol: case ksNone:
        break;
    }
}

int TOvcCustomTable1::AddTList(quint32 id, void* record)
{
    auto row = std::make_unique<GridRow>();
    row->ID = id;
    row->AData = record;
    row->Values.resize(columns_.size());
    for (int c = 0; c < ColumnCount(); ++c)
        FillValue(Column(c), *row, c, false);
    visible_.push_back(row.get());
    all_.push_back(std::move(row));
    return int(visible_.size()) - 1;
}

void TOvcCustomTable1::ClearList()
{
    StopEditing(false);
    model_->BeginReset();
    visible_.clear();
    all_.clear();
    model_->EndReset();
    for (auto& col : columns_)
        col->Loading = 1;
}

void TOvcCustomTable1::ShowRows()
{
    model_->Reset();
    SetActiveRowHighlight(!visible_.empty());
}

void TOvcCustomTable1::SetRows()
{
    suppressed_ = true;
    sortColumn_ = -1;
    visible_.clear();
    for (auto& row : all_)
        visible_.push_back(row.get());
    RemoveFilteredItems();
    model_->Reset();
    if (!visible_.empty()) {
        int first = 0;
        for (int c = 0; c < ColumnCount(); ++c)
            if (Column(c).Type == ksPrimary) {
                first = c;
                break;
            }
        LockedCellClick(first);
        SetActiveRow();
    }
    SetActiveRowHighlight(!visible_.empty());
    SetColumnWidths();
    int lockedCols = LockedCol ? 1 : 0;
    StopEditing(false);
    if (!visible_.empty()) {
        const int row = qMax(0, ActiveRow());
        setCurrentIndex(model_->index(row, lockedCols));
    }
    suppressed_ = false;
    ActiveRowChange(ActiveRow());
    horizontalScrollBar()->setValue(0);
    if (ActiveRow() >= 0)
        scrollTo(model_->index(ActiveRow(), lockedCols), QAbstractItemView::PositionAtTop);
    for (auto& col : columns_)
        col->Loading = 0;
    viewport()->update();
}

const GridRow* TOvcCustomTable1::VisibleRow(int row) const
{
    return row >= 0 && row < int(visible_.size()) ? visible_[std::size_t(row)] : nullptr;
}

int TOvcCustomTable1::ActiveRow() const
{
    return visible_.empty() ? -1 : currentIndex().row();
}

void TOvcCustomTable1::SetActiveCell(int row, int col)
{
    setCurrentIndex(model_->index(row, col));
}

void* TOvcCustomTable1::GetItemAt(int row) const
{
    const GridRow* r = VisibleRow(row);
    return r && r->ID != 0 ? r->AData : nullptr;
}

void* TOvcCustomTable1::GetCurrentItem() const
{
    return GetItemAt(ActiveRow());
}

void TOvcCustomTable1::RefreshCell(int row, int col)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColumnCount())
        return;
    FillValue(Column(col), *visible_[std::size_t(row)], col, true);
}

void TOvcCustomTable1::RefreshRow(int row)
{
    for (int c = 0; c < ColumnCount(); ++c)
        RefreshCell(row, c);
}

void TOvcCustomTable1::RefreshCol(int col)
{
    if (col < 0 || col >= ColumnCount())
        return;
    for (int r = 0; r < RowCount(); ++r) {
        if (r == 0)
            Column(col).Loading = 0;
        RefreshCell(r, col);
        if (r == 0)
            Column(col).Loading = 2;
    }
}

void TOvcCustomTable1::RefreshAll()
{
    for (int r = 0; r < RowCount(); ++r)
        RefreshRow(r);
}

void TOvcCustomTable1::Refresh_Cell(int row, int col)
{
    RefreshCell(row, col);
    model_->RowChanged(row);
}

void TOvcCustomTable1::Refresh_Row(int row)
{
    RefreshRow(row);
    model_->RowChanged(row);
}

void TOvcCustomTable1::Refresh_Col(int col)
{
    RefreshCol(col);
    viewport()->update();
}

void TOvcCustomTable1::Refresh_All()
{
    RefreshAll();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------
// Editing

bool TOvcCustomTable1::IsDataCell(int row, int col) const
{
    const int locked = LockedCol ? 1 : 0;
    if (col < locked || col >= ColumnCount() - 1 || row < 0 || row >= RowCount())
        return false;
    const MyCell_Type t = columns_[std::size_t(col)]->Type;
    return visible_[std::size_t(row)]->ID != 0 && t != ksLockedCol && t != ksNone;
}

bool TOvcCustomTable1::ColumnReadOnly(int col) const
{
    const TGridData& c = *columns_[std::size_t(col)];
    return c.Access == otxReadOnly || c.Access == otxInvisible || Access == otxReadOnly;
}

void TOvcCustomTable1::StopEditing(bool save)
{
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        editor = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()) &&
                         QApplication::focusWidget() != this
                     ? QApplication::focusWidget()
                     : nullptr;
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    if (save)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TOvcCustomTable1::SetCellValue(int row, int col, const QVariant& value)
{
    if (!IsDataCell(row, col) || ColumnReadOnly(col))
        return false;
    TGridData& c = Column(col);
    GridRow& r = *visible_[std::size_t(row)];
    TCellValue& v = r.Values[std::size_t(col)];
    // A number that does not fit the field is refused, the old value kept.
    auto fits = [&](double x) {
        double lo = 0, hi = 0;
        Range(c, lo, hi);
        if (x >= lo && x <= hi)
            return true;
        ShowMessageBox(TranslateText(QStringLiteral("The value %1 does not fit this field (%2 to %3).")
                                         .arg(QString::number(x, 'g', 12), QString::number(lo, 'f', 0),
                                              QString::number(hi, 'f', 0))),
                       TranslateText(QStringLiteral("Error")), MB_OK | MB_ICONERROR);
        return false;
    };
    switch (c.Type) {
    case ksPassword:
        v.EditCopy = value.toString().left(qMin(kPasswordCopy, c.StringLength - 1));
        break;
    case ksNumString: case ksString:
        v.Text = value.toString().left(c.StringLength - 1);
        break;
    case ksStringCurrency:
        v.Text = AmountExitText(c.Type, value.toString());
        break;
    case ksDouble: case ksExDouble: case ksDoublePerc: {
        bool ok = false;
        const double x = value.toString().trimmed().isEmpty() ? 0.0 : value.toDouble(&ok);
        if ((!ok && !value.toString().trimmed().isEmpty()) || !fits(x))
            return false;
        v.Double = x;
        break;
    }
    case ksNumerical: case ksPrimary: case ksLong: case ksByte: case ksDWORD: case ksDate: case ksTime: {
        bool ok = false;
        double x = 0;
        if (c.Declared == ksCurrency) {
            const qint32 cents = CurrencyTextToCents(value.toString(), -1);
            ok = cents != -1;
            x = cents;
        } else {
            x = value.toString().trimmed().isEmpty() ? 0.0 : value.toString().toDouble(&ok);
            if (value.toString().trimmed().isEmpty())
                ok = true;
        }
        if (!ok || x != std::floor(x) || !fits(x))
            return false;
        v.Int = qint64(x);
        if (c.Type == ksPrimary) {
            // Leaving a primary-key cell: the form may refuse the new key.
            const quint16 old = r.AData ? ReadAt<quint16>(FieldAt(r.AData, c.Offset)) : 0;
            if (quint16(v.Int) == old)
                break;
            int resetV = 1;
            if (c.OnChangePrimary && c.OnChangePrimary(r.ID, quint32(v.Int), resetV) == 0) {
                v.Int = old;
                return false;
            }
            r.ID = quint32(v.Int);
            r.Changed = 0;
            FlagUpdate(r.Changed, r.ID, r.AData, resetV, false);
            if (r.AData)
                WriteAt<quint16>(FieldAt(r.AData, c.Offset), quint16(v.Int));
            model_->RowChanged(row);
            return true;
        }
        break;
    }
    case ksCheckbox: case ksCheckboxNum: case ksCheckboxWORD:
        v.State = value.toInt() != 0 ? 1 : 0;
        break;
    case ksDoubleCombobox: case ksCurrCombobox: {
        // The editor hands over "index|text": the item picked, or -1 and the text typed.
        const QString s = value.toString();
        const int bar = s.indexOf(QLatin1Char('|'));
        const int index = s.left(bar).toInt();
        const QString text = s.mid(bar + 1);
        if (index >= 0 && index < int(c.Cell.Items.size()) && c.Cell.Items[std::size_t(index)].Text == text) {
            v.Index = index;
            v.Text = text;
        } else {
            v.Index = -1;
            v.Text = AmountExitText(c.Type, text.left(50));
        }
        break;
    }
    case ksCombobox: case ksWordCombobox: case ksByteCombobox: case ksIntCombobox: case ksStringEntryCombobox:
    case ksStringCombobox: {
        const int index = value.toInt();
        if (index < 0 || index >= int(c.Cell.Items.size()))
            return false;
        v.Index = index;
        v.Data = c.Cell.Items[std::size_t(index)].Data.ID;
        v.Text = c.Cell.Items[std::size_t(index)].Text;
        break;
    }
    default:
        return false;
    }
    CellOnChange(row, col);
    model_->RowChanged(row);
    return true;
}

QString TOvcCustomTable1::AmountExitText(MyCell_Type kind, const QString& typed)
{
    switch (kind) {
    case ksDoubleCombobox:
        return typed; // kept as typed: every digit counts when it is committed
    case ksCurrCombobox:
        return CurrencyText(CurrencyTextToCents(typed, 0) / 100.0);
    case ksStringCurrency: {
        const qint32 def = -100000100;
        const qint32 cents = CurrencyTextToCents(typed, def);
        return cents == def ? QString() : CurrencyText(cents / 100.0);
    }
    default:
        return typed;
    }
}

void TOvcCustomTable1::CellOnChange(int row, int col)
{
    if (!IsDataCell(row, col))
        return;
    TGridData& c = Column(col);
    GridRow& r = *visible_[std::size_t(row)];
    TCellValue& v = r.Values[std::size_t(col)];
    bool update = c.FlagUpdate;
    if (IsListCombo(c.Type) && c.OnUpdateCombo && r.AData) {
        c.Loading = 0;
        const QString picked = v.Text;
        RefillCombo(c, r, 0);
        char* field = FieldAt(r.AData, c.Offset);
        if (c.Type == ksStringCombobox) {
            v.Data = TCComboGetStringData(c.Cell, picked);
            v.Index = TCComboFindDataDef(c.Cell, v.Data);
            WriteField(field, std::size_t(qMax(1, c.StringLength)), picked);
        } else {
            v.Index = TCComboFindDataDef(c.Cell, v.Data);
            v.Data = TCComboGetDataDef(c.Cell, v.Index);
            v.Text = TCComboGetDesc(c.Cell, v.Index);
            WriteComboField(c.Type, field, v.Data);
        }
    }
    if (IsListCombo(c.Type) && c.OnChangeCombo) {
        if (r.AData) {
            char* field = FieldAt(r.AData, c.Offset);
            if (c.Type == ksStringCombobox)
                WriteField(field, std::size_t(qMax(1, c.StringLength)), v.Text);
            else
                WriteComboField(c.Type, field, v.Data);
        }
        c.OnChangeCombo(*this, r.ID, r.AData, update);
    }
    if (c.OnChangeEdit) {
        InternalCommit();
        c.OnChangeEdit(*this, r.ID, r.AData, row, col);
    }
    if (update)
        FlagUpdate(r.Changed, r.ID, r.AData, 0, false);
    r.Changed = 1;
}

bool TOvcCustomTable1::FlagUpdate(quint8& flag, quint32 id, void* adata, int reset, bool force)
{
    if (!force && flag != 0 && reset == 0)
        return true;
    flag = OnFlagUpdate ? (OnFlagUpdate(id, adata, reset) ? 1 : 0) : 1;
    return true;
}

bool TOvcCustomTable1::FlagActiveUpdate(int reset, bool force)
{
    const int row = ActiveRow();
    const int col = currentIndex().column();
    if (!IsDataCell(row, col))
        return false;
    GridRow& r = *visible_[std::size_t(row)];
    return FlagUpdate(r.Changed, r.ID, r.AData, reset, force);
}

void TOvcCustomTable1::CommitChanges()
{
    StopEditing(true);
    LeavingRowChange(ActiveRow());
    InternalCommit();
}

void TOvcCustomTable1::WriteBack(GridRow& row)
{
    for (int c = 0; c < ColumnCount(); ++c) {
        TGridData& col = Column(c);
        TCellValue& v = row.Values[std::size_t(c)];
        if (col.OnSaveString) {
            col.OnSaveString(*this, row.ID, row.AData, v);
            continue;
        }
        if ((col.OnUpdateString && col.Offset == 0) || !row.AData)
            continue;
        char* f = FieldAt(row.AData, col.Offset);
        const std::size_t length = std::size_t(qMax(1, col.StringLength));
        switch (col.Type) {
        case ksPassword:
            v.Text = v.EditCopy;
            WriteField(f, length, v.Text);
            break;
        case ksNumString: case ksString: case ksStringCurrency:
            WriteField(f, length, v.Text);
            break;
        case ksDouble: case ksExDouble: case ksDoubleCurrency: case ksDoubleExCurrency: case ksInvisible:
        case ksDoublePerc:
            WriteAt<double>(f, v.Double);
            break;
        case ksPrimary: case ksNumerical: case ksCurrency:
            WriteAt<quint16>(f, quint16(v.Int));
            break;
        case ksLong: case ksDate: case ksTime:
            WriteAt<qint32>(f, qint32(v.Int));
            break;
        case ksDWORD:
            WriteAt<quint32>(f, quint32(v.Int));
            break;
        case ksByte:
            WriteAt<quint8>(f, quint8(v.Int));
            break;
        case ksCheckbox:
            WriteAt<quint8>(f, v.State != 0 ? 1 : 0);
            break;
        case ksCheckboxNum:
            WriteAt<qint32>(f, qint32(qint8(v.State)));
            break;
        case ksCheckboxWORD:
            WriteAt<qint16>(f, qint16(qint8(v.State)));
            break;
        case ksDoubleCombobox:
            WriteAt<qint32>(f, v.Index == -1 ? qint32(DoubleTextToCents(v.Text))
                                             : qint32(TCComboGetDataDef(col.Cell, v.Index)));
            break;
        case ksCurrCombobox:
            WriteAt<qint32>(f, v.Index == -1 ? CurrencyTextToCents(v.Text, 0)
                                             : qint32(TCComboGetDataDef(col.Cell, v.Index)));
            break;
        case ksCombobox: case ksIntCombobox: case ksStringEntryCombobox: case ksWordCombobox: case ksByteCombobox:
            if (!col.OnUpdateCombo)
                WriteComboField(col.Type, f, TCComboGetDataDef(col.Cell, v.Index));
            break;
        case ksStringCombobox:
            if (!col.OnUpdateCombo)
                WriteField(f, length, v.Text);
            break;
        case ksBitmap: case ksIcon: case ksLockedCol: case ksNone:
            break;
        }
    }
}

void TOvcCustomTable1::InternalCommit()
{
    for (GridRow* row : visible_)
        if (row->Changed)
            WriteBack(*row);
}

// ---------------------------------------------------------------------------------------
// Row events and actions

void TOvcCustomTable1::ActiveRowChange(int row)
{
    if (suppressed_ || !OnActiveRowChange)
        return;
    const GridRow* r = VisibleRow(row);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (r && r->ID != 0)
        OnActiveRowChange(*this, r->ID, r->AData);
    else
        OnActiveRowChange(*this, 0, nullptr);
    QApplication::restoreOverrideCursor();
}

void TOvcCustomTable1::LeavingRowChange(int row)
{
    if (suppressed_ || !OnLeavingRowChange || columns_.empty() || columns_[0]->Loading != 0)
        return;
    GridRow* r = row >= 0 && row < RowCount() ? visible_[std::size_t(row)] : nullptr;
    if (!r || r->ID == 0)
        return;
    quint32 id = r->ID;
    void* adata = r->AData;
    OnLeavingRowChange(*this, id, adata);
}

void TOvcCustomTable1::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row()) {
        if (!suppressed_ && previous.isValid())
            LeavingRowChange(previous.row());
        ActiveRowChange(current.row());
    }
    // The column's access for this row.
    if (IsDataCell(current.row(), current.column())) {
        TGridData& c = Column(current.column());
        if (c.OnSetRowAccess) {
            const GridRow& r = *visible_[std::size_t(current.row())];
            c.Access = c.OnSetRowAccess(r.ID, r.AData) ? otxReadOnly : otxNormal;
        }
    }
    if (OnMyActiveCellChanged)
        OnMyActiveCellChanged(*this, current.row(), current.column());
}

void TOvcCustomTable1::SetActiveRowHighlight(bool on)
{
    highlight_ = on;
    setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    if (deleteButton_)
        deleteButton_->setEnabled(on);
    if (defaultButton_)
        defaultButton_->setEnabled(on || ActiveDefault);
    if (default2Button_)
        default2Button_->setEnabled(on || ActiveDefault2);
    if (on && OnEnable)
        OnEnable(*this);
    if (!on && OnDisable)
        OnDisable(*this);
}

void TOvcCustomTable1::Add()
{
    quint32 id = 0;
    void* adata = nullptr;
    if (OnAdd)
        OnAdd(*this, id, adata);
    AddToList(id, adata);
}

void TOvcCustomTable1::AddToList(quint32 id, void* adata)
{
    if (id != 0 && adata) {
        for (auto& col : columns_)
            col->Loading = 0;
        AddTList(id, adata);
        model_->Reset();
        const int row = RowCount() - 1;
        suppressed_ = true;
        setCurrentIndex(model_->index(row, LockedCol ? 1 : 0));
        suppressed_ = false;
        scrollTo(currentIndex(), QAbstractItemView::PositionAtTop);
        SetActiveRowHighlight(true);
        ActiveRowChange(row);
        StopEditing(false);
    }
    FlagActiveUpdate(0, false);
}

void TOvcCustomTable1::Delete()
{
    const int row = ActiveRow();
    if (row < 0 || !VisibleRow(row) || !OnDelete)
        return;
    if (ShowMessageBox(TranslateText(QStringLiteral("Delete this item ?")), TranslateText(QStringLiteral("Warning")),
                       MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    DeleteIndexFromList(row);
}

void TOvcCustomTable1::DeleteIndexFromList(int row)
{
    GridRow* r = row >= 0 && row < RowCount() ? visible_[std::size_t(row)] : nullptr;
    if (!r)
        return;
    FlagUpdate(r->Changed, r->ID, r->AData, 1, false);
    if (OnDelete)
        OnDelete(*this, r->ID, r->AData);
    DeleteFromList(row);
    ActiveRowChange(ActiveRow());
}

void TOvcCustomTable1::DeleteFromList(int row)
{
    StopEditing(false);
    GridRow* r = visible_[std::size_t(row)];
    suppressed_ = true;
    model_->BeginRemove(row);
    visible_.erase(visible_.begin() + row);
    model_->EndRemove();
    suppressed_ = false;
    std::erase_if(all_, [r](const auto& p) { return p.get() == r; });
    SetActiveRowHighlight(!visible_.empty());
    viewport()->update();
}

void TOvcCustomTable1::DeleteDataItem(void* record)
{
    for (int i = 0; i < RowCount(); ++i)
        if (visible_[std::size_t(i)]->AData == record) {
            DeleteFromList(i);
            return;
        }
    std::erase_if(all_, [record](const auto& p) { return p->AData == record; });
}

void TOvcCustomTable1::Default()
{
    RunDefault(ActiveDefault, OnDefault);
}

void TOvcCustomTable1::Default2()
{
    RunDefault(ActiveDefault2, OnDefault2);
}

void TOvcCustomTable1::RunDefault(bool withoutRow,
                                  const std::function<void(TOvcCustomTable1&, quint32, void*)>& handler)
{
    if (withoutRow) {
        if (handler)
            handler(*this, 0, nullptr);
    } else {
        GridRow* r = ActiveRow() >= 0 ? visible_[std::size_t(ActiveRow())] : nullptr;
        if (!r || !handler)
            return;
        handler(*this, r->ID, r->AData);
        FlagUpdate(r->Changed, r->ID, r->AData, 0, false);
    }
    StopEditing(false);
    Refresh_Row(ActiveRow());
}

void TOvcCustomTable1::RowsChanged(int rowNum1, int rowNum2)
{
    if (rowNum1 < 0 || rowNum2 < 0 || rowNum1 >= RowCount() || rowNum2 >= RowCount() || rowNum1 == rowNum2)
        return;
    std::swap(visible_[std::size_t(rowNum1)], visible_[std::size_t(rowNum2)]);
    GridRow* r = visible_[std::size_t(rowNum1)];
    FlagUpdate(r->Changed, r->ID, r->AData, 0, false);
    model_->RowChanged(rowNum1);
    model_->RowChanged(rowNum2);
}

void TOvcCustomTable1::ShowMenu(const QPoint& pos, bool onCell)
{
    const bool readOnly = Access == otxReadOnly || visible_.empty();
    if (defaultItem_)
        defaultItem_->setVisible(onCell || ActiveDefault);
    if (default2Item_)
        default2Item_->setVisible(onCell || ActiveDefault2);
    if (deleteItem_)
        deleteItem_->setVisible(onCell);
    if (filterItem_)
        filterItem_->setChecked(FiltersShown());
    if (!onCell && !((addItem_ || (defaultItem_ && ActiveDefault) || (default2Item_ && ActiveDefault2)) &&
                     Access != otxReadOnly))
        return;
    Q_UNUSED(readOnly);
    menu_->popup(pos);
}

void TOvcCustomTable1::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->pos());
    dragFrom_ = -1;
    if (at.isValid() && Column(at.column()).Type == ksLockedCol && event->button() == Qt::LeftButton)
        dragFrom_ = at.row();
    QTableView::mousePressEvent(event);
}

void TOvcCustomTable1::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->pos());
    if (dragFrom_ >= 0 && at.isValid() && at.row() != dragFrom_)
        RowsChanged(dragFrom_, at.row());
    dragFrom_ = -1;
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    const bool onCell = at.isValid() && at.column() < ColumnCount() - 1 && Access != otxReadOnly;
    if (at.isValid() && (Column(at.column()).Type == ksLockedCol || at.column() == ColumnCount() - 1))
        return;
    if (onCell)
        setCurrentIndex(at);
    ShowMenu(event->globalPosition().toPoint(), onCell);
}

void TOvcCustomTable1::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (OnLoseFocus && event->reason() != Qt::PopupFocusReason)
        OnLoseFocus(*this);
}

QPushButton* TOvcCustomTable1::Button(const QString& label) const
{
    for (QPushButton* b : {addButton_, deleteButton_, defaultButton_, default2Button_})
        if (b && b->text() == label)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Sorting

void TOvcCustomTable1::LockedCellClick(int col)
{
    if (SupressSort || col < (LockedCol ? 1 : 0) || col >= ColumnCount() - 1 || visible_.empty())
        return;
    const MyCell_Type t = Column(col).Type;
    if (t == ksLockedCol || t == ksNone)
        return;
    LeavingRowChange(ActiveRow());
    StopEditing(false);
    QSortData(col);
    model_->dataChanged(model_->index(0, 0), model_->index(RowCount() - 1, ColumnCount() - 1));
    horizontalHeader()->viewport()->update();
    ActiveRowChange(ActiveRow());
}

void TOvcCustomTable1::QSortData(int col)
{
    TGridData& c = Column(col);
    c.SortDown = col == sortColumn_ ? !c.SortDown : false;
    sortColumn_ = col;
    if (!visible_.empty())
        QuickSort(0, RowCount() - 1);
}

bool TOvcCustomTable1::Greater(int col, const GridRow& a0, const GridRow& b0) const
{
    const TGridData& c = *columns_[std::size_t(col)];
    const GridRow& a = c.SortDown ? b0 : a0;
    const GridRow& b = c.SortDown ? a0 : b0;
    const TCellValue& x = a.Values[std::size_t(col)];
    const TCellValue& y = b.Values[std::size_t(col)];
    auto text = [](const QString& s, const QString& t) { return s.compare(t, Qt::CaseInsensitive) > 0; };
    auto firstWord = [](const void* p) { return p ? ReadAt<quint32>(p) : 0u; };
    switch (c.Type) {
    case ksPassword:
        return text(x.EditCopy, y.EditCopy);
    case ksString: case ksStringCurrency:
        return text(x.Text, y.Text);
    case ksNumString:
        return x.Text.toInt() > y.Text.toInt();
    case ksDouble: case ksExDouble: case ksDoublePerc: case ksDoubleCurrency: case ksDoubleExCurrency: case ksInvisible:
        return x.Double > y.Double;
    case ksPrimary: case ksNumerical: case ksCurrency: case ksLong: case ksByte: case ksDate: case ksTime:
        return qint32(x.Int) > qint32(y.Int);
    case ksDWORD:
        return quint32(x.Int) > quint32(y.Int);
    case ksBitmap: case ksIcon:
        return firstWord(x.Address) > firstWord(y.Address);
    case ksCheckbox: case ksCheckboxNum: case ksCheckboxWORD:
        return x.State > y.State;
    case ksDoubleCombobox:
        return x.Index > y.Index || DoubleTextToCents(x.Text) > DoubleTextToCents(y.Text);
    case ksCurrCombobox:
        return x.Index > y.Index || CurrencyTextToCents(x.Text, 0) > CurrencyTextToCents(y.Text, 0);
    case ksCombobox: case ksWordCombobox: case ksByteCombobox: case ksIntCombobox: case ksStringCombobox:
    case ksStringEntryCombobox:
        return text(x.Text, y.Text);
    default:
        return false;
    }
}

void TOvcCustomTable1::QuickSort(int lo, int hi)
{
    const int k = sortColumn_;
    auto& v = visible_;
    auto G = [&](const GridRow* a, const GridRow* b) { return Greater(k, *a, *b); };
    while (lo < hi) {
        if (hi - lo <= 12) {
            for (int i = lo + 1; i <= hi; ++i) {
                GridRow* row = v[std::size_t(i)];
                int j = i;
                while (j > lo && G(v[std::size_t(j - 1)], row)) {
                    v[std::size_t(j)] = v[std::size_t(j - 1)];
                    --j;
                }
                v[std::size_t(j)] = row;
            }
            return;
        }
        std::swap(v[std::size_t(lo)], v[std::size_t(lo + (hi - lo) / 2)]);
        GridRow* pivot = v[std::size_t(lo)];
        int i = lo + 1, j = hi;
        for (;;) {
            while (i < hi && G(pivot, v[std::size_t(i)]))
                ++i;
            while (j >= i && G(v[std::size_t(j)], pivot))
                --j;
            if (i >= j)
                break;
            std::swap(v[std::size_t(i)], v[std::size_t(j)]);
            --j;
            ++i;
        }
        v[std::size_t(lo)] = v[std::size_t(j)];
        v[std::size_t(j)] = pivot;
        if (j - lo <= hi - j) {
            QuickSort(lo, j - 1);
            lo = j + 1;
        } else {
            QuickSort(j + 1, hi);
            hi = j - 1;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Filters

void TOvcCustomTable1::BuildFilterControl(int c)
{
    TGridData& col = Column(c);
    if (col.Type == ksLockedCol || col.Type == ksNone)
        return;
    QWidget* control = nullptr;
    const QString name = QStringLiteral("ggCol") + QString::number(c);
    if (col.Type == ksPassword || IsTextKind(col.Type) || col.Type == ksPrimary || col.Type == ksNumerical ||
        col.Type == ksCurrency || col.Type == ksLong || col.Type == ksByte || col.Type == ksDWORD) {
        auto* edit = new QLineEdit(filterRow_);
        connect(edit, &QLineEdit::textChanged, this, [this] { OnFilterChange(); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { SaveFilterElementData(edit); });
        control = edit;
    } else if (col.Type == ksBitmap || IsCheckKind(col.Type)) {
        auto* check = new QCheckBox(filterRow_);
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
        connect(check, &QCheckBox::clicked, this, [this, check] {
            OnFilterChange();
            SaveFilterElementData(check);
        });
        control = check;
    } else if (IsComboKind(col.Type)) {
        auto* combo = new QComboBox(filterRow_);
        QStringList texts;
        for (const ComboData& d : col.Data)
            texts << d.Text;
        if (col.Sorting)
            texts.sort(Qt::CaseInsensitive);
        combo->addItems(texts);
        combo->addItem(QString());
        combo->setCurrentIndex(combo->count() - 1);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            OnFilterChange();
            SaveFilterElementData(combo);
        });
        control = combo;
    } else {
        auto* edit = new QLineEdit(filterRow_);
        edit->setEnabled(false);
        control = edit;
    }
    control->setObjectName(name);
    const QSignalBlocker block(control);
    LoadFilterElementData(control);
    col.Filter = control;
}

QWidget* TOvcCustomTable1::FilterControl(int col) const
{
    return col >= 0 && col < ColumnCount() ? columns_[std::size_t(col)]->Filter : nullptr;
}

void TOvcCustomTable1::PlaceFilters()
{
    if (!filterRow_)
        return;
    int right = 2;
    for (int c = 0; c < ColumnCount(); ++c) {
        const int x = horizontalHeader()->sectionViewportPosition(c);
        const int w = horizontalHeader()->sectionSize(c);
        if (QWidget* f = Column(c).Filter) {
            f->setGeometry(x, 0, qMax(0, w), 22);
            f->setVisible(!isColumnHidden(c));
        }
        right = qMax(right, x + w);
    }
    filterRow_->resize(right, 22);
}

bool TOvcCustomTable1::FiltersShown() const
{
    return filterPanel_ && !filterPanel_->isHidden();
}

void TOvcCustomTable1::FilterClick()
{
    const bool show = !FiltersShown();
    filterPanel_->setVisible(show);
    filterItem_->setChecked(show);
    Registry reg(RegistryHive::User);
    if (reg.OpenKey(RegistryGridPath(objectName() + QLatin1Char('\\')), true))
        reg.WriteInteger(QStringLiteral("Filters"), show ? 1 : 0);
    RefreshHidden();
}

bool TOvcCustomTable1::RowPasses(const GridRow& row) const
{
    for (int c = 0; c < ColumnCount(); ++c) {
        const TGridData& col = *columns_[std::size_t(c)];
        if (!col.Filter)
            continue;
        const TCellValue& v = row.Values[std::size_t(c)];
        auto contains = [](const QString& text, const QString& filter) {
            return filter.isEmpty() || text.toUpper().contains(filter.toUpper());
        };
        if (auto* edit = qobject_cast<QLineEdit*>(col.Filter)) {
            if (!edit->isEnabled())
                continue;
            if (col.Type == ksPassword || IsTextKind(col.Type)) {
                if (!contains(v.Text, edit->text()))
                    return false;
            } else if (!contains(QString::number(qint32(v.Int)), edit->text())) {
                return false;
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(col.Filter)) {
            if (!contains(v.Text, combo->currentText()))
                return false;
        } else if (auto* check = qobject_cast<QCheckBox*>(col.Filter)) {
            if (check->checkState() == Qt::PartiallyChecked)
                continue;
            const bool checked = check->checkState() == Qt::Checked;
            if (col.Type == ksBitmap) {
                const bool picture = v.Address && ReadAt<quint32>(v.Address) != 0;
                if (picture != checked)
                    return false;
            } else if (v.State != (checked ? 1 : 0)) {
                return false;
            }
        }
    }
    return true;
}

void TOvcCustomTable1::RemoveFilteredItems()
{
    if (!FiltersShown()) {
        if (filterLabel_)
            filterLabel_->setText(FilterLabel);
        return;
    }
    const std::size_t before = visible_.size();
    std::erase_if(visible_, [this](const GridRow* r) { return !RowPasses(*r); });
    const bool removed = visible_.size() != before;
    filterLabel_->setText(removed ? FilterLabel + QStringLiteral(" (Active)") : FilterLabel);
    filterPanel_->setBackgroundRole(removed ? QPalette::Highlight : QPalette::Button);
}

QString TOvcCustomTable1::FilterLabelText() const
{
    return filterLabel_ ? filterLabel_->text() : QString();
}

void TOvcCustomTable1::RefreshHidden()
{
    suppressed_ = true;
    visible_.clear();
    for (auto& row : all_)
        visible_.push_back(row.get());
    RemoveFilteredItems();
    StopEditing(false);
    model_->Reset();
    SetActiveRowHighlight(!visible_.empty());
    if (!visible_.empty())
        setCurrentIndex(model_->index(0, LockedCol ? 1 : 0));
    suppressed_ = false;
    ActiveRowChange(ActiveRow());
}

void TOvcCustomTable1::OnFilterChange()
{
    if (!loaded_ || suppressed_)
        return;
    CommitChanges();
    RefreshHidden();
}

void TOvcCustomTable1::LoadFilterElementData(QWidget* control)
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(RegistryGridPath(objectName() + QLatin1Char('\\'))))
        return;
    const QString name = control->objectName();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (reg.ValueExists(name + QStringLiteral("FilterText")))
            edit->setText(reg.ReadString(name + QStringLiteral("FilterText")));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (reg.ValueExists(name + QStringLiteral("FilterCombo")))
            combo->setCurrentIndex(qMax(0, combo->findText(reg.ReadString(name + QStringLiteral("FilterCombo")))));
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (reg.ValueExists(name + QStringLiteral("FilterCheck"))) {
            const int state = reg.ReadInteger(name + QStringLiteral("FilterCheck"));
            check->setCheckState(state == 1 ? Qt::Checked : state == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
        }
    }
}

void TOvcCustomTable1::SaveFilterElementData(QWidget* control)
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(RegistryGridPath(objectName() + QLatin1Char('\\')), true))
        return;
    reg.WriteInteger(QStringLiteral("Filters"), FiltersShown() ? 1 : 0);
    const QString name = control->objectName();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        reg.WriteString(name + QStringLiteral("FilterText"), edit->text());
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        reg.WriteString(name + QStringLiteral("FilterCombo"), combo->currentText());
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        reg.WriteInteger(name + QStringLiteral("FilterCheck"), check->checkState() == Qt::PartiallyChecked ? 2
                                                               : check->checkState() == Qt::Checked       ? 1
                                                                                                          : 0);
}

// ---------------------------------------------------------------------------------------
// Saved layout

void TOvcCustomTable1::SaveActiveRow()
{
    const GridRow* r = VisibleRow(ActiveRow());
    if (!r || r->ID == 0 || objectName().isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (reg.OpenKey(GridsKey(), true))
        reg.WriteInteger(objectName(), qint32(r->ID));
}

void TOvcCustomTable1::ZeroActiveRow()
{
    Registry reg(RegistryHive::User);
    if (reg.OpenKey(GridsKey(), true))
        reg.WriteInteger(objectName(), 0);
}

void TOvcCustomTable1::SetActiveRow()
{
    const int first = LockedCol ? 1 : 0;
    if (ResetRow) {
        setCurrentIndex(model_->index(0, first));
        return;
    }
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(GridsKey()))
        return;
    const quint32 id = quint32(reg.ReadInteger(objectName(), 0));
    if (id == 0)
        return;
    int row = 0;
    for (int i = 0; i < RowCount(); ++i)
        if (visible_[std::size_t(i)]->ID == id) {
            row = i;
            break;
        }
    setCurrentIndex(model_->index(row, first));
}

void TOvcCustomTable1::SaveColumnWidths()
{
    if (objectName().isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(RegistryGridPath(objectName() + QStringLiteral("ColumnWidth\\")), true))
        return;
    for (int c = 0; c < ColumnCount(); ++c)
        reg.WriteInteger(QString::number(c), horizontalHeader()->sectionSize(c));
}

void TOvcCustomTable1::SetColumnWidths()
{
    if (ResetColWidth)
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(RegistryGridPath(objectName() + QStringLiteral("ColumnWidth\\"))))
        return;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!reg.ValueExists(QString::number(c)))
            break;
        const int w = reg.ReadInteger(QString::number(c), 0);
        if (w == 0 || Column(c).Type == ksNone)
            continue;
        horizontalHeader()->resizeSection(c, w);
    }
    PlaceFilters();
}

// ---------------------------------------------------------------------------------------
// Headings

QString TOvcCustomTable1::HeadingText(int col, int width) const
{
    if (col < 0 || col >= ColumnCount())
        return {};
    const TGridData& c = *columns_[std::size_t(col)];
    if (c.Type == ksLockedCol)
        return {};
    QString text = c.Heading.toLower();
    if (text == QLatin1String("id"))
        text.clear();
    const QFontMetrics fm(horizontalHeader()->font());
    const int margin = 4, arrow = col == sortColumn_ ? 10 : 0;
    if (fm.horizontalAdvance(text) + 2 * margin + arrow <= width)
        return text;
    while (!text.isEmpty()) {
        text.chop(1);
        if (fm.horizontalAdvance(text + QStringLiteral("...")) + 2 * margin + arrow <= width)
            break;
    }
    return text + QStringLiteral("...");
}

void TOvcCustomTable1::GenericHeadMouseMove(const QPoint& headerPos)
{
    HeadHintAt(horizontalHeader()->logicalIndexAt(headerPos), horizontalHeader()->mapToGlobal(headerPos));
}

bool TOvcCustomTable1::ValidHintRegion(const QPoint& cellsPos, int& row, int& col) const
{
    row = rowAt(cellsPos.y());
    col = columnAt(cellsPos.x());
    return col >= 0 && col < ColumnCount() && columns_[std::size_t(col)]->Type == ksLockedCol;
}

void TOvcCustomTable1::HeadHintAt(int col, const QPoint& screen)
{
    if (col < 0 || col >= ColumnCount() || Column(col).Heading.isEmpty()) {
        StopHeadHint();
        return;
    }
    if (col == hintColumn_) {
        hint_->MoveHint(screen.x(), screen.y());
        return;
    }
    hintColumn_ = col;
    hint_->StartHint(Column(col).Heading, screen.x(), screen.y());
}

void TOvcCustomTable1::mouseMoveEvent(QMouseEvent* event)
{
    // Resting on a locked column (the drag handle) hints its heading as the heading row does.
    int row = -1, col = -1;
    const QPoint at = event->position().toPoint();
    if (ValidHintRegion(at, row, col))
        HeadHintAt(col, viewport()->mapToGlobal(at));
    else
        StopHeadHint();
    QTableView::mouseMoveEvent(event);
}

void TOvcCustomTable1::leaveEvent(QEvent* event)
{
    StopHeadHint();
    QTableView::leaveEvent(event);
}

void TOvcCustomTable1::StopHeadHint()
{
    hint_->StopHint();
    hintColumn_ = -1;
}

bool TOvcCustomTable1::eventFilter(QObject* watched, QEvent* event)
{
    return QTableView::eventFilter(watched, event);
}

} // namespace bv
