#pragma once
// The stock item dialog, its tabs' dialogs and the retail editor in the object-dialog factory.

namespace bv {

// "ExecuteAddStock", "ExecuteModifyStock", "ExecuteAddRetail", the location price dialog and
// sp_tblStock_GenerateRetailPLU; once.
void RegisterStockDialogs();

} // namespace bv
