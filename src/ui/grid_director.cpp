#include "ui/grid_director.h"

#include "ui/grid_groups.h"
#include "ui/stored_zip.h"
#include "ui/view_layout.h"

#include "framework/common_convert.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtEndian>
#include <array>

namespace bv {

namespace {

std::function<QString()>& CurrencySource()
{
    static std::function<QString()> source;
    return source;
}

bool IsNullOrZero(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toDouble() == 0.0;
}

QString Fixed(double value, int decimals)
{
    return TCommonConvert::FloatToNPlaceString(value, decimals);
}

// Turns a "like" text with "%" wildcards into a case-insensitive test.
bool Like(const QString& text, const QString& pattern)
{
    const QStringList parts = pattern.split(QLatin1Char('%'));
    qsizetype at = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty())
            continue;
        const qsizetype found = text.indexOf(part, at, Qt::CaseInsensitive);
        if (found < 0 || (i == 0 && found != 0))
            return false;
        at = found + part.size();
    }
    return parts.last().isEmpty() || at == text.size();
}

QString WrapWildcards(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString v = text;
    if (!v.startsWith(QLatin1Char('%')))
        v.prepend(QLatin1Char('%'));
    if (!v.endsWith(QLatin1Char('%')))
        v.append(QLatin1Char('%'));
    return v;
}

class TEnterKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* view = qobject_cast<QTableView*>(watched);
        if (!view)
            return false;
        const int step = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier ? 1 : -1;
        const QModelIndex current = view->currentIndex();
        const QModelIndex next = view->model()->index(current.row() + step, std::max(0, current.column()));
        if (next.isValid())
            view->setCurrentIndex(next);
        return true;
    }
};

const QString kColumnMime = QStringLiteral("application/x-bv-grid-column");

// The group-by box: a chip per grouped column (a click on it ungroups the column), else the hint;
// a column header dropped on it groups by that column.
class TGroupByBox : public QFrame {
public:
    explicit TGroupByBox(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("GroupByBox"));
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 3, 4, 3);
        Show({});
    }
    std::function<void(const QString& name)> Dropped, Removed;

    // The grouped columns as (name, caption), first level first.
    void Show(const std::vector<std::pair<QString, QString>>& grouped)
    {
        QLayout* layout = this->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (grouped.empty()) {
            auto* hint = new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
            hint->setObjectName(QStringLiteral("GroupByHint"));
            hint->setForegroundRole(QPalette::BrightText);
            layout->addWidget(hint);
        }
        for (const auto& [name, caption] : grouped) {
            auto* chip = new QToolButton(this);
            chip->setObjectName(QStringLiteral("Group_") + name);
            chip->setText(caption);
            chip->setToolTip(QStringLiteral("Click to stop grouping by this column"));
            QObject::connect(chip, &QToolButton::clicked, this, [this, name] {
                if (Removed)
                    Removed(name);
            });
            layout->addWidget(chip);
        }
        static_cast<QHBoxLayout*>(layout)->addStretch();
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(kColumnMime))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!event->mimeData()->hasFormat(kColumnMime))
            return;
        event->acceptProposedAction();
        if (Dropped)
            Dropped(QString::fromUtf8(event->mimeData()->data(kColumnMime)));
    }
};

// A header dragged up out of the header row starts a drag of its column towards the group-by box.
class THeaderDrag : public QObject {
public:
    THeaderDrag(QHeaderView* header, std::function<QString(int section)> draggable)
        : QObject(header), header_(header), draggable_(std::move(draggable))
    {
        header->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            section_ = mouse->button() == Qt::LeftButton ? header_->logicalIndexAt(mouse->position().toPoint()) : -1;
            from_ = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            section_ = -1;
        } else if (event->type() == QEvent::MouseMove && section_ >= 0) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if ((mouse->buttons() & Qt::LeftButton) && at.y() < 0
                && (at - from_).manhattanLength() >= QApplication::startDragDistance()) {
                const QString name = draggable_(section_);
                section_ = -1;
                if (name.isEmpty())
                    return false;
                auto* data = new QMimeData;
                data->setData(kColumnMime, name.toUtf8());
                auto* drag = new QDrag(header_);
                drag->setMimeData(data);
                drag->exec(Qt::MoveAction);
                return true;
            }
        }
        return false;
    }

private:
    QHeaderView* header_;
    std::function<QString(int)> draggable_;
    int section_ = -1;
    QPoint from_;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Data source

TQuantumGridDataSource::TQuantumGridDataSource(TDevExQuantumGridDirector* director) : director_(director) {}

void TQuantumGridDataSource::AssignDataSource(ValueCallback value, CountCallback count)
{
    beginResetModel();
    value_ = std::move(value);
    count_ = std::move(count);
    cachedCount_ = -1;
    endResetModel();
}

int TQuantumGridDataSource::GetRecordCount() const
{
    return count_ ? count_() : 0;
}

QVariant TQuantumGridDataSource::GetValue(int row, int column) const
{
    if (!value_)
        return 0;
    AskedRows.push_back(row);
    QVariant v = value_(row, column);
    // The zero date shows empty.
    if ((v.typeId() == QMetaType::QDateTime && (!v.toDateTime().isValid() || v.toDateTime().toMSecsSinceEpoch() == 0))
        || (v.typeId() == QMetaType::QDate && !v.toDate().isValid()))
        return {};
    return v;
}

void TQuantumGridDataSource::SetValue(int row, int column, const QVariant& value)
{
    if (update_)
        update_(row, column, value);
}

void TQuantumGridDataSource::DataChanged()
{
    if (refreshPending_) {
        beginResetModel();
        cachedCount_ = -1;
        endResetModel();
    }
    refreshPending_ = false;
}

void TQuantumGridDataSource::ColumnsChanged()
{
    beginResetModel();
    endResetModel();
}

