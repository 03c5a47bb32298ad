-- Stock transfers: stock moved from a source location to a destination location, possibly for an
-- event, with its items in base units. References hold the other row's ID, 0 for none.

-- TransferState: 'N' new, 'R' requested, 'P' pending, 'T' in transit, 'C' complete, 'A' cancelled.
-- The type is read from the three DestEvent flags. Posted: the items were moved out of the
-- source and into the destination (once, whatever saves follow).
CREATE TABLE tblStockTransfer (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Ref TEXT NOT NULL DEFAULT '',
    DestDate TEXT,
    ActualDate TEXT,
    TransferState CHAR(1) NOT NULL DEFAULT 'N',
    DestEventPrecede CHAR(1) NOT NULL DEFAULT 'N',
    DestEventExternal CHAR(1) NOT NULL DEFAULT 'N',
    DestEventInternal CHAR(1) NOT NULL DEFAULT 'N',
    SourceComments TEXT NOT NULL DEFAULT '',
    Printed CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    DestEventID INTEGER NOT NULL DEFAULT 0,
    SourceLocationID INTEGER NOT NULL DEFAULT 0,
    SourceClerkID INTEGER NOT NULL DEFAULT 0,
    DestLocationID INTEGER NOT NULL DEFAULT 0,
    DestClerkID INTEGER NOT NULL DEFAULT 0,
    Posted CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixStockTransferRef ON tblStockTransfer (Ref);
CREATE INDEX ixStockTransferDestDate ON tblStockTransfer (DestDate);

CREATE TABLE tblStockTransferItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockTransferID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    BaseUnitQty REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockTransferItem ON tblStockTransferItem (StockTransferID);
