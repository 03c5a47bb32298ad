-- Stand sheets: one line per stock item of a location during an event, quantities in the item's
-- base unit; PostedQty is what the last posting took out of the location's stock, so that an
-- unposting puts exactly that back. Adjustments are typed quantities of a line.
CREATE TABLE tblEventLocationStock (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID integer NOT NULL DEFAULT 0,
    LocationID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    StartQty REAL NOT NULL DEFAULT 0,
    PhysicalStartQty REAL NOT NULL DEFAULT 0,
    PhysicalStartQtyPosted char(1) NOT NULL DEFAULT 'N',
    PreTransferInQty REAL NOT NULL DEFAULT 0,
    PreTransferOutQty REAL NOT NULL DEFAULT 0,
    EventTransferInQty REAL NOT NULL DEFAULT 0,
    EventTransferOutQty REAL NOT NULL DEFAULT 0,
    AdjustMealsQty REAL NOT NULL DEFAULT 0,
    AdjustSpoilageQty REAL NOT NULL DEFAULT 0,
    AdjustInvInQty REAL NOT NULL DEFAULT 0,
    AdjustInvOutQty REAL NOT NULL DEFAULT 0,
    EndQty REAL NOT NULL DEFAULT 0,
    PhysicalEndQty REAL NOT NULL DEFAULT 0,
    PhysicalEndQtyPosted char(1) NOT NULL DEFAULT 'N',
    DiscountValue REAL NOT NULL DEFAULT 0,
    UnitPrice REAL NOT NULL DEFAULT 0,
    RecipeUnitQty REAL NOT NULL DEFAULT 0,
    TillSoldQty REAL NOT NULL DEFAULT 0,
    TillSoldValue REAL NOT NULL DEFAULT 0,
    TillSoldValueTaxExc REAL NOT NULL DEFAULT 0,
    CloseOutQty REAL NOT NULL DEFAULT 0,
    IsCalculated char(1) NOT NULL DEFAULT 'N',
    PostedQty REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixEventLocationStockEventLocation ON tblEventLocationStock (EventID, LocationID, StockID);

CREATE TABLE tblEventLocationStockAdjustment (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    EventLocationStockID integer NOT NULL DEFAULT 0,
    AdjustmentTypeID integer NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixEventLocationStockAdjustmentLine ON tblEventLocationStockAdjustment (EventLocationStockID);

-- Suite pantries (kitchen print stations; PrinterType W system printer, T a till's), their
-- categories, the pantries and categories of a suite family, suite stock links.
CREATE TABLE tblSuitePantry (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description text,
    PrinterPath text,
    ReceiptPrinter char(1) NOT NULL DEFAULT 'N',
    StockFamilyID integer NOT NULL DEFAULT 0,
    PrinterType char(1) NOT NULL DEFAULT 'W',
    TillID integer NOT NULL DEFAULT 0,
    PrinterTrailer text,
    OrganizationID integer NOT NULL DEFAULT 0,
    PrintUnGrouped char(1) NOT NULL DEFAULT 'N',
    PrintCustomerSummary char(1) NOT NULL DEFAULT 'N'
);
CREATE TABLE tblSuitePantryCategory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuitePantryID integer NOT NULL DEFAULT 0,
    CategoryID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixSuitePantryCategoryPantry ON tblSuitePantryCategory (SuitePantryID);
CREATE TABLE tblSuiteFamilyPantry (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteFamilyID integer NOT NULL DEFAULT 0,
    SuitePantryID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixSuiteFamilyPantryFamily ON tblSuiteFamilyPantry (SuiteFamilyID);
CREATE TABLE tblSuiteFamilyCategory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteFamilyID integer NOT NULL DEFAULT 0,
    CategoryID integer NOT NULL DEFAULT 0,
    PrinterTypeID integer NOT NULL DEFAULT 1
);
CREATE INDEX ixSuiteFamilyCategoryFamily ON tblSuiteFamilyCategory (SuiteFamilyID);
CREATE TABLE tblSuiteStockLink (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockID integer NOT NULL DEFAULT 0,
    StockQuantityFamilyID integer NOT NULL DEFAULT 0,
    IncludeItemPrices char(1) NOT NULL DEFAULT 'N',
    OrganizationID integer NOT NULL DEFAULT 0
);

-- What departments and department groups link to (the linked thing's ID).
CREATE TABLE tblDepartmentRule (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    RuleID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentRuleOwner ON tblDepartmentRule (DepartmentID);
CREATE TABLE tblDepartmentPriceLevel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    PriceLevelID integer NOT NULL DEFAULT 0,
    PriceLevelDescription text
);
CREATE INDEX ixDepartmentPriceLevelOwner ON tblDepartmentPriceLevel (DepartmentID);
CREATE TABLE tblDepartmentKeypad (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    KeypadID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentKeypadOwner ON tblDepartmentKeypad (DepartmentID);
CREATE TABLE tblDepartmentFranchiseFee (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    FranchiseFeeID integer NOT NULL DEFAULT 0,
    FeeRate REAL NOT NULL DEFAULT 0,
    IsGross char(1) NOT NULL DEFAULT 'N',
    TaxRate REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentFranchiseFeeOwner ON tblDepartmentFranchiseFee (DepartmentID);
CREATE TABLE tblDepartmentExpense (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    ExpenseID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentExpenseOwner ON tblDepartmentExpense (DepartmentID);
CREATE TABLE tblDepartmentGroupDepartmentGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentGroupID integer NOT NULL DEFAULT 0,
    SelDepartmentGroupID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentGroupDepartmentGroupOwner ON tblDepartmentGroupDepartmentGroup (DepartmentGroupID);
CREATE TABLE tblDepartmentGroupAccessAreaOnline (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentGroupID integer NOT NULL DEFAULT 0,
    AccessAreaOnlineID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentGroupAccessAreaOnlineOwner ON tblDepartmentGroupAccessAreaOnline (DepartmentGroupID);
