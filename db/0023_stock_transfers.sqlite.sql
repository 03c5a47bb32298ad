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

-- Upsizes: numbered rules of a stock category with an offset.
CREATE TABLE tblUpsize (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    CategoryID INTEGER NOT NULL DEFAULT 0,
    "Offset" INTEGER NOT NULL DEFAULT 0
);

-- Styles and colours of retail items, numbered per organisation.
CREATE TABLE tblStyle (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tblColour (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);

-- Retail items: the templates of stock items made per style and colour. SellingUnitType and
-- DataInputUnitType are unit letters (B/T/S/P/D/L); TaxType 'I' inclusive or 'E' exclusive.
CREATE TABLE tblRetail (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    TillDescription TEXT NOT NULL DEFAULT '',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    CategoryID INTEGER NOT NULL DEFAULT 0,
    BaseUnitID INTEGER NOT NULL DEFAULT 0,
    TransferUnitID INTEGER NOT NULL DEFAULT 0,
    StockUnitID INTEGER NOT NULL DEFAULT 0,
    TransferUnitBaseQty REAL NOT NULL DEFAULT 0,
    StockUnitBaseQty REAL NOT NULL DEFAULT 0,
    SellingUnitType CHAR(1) NOT NULL DEFAULT 'B',
    DataInputUnitType CHAR(1) NOT NULL DEFAULT 'B',
    SaleableGLCodeID INTEGER NOT NULL DEFAULT 0,
    SuppliedGLCodeID INTEGER NOT NULL DEFAULT 0,
    Code TEXT NOT NULL DEFAULT '',
    SupplierID INTEGER NOT NULL DEFAULT 0,
    SupplyUnitCost REAL NOT NULL DEFAULT 0,
    OrderUnitQty REAL NOT NULL DEFAULT 0,
    TaxType CHAR(1) NOT NULL DEFAULT 'E',
    ColourFirst CHAR(1) NOT NULL DEFAULT 'N',
    TaxExempt CHAR(1) NOT NULL DEFAULT 'N'
);

-- A retail item's styles (with their cost and prices by level) and colours.
CREATE TABLE tblRetailStyle (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    RetailID INTEGER NOT NULL DEFAULT 0,
    StyleID INTEGER NOT NULL DEFAULT 0,
    Cost REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixRetailStyle ON tblRetailStyle (RetailID);
CREATE TABLE tblRetailStylePrice (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    RetailStyleID INTEGER NOT NULL DEFAULT 0,
    PriceLevelID INTEGER NOT NULL DEFAULT 0,
    Price REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixRetailStylePrice ON tblRetailStylePrice (RetailStyleID);
CREATE TABLE tblRetailColour (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    RetailID INTEGER NOT NULL DEFAULT 0,
    ColourID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixRetailColour ON tblRetailColour (RetailID);
