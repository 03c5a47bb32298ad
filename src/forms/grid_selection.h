#pragma once
// The selected row of a list grid kept per user from one opening of a form to the next, and
// focusing one row of a grid.

#include "platform/registry.h"

#include <QString>

namespace bv {

class TDevExQuantumGridDirector;

// Within one update of the grid, makes list row `row` the focused one (the old focus stays
// when there is no such row) and sets its selection.
void FocusGridCell(TDevExQuantumGridDirector& director, int row, bool selected);

// `formKey` like "\Forms\frmArea\ggAreaList\" under "\Software\Vemra POS\Morvessa": the row
// stored as "Selected" is focused when it is below `count`; else, with rows and none
// selected, the first row is.
void LoadGridSelection(TDevExQuantumGridDirector& director, int count, const QString& formKey,
                       RegistryHive hive = RegistryHive::User);
// Stores the first selected row as "Selected"; no value without a selection.
void SaveGridSelection(TDevExQuantumGridDirector& director, const QString& formKey,
                       RegistryHive hive = RegistryHive::User);

} // namespace bv
