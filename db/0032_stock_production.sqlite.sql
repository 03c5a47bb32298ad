-- Production settings of stock items: the production group size an item is made in, its
-- default wastage and cut size (written only through qm_tblStock_Update).
CREATE TABLE tblProductionGroupSize (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT NOT NULL DEFAULT ''
);
ALTER TABLE tblStock ADD COLUMN ProductionGroupSizeID INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tblStock ADD COLUMN ProductionDefaultWastage REAL NOT NULL DEFAULT 0;
ALTER TABLE tblStock ADD COLUMN ProductionCutSize REAL NOT NULL DEFAULT 0;

-- A suite order settled into its event's sales (qm_tblSuiteOrderSummary_Commit), once.
ALTER TABLE tblSuiteOrderSummary ADD COLUMN Committed char(1) NOT NULL DEFAULT 'N';

-- The stock tax and unit functions are registered on each SQLite connection by the program.