int TQuantumGridDataSource::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (cachedCount_ < 0)
        cachedCount_ = std::max(0, GetRecordCount());
    return cachedCount_;
}

int TQuantumGridDataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(director_->Columns().size());
}

QVariant TQuantumGridDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TGridColumn& column = *director_->Columns()[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (column.Kind == TGridColumnKind::Boolean)
            return {};
        if (column.Kind == TGridColumnKind::Button)
            return column.Caption;
        return director_->DisplayText(column, GetValue(index.row(), index.column()));
    case Qt::EditRole:
    case Qt::UserRole:
        return GetValue(index.row(), index.column());
    case Qt::CheckStateRole:
        if (column.Kind != TGridColumnKind::Boolean)
            return {};
        return GetValue(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (column.Kind == TGridColumnKind::Currency || column.Kind == TGridColumnKind::Float
            || column.Kind == TGridColumnKind::Percentage || column.Kind == TGridColumnKind::Integer)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (const TcxStyle* s = director_->ContentStyle(index.row(), index.column()); s && s->Color.isValid())
            return s->Color;
        return {};
    case Qt::FontRole:
        if (const TcxStyle* s = director_->ContentStyle(index.row(), index.column()); s && s->Bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

bool TQuantumGridDataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole)
        SetValue(index.row(), index.column(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        SetValue(index.row(), index.column(), value);
    else
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TQuantumGridDataSource::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const TGridColumn& column = *director_->Columns()[static_cast<std::size_t>(index.column())];
    if (column.Editable) {
        f |= column.Kind == TGridColumnKind::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

QVariant TQuantumGridDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < static_cast<int>(director_->Columns().size()))
        return director_->Columns()[static_cast<std::size_t>(section)]->Caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------------------
// Proxy

TGridProxy::TGridProxy(TQuantumGridDataSource* source)
{
    setSourceModel(source);
    setSortRole(Qt::UserRole);
    setDynamicSortFilter(false);
}

void TGridProxy::SetCondition(int column, const QString& like, bool negate)
{
    std::erase_if(conditions_, [column](const Condition_& c) { return c.column == column && !c.equal; });
    if (!like.isEmpty())
        conditions_.push_back({column, like, negate, false, {}});
    invalidateFilter();
}

void TGridProxy::SetEqual(int column, const QVariant& value)
{
    conditions_.push_back({column, {}, false, true, value});
    invalidateFilter();
}

void TGridProxy::ClearConditions()
{
    conditions_.clear();
    invalidateFilter();
}

QString TGridProxy::Condition(int column) const
{
    for (const auto& c : conditions_)
        if (c.column == column && !c.equal)
            return c.like;
    return {};
}

QModelIndex TGridProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (viewRows_ && proxyIndex.model() == viewRows_) {
        const QModelIndex own = viewRows_->mapToSource(proxyIndex);
        return own.isValid() ? QSortFilterProxyModel::mapToSource(own) : QModelIndex();
    }
    return QSortFilterProxyModel::mapToSource(proxyIndex);
}

bool TGridProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (conditions_.empty())
        return true; // no cell is asked for an unfiltered grid
    auto* source = static_cast<TQuantumGridDataSource*>(sourceModel());
    for (const auto& c : conditions_) {
        const QModelIndex index = source->index(sourceRow, c.column);
        if (c.equal) {
            if (source->data(index, Qt::UserRole) != c.value)
                return false;
            continue;
        }
        const bool match = Like(source->data(index, Qt::DisplayRole).toString(), c.like);
        if (match == c.negate)
            return false;
    }
    return true;
}

bool TGridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(Qt::UserRole), b = right.data(Qt::UserRole);
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// ---------------------------------------------------------------------------------------
// Grid control

TGridStrip::TGridStrip(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {}

QSize TGridStrip::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void TGridStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!Cells)
        return;
    const int x0 = !view_->verticalHeader()->isHidden() ? view_->verticalHeader()->width() : 0;
    for (const auto& [r, text] : Cells()) {
        const QRect cell = r.translated(x0 + view_->frameWidth(), 0).adjusted(0, 0, -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

TcxGrid::TcxGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cxReview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("cvReview"));
    groupBox_ = new TGroupByBox(this);
    groupBox_->hide();
    bands_ = new TGridStrip(view_, this);
    bands_->setObjectName(QStringLiteral("Bands"));
    bands_->hide();
    filterRow_ = new QWidget(this);
    filterRow_->setObjectName(QStringLiteral("FilterRow"));
    filterRow_->setFixedHeight(QFontMetrics(font()).height() + 10);
    filterRow_->hide();
    footer_ = new TGridStrip(view_, this);
    footer_->setObjectName(QStringLiteral("Footer"));
    layout->addWidget(groupBox_);
    layout->addWidget(bands_);
    layout->addWidget(filterRow_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
}

// ---------------------------------------------------------------------------------------
// Director

void TDevExQuantumGridDirector::SetCurrencySymbolSource(std::function<QString()> source)
{
    CurrencySource() = std::move(source);
}

QString TDevExQuantumGridDirector::CurrencySymbol()
{
    const QString s = CurrencySource() ? CurrencySource()() : QString();
    return s.isEmpty() ? QStringLiteral("$") : s;
}

TDevExQuantumGridDirector::TDevExQuantumGridDirector(TcxGrid* grid, bool stripedRows) : grid_(grid), striped_(stripedRows)
{
    styleContentOdd.Color = QApplication::palette().color(QPalette::AlternateBase);
    styleContentSelection.Color = QApplication::palette().color(QPalette::Highlight);
    source_ = new TQuantumGridDataSource(this);
    proxy_ = new TGridProxy(source_);
    groups_ = new TGridGroups(
        proxy_,
        [this](int column) {
            return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(column)]->Caption
                                                                              : QString();
        },
        nullptr);
    proxy_->SetViewRows(groups_);
    source_->setParent(grid);
    proxy_->setParent(grid);
    groups_->setParent(grid);
    QTableView* view = grid->View();
    // The group rows come between the sorted rows and the view only while grouping is offered:
    // the editing grids of the forms and dialogs keep their indexes on the sorted rows.
    view->setModel(proxy_);
    QObject::connect(groups_, &QAbstractItemModel::modelReset, context_.get(), [this] {
        if (grouping_)
            ApplyCaptionSpans();
    });
    auto* box = static_cast<TGroupByBox*>(grid->GroupBox());
    box->Dropped = [this](const QString& name) {
        const TGridColumn* c = FieldByName(name);
        if (c && c->Grouping && c->GroupIndex < 0)
            SetFieldGrouped(name, static_cast<int>(GroupedFields().size()));
    };
    box->Removed = [this](const QString& name) { SetFieldGrouped(name, -1); };
    new THeaderDrag(view->horizontalHeader(), [this](int section) {
        if (!grouping_ || section < 0 || section >= static_cast<int>(columns_.size()))
            return QString();
        const TGridColumn& c = *columns_[static_cast<std::size_t>(section)];
        return c.Grouping && c.GroupIndex < 0 ? c.Name : QString();
    });
    // The header's menu offers grouping while the group-by box shows.
    view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view->horizontalHeader(), &QWidget::customContextMenuRequested, context_.get(), [this](const QPoint& at) {
        QHeaderView* h = grid_->View()->horizontalHeader();
        const int section = h->logicalIndexAt(at);
        if (!grouping_ || section < 0 || section >= static_cast<int>(columns_.size()))
            return;
        const TGridColumn& c = *columns_[static_cast<std::size_t>(section)];
        QMenu menu(h);
        QAction* group = menu.addAction(QStringLiteral("Group By This Field"));
        group->setEnabled(c.Grouping && c.GroupIndex < 0);
        QAction* clear = menu.addAction(QStringLiteral("Clear Grouping"));
        clear->setEnabled(!GroupedFields().isEmpty());
        const QString name = c.Name;
        QAction* chosen = menu.exec(h->viewport()->mapToGlobal(at));
        if (chosen == group)
            SetFieldGrouped(name, static_cast<int>(GroupedFields().size()));
        else if (chosen == clear)
            ClearGrouping();
    });
    view->setAlternatingRowColors(stripedRows);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->setSortingEnabled(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, context_.get(), [this](int section) {
        if (section < 0 || section >= static_cast<int>(columns_.size()) || !columns_[static_cast<std::size_t>(section)]->Sorting)
            return;
        const Qt::SortOrder order = proxy_->sortColumn() == section && proxy_->sortOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        proxy_->sort(section, order);
        grid_->View()->horizontalHeader()->setSortIndicator(section, order);
    });
    QObject::connect(view, &QTableView::doubleClicked, context_.get(), [this](const QModelIndex& index) {
        if (doubleClick_ && !(index.model() == groups_ && groups_->IsCaption(index.row())))
            doubleClick_();
    });
    QObject::connect(view, &QTableView::clicked, context_.get(), [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // A click on a group caption folds or unfolds the group.
        if (index.model() == groups_ && groups_->IsCaption(index.row())) {
            groups_->Toggle(index.row());
            return;
        }
        TGridColumn& c = *columns_[static_cast<std::size_t>(index.column())];
        // One click on a button cell runs its action.
        if ((c.Kind == TGridColumnKind::Button || c.Kind == TGridColumnKind::ButtonEdit) && c.ButtonClick && c.ButtonEnabled)
            c.ButtonClick(grid_.data(), 0);
    });
    auto repaintStrips = [this] {
        LayoutFilterRow();
        grid_->Bands()->update();
        grid_->Footer()->update();
    };
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, context_.get(), repaintStrips);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionMoved, context_.get(), repaintStrips);
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, context_.get(), repaintStrips);
    QObject::connect(view->verticalHeader(), &QHeaderView::geometriesChanged, context_.get(), repaintStrips);
    grid->Footer()->Cells = [this] {
        std::vector<std::pair<QRect, QString>> cells;
        QHeaderView* h = grid_->View()->horizontalHeader();
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (!h->isSectionHidden(static_cast<int>(i)))
                cells.emplace_back(QRect(h->sectionViewportPosition(static_cast<int>(i)), 0, h->sectionSize(static_cast<int>(i)),
                                         grid_->Footer()->height()),
                                   i < footerTexts_.size() ? footerTexts_[i] : QString());
        return cells;
    };
    grid->Bands()->Cells = [this] {
        std::vector<std::pair<QRect, QString>> cells;
        QHeaderView* h = grid_->View()->horizontalHeader();
        for (const QString& band : bands_) {
            if (hiddenBands_.contains(band))
                continue;
            int left = INT_MAX, right = INT_MIN;
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (columns_[i]->Band == band && !h->isSectionHidden(static_cast<int>(i))) {
                    left = std::min(left, h->sectionViewportPosition(static_cast<int>(i)));
                    right = std::max(right, h->sectionViewportPosition(static_cast<int>(i)) + h->sectionSize(static_cast<int>(i)));
                }
            if (left < right)
                cells.emplace_back(QRect(left, 0, right - left, grid_->Bands()->height()), band);
        }
        return cells;
    };
    SetOptionFooter(true);
}

