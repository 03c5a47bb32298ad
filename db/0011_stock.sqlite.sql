-- Stock items: the products a site sells and what they are made of; their units of measure,
-- recipe lines and prices per price level. References hold the other row's ID, 0 for none.

CREATE TABLE tblStock (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code TEXT,
    ShortDescription TEXT,
    Description TEXT,
    PLU INTEGER NOT NULL DEFAULT 0,
    Barcode TEXT,
    CategoryID INTEGER NOT NULL DEFAULT 0,
    StockType CHAR(1) NOT NULL DEFAULT 'S',
    DefaultSupplierID INTEGER NOT NULL DEFAULT 0,
    DS_SupplierID INTEGER NOT NULL DEFAULT 0,
    DS_SupplierCode TEXT,
    DS_SupplyUnitCost REAL NOT NULL DEFAULT 0,
    DS_SupplyUnitID INTEGER NOT NULL DEFAULT 0,
    DS_SupplyUnitType TEXT,
    DS_SupplyUnitBaseQty REAL NOT NULL DEFAULT 0,
    DS_SupplyUnitTransferQty REAL NOT NULL DEFAULT 0,
    DS_OrderUnitQty REAL NOT NULL DEFAULT 0,
    BaseUnitID INTEGER NOT NULL DEFAULT 0,
    TransferUnitID INTEGER NOT NULL DEFAULT 0,
    TransferUnitBaseQty REAL NOT NULL DEFAULT 1,
    StockUnitID INTEGER NOT NULL DEFAULT 0,
    StockUnitBaseQty REAL NOT NULL DEFAULT 1,
    SellingUnitType CHAR(1) NOT NULL DEFAULT 'B',
    Saleable CHAR(1) NOT NULL DEFAULT 'N',
    StringPLU CHAR(1) NOT NULL DEFAULT 'N',
    OpenPrice CHAR(1) NOT NULL DEFAULT 'N',
    Base CHAR(1) NOT NULL DEFAULT 'N',
    ChargeableItemID INTEGER NOT NULL DEFAULT 0,
    ChargeableParentID INTEGER NOT NULL DEFAULT 0,
    ChargeableRecipeID INTEGER NOT NULL DEFAULT 0,
    ReorderLevel REAL NOT NULL DEFAULT 0,
    CriticalFactor REAL NOT NULL DEFAULT 50,
    Notes TEXT,
    SaleableGLCodeID INTEGER NOT NULL DEFAULT 0,
    SuppliedGLCodeID INTEGER NOT NULL DEFAULT 0,
    CouponGrossValue REAL NOT NULL DEFAULT 0,
    CouponNetValue REAL NOT NULL DEFAULT 0,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    BaseUnitAverageCost REAL NOT NULL DEFAULT 0,
    BaseUnitCurrentCost REAL NOT NULL DEFAULT 0,
    SupplierTaxExempt CHAR(1) NOT NULL DEFAULT 'Y',
    DataInputUnitType CHAR(1) NOT NULL DEFAULT 'B',
    GraphicPath TEXT,
    KeypadGraphicID INTEGER NOT NULL DEFAULT 0,
    ExcludedSuiteServiceCharge CHAR(1) NOT NULL DEFAULT 'N',
    BaseUnitAverageExpensesCost REAL NOT NULL DEFAULT 0,
    RetailID INTEGER NOT NULL DEFAULT 0,
    StyleID INTEGER NOT NULL DEFAULT 0,
    ColourID INTEGER NOT NULL DEFAULT 0,
    PLUNotes TEXT,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    DontPrintBarcode CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixStockPLU ON tblStock (PLU);
CREATE INDEX ixStockCategoryID ON tblStock (CategoryID);
-- A code names one item among those not deleted.
CREATE UNIQUE INDEX uxStockCode ON tblStock (Code) WHERE IsDeleted = 'N' AND Code <> '';

-- Units of measure.
CREATE TABLE tblUnit (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    PluralDescription TEXT,
    Symbol TEXT,
    IsLocked CHAR(1) NOT NULL DEFAULT 'N',
    LogicalID INTEGER NOT NULL DEFAULT 0
);

-- Recipe lines: an ingredient and its amount in the ingredient's base units.
CREATE TABLE tblStockRecipe (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ParentStockID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    DoPrint CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixStockRecipeParent ON tblStockRecipe (ParentStockID);
CREATE INDEX ixStockRecipeStock ON tblStockRecipe (StockID);

-- An item's selling price per price level (1 to 50). Keys are the highest ID plus one.
CREATE TABLE tblStockPriceLevel (
    ID INTEGER PRIMARY KEY,
    StockID INTEGER NOT NULL DEFAULT 0,
    PriceLevelID INTEGER NOT NULL DEFAULT 0,
    Price REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockPriceLevelStock ON tblStockPriceLevel (StockID, PriceLevelID);

-- Codes (Kind 'C') and PLUs per organisation (Kind 'P', Scope the organisation) handed out
-- by the generators; the unique index decides between two writers.
CREATE TABLE tblStockNumberClaim (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Kind CHAR(1) NOT NULL,
    Scope INTEGER NOT NULL DEFAULT 0,
    Value TEXT NOT NULL
);
CREATE UNIQUE INDEX uxStockNumberClaim ON tblStockNumberClaim (Kind, Scope, Value);
