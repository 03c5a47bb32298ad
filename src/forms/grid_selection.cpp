#include "forms/grid_selection.h"

#include "ui/grid_director.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace bv {

namespace {

QString SelectionKey(const QString& formKey)
{
    // The root and the form key meet with one separator; reading and writing agree.
    QString key = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\") + formKey;
    while (key.contains(QStringLiteral("\\\\")))
        key.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return key;
}

} // namespace

void FocusGridCell(TDevExQuantumGridDirector& director, int row, bool selected)
{
    QTableView* view = director.GridView();
    if (!view || row < 0 || row >= director.DataSource()->rowCount())
        return;
    director.BeginUpdate();
    const QModelIndex index = director.Proxy()->mapFromSource(director.DataSource()->index(row, 0));
    if (index.isValid()) {
        view->setCurrentIndex(index);
        view->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                  | QItemSelectionModel::Rows);
    }
    director.EndUpdate();
}

void LoadGridSelection(TDevExQuantumGridDirector& director, int count, const QString& formKey, RegistryHive hive)
{
    Registry reg(hive);
    if (reg.OpenKeyReadOnly(SelectionKey(formKey))) {
        if (!reg.ValueExists(QStringLiteral("Selected")))
            return; // a form closed with nothing selected leaves the focus alone
        const qint32 stored = reg.ReadInteger(QStringLiteral("Selected"), -1);
        if (stored < count) {
            FocusGridCell(director, stored, true);
            return;
        }
    }
    if (count > 0 && director.SelectedRows().empty())
        FocusGridCell(director, 0, true);
}

void SaveGridSelection(TDevExQuantumGridDirector& director, const QString& formKey, RegistryHive hive)
{
    Registry reg(hive);
    const QString key = SelectionKey(formKey);
    if (reg.KeyExists(key))
        reg.DeleteKey(key);
    if (!reg.OpenKey(key, true))
        return;
    const std::vector<int> rows = director.SelectedRows();
    if (!rows.empty())
        reg.WriteInteger(QStringLiteral("Selected"), rows.front());
}

} // namespace bv
