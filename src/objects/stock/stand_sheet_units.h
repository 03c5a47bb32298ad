#pragma once
// The stand work sheet's conversion of an entered quantity to base units, through the item's
// stock quantity for the department of the sheet's location.

namespace bv {

// Fills the work sheet's unit-conversion seam (called at database-mode start).
void InstallStandSheetUnits();

} // namespace bv
