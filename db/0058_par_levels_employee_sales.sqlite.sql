-- The par level an event type asks of a stock item at a location; transfers for an event
-- propose it. Only active rows count.
CREATE TABLE tblEventTypeLocationStock (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    EventTypeID INTEGER NOT NULL DEFAULT 0,
    LocationID  INTEGER NOT NULL DEFAULT 0,
    StockID     INTEGER NOT NULL DEFAULT 0,
    ParLevel    REAL NOT NULL DEFAULT 0,
    Active      CHAR(1) NOT NULL DEFAULT 'Y'
);
CREATE INDEX ixEventTypeLocationStock ON tblEventTypeLocationStock (EventTypeID, LocationID, StockID);

-- The payment of an employee sale, one row per movement of type 18 saved with it.
CREATE TABLE tblEmployeeSaleTransaction (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    EmployeeSaleID INTEGER NOT NULL DEFAULT 0,
    MediaID        INTEGER NOT NULL DEFAULT 0,
    Amount         REAL NOT NULL DEFAULT 0,
    DateTime       TEXT
);
CREATE INDEX ixEmployeeSaleTransaction ON tblEmployeeSaleTransaction (EmployeeSaleID);
