#include "ui/view_layout.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <map>
#include <vector>

namespace bv {

QString GridLayoutKey(const QString& key)
{
    return key + QStringLiteral("DevExQuantum");
}

bool ReadStoredColumn(const Registry& reg, const QString& name, TStoredColumn& column)
{
    if (!reg.ValueExists(name + QStringLiteral(".Width")))
        return false;
    column.Width = reg.ReadInteger(name + QStringLiteral(".Width"), column.Width);
    column.Visible = reg.ReadBool(name + QStringLiteral(".Visible"), true);
    column.Position = reg.ReadInteger(name + QStringLiteral(".Position"), -1);
    column.Filter = reg.ReadString(name + QStringLiteral(".Filter"));
    column.GroupIndex = reg.ReadInteger(name + QStringLiteral(".GroupIndex"), column.GroupIndex);
    return true;
}

void WriteStoredColumn(Registry& reg, const QString& name, const TStoredColumn& column)
{
    reg.WriteInteger(name + QStringLiteral(".Width"), column.Width);
    reg.WriteBool(name + QStringLiteral(".Visible"), column.Visible);
    reg.WriteInteger(name + QStringLiteral(".Position"), column.Position);
    reg.WriteString(name + QStringLiteral(".Filter"), column.Filter);
    reg.WriteInteger(name + QStringLiteral(".GroupIndex"), column.GroupIndex);
}

void LoadViewLayout(QTableView* view, const QStringList& names, const QString& key)
{
    Registry reg(RegistryHive::User);
    if (!view || !reg.OpenKeyReadOnly(GridLayoutKey(key)))
        return;
    QHeaderView* h = view->horizontalHeader();
    std::map<int, int> places; // stored position -> logical index
    for (int i = 0; i < std::min<int>(int(names.size()), h->count()); ++i) {
        TStoredColumn c;
        if (!ReadStoredColumn(reg, names[i], c))
            continue;
        if (c.Width > 0) // a hidden column takes its width when it is shown
            h->resizeSection(i, c.Width);
        if (c.Position >= 0 && c.Position < h->count())
            places.emplace(c.Position, i);
    }
    // Moved in order of their places, so that each move leaves the earlier ones where they are.
    for (const auto& [position, logical] : places)
        h->moveSection(h->visualIndex(logical), position);
}

bool SaveViewLayout(QTableView* view, const QStringList& names, const QString& key)
{
    if (!view)
        return false;
    Registry reg(RegistryHive::User);
    const QString path = GridLayoutKey(key);
    // A hidden column keeps the width it was stored with.
    std::vector<int> hiddenWidths;
    QHeaderView* h = view->horizontalHeader();
    const int count = std::min<int>(int(names.size()), h->count());
    for (int i = 0; i < count; ++i) {
        int width = h->defaultSectionSize();
        if (h->isSectionHidden(i) && reg.OpenKeyReadOnly(path))
            width = reg.ReadInteger(names[i] + QStringLiteral(".Width"), width);
        hiddenWidths.push_back(width);
    }
    reg.CloseKey();
    reg.DeleteKey(path);
    if (!reg.OpenKey(path, true))
        return false;
    for (int i = 0; i < count; ++i)
        WriteStoredColumn(reg, names[i],
                          {h->isSectionHidden(i) ? hiddenWidths[size_t(i)] : h->sectionSize(i), true, h->visualIndex(i), {}, -1});
    return true;
}

} // namespace bv
