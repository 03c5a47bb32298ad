#pragma once
// The fixed-record data files the program entry opens at start-up and frees at exit.

namespace bv {

// Opens (or creates with defaults) the terminal-text table and the settings record and
// writes the settings record back. False when they could not be opened or created.
bool OpenSettingsFiles();

// Opens the master-table files with their indexes and the customer hash. A damaged file
// is logged and left untouched; the rest still open.
void OpenMasterTables();

// At exit: writes the terminal table back first, then frees every table.
void CloseMasterTables();

} // namespace bv
