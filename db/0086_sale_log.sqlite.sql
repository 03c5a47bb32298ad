-- A stored sale taken back to its till (a pull-back) leaves one row here: the sale, who took it
-- back, from which computer and when, and the sale's totals as they were.
CREATE TABLE tblSaleLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID integer NOT NULL DEFAULT 0,
    SaleNumber integer NOT NULL DEFAULT 0,
    TillID integer NOT NULL DEFAULT 0,
    ClerkID integer NOT NULL DEFAULT 0,
    ComputerName text,
    LogDate TEXT,
    ItemsTotal REAL NOT NULL DEFAULT 0,
    TenderedTotal REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixSaleLogSale ON tblSaleLog (SaleID);
