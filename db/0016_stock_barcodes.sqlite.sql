-- What hangs off a stock item besides its row: prices of its own at single locations, its
-- suppliers and costs per department, its notes per department; and quantity families, named
-- lists of items with amounts that customers and suites take as a ready-made order.
-- References hold the other row's ID, 0 for none. (Barcodes live in tblStock.Barcode.)

-- SpecialID is kept for rows another program writes; this one never writes it and reads only
-- rows whose SpecialID is 0 or empty.
CREATE TABLE tblLocationStockPriceLevel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    PriceLevelID INTEGER NOT NULL DEFAULT 0,
    Price REAL NOT NULL DEFAULT 0,
    SpecialID INTEGER
);
CREATE INDEX ixLocationStockPriceLevelStock ON tblLocationStockPriceLevel (StockID, LocationID);
CREATE INDEX ixLocationStockPriceLevelLocation ON tblLocationStockPriceLevel (LocationID);

CREATE TABLE tblStockDepartmentOverride (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockID INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    StockSupplierID INTEGER NOT NULL DEFAULT 0,
    BaseUnitCurrentCost REAL NOT NULL DEFAULT 0,
    BaseUnitAverageCost REAL NOT NULL DEFAULT 0,
    BaseUnitAverageExpenseCost REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockDepartmentOverrideStock ON tblStockDepartmentOverride (StockID, DepartmentID);

CREATE TABLE tblStockDepartmentNotes (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockID INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    NotesOverride CHAR(1) NOT NULL DEFAULT 'N',
    Notes TEXT,
    PLUNotesOverride CHAR(1) NOT NULL DEFAULT 'N',
    PLUNotes TEXT
);
CREATE INDEX ixStockDepartmentNotesStock ON tblStockDepartmentNotes (StockID, DepartmentID);

CREATE TABLE tblStockQuantityFamily (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Comments TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    ItemDescriptions TEXT,
    TipAmount REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockQuantityFamilyOrganization ON tblStockQuantityFamily (OrganizationID);

-- Amounts in base units.
CREATE TABLE tblStockQuantityFamilyItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FamilyID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockQuantityFamilyItemFamily ON tblStockQuantityFamilyItem (FamilyID);

-- An item's families are looked up by the item.
CREATE INDEX ixStockFamilyItemStock ON tblStockFamilyItem (StockID);
