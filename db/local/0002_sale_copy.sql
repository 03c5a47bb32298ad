-- The database copy of each stored sale: its header, lines and media, the recipes its
-- lines use up, the customers' balances its postings move, and the key that tells a
-- sale already copied (till, sale number, the sale's own date and time). Also the log
-- of the priority messages the tills raise.

CREATE TABLE tblSaleHeader (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    SaleID INTEGER,
    TillID INTEGER,
    LocationID INTEGER,
    PLV INTEGER,
    ClerkID INTEGER,
    MemberID INTEGER,
    AccountID INTEGER,
    AwardedPoints REAL,
    TableID VARCHAR(40),
    PreviousBalance INTEGER
);
CREATE INDEX tblSaleHeader_DateTime ON tblSaleHeader (DateTime);
CREATE INDEX tblSaleHeader_TillID ON tblSaleHeader (TillID);

CREATE TABLE tblSaleItems (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID INTEGER,
    PLU INTEGER,
    Quantity REAL,
    LinePrice INTEGER,
    ClerkID INTEGER,
    PriceLevel INTEGER,
    LoyaltyMultiplier INTEGER,
    StringPLU VARCHAR(40)
);
CREATE INDEX tblSaleItems_SaleID ON tblSaleItems (SaleID);

CREATE TABLE tblSaleMedia (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID INTEGER,
    MediaID INTEGER,
    Amount INTEGER
);
CREATE INDEX tblSaleMedia_SaleID ON tblSaleMedia (SaleID);

-- One row per copied sale; a second copy of the same sale finds it and adds nothing.
CREATE TABLE tblSaleCopy (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TillID INTEGER,
    SaleID INTEGER,
    SaleDate TIMESTAMP,
    HeaderID INTEGER
);
CREATE UNIQUE INDEX tblSaleCopy_Sale ON tblSaleCopy (TillID, SaleID, SaleDate);

CREATE TABLE tblRecipeItems (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PLUID INTEGER,
    IngredientID INTEGER,
    Quantity REAL
);
CREATE INDEX tblRecipeItems_PLUID ON tblRecipeItems (PLUID);

-- The customers' balances (hundredths) and points as the sales post them.
CREATE TABLE tblCustomer (
    MemberID INTEGER PRIMARY KEY,
    Balance INTEGER,
    Points REAL
);

-- Quantities on hand and the moved quantities keep their fractions: a recipe of half a
-- unit sold three times uses up 1.5.
DROP TABLE tblQOH;
CREATE TABLE tblQOH (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER,
    IngredientID INTEGER,
    QOH REAL
);
CREATE UNIQUE INDEX tblQOH_LocationIngredient ON tblQOH (LocationID, IngredientID);

DROP TABLE tblTransferItem;
CREATE TABLE tblTransferItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TransferID INTEGER,
    IngredientID INTEGER,
    Quantity REAL,
    Variance REAL
);
CREATE INDEX tblTransferItem_TransferID ON tblTransferItem (TransferID);

-- Each priority message a till raised while the site requires a clerk logon.
CREATE TABLE Exceptions (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Type INTEGER,
    LoggedTime VARCHAR(8),
    LoggedDate VARCHAR(10),
    LoggedClerk INTEGER,
    LoggedTill INTEGER,
    HandledTime VARCHAR(8),
    HandledDate VARCHAR(10),
    HandledClerk INTEGER,
    Handled INTEGER
);
CREATE INDEX Exceptions_LoggedDate ON Exceptions (LoggedDate);
