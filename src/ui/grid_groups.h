#pragma once
// The rows a grid shows over its sorted and filtered rows: the same rows while no column is
// grouped, otherwise a caption row for each group ("Location : North bar", nested by group
// level) before the group's rows, the groups in ascending order of their values and the rows
// keeping the grid's order inside each group. A click on a caption folds the group.

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>
#include <QSet>
#include <functional>
#include <vector>

namespace bv {

class TGridGroups : public QAbstractProxyModel {
public:
    // `caption(column)` gives the text a caption starts with.
    TGridGroups(QAbstractItemModel* sorted, std::function<QString(int column)> caption, QObject* parent);

    // The grouped columns, first level first; none: the rows pass through unchanged.
    void SetGroupColumns(const std::vector<int>& columns);
    const std::vector<int>& GroupColumns() const { return groups_; }
    bool Grouped() const { return !groups_.empty(); }

    bool IsCaption(int row) const;
    int CaptionLevel(int row) const;
    bool Expanded(int row) const;
    // Folds or unfolds the group of a caption row.
    void Toggle(int row);
    void ExpandAll();

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Entry {
        int Row = -1;  // the sorted row; -1 for a caption
        int Level = 0; // a caption's group level
        QString Text;  // a caption's text
        QString Path;  // a caption's values down to its level (its folded state is kept by it)
    };
    void Connect();
    void Build();
    void Shown();
    void BeginChange();
    void EndChange();

    std::function<QString(int)> caption_;
    std::vector<int> groups_;
    std::vector<Entry> all_;      // every caption and row in order
    std::vector<int> shown_;      // the entries shown (a folded group's contents left out)
    std::vector<int> shownOfRow_; // sorted row -> shown position, -1 when folded away
    QSet<QString> folded_;
    bool changing_ = false;
    // Pass-through: the persistent indexes kept across a sort.
    QModelIndexList layoutFrom_;
    std::vector<QPersistentModelIndex> layoutTo_;
};

} // namespace bv
