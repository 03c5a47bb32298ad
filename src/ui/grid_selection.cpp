#include "ui/grid_selection.h"

#include "ui/grid_director.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace bv {

namespace {

const QString kProgramRoot = QStringLiteral("\\Software\\Vemra POS\\Morvessa");

// Deletes the key when it exists, then creates it empty; false when it cannot be made.
bool RecreateKey(Registry& reg, const QString& key)
{
    if (reg.KeyExists(key))
        reg.DeleteKey(key);
    return reg.OpenKey(key, true);
}

// Focuses the row of `at` and selects it or not.
void SelectAt(QTableView* view, const QModelIndex& at, bool selected)
{
    QItemSelectionModel* selection = view->selectionModel();
    selection->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    // A single-selection grid keeps one row selected, as a click would leave it.
    const bool single = view->selectionMode() == QAbstractItemView::SingleSelection;
    const auto command = !selected ? QItemSelectionModel::Deselect
                         : single  ? QItemSelectionModel::ClearAndSelect
                                   : QItemSelectionModel::Select;
    selection->select(at, command | QItemSelectionModel::Rows);
}

} // namespace

QString SelectionKey(const QString& subkey)
{
    return kProgramRoot + QLatin1Char('\\') + subkey + QLatin1Char('\\');
}

void FocusGridCell(TDevExQuantumGridDirector& director, int index, bool selected)
{
    QTableView* view = director.GridView();
    if (!view || !view->selectionModel())
        return;
    const QModelIndex at = director.ViewIndex(index);
    if (!at.isValid())
        return; // the focus stays where it was
    SelectAt(view, at, selected);
}

namespace {

// A grid as the selection routines see it: select list row n, and the selected list rows.
struct TSelectable {
    std::function<void(int row, bool selected)> Select;
    std::function<std::vector<int>()> Selected;
};

TSelectable Selectable(TDevExQuantumGridDirector& director)
{
    return {[&director](int row, bool on) { FocusGridCell(director, row, on); },
            [&director] { return director.SelectedRows(); }};
}

TSelectable Selectable(QTableView* view)
{
    return {[view](int row, bool on) { SelectViewRow(view, row, on); },
            [view] {
                std::vector<int> rows;
                if (view && view->selectionModel())
                    for (const QModelIndex& index : view->selectionModel()->selectedRows())
                        rows.push_back(index.row());
                std::sort(rows.begin(), rows.end());
                return rows;
            }};
}

void LoadListSelection(const TSelectable& grid, int rowCount, const QString& key, RegistryHive hive)
{
    Registry reg(hive);
    if (reg.OpenKeyReadOnly(kProgramRoot + key)) {
        if (!reg.ValueExists(QStringLiteral("Selected")) ||
            reg.GetDataType(QStringLiteral("Selected")) != RegistryType::Integer)
            return; // an unreadable value ends it without the fallback
        const int stored = reg.ReadInteger(QStringLiteral("Selected"));
        if (stored >= 0 && stored < rowCount) {
            grid.Select(stored, true);
            return;
        }
    }
    if (rowCount > 0 && grid.Selected().empty())
        grid.Select(0, true);
}

void SaveListSelection(const TSelectable& grid, const QString& key, RegistryHive hive)
{
    Registry reg(hive);
    if (!RecreateKey(reg, kProgramRoot + key))
        return;
    const std::vector<int> selected = grid.Selected();
    if (!selected.empty())
        reg.WriteInteger(QStringLiteral("Selected"), selected.front());
}

void RestoreRows(const TSelectable& grid, int rowCount, const TRowIdOf& idOf, const QString& subkey, RegistryHive hive)
{
    int first = -1;
    Registry reg(hive);
    if (reg.OpenKeyReadOnly(SelectionKey(subkey))) {
        for (int n = 0; n < rowCount; ++n) {
            if (!reg.ValueExists(QString::number(idOf(n))))
                continue; // its presence alone counts
            grid.Select(n, true);
            if (first < 0)
                first = n;
        }
    }
    grid.Select(first < 0 ? 0 : first, true);
}

bool SaveRows(const TSelectable& grid, const TRowIdOf& idOf, const QString& subkey, RegistryHive hive)
{
    Registry reg(hive);
    if (!RecreateKey(reg, SelectionKey(subkey)))
        return false;
    for (int row : grid.Selected()) {
        const qint32 id = idOf(row);
        reg.WriteInteger(QString::number(id), id);
    }
    return true;
}

} // namespace

void SelectViewRow(QTableView* view, int row, bool selected)
{
    if (!view || !view->model() || !view->selectionModel() || row < 0 || row >= view->model()->rowCount())
        return; // the focus stays where it was
    SelectAt(view, view->model()->index(row, 0), selected);
}

void LoadGridListSelection(TDevExQuantumGridDirector& director, int rowCount, const QString& key, RegistryHive hive)
{
    LoadListSelection(Selectable(director), rowCount, key, hive);
}

void SaveGridListSelection(TDevExQuantumGridDirector& director, const QString& key, RegistryHive hive)
{
    SaveListSelection(Selectable(director), key, hive);
}

void RestoreSelectedRows(TDevExQuantumGridDirector& director, int rowCount, const TRowIdOf& idOf,
                         const QString& subkey, RegistryHive hive)
{
    RestoreRows(Selectable(director), rowCount, idOf, subkey, hive);
}

bool SaveSelectedRows(TDevExQuantumGridDirector& director, const TRowIdOf& idOf, const QString& subkey,
                      RegistryHive hive)
{
    return SaveRows(Selectable(director), idOf, subkey, hive);
}

void LoadGridListSelection(QTableView* view, int rowCount, const QString& key, RegistryHive hive)
{
    LoadListSelection(Selectable(view), rowCount, key, hive);
}

void SaveGridListSelection(QTableView* view, const QString& key, RegistryHive hive)
{
    SaveListSelection(Selectable(view), key, hive);
}

void RestoreSelectedRows(QTableView* view, int rowCount, const TRowIdOf& idOf, const QString& subkey, RegistryHive hive)
{
    RestoreRows(Selectable(view), rowCount, idOf, subkey, hive);
}

bool SaveSelectedRows(QTableView* view, const TRowIdOf& idOf, const QString& subkey, RegistryHive hive)
{
    return SaveRows(Selectable(view), idOf, subkey, hive);
}

int LoadMRUList(QStringList& list, const QString& subkey, RegistryHive hive)
{
    Registry reg(hive);
    if (!reg.OpenKeyReadOnly(SelectionKey(subkey)))
        return 0;
    const QStringList names = reg.GetValueNames();
    for (const QString& name : names)
        if (reg.GetDataType(name) == RegistryType::String)
            list << reg.ReadString(name);
    return int(names.size());
}

bool SaveMRUList(const QStringList& list, const QString& subkey, RegistryHive hive)
{
    Registry reg(hive);
    if (!RecreateKey(reg, SelectionKey(subkey)))
        return false;
    for (int n = 0; n < list.size(); ++n)
        reg.WriteString(QString::number(n), list[n]);
    return true;
}

} // namespace bv
