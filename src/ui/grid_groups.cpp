#include "ui/grid_groups.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <climits>
#include <numeric>

namespace bv {

namespace {

const QChar kPathSeparator(0x1F);

bool Before(const QVariant& a, const QVariant& b)
{
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return order == QPartialOrdering::Less;
}

} // namespace

TGridGroups::TGridGroups(QAbstractItemModel* sorted, std::function<QString(int column)> caption, QObject* parent)
    : QAbstractProxyModel(parent), caption_(std::move(caption))
{
    setSourceModel(sorted);
    Connect();
}

void TGridGroups::Connect()
{
    QAbstractItemModel* s = sourceModel();
    connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { BeginChange(); });
    connect(s, &QAbstractItemModel::modelReset, this, [this] { EndChange(); });
    connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
        if (Grouped() || changing_)
            BeginChange();
        else
            beginInsertRows({}, first, last);
    });
    connect(s, &QAbstractItemModel::rowsInserted, this, [this] {
        if (Grouped() || changing_)
            EndChange();
        else
            endInsertRows();
    });
    connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (Grouped() || changing_)
            BeginChange();
        else
            beginRemoveRows({}, first, last);
    });
    connect(s, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (Grouped() || changing_)
            EndChange();
        else
            endRemoveRows();
    });
    for (auto about : {&QAbstractItemModel::rowsAboutToBeMoved, &QAbstractItemModel::columnsAboutToBeMoved})
        connect(s, about, this, [this] { BeginChange(); });
    for (auto done : {&QAbstractItemModel::rowsMoved, &QAbstractItemModel::columnsMoved})
        connect(s, done, this, [this] { EndChange(); });
    connect(s, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { BeginChange(); });
    connect(s, &QAbstractItemModel::columnsInserted, this, [this] { EndChange(); });
    connect(s, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { BeginChange(); });
    connect(s, &QAbstractItemModel::columnsRemoved, this, [this] { EndChange(); });
    // A sort: the rows passed through keep their selection and focus.
    connect(s, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        if (Grouped() || changing_) {
            BeginChange();
            return;
        }
        emit layoutAboutToBeChanged();
        layoutFrom_ = persistentIndexList();
        layoutTo_.clear();
        for (const QModelIndex& i : layoutFrom_)
            layoutTo_.emplace_back(mapToSource(i));
    });
    connect(s, &QAbstractItemModel::layoutChanged, this, [this] {
        if (Grouped() || changing_) {
            EndChange();
            return;
        }
        QModelIndexList to;
        for (const QPersistentModelIndex& p : layoutTo_)
            to << (p.isValid() ? index(p.row(), p.column()) : QModelIndex());
        changePersistentIndexList(layoutFrom_, to);
        layoutFrom_.clear();
        layoutTo_.clear();
        emit layoutChanged();
    });
    connect(s, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (!Grouped()) {
                    emit dataChanged(index(topLeft.row(), topLeft.column()), index(bottomRight.row(), bottomRight.column()),
                                     roles);
                    return;
                }
                // A changed group value may move the row to another group.
                for (int column : groups_)
                    if (column >= topLeft.column() && column <= bottomRight.column()) {
                        BeginChange();
                        EndChange();
                        return;
                    }
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    const QModelIndex left = mapFromSource(sourceModel()->index(row, topLeft.column()));
                    if (left.isValid())
                        emit dataChanged(left, index(left.row(), bottomRight.column()), roles);
                }
            });
    connect(s, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void TGridGroups::BeginChange()
{
    if (!changing_) {
        changing_ = true;
        beginResetModel();
    }
}

void TGridGroups::EndChange()
{
    Build();
    if (changing_) {
        changing_ = false;
        endResetModel();
    }
}

void TGridGroups::SetGroupColumns(const std::vector<int>& columns)
{
    if (columns == groups_)
        return;
    beginResetModel();
    groups_ = columns;
    Build();
    endResetModel();
}

void TGridGroups::Build()
{
    all_.clear();
    shown_.clear();
    shownOfRow_.clear();
    if (groups_.empty())
        return;
    QAbstractItemModel* s = sourceModel();
    const int rows = s->rowCount();
    const int levels = int(groups_.size());
    // Each row's group values, asked once.
    std::vector<std::vector<QVariant>> keys(static_cast<size_t>(rows));
    std::vector<QStringList> texts(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int column : groups_) {
            const QModelIndex at = s->index(r, column);
            keys[size_t(r)].push_back(at.data(Qt::UserRole));
            texts[size_t(r)] << at.data(Qt::DisplayRole).toString();
        }
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int l = 0; l < levels; ++l) {
            const QString& ta = texts[size_t(a)][l];
            const QString& tb = texts[size_t(b)][l];
            if (ta == tb)
                continue;
            return Before(keys[size_t(a)][size_t(l)], keys[size_t(b)][size_t(l)]);
        }
        return false;
    });
    const QStringList* previous = nullptr;
    for (int r : order) {
        const QStringList& t = texts[size_t(r)];
        int from = 0;
        if (previous)
            while (from < levels && (*previous)[from] == t[from])
                ++from;
        for (int l = from; l < levels; ++l)
            all_.push_back({-1, l, caption_(groups_[size_t(l)]) + QStringLiteral(" : ") + t[l],
                            t.mid(0, l + 1).join(kPathSeparator)});
        all_.push_back({r, levels, {}, {}});
        previous = &t;
    }
    Shown();
}

