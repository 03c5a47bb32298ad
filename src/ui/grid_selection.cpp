#include "ui/grid_selection.h"

#include "ui/grid_director.h"

#include <QItemSelectionModel>
#include <QTableView>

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

} // namespace

QString SelectionKey(const QString& subkey)
{
    return kProgramRoot + QLatin1Char('\\') + subkey + QLatin1Char('\\');
}

void FocusGridCell(TDevExQuantumGridDirector& director, int index, bool selected)
{
    QTableView* view = director.GridView();
    if (!view || !view->selectionModel() || !director.Proxy())
        return;
    TQuantumGridDataSource* source = director.DataSource();
    if (index < 0 || index >= source->rowCount())
        return; // the focus stays where it was
    const QModelIndex at = director.Proxy()->mapFromSource(source->index(index, 0));
    if (!at.isValid())
        return;
    QItemSelectionModel* selection = view->selectionModel();
    selection->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    // A single-selection grid keeps one row selected, as a click would leave it.
    const bool single = view->selectionMode() == QAbstractItemView::SingleSelection;
    const auto command = !selected ? QItemSelectionModel::Deselect
                         : single  ? QItemSelectionModel::ClearAndSelect
                                   : QItemSelectionModel::Select;
    selection->select(at, command | QItemSelectionModel::Rows);
}

void LoadGridListSelection(TDevExQuantumGridDirector& director, int rowCount, const QString& key, RegistryHive hive)
{
    Registry reg(hive);
    if (reg.OpenKeyReadOnly(kProgramRoot + key)) {
        if (!reg.ValueExists(QStringLiteral("Selected")) ||
            reg.GetDataType(QStringLiteral("Selected")) != RegistryType::Integer)
            return; // an unreadable value ends it without the fallback
        const int stored = reg.ReadInteger(QStringLiteral("Selected"));
        if (stored >= 0 && stored < rowCount) {
            FocusGridCell(director, stored, true);
            return;
        }
    }
    if (rowCount > 0 && director.SelectedRows().empty())
        FocusGridCell(director, 0, true);
}

void SaveGridListSelection(TDevExQuantumGridDirector& director, const QString& key, RegistryHive hive)
{
    Registry reg(hive);
    if (!RecreateKey(reg, kProgramRoot + key))
        return;
    const std::vector<int> selected = director.SelectedRows();
    if (!selected.empty())
        reg.WriteInteger(QStringLiteral("Selected"), selected.front());
}

void RestoreSelectedRows(TDevExQuantumGridDirector& director, int rowCount, const TRowIdOf& idOf,
                         const QString& subkey, RegistryHive hive)
{
    int first = -1;
    Registry reg(hive);
    if (reg.OpenKeyReadOnly(SelectionKey(subkey))) {
        for (int n = 0; n < rowCount; ++n) {
            if (!reg.ValueExists(QString::number(idOf(n))))
                continue; // its presence alone counts
            FocusGridCell(director, n, true);
            if (first < 0)
                first = n;
        }
    }
    FocusGridCell(director, first < 0 ? 0 : first, true);
}

bool SaveSelectedRows(TDevExQuantumGridDirector& director, const TRowIdOf& idOf, const QString& subkey,
                      RegistryHive hive)
{
    Registry reg(hive);
    if (!RecreateKey(reg, SelectionKey(subkey)))
        return false;
    for (int row : director.SelectedRows()) {
        const qint32 id = idOf(row);
        reg.WriteInteger(QString::number(id), id);
    }
    return true;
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
