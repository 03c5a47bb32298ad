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

-- Cash-room drops, numbered per event, location and till (the counter row is locked by the
-- update that takes a number), their counted media, and the cash media a cash room counts.
CREATE TABLE tblCashMedia (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID integer NOT NULL DEFAULT 0,
    Description text,
    Denomination char(1) NOT NULL DEFAULT 'N',
    DenominationAmount REAL NOT NULL DEFAULT 0,
    Rolled char(1) NOT NULL DEFAULT 'N',
    InRollQuantity REAL NOT NULL DEFAULT 0,
    MediaID integer NOT NULL DEFAULT 0,
    Bankable char(1) NOT NULL DEFAULT 'N',
    Ordering integer NOT NULL DEFAULT 1,
    IsCoupon char(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblCashroom (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID integer NOT NULL DEFAULT 0,
    TillID integer NOT NULL DEFAULT 0,
    LocationID integer NOT NULL DEFAULT 0,
    ClerkID integer NOT NULL DEFAULT 0,
    CashierID integer NOT NULL DEFAULT 0,
    CashDrop REAL NOT NULL DEFAULT 0,
    CashFloat REAL NOT NULL DEFAULT 0,
    Created TEXT,
    DropNumber integer NOT NULL DEFAULT 0,
    DropIssue text,
    DropStart TEXT,
    DropEnd TEXT,
    TempFloat REAL NOT NULL DEFAULT 0,
    Committed char(1) NOT NULL DEFAULT 'N',
    Temporary char(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixCashroomEventLocationTill ON tblCashroom (EventID, LocationID, TillID);

CREATE TABLE tblCashroomNumber (
    EventID integer NOT NULL,
    LocationID integer NOT NULL,
    TillID integer NOT NULL,
    LastNumber integer NOT NULL DEFAULT 0,
    PRIMARY KEY (EventID, LocationID, TillID)
);

CREATE TABLE tblCashroomMedia (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CashroomID integer NOT NULL DEFAULT 0,
    CashMediaID integer NOT NULL DEFAULT 0,
    LooseQuantity REAL NOT NULL DEFAULT 0,
    RollQuantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixCashroomMediaDrop ON tblCashroomMedia (CashroomID);

CREATE TABLE tblCashroomTillMedia (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CashroomID integer NOT NULL DEFAULT 0,
    CashMediaID integer NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixCashroomTillMediaDrop ON tblCashroomTillMedia (CashroomID);

-- Pricing rules of an organisation and their lines.
CREATE TABLE tblRule (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description text,
    LogicalID integer NOT NULL DEFAULT 0,
    RuleTypeID integer NOT NULL DEFAULT 0,
    OrganizationID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    IsSpecial char(1) NOT NULL DEFAULT 'N',
    SpecialStockID integer NOT NULL DEFAULT 0,
    Quantity integer NOT NULL DEFAULT 0,
    Rate REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixRuleOrganization ON tblRule (OrganizationID);

CREATE TABLE tblRuleItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    RuleID integer NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0,
    CategoryID integer NOT NULL DEFAULT 0,
    PriceLevelID integer NOT NULL DEFAULT 0,
    DiscountTypeID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixRuleItemRule ON tblRuleItem (RuleID);

-- Captured sales: a till's sale as received, by the numbers the till knows, until converted.
CREATE TABLE tblCapturedSaleNew (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleNumber integer NOT NULL DEFAULT 0,
    SaleDate TEXT,
    ConvertState char(1) NOT NULL DEFAULT 'N',
    ValidateReason text,
    EventLogicalID integer NOT NULL DEFAULT 0,
    LocationLogicalID integer NOT NULL DEFAULT 0,
    TillLogicalID integer NOT NULL DEFAULT 0,
    ClerkLogicalID integer NOT NULL DEFAULT 0,
    AccountLogicalID integer NOT NULL DEFAULT 0,
    ErrorCode integer NOT NULL DEFAULT 0
);
CREATE INDEX ixCapturedSaleTillNumber ON tblCapturedSaleNew (TillLogicalID, SaleNumber);

CREATE TABLE tblCapturedSaleNewItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CapturedSaleNewID integer NOT NULL DEFAULT 0,
    StockPLU integer NOT NULL DEFAULT 0,
    PriceLevelID integer NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0,
    Price REAL NOT NULL DEFAULT 0,
    Discount REAL NOT NULL DEFAULT 0,
    TaxInc REAL NOT NULL DEFAULT 0,
    TaxExc REAL NOT NULL DEFAULT 0,
    StringData text
);
CREATE INDEX ixCapturedSaleItemSale ON tblCapturedSaleNewItem (CapturedSaleNewID);

CREATE TABLE tblCapturedSaleNewTransaction (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CapturedSaleNewID integer NOT NULL DEFAULT 0,
    MediaLogicalID integer NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    TagLogicalID integer NOT NULL DEFAULT 0,
    MemberLogicalID integer NOT NULL DEFAULT 0,
    CardNumber text,
    CardExpiry text,
    CardAuth text,
    TipAmount REAL NOT NULL DEFAULT 0,
    CardNumberEncrypted text
);
CREATE INDEX ixCapturedSaleTransactionSale ON tblCapturedSaleNewTransaction (CapturedSaleNewID);