TDevExQuantumGridDirector::~TDevExQuantumGridDirector()
{
    context_.reset();
    // Detached first so that the view never asks a freed adapter.
    if (grid_)
        grid_->View()->setModel(nullptr);
    delete groups_;
    delete proxy_;
    delete source_;
}

QTableView* TDevExQuantumGridDirector::GridView() const
{
    return grid_ ? grid_->View() : nullptr;
}

void TDevExQuantumGridDirector::BeginUpdate()
{
    if (updating_++ == 0 && grid_)
        grid_->View()->setUpdatesEnabled(false);
}

void TDevExQuantumGridDirector::EndUpdate()
{
    if (updating_ > 0 && --updating_ == 0 && grid_)
        grid_->View()->setUpdatesEnabled(true);
}

TGridColumn* TDevExQuantumGridDirector::Add(const QString& name, const QString& caption, int width, const QString& band,
                                            TGridColumnKind kind)
{
    if (!ValidateFieldName(name) || !grid_)
        return nullptr;
    auto c = std::make_unique<TGridColumn>();
    c->Name = name;
    c->Caption = GetLanguageStringDLL(caption);
    c->Width = width;
    c->Band = band.isEmpty() ? QString() : GetLanguageStringDLL(band);
    c->Kind = kind;
    columns_.push_back(std::move(c));
    ApplyColumns();
    return columns_.back().get();
}

