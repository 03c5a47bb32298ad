#pragma once
// The stand work sheet's conversion of an entered quantity to base units, through the item's
// stock quantity for the department of the sheet's location; the stand sheet's items.

namespace bv {

// Fills the work sheet's unit-conversion seam and the items a new stand sheet takes (the stock
// list's default selection), at database-mode start.
void InstallStandSheetUnits();

} // namespace bv
