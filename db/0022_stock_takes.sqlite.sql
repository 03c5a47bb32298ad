-- Stock takes: a counting of stock at locations on a day. Each counted location has a count sheet
-- of items with the quantity expected when the sheet was made and the counts entered in up to
-- four units. References hold the other row's ID, 0 for none.

-- StockTakeState: 'N' new, 'P' pending, 'C' committed, 'R' reopened. Adjusted: the variances
-- were posted to the location stock (once, whatever reopening follows).
CREATE TABLE tblStockTake (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID INTEGER NOT NULL DEFAULT 0,
    DateDue TEXT,
    DateStarted TEXT,
    DateCommitted TEXT,
    StockTakeState CHAR(1) NOT NULL DEFAULT 'N',
    SnapShotTaken CHAR(1) NOT NULL DEFAULT 'N',
    ActualDate TEXT,
    Description TEXT,
    Adjusted CHAR(1) NOT NULL DEFAULT 'N',
    SnapShotDate TEXT,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixStockTakeActualDate ON tblStockTake (ActualDate);

CREATE TABLE tblStockTakeLocation (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockTakeID INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    Available CHAR(1) NOT NULL DEFAULT 'Y',
    SnapShotTaken CHAR(1) NOT NULL DEFAULT 'N',
    ItemsCreated CHAR(1) NOT NULL DEFAULT 'N',
    DataEntered CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixStockTakeLocation ON tblStockTakeLocation (StockTakeID, LocationID);

CREATE TABLE tblStockTakeLocationItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockTakeLocationID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    BaseUnitQuantity REAL NOT NULL DEFAULT 0,
    BaseUnitAverageCost REAL NOT NULL DEFAULT 0,
    BaseUnitPurchaseCost REAL NOT NULL DEFAULT 0,
    CountBaseUnitQuantity REAL NOT NULL DEFAULT 0,
    CountBaseUnitQuantityPosted CHAR(1) NOT NULL DEFAULT 'N',
    CountTransferUnitQuantity REAL NOT NULL DEFAULT 0,
    CountTransferUnitQuantityPosted CHAR(1) NOT NULL DEFAULT 'N',
    CountStockUnitQuantity REAL NOT NULL DEFAULT 0,
    CountStockUnitQuantityPosted CHAR(1) NOT NULL DEFAULT 'N',
    CountPurchaseUnitQuantity REAL NOT NULL DEFAULT 0,
    CountPurchaseUnitQuantityPosted CHAR(1) NOT NULL DEFAULT 'N',
    CountTotalBaseUnitQuantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockTakeLocationItem ON tblStockTakeLocationItem (StockTakeLocationID, StockID);

-- The location stock as it stood at the end of a day, one set of rows per request.
CREATE TABLE tblRepLocationStockDate (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    RequestID INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixRepLocationStockDate ON tblRepLocationStockDate (RequestID, LocationID, StockID);