TGridColumn* TDevExQuantumGridDirector::AddFieldStandard(const QString& name, const QString& caption, int width, const QString& band)
{
    return Add(name, caption, width, band, TGridColumnKind::Standard);
}

TGridColumn* TDevExQuantumGridDirector::AddField(const QString& name, const QString& caption, int width, const QString& band, int maxLength)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::Text);
    if (c)
        c->MaxLength = maxLength;
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldInteger(const QString& name, const QString& caption, int width, const QString& band)
{
    return Add(name, caption, width, band, TGridColumnKind::Integer);
}

TGridColumn* TDevExQuantumGridDirector::AddFieldMemo(const QString& name, const QString& caption, int width, const QString& band)
{
    return Add(name, caption, width, band, TGridColumnKind::Memo);
}

TGridColumn* TDevExQuantumGridDirector::AddFieldFloat(const QString& name, const QString& caption, int width, const QString& band, int decimals)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::Float);
    if (c)
        c->Tag = decimals;
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldPercentage(const QString& name, const QString& caption, int width, const QString& band,
                                                           int decimals)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::Percentage);
    if (c)
        c->Tag = decimals;
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldCurrency(const QString& name, const QString& caption, int width, const QString& band,
                                                         int decimals)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::Currency);
    if (c)
        c->Tag = decimals;
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldDateTime(const QString& name, const QString& caption, int width, const QString& band,
                                                         bool withTime)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::DateTime);
    if (c)
        c->WithTime = withTime;
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldTime(const QString& name, const QString& caption, int width, const QString& band)
{
    return Add(name, caption, width, band, TGridColumnKind::Time);
}

TGridColumn* TDevExQuantumGridDirector::AddFieldBoolean(const QString& name, const QString& caption, int width, const QString& band)
{
    return Add(name, caption, width, band, TGridColumnKind::Boolean);
}

TGridColumn* TDevExQuantumGridDirector::AddFieldCombo(const QString& name, const QString& caption, int width, const QString& band,
                                                      const QStringList& items, bool)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::Combo);
    if (c)
        c->ComboItems = items;
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldImage(const QString& name, const QString& caption, int width, const QString& band)
{
    return Add(name, caption, width, band, TGridColumnKind::Image);
}

TGridColumn* TDevExQuantumGridDirector::AddFieldButton(const QString& name, const QString& caption, int width, const QString& band,
                                                       std::function<void(QObject*, int)> click)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::Button);
    if (c)
        c->ButtonClick = std::move(click);
    return c;
}

TGridColumn* TDevExQuantumGridDirector::AddFieldButtonEdit(const QString& name, const QString& caption, int width,
                                                           const QString& band, std::function<void(QObject*, int)> click)
{
    TGridColumn* c = Add(name, caption, width, band, TGridColumnKind::ButtonEdit);
    if (c)
        c->ButtonClick = std::move(click);
    return c;
}

void TDevExQuantumGridDirector::ClearFields()
{
    columns_.clear();
    proxy_->ClearConditions();
    ApplyColumns();
}

int TDevExQuantumGridDirector::ColumnIndex(const QString& name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->Name == name)
            return static_cast<int>(i);
    return -1;
}

TGridColumn* TDevExQuantumGridDirector::FieldByName(const QString& name)
{
    const int i = ColumnIndex(name);
    return i < 0 ? nullptr : columns_[static_cast<std::size_t>(i)].get();
}

QString TDevExQuantumGridDirector::FieldNameByIndex(int index) const
{
    return index >= 0 && index < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(index)]->Name : QString();
}

void TDevExQuantumGridDirector::ApplyColumns()
{
    if (!grid_)
        return;
    source_->ColumnsChanged();
    QHeaderView* h = grid_->View()->horizontalHeader();
    for (std::size_t i = 0; i < columns_.size(); ++i)
        h->resizeSection(static_cast<int>(i), columns_[i]->Width);
    ApplyGrouping();
    // The filter row: one editor per column, laid over the column.
    for (auto& e : filterEdits_)
        delete e.data();
    filterEdits_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        auto* edit = new QLineEdit(grid_->FilterRow());
        edit->setObjectName(QStringLiteral("Filter_") + columns_[i]->Name);
        edit->setPlaceholderText(i == 0 ? QStringLiteral("Click here to define a filter.  Use % as wildcard.") : QString());
        const QString name = columns_[i]->Name;
        QObject::connect(edit, &QLineEdit::editingFinished, context_.get(), [this, name, edit] {
            ApplyLikeFilter(name, edit->text());
            edit->setText(FilterValue(name));
        });
        filterEdits_.emplace_back(edit);
    }
    LayoutFilterRow();
    UpdateSummaries();
}

