-- Stock at the locations: the quantity on hand of each item at each location (one row a pair),
-- the movements that change it, their types, and the adjustment types and groups that event
-- stock adjustments are counted under. References hold the other row's ID, 0 for none.

CREATE TABLE tblLocationStock (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0
);
-- One row per location and item, so that two writers adding to a balance meet on the same row.
CREATE UNIQUE INDEX uxLocationStock ON tblLocationStock (LocationID, StockID);
CREATE INDEX ixLocationStockStock ON tblLocationStock (StockID);

-- Adjust: 'U' the movement adds its quantity to the location's stock, 'D' takes it away,
-- 'N' records it without changing the stock.
CREATE TABLE tblMovementType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Adjust CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblLocationStockMovement (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    ClerkID INTEGER NOT NULL DEFAULT 0,
    TillID INTEGER NOT NULL DEFAULT 0,
    MoveDate TEXT,
    MoveTypeID INTEGER NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationStockMovementItem ON tblLocationStockMovement (StockID, LocationID);
CREATE INDEX ixLocationStockMovementDate ON tblLocationStockMovement (MoveDate);

CREATE TABLE tblAdjustmentGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    DefaultTypeID INTEGER NOT NULL DEFAULT 0,
    MovementTypeID INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblAdjustmentType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    AdjustmentGroupID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixAdjustmentTypeGroup ON tblAdjustmentType (AdjustmentGroupID);

-- The movement types the program writes itself (6 a delivery received, 3 a sale, 18 an employee
-- sale) and the usual others; a site may rename them.
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (1, 'Stock take adjustment', 'U');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (2, 'Transfer out', 'D');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (3, 'Sale', 'D');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (4, 'Transfer in', 'U');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (5, 'Wastage', 'D');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (6, 'Delivery received', 'U');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (7, 'Returned to supplier', 'D');
INSERT INTO tblMovementType (ID, Description, Adjust) VALUES (18, 'Employee sale', 'D');