void TGridGroups::Shown()
{
    shown_.clear();
    shownOfRow_.assign(size_t(sourceModel()->rowCount()), -1);
    int foldedAt = INT_MAX; // level of the folded caption whose contents are left out
    for (int i = 0; i < int(all_.size()); ++i) {
        const Entry& e = all_[size_t(i)];
        if (e.Level > foldedAt)
            continue;
        foldedAt = INT_MAX;
        if (e.Row >= 0 && e.Row < int(shownOfRow_.size()))
            shownOfRow_[size_t(e.Row)] = int(shown_.size());
        shown_.push_back(i);
        if (e.Row < 0 && folded_.contains(e.Path))
            foldedAt = e.Level;
    }
}

bool TGridGroups::IsCaption(int row) const
{
    return Grouped() && row >= 0 && row < int(shown_.size()) && all_[size_t(shown_[size_t(row)])].Row < 0;
}

int TGridGroups::CaptionLevel(int row) const
{
    return IsCaption(row) ? all_[size_t(shown_[size_t(row)])].Level : -1;
}

bool TGridGroups::Expanded(int row) const
{
    return IsCaption(row) && !folded_.contains(all_[size_t(shown_[size_t(row)])].Path);
}

void TGridGroups::Toggle(int row)
{
    if (!IsCaption(row))
        return;
    const QString& path = all_[size_t(shown_[size_t(row)])].Path;
    if (!folded_.remove(path))
        folded_.insert(path);
    beginResetModel();
    Shown();
    endResetModel();
}

void TGridGroups::ExpandAll()
{
    if (folded_.isEmpty())
        return;
    folded_.clear();
    beginResetModel();
    Shown();
    endResetModel();
}

QModelIndex TGridGroups::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    if (!Grouped())
        return sourceModel()->index(proxyIndex.row(), proxyIndex.column());
    const Entry& e = all_[size_t(shown_[size_t(proxyIndex.row())])];
    return e.Row < 0 ? QModelIndex() : sourceModel()->index(e.Row, proxyIndex.column());
}

QModelIndex TGridGroups::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    if (!Grouped())
        return index(sourceIndex.row(), sourceIndex.column());
    const int row = sourceIndex.row() < int(shownOfRow_.size()) ? shownOfRow_[size_t(sourceIndex.row())] : -1;
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex TGridGroups::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

int TGridGroups::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return Grouped() ? int(shown_.size()) : sourceModel()->rowCount();
}

int TGridGroups::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : sourceModel()->columnCount();
}

QVariant TGridGroups::data(const QModelIndex& index, int role) const
{
    if (!IsCaption(index.row()))
        return QAbstractProxyModel::data(index, role);
    const Entry& e = all_[size_t(shown_[size_t(index.row())])];
    switch (role) {
    case Qt::DisplayRole:
        // Every cell says it: the grid spans the caption from its first shown column.
        return QString(e.Level * 3, QLatin1Char(' ')) + (folded_.contains(e.Path) ? QStringLiteral("+ ") : QStringLiteral("- "))
               + e.Text;
    case Qt::FontRole: {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
    }
    case Qt::BackgroundRole:
        return QApplication::palette().color(QPalette::Button);
    default:
        return {};
    }
}

bool TGridGroups::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() && sourceModel()->setData(source, value, role);
}

Qt::ItemFlags TGridGroups::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (IsCaption(index.row()))
        return Qt::ItemIsEnabled; // never selected or edited
    return sourceModel()->flags(mapToSource(index));
}

QVariant TGridGroups::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    if (IsCaption(section))
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return QAbstractProxyModel::headerData(section, orientation, role);
}

} // namespace bv
