-- Stored sales: the header, its lines of goods and its money lines; the per-till sale-number
-- counter. References hold the other row's ID, 0 for none. Sale numbers are integers so the
-- highest number of a till is the highest value.

CREATE TABLE tblSale (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID integer NOT NULL DEFAULT 0,
    SaleNumber integer NOT NULL DEFAULT 0,
    SaleDate TEXT,
    EventID integer NOT NULL DEFAULT 0,
    LocationID integer NOT NULL DEFAULT 0,
    TillID integer NOT NULL DEFAULT 0,
    ClerkID integer NOT NULL DEFAULT 0,
    MemberID integer NOT NULL DEFAULT 0,
    TableNumber integer NOT NULL DEFAULT 0,
    Notes text,
    AccountID integer NOT NULL DEFAULT 0,
    CreditCard text
);
CREATE INDEX ixSaleTillNumber ON tblSale (TillID, SaleNumber);
CREATE INDEX ixSaleDate ON tblSale (SaleDate);
CREATE INDEX ixSaleEvent ON tblSale (EventID);
CREATE INDEX ixSaleLogicalID ON tblSale (LogicalID);

CREATE TABLE tblSaleItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    ClerkID integer NOT NULL DEFAULT 0,
    PriceLevelID integer NOT NULL DEFAULT 0,
    UnitPrice REAL NOT NULL DEFAULT 0,
    UnitQuantity REAL NOT NULL DEFAULT 0,
    TotalPrice REAL NOT NULL DEFAULT 0,
    StringData text,
    TaxInclusive REAL NOT NULL DEFAULT 0,
    TaxExclusive REAL NOT NULL DEFAULT 0,
    Adjusted char(1) NOT NULL DEFAULT 'N',
    StockPLU integer NOT NULL DEFAULT 0,
    TaxInclusive_1 REAL NOT NULL DEFAULT 0,
    TaxInclusive_2 REAL NOT NULL DEFAULT 0,
    TaxInclusive_3 REAL NOT NULL DEFAULT 0,
    TaxInclusive_4 REAL NOT NULL DEFAULT 0,
    TaxInclusive_5 REAL NOT NULL DEFAULT 0,
    TaxInclusive_6 REAL NOT NULL DEFAULT 0,
    TaxInclusive_7 REAL NOT NULL DEFAULT 0,
    TaxInclusive_8 REAL NOT NULL DEFAULT 0,
    TaxExclusive_1 REAL NOT NULL DEFAULT 0,
    TaxExclusive_2 REAL NOT NULL DEFAULT 0,
    TaxExclusive_3 REAL NOT NULL DEFAULT 0,
    TaxExclusive_4 REAL NOT NULL DEFAULT 0,
    TaxExclusive_5 REAL NOT NULL DEFAULT 0,
    TaxExclusive_6 REAL NOT NULL DEFAULT 0,
    TaxExclusive_7 REAL NOT NULL DEFAULT 0,
    TaxExclusive_8 REAL NOT NULL DEFAULT 0,
    Discount REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixSaleItemSale ON tblSaleItem (SaleID);
CREATE INDEX ixSaleItemStock ON tblSaleItem (StockID);

CREATE TABLE tblSaleTransaction (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID integer NOT NULL DEFAULT 0,
    MediaID integer NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    Adjusted char(1) NOT NULL DEFAULT 'N',
    MediaLogicalID integer NOT NULL DEFAULT 0,
    CardNumber text,
    CardExpiry text,
    CardAuth text,
    TipAmount REAL NOT NULL DEFAULT 0,
    CardNumberEncrypted text
);
CREATE INDEX ixSaleTransactionSale ON tblSaleTransaction (SaleID);
CREATE INDEX ixSaleTransactionMedia ON tblSaleTransaction (MediaID);

-- The last sale number given out per till; a number is taken by one locked update.
CREATE TABLE tblSaleNumber (
    TillID integer PRIMARY KEY,
    LastNumber integer NOT NULL DEFAULT 0
);
