-- A stand sheet line's opening is posted from the location's stock once (StartQtyPosted), so
-- stock leaving the stand later never changes it.
ALTER TABLE tblEventLocationStock ADD COLUMN StartQtyPosted char(1) NOT NULL DEFAULT 'N';

-- What each till sold of an item at a location during an event, at one price level: quantity,
-- value, contained and added tax (in all and per level, eight levels) and discount, as the
-- sales carry them. The stand sheet's till taxes and discounts are summed from it.
CREATE TABLE tblEventLocationTillStock (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID integer NOT NULL DEFAULT 0,
    LocationID integer NOT NULL DEFAULT 0,
    TillID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    PriceLevelID integer NOT NULL DEFAULT 0,
    Qty REAL NOT NULL DEFAULT 0,
    SoldValue REAL NOT NULL DEFAULT 0,
    TaxInc REAL NOT NULL DEFAULT 0,
    TaxExc REAL NOT NULL DEFAULT 0,
    Discount REAL NOT NULL DEFAULT 0,
    TaxInc1 REAL NOT NULL DEFAULT 0,
    TaxInc2 REAL NOT NULL DEFAULT 0,
    TaxInc3 REAL NOT NULL DEFAULT 0,
    TaxInc4 REAL NOT NULL DEFAULT 0,
    TaxInc5 REAL NOT NULL DEFAULT 0,
    TaxInc6 REAL NOT NULL DEFAULT 0,
    TaxInc7 REAL NOT NULL DEFAULT 0,
    TaxInc8 REAL NOT NULL DEFAULT 0,
    TaxExc1 REAL NOT NULL DEFAULT 0,
    TaxExc2 REAL NOT NULL DEFAULT 0,
    TaxExc3 REAL NOT NULL DEFAULT 0,
    TaxExc4 REAL NOT NULL DEFAULT 0,
    TaxExc5 REAL NOT NULL DEFAULT 0,
    TaxExc6 REAL NOT NULL DEFAULT 0,
    TaxExc7 REAL NOT NULL DEFAULT 0,
    TaxExc8 REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixEventLocationTillStockLine ON tblEventLocationTillStock (EventID, LocationID, StockID);