void TDevExQuantumGridDirector::LayoutFilterRow()
{
    if (!grid_)
        return;
    QHeaderView* h = grid_->View()->horizontalHeader();
    const int x0 = (!grid_->View()->verticalHeader()->isHidden() ? grid_->View()->verticalHeader()->width() : 0)
                   + grid_->View()->frameWidth();
    for (std::size_t i = 0; i < filterEdits_.size(); ++i) {
        QLineEdit* e = filterEdits_[i];
        if (!e)
            continue;
        const int section = static_cast<int>(i);
        e->setVisible(!h->isSectionHidden(section) && columns_[i]->Filtering);
        e->setGeometry(x0 + h->sectionViewportPosition(section), 1, h->sectionSize(section), grid_->FilterRow()->height() - 2);
    }
}

void TDevExQuantumGridDirector::SetFieldVisible(const QString& name, bool visible)
{
    if (TGridColumn* c = FieldByName(name)) {
        c->Visible = visible;
        grid_->View()->horizontalHeader()->setSectionHidden(ColumnIndex(name), !visible || (grouping_ && c->GroupIndex >= 0));
        LayoutFilterRow();
    }
}

void TDevExQuantumGridDirector::SetFieldCaption(const QString& name, const QString& caption)
{
    if (TGridColumn* c = FieldByName(name)) {
        c->Caption = GetLanguageStringDLL(caption);
        emit source_->headerDataChanged(Qt::Horizontal, ColumnIndex(name), ColumnIndex(name));
    }
}

void TDevExQuantumGridDirector::SetFieldFocused(const QString& name)
{
    const int i = ColumnIndex(name);
    if (i >= 0 && grid_) {
        const int row = std::max(0, grid_->View()->currentIndex().row());
        grid_->View()->setCurrentIndex(grid_->View()->model()->index(row, i));
    }
}

void TDevExQuantumGridDirector::SetFieldGrouped(const QString& name, int groupIndex)
{
    TGridColumn* c = FieldByName(name);
    if (!c || c->GroupIndex == groupIndex)
        return;
    // The column takes its place among the grouped ones; the others close up behind it.
    std::vector<TGridColumn*> grouped;
    for (auto& other : columns_)
        if (other->GroupIndex >= 0 && other.get() != c)
            grouped.push_back(other.get());
    std::stable_sort(grouped.begin(), grouped.end(), [](const TGridColumn* a, const TGridColumn* b) { return a->GroupIndex < b->GroupIndex; });
    c->GroupIndex = -1;
    if (groupIndex >= 0)
        grouped.insert(grouped.begin() + std::min<std::size_t>(static_cast<std::size_t>(groupIndex), grouped.size()), c);
    for (std::size_t i = 0; i < grouped.size(); ++i)
        grouped[i]->GroupIndex = static_cast<int>(i);
    ApplyGrouping();
}

QStringList TDevExQuantumGridDirector::GroupedFields() const
{
    std::vector<const TGridColumn*> grouped;
    for (const auto& c : columns_)
        if (c->GroupIndex >= 0)
            grouped.push_back(c.get());
    std::stable_sort(grouped.begin(), grouped.end(), [](const TGridColumn* a, const TGridColumn* b) { return a->GroupIndex < b->GroupIndex; });
    QStringList names;
    for (const TGridColumn* c : grouped)
        names << c->Name;
    return names;
}

void TDevExQuantumGridDirector::ApplyGrouping()
{
    if (!grid_)
        return;
    // Rows are grouped while the group-by box shows; a grid without it keeps its plain rows
    // (the review tabs that name a group column and their callers count on them).
    std::vector<int> columns;
    if (grouping_)
        for (const QString& name : GroupedFields())
            columns.push_back(ColumnIndex(name));
    // A grouped column shows in the group captions, not as a column.
    QHeaderView* h = grid_->View()->horizontalHeader();
    for (std::size_t i = 0; i < columns_.size(); ++i)
        h->setSectionHidden(static_cast<int>(i), !columns_[i]->Visible || (grouping_ && columns_[i]->GroupIndex >= 0));
    groups_->SetGroupColumns(columns);
    ApplyCaptionSpans();
    ShowGroupBox();
    LayoutFilterRow();
}

void TDevExQuantumGridDirector::ShowGroupBox()
{
    if (!grid_)
        return;
    auto* box = static_cast<TGroupByBox*>(grid_->GroupBox());
    std::vector<std::pair<QString, QString>> grouped;
    for (const QString& name : GroupedFields())
        grouped.emplace_back(name, FieldByName(name)->Caption);
    box->Show(grouped);
    box->setVisible(grouping_);
}

void TDevExQuantumGridDirector::SetOptionGrouping(bool on)
{
    if (grid_ && on != grouping_) {
        QTableView* view = grid_->View();
        QItemSelectionModel* old = view->selectionModel();
        view->setModel(on ? static_cast<QAbstractItemModel*>(groups_) : proxy_);
        delete old; // the view made a new one for the new model
    }
    grouping_ = on;
    ApplyGrouping();
}

