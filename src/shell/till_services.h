#pragma once
// Database mode: the till services the sale import hands on (report reset with its cash drop,
// count-downs, shelf labels), answered from the business objects and filled into
// `SaleImportActions()` at start-up.

#include "intake/sale_import_state.h"

namespace bv {

// A till report reset (sale kind 51): the activity line and, where the site records them, a
// cash-room drop from the till's last drop to the reset. False only when the drop could not
// be stored (the till sends the reset again).
bool RecordTillReportReset(const SaleImportState& s);

// Fills the import's cash-drop, count-down and label actions; Clear empties them.
void SetTillServiceActions();
void ClearTillServiceActions();

} // namespace bv
