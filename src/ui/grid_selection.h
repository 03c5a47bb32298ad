#pragma once
// Which rows of a grid were selected, and the drop-down histories of text boxes, kept per user
// in the program's registry area from one opening of a form to the next.

#include "platform/registry.h"

#include <QString>
#include <QStringList>
#include <functional>

class QTableView;

namespace bv {

class TDevExQuantumGridDirector;

// Focuses list row `index` of the grid and marks it selected or not; an index the grid does
// not hold leaves the focus where it was.
void FocusGridCell(TDevExQuantumGridDirector& director, int index, bool selected);

// The row a list-backed grid had selected, as the integer "Selected" under
// "\Software\Vemra POS\Morvessa" + key. `rowCount` is the number of rows the grid shows.
void LoadGridListSelection(TDevExQuantumGridDirector& director, int rowCount, const QString& key, RegistryHive hive);
void SaveGridListSelection(TDevExQuantumGridDirector& director, const QString& key, RegistryHive hive);

// The selected rows by id: one integer value per selected row, named and valued by its id,
// under "\Software\Vemra POS\Morvessa" + "\" + subkey + "\". `idOf` gives the id of list row n.
using TRowIdOf = std::function<qint32(int row)>;
void RestoreSelectedRows(TDevExQuantumGridDirector& director, int rowCount, const TRowIdOf& idOf,
                         const QString& subkey, RegistryHive hive);
bool SaveSelectedRows(TDevExQuantumGridDirector& director, const TRowIdOf& idOf, const QString& subkey,
                      RegistryHive hive);

// The same for a plain table view whose rows are the list rows.
void SelectViewRow(QTableView* view, int row, bool selected);
void LoadGridListSelection(QTableView* view, int rowCount, const QString& key, RegistryHive hive);
void SaveGridListSelection(QTableView* view, const QString& key, RegistryHive hive);
void RestoreSelectedRows(QTableView* view, int rowCount, const TRowIdOf& idOf, const QString& subkey, RegistryHive hive);
bool SaveSelectedRows(QTableView* view, const TRowIdOf& idOf, const QString& subkey, RegistryHive hive);

// A drop-down history: string values "0", "1", ... in list order.
int LoadMRUList(QStringList& list, const QString& subkey, RegistryHive hive);
bool SaveMRUList(const QStringList& list, const QString& subkey, RegistryHive hive);

// The composed key of the id and history routines.
QString SelectionKey(const QString& subkey);

} // namespace bv