void TDevExQuantumGridDirector::ApplyCaptionSpans()
{
    if (!grid_)
        return;
    QTableView* view = grid_->View();
    view->clearSpans();
    if (!grouping_ || !groups_->Grouped())
        return;
    // From the first column shown to the last, whatever is hidden between.
    QHeaderView* h = view->horizontalHeader();
    int first = -1;
    for (int v = 0; v < h->count() && first < 0; ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            first = h->logicalIndex(v);
    if (first < 0)
        return;
    const int span = static_cast<int>(columns_.size()) - first;
    for (int row = 0; row < groups_->rowCount(); ++row)
        if (groups_->IsCaption(row) && span > 1)
            view->setSpan(row, first, 1, span);
}

void TDevExQuantumGridDirector::SetFieldSort(const QString& name, bool on)
{
    if (TGridColumn* c = FieldByName(name))
        c->Sorting = on;
}

void TDevExQuantumGridDirector::SetFieldGrouping(const QString& name, bool on)
{
    if (TGridColumn* c = FieldByName(name))
        c->Grouping = on;
}

void TDevExQuantumGridDirector::SetFieldFiltering(const QString& name, bool on)
{
    if (TGridColumn* c = FieldByName(name)) {
        c->Filtering = on;
        LayoutFilterRow();
    }
}

void TDevExQuantumGridDirector::SetFieldEditable(const QString& name, bool editable, bool highlight)
{
    if (TGridColumn* c = FieldByName(name)) {
        c->Editable = editable;
        if (highlight)
            c->ContentStyle = editable ? &styleEdit : nullptr;
    }
}

void TDevExQuantumGridDirector::SetFieldSummary(const QString& name, bool countRows, const QString& format)
{
    if (TGridColumn* c = FieldByName(name)) {
        c->SummaryKind = countRows ? TGridColumn::Summary::Count : TGridColumn::Summary::Sum;
        c->SummaryFormat = format;
        UpdateSummaries();
    }
}

void TDevExQuantumGridDirector::SetFieldBand(const QString& name, const QString& bandCaption)
{
    const QString band = GetLanguageStringDLL(bandCaption);
    if (TGridColumn* c = FieldByName(name); c && bands_.contains(band)) {
        c->Band = band;
        grid_->Bands()->update();
    }
}

void TDevExQuantumGridDirector::SetFieldButtonEnabled(const QString& name, bool enabled, int buttonIndex)
{
    if (TGridColumn* c = FieldByName(name); c && buttonIndex == 0)
        c->ButtonEnabled = enabled;
}

void TDevExQuantumGridDirector::SetFieldComboItems(const QString& name, const QStringList& items)
{
    if (TGridColumn* c = FieldByName(name))
        c->ComboItems = items;
}

void TDevExQuantumGridDirector::ApplyFieldFilter(const QString& name, const QString&, const QVariant& value)
{
    const int i = ColumnIndex(name);
    if (i < 0)
        return;
    proxy_->SetEqual(i, value);
    UpdateSummaries();
}

void TDevExQuantumGridDirector::ApplyFieldSorted(const QString& name, bool ascending)
{
    const int i = ColumnIndex(name);
    if (i < 0)
        return;
    proxy_->sort(i, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    grid_->View()->horizontalHeader()->setSortIndicator(i, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TDevExQuantumGridDirector::ApplyLikeFilter(const QString& name, const QString& text)
{
    const int i = ColumnIndex(name);
    if (i < 0)
        return;
    proxy_->SetCondition(i, WrapWildcards(text));
    if (i < static_cast<int>(filterEdits_.size()) && filterEdits_[static_cast<std::size_t>(i)])
        filterEdits_[static_cast<std::size_t>(i)]->setText(proxy_->Condition(i));
    UpdateSummaries();
}

QString TDevExQuantumGridDirector::FilterValue(const QString& name) const
{
    const int i = ColumnIndex(name);
    return i < 0 ? QString() : proxy_->Condition(i);
}

void TDevExQuantumGridDirector::ClearGrouping()
{
    for (auto& c : columns_)
        c->GroupIndex = -1;
    ApplyGrouping();
}

void TDevExQuantumGridDirector::ClearSorting()
{
    proxy_->sort(-1);
    if (grid_)
        grid_->View()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

QString TDevExQuantumGridDirector::SelectedColumn() const
{
    return grid_ ? FieldNameByIndex(grid_->View()->currentIndex().column()) : QString();
}

int TDevExQuantumGridDirector::SelectedIndex() const
{
    if (!grid_)
        return -1;
    return ListRow(grid_->View()->currentIndex());
}

int TDevExQuantumGridDirector::ListRow(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    const QModelIndex source = proxy_->mapToSource(viewIndex);
    return source.isValid() ? source.row() : -1;
}

QModelIndex TDevExQuantumGridDirector::ViewIndex(int listRow, int column) const
{
    if (listRow < 0 || listRow >= source_->rowCount())
        return {};
    const QModelIndex sorted = proxy_->mapFromSource(source_->index(listRow, column));
    return grouping_ ? groups_->mapFromSource(sorted) : sorted;
}

std::vector<int> TDevExQuantumGridDirector::SelectedRows() const
{
    std::vector<int> rows;
    if (!grid_ || !grid_->View()->selectionModel())
        return rows;
    for (const QModelIndex& index : grid_->View()->selectionModel()->selectedRows())
        if (const int row = ListRow(index); row >= 0)
            rows.push_back(row);
    return rows;
}

std::vector<int> TDevExQuantumGridDirector::VisibleRows() const
{
    std::vector<int> rows;
    const QAbstractItemModel* shown = grid_ ? grid_->View()->model() : proxy_;
    for (int r = 0; r < shown->rowCount(); ++r)
        if (const int row = ListRow(shown->index(r, 0)); row >= 0)
            rows.push_back(row);
    return rows;
}

void TDevExQuantumGridDirector::AddBand(const QString& caption)
{
    bands_ << GetLanguageStringDLL(caption);
}

bool TDevExQuantumGridDirector::BandByName(const QString& caption) const
{
    return bands_.contains(GetLanguageStringDLL(caption));
}

void TDevExQuantumGridDirector::SetBandVisible(const QString& caption, bool visible)
{
    const QString band = GetLanguageStringDLL(caption);
    hiddenBands_.removeAll(band);
    if (!visible)
        hiddenBands_ << band;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->Band == band)
            grid_->View()->horizontalHeader()->setSectionHidden(static_cast<int>(i), !visible || !columns_[i]->Visible);
}

void TDevExQuantumGridDirector::ClearBands()
{
    bands_.clear();
    hiddenBands_.clear();
    for (auto& c : columns_)
        c->Band.clear();
}

void TDevExQuantumGridDirector::SetOptionNextRowOnEnter(bool on)
{
    if (!grid_)
        return;
    if (on && !enterFilter_) {
        enterFilter_ = std::make_unique<TEnterKeys>();
        grid_->View()->installEventFilter(enterFilter_.get());
    } else if (!on && enterFilter_) {
        grid_->View()->removeEventFilter(enterFilter_.get());
        enterFilter_.reset();
    }
}

void TDevExQuantumGridDirector::SetOptionFooter(bool on)
{
    footer_ = on;
    if (grid_)
        grid_->Footer()->setVisible(on);
}

void TDevExQuantumGridDirector::SetOptionBand(bool on)
{
    if (grid_)
        grid_->Bands()->setVisible(on);
}

void TDevExQuantumGridDirector::SetOptionHeaders(bool on)
{
    if (grid_)
        grid_->View()->horizontalHeader()->setVisible(on);
}

void TDevExQuantumGridDirector::SetOptionIndicator(bool on)
{
    if (grid_)
        grid_->View()->verticalHeader()->setVisible(on);
}

void TDevExQuantumGridDirector::SetOptionAutoWidth(bool on)
{
    if (grid_)
        grid_->View()->horizontalHeader()->setStretchLastSection(on);
}

void TDevExQuantumGridDirector::SetOptionColumnMoving(bool on)
{
    if (grid_)
        grid_->View()->horizontalHeader()->setSectionsMovable(on);
}

void TDevExQuantumGridDirector::SetOptionMultiSelect(bool on)
{
    if (grid_)
        grid_->View()->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TDevExQuantumGridDirector::SetOptionFilterRow(bool on)
{
    if (grid_)
        grid_->FilterRow()->setVisible(on);
    LayoutFilterRow();
}

void TDevExQuantumGridDirector::AssignDataSource(TQuantumGridDataSource::ValueCallback value,
                                                 TQuantumGridDataSource::CountCallback count)
{
    source_->AssignDataSource(std::move(value), std::move(count));
    UpdateSummaries();
}

void TDevExQuantumGridDirector::AssignDataUpdate(TQuantumGridDataSource::UpdateCallback update)
{
    source_->AssignDataUpdate(std::move(update));
}

void TDevExQuantumGridDirector::RefreshGrid()
{
    source_->SetRefreshPending();
    source_->DataChanged();
    proxy_->Reapply();
    if (proxy_->sortColumn() >= 0)
        proxy_->sort(proxy_->sortColumn(), proxy_->sortOrder());
    UpdateSummaries();
}

const TcxStyle* TDevExQuantumGridDirector::ContentStyle(int row, int column) const
{
    const TcxStyle* style = column >= 0 && column < static_cast<int>(columns_.size())
                                ? columns_[static_cast<std::size_t>(column)]->ContentStyle
                                : nullptr;
    return overrideStyle_ ? overrideStyle_(row, column, style) : style;
}

QString TDevExQuantumGridDirector::DisplayText(const TGridColumn& column, const QVariant& value) const
{
    const int d = column.Tag;
    const QString sign = CurrencySymbol();
    switch (column.Kind) {
    case TGridColumnKind::Float:
        return Fixed(IsNullOrZero(value) ? 0.0 : value.toDouble(), d);
    case TGridColumnKind::Percentage:
        return Fixed(IsNullOrZero(value) ? 0.0 : value.toDouble(), d) + QLatin1Char('%');
    case TGridColumnKind::Currency: {
        const double x = IsNullOrZero(value) ? 0.0 : value.toDouble();
        if (d == 2) // the currency editor's own form
            return x < 0 ? QStringLiteral("-") + sign + Fixed(-x, 2) : sign + Fixed(x, 2);
        return sign + Fixed(x, d);
    }
    case TGridColumnKind::DateTime:
        if (!value.isValid() || value.isNull())
            return {};
        return column.WithTime ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                               : value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case TGridColumnKind::Time:
        if (!value.isValid() || value.isNull())
            return {};
        return value.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.isValid() && !value.isNull() ? value.toString() : QString();
    }
}

void TDevExQuantumGridDirector::UpdateSummaries()
{
    footerTexts_.assign(columns_.size(), QString());
    bool any = false;
    for (const auto& c : columns_)
        any = any || c->SummaryKind != TGridColumn::Summary::None;
    if (any) {
        const std::vector<int> rows = VisibleRows();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const TGridColumn& c = *columns_[i];
            if (c.SummaryKind == TGridColumn::Summary::Count) {
                footerTexts_[i] = GetLanguageStringDLL(QStringLiteral("Rows")) + QStringLiteral(" : ") + QString::number(rows.size());
            } else if (c.SummaryKind == TGridColumn::Summary::Sum) {
                double sum = 0;
                for (int r : rows)
                    sum += source_->GetValue(r, static_cast<int>(i)).toDouble();
                const QString t = GetLanguageStringDLL(QStringLiteral("Total"));
                const QString sign = CurrencySymbol();
                if (!c.SummaryFormat.isEmpty())
                    footerTexts_[i] = c.SummaryFormat.section(QLatin1Char(';'), 0, 0).replace(QStringLiteral("0.00"), Fixed(sum, 2));
                else if (sum < 0)
                    footerTexts_[i] = t + QStringLiteral(" : -") + sign + Fixed(-sum, 2);
                else
                    footerTexts_[i] = t + QStringLiteral(" : ") + sign + Fixed(sum, 2);
            }
        }
    }
    if (grid_)
        grid_->Footer()->update();
}

QString TDevExQuantumGridDirector::FooterText(const QString& name) const
{
    const int i = ColumnIndex(name);
    return i < 0 || i >= static_cast<int>(footerTexts_.size()) ? QString() : footerTexts_[static_cast<std::size_t>(i)];
}

void TDevExQuantumGridDirector::LoadFromRegistry(const QString& key)
{
    try {
        Registry reg(RegistryHive::User);
        if (!reg.OpenKeyReadOnly(GridLayoutKey(key)))
            return;
        QHeaderView* h = grid_->View()->horizontalHeader();
        // Stored columns the view lacks are skipped; columns the layout lacks keep their design.
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            TStoredColumn stored{columns_[i]->Width, columns_[i]->Visible, -1, {}, columns_[i]->GroupIndex};
            if (!ReadStoredColumn(reg, columns_[i]->Name, stored))
                continue;
            columns_[i]->Width = stored.Width;
            columns_[i]->Visible = stored.Visible;
            h->resizeSection(static_cast<int>(i), columns_[i]->Width);
            h->setSectionHidden(static_cast<int>(i), !columns_[i]->Visible);
            if (stored.Position >= 0 && stored.Position < h->count())
                h->moveSection(h->visualIndex(static_cast<int>(i)), stored.Position);
            proxy_->SetCondition(static_cast<int>(i), stored.Filter);
            if (i < filterEdits_.size() && filterEdits_[i])
                filterEdits_[i]->setText(stored.Filter);
            columns_[i]->GroupIndex = stored.GroupIndex;
        }
        ApplyGrouping();
        const QString sorted = reg.ReadString(QStringLiteral("SortColumn"));
        if (const int s = ColumnIndex(sorted); s >= 0)
            ApplyFieldSorted(sorted, reg.ReadBool(QStringLiteral("SortAscending"), true));
        LayoutFilterRow();
        UpdateSummaries();
    } catch (const std::exception& e) {
        VemraMessages().ShowTimed(QStringLiteral("Error loading grid from registry. '") + grid_->objectName() + QStringLiteral("'\r")
                                      + QString::fromUtf8(e.what()),
                                  3);
    }
}

void TDevExQuantumGridDirector::SaveToRegistry(const QString& key)
{
    if (!grid_)
        return;
    Registry reg(RegistryHive::User);
    const QString path = GridLayoutKey(key);
    reg.DeleteKey(path);
    if (!reg.OpenKey(path, true)) {
        VemraMessages().ShowTimed(QStringLiteral("Error saving grid to registry. '") + grid_->objectName()
                                      + QStringLiteral("'\rThe key cannot be written."),
                                  3);
        return;
    }
    QHeaderView* h = grid_->View()->horizontalHeader();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const int at = static_cast<int>(i);
        WriteStoredColumn(reg, columns_[i]->Name,
                          {h->isSectionHidden(at) ? columns_[i]->Width : h->sectionSize(at), columns_[i]->Visible,
                           h->visualIndex(at), proxy_->Condition(at), columns_[i]->GroupIndex});
    }
    reg.WriteString(QStringLiteral("SortColumn"), FieldNameByIndex(proxy_->sortColumn()));
    reg.WriteBool(QStringLiteral("SortAscending"), proxy_->sortOrder() == Qt::AscendingOrder);
}

QString TDevExQuantumGridDirector::ExportCell(int row, int column) const
{
    const TGridColumn& c = *columns_[static_cast<std::size_t>(column)];
    const QVariant v = source_->GetValue(row, column);
    if (c.Kind == TGridColumnKind::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return DisplayText(c, v);
}

bool TDevExQuantumGridDirector::ExportGrid(const QString& fileName, TExportType type, QString* error)
{
    std::vector<int> visible;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->Visible)
            visible.push_back(static_cast<int>(i));
    std::vector<QStringList> rows;
    QStringList heading;
    for (int c : visible)
        heading << columns_[static_cast<std::size_t>(c)]->Caption;
    rows.push_back(heading);
    for (int r : SelectedRows()) {
        QStringList line;
        for (int c : visible)
            line << ExportCell(r, c);
        rows.push_back(line);
    }
    QByteArray bytes;
    const auto escape = [](const QString& t) { return t.toHtmlEscaped().toUtf8(); };
    switch (type) {
    case etExcel:
        bytes = XlsxWorkbook(rows);
        break;
    case etHTML:
        bytes = "<html><body><table border=\"1\">\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            bytes += "<tr>";
            for (const QString& cell : rows[i])
                bytes += (i == 0 ? "<th>" : "<td>") + escape(cell) + (i == 0 ? "</th>" : "</td>");
            bytes += "</tr>\n";
        }
        bytes += "</table></body></html>\n";
        break;
    case etText:
        for (std::size_t i = 1; i < rows.size(); ++i)
            bytes += rows[i].join(QLatin1Char(',')).toUtf8() + "\n";
        break;
    case etXML:
        bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Rows>\n";
        for (std::size_t i = 1; i < rows.size(); ++i) {
            bytes += "  <Row>";
            for (std::size_t c = 0; c < visible.size(); ++c) {
                const QByteArray tag = columns_[static_cast<std::size_t>(visible[c])]->Name.toUtf8();
                bytes += "<" + tag + ">" + escape(rows[i][static_cast<int>(c)]) + "</" + tag + ">";
            }
            bytes += "</Row>\n";
        }
        bytes += "</Rows>\n";
        break;
    default:
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Workbook

namespace {

QString ColumnLetters(int column)
{
    QString s;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

} // namespace

QByteArray XlsxWorkbook(const std::vector<QStringList>& rows)
{
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(static_cast<qulonglong>(r + 1)) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            const QByteArray ref = (ColumnLetters(c) + QString::number(r + 1)).toLatin1();
            bool number = false;
            rows[r][c].toDouble(&number);
            if (number && r > 0)
                sheet += "<c r=\"" + ref + "\"><v>" + rows[r][c].toUtf8() + "</v></c>";
            else
                sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + rows[r][c].toHtmlEscaped().toUtf8() + "</t></is></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return StoredZip({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    });
}

} // namespace bv
