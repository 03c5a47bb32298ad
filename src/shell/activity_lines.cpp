#include "shell/activity_lines.h"

namespace bv {

int TActivityLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TActivityLines::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole)
        return {};
    return lines_[index.row()].text;
}

bool TActivityLines::ReplaceLast(const QString& text, bool transient)
{
    if (lines_.empty() || !lines_.back().transient)
        return false;
    lines_.back() = {text, transient};
    const QModelIndex last = index(Count() - 1);
    emit dataChanged(last, last);
    return true;
}

void TActivityLines::Append(const QString& text, bool transient)
{
    beginInsertRows({}, Count(), Count());
    lines_.push_back({text, transient});
    endInsertRows();
}

void TActivityLines::Trim()
{
    if (Count() <= MaxLines)
        return;
    const int remove = Count() - TrimmedLines;
    beginRemoveRows({}, 0, remove - 1);
    lines_.erase(lines_.begin(), lines_.begin() + remove);
    endRemoveRows();
}

} // namespace bv
