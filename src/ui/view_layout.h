#pragma once
// Column layouts of grids kept per user under "<key>DevExQuantum": one set of values per column
// name (".Width", ".Visible", ".Position", ".Filter", ".GroupIndex"). The grid director and the plain table
// views of the older forms write the same values, so a layout reads back whichever grid wrote it.

#include "platform/registry.h"

#include <QString>
#include <QStringList>

class QTableView;

namespace bv {

struct TStoredColumn {
    int Width = 0;
    bool Visible = true;
    int Position = -1;
    QString Filter;
    int GroupIndex = -1;
};

// The key a layout lives under.
QString GridLayoutKey(const QString& key);
// False when the open key holds nothing for the column; a value the key lacks keeps what
// `column` held.
bool ReadStoredColumn(const Registry& reg, const QString& name, TStoredColumn& column);
void WriteStoredColumn(Registry& reg, const QString& name, const TStoredColumn& column);

// A plain view's widths and column order; `names` names its columns by logical index. Which
// columns are shown stays the form's choice. A missing or unreadable layout changes nothing.
void LoadViewLayout(QTableView* view, const QStringList& names, const QString& key);
// False when the key cannot be written.
bool SaveViewLayout(QTableView* view, const QStringList& names, const QString& key);

} // namespace bv
