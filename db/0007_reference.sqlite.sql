-- Reference objects of sales: price levels and profiles, tags with their types, statuses
-- and balance history, the band black list and its history, access levels and areas, pay
-- rates and commission groups with their range tables, product groups, confirm types and
-- promotion items. References hold the other row's ID, 0 for none.

-- Numbered price columns, and the named sets location price periods are grouped under.
CREATE TABLE tblPriceLevel (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);
CREATE TABLE tblPriceLevelProfile (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);

-- Tags: wristbands, cards and tokens with a spendable balance. CC_Number holds the masked
-- card number; the full number is only in CardNumberEncrypted, as cipher text.
CREATE TABLE tblTagType (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    Description   TEXT,
    HasCredit     CHAR(1) NOT NULL DEFAULT 'Y',
    ResetBalance  CHAR(1) NOT NULL DEFAULT 'N',
    ResetAmount   REAL NOT NULL DEFAULT 0,
    EventTypeID   INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tblTagStatus (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    IsActive    CHAR(1) NOT NULL DEFAULT 'Y'
);
CREATE TABLE tblTag (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID           INTEGER NOT NULL DEFAULT 0,
    Name                TEXT,
    TagTypeID           INTEGER NOT NULL DEFAULT 0,
    TagStatusID         INTEGER NOT NULL DEFAULT 0,
    EventID             INTEGER NOT NULL DEFAULT 0,
    EventTypeID         INTEGER NOT NULL DEFAULT 0,
    ClerkID             INTEGER NOT NULL DEFAULT 0,
    MemberID            INTEGER NOT NULL DEFAULT 0,
    Balance             REAL,
    CreditLimit         REAL NOT NULL DEFAULT 0,
    StartDate           TEXT,
    EndDate             TEXT,
    CC_Number           TEXT,
    CC_Expiry           TEXT,
    CC_Limit            REAL NOT NULL DEFAULT 0,
    CC_TopUp            REAL NOT NULL DEFAULT 0,
    CC_EnableAuto       CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted           CHAR(1) NOT NULL DEFAULT 'N',
    Code                TEXT,
    KeySequenceID       INTEGER NOT NULL DEFAULT 0,
    CardNumberEncrypted TEXT
);
CREATE INDEX ixTagLogicalID ON tblTag (LogicalID);
CREATE INDEX ixTagCode ON tblTag (Code);
CREATE INDEX ixTagClerkID ON tblTag (ClerkID);
CREATE INDEX ixTagMemberID ON tblTag (MemberID);

-- One row per change of a tag's balance: before, the signed change, after.
CREATE TABLE tblTagHistory (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TagID         INTEGER NOT NULL DEFAULT 0,
    SaleID        INTEGER NOT NULL DEFAULT 0,
    PointsBefore  REAL NOT NULL DEFAULT 0,
    Amount        REAL NOT NULL DEFAULT 0,
    PointsAfter   REAL NOT NULL DEFAULT 0,
    Adjusted      CHAR(1) NOT NULL DEFAULT 'N',
    ClerkID       INTEGER NOT NULL DEFAULT 0,
    MachineName   TEXT,
    SaleDate      TEXT,
    TillLogicalID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTagHistoryTagID ON tblTagHistory (TagID);

-- Bands tracked by the identifier read from them, and the charges recorded against them.
CREATE TABLE tblTagBandBlackList (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    TagDescription     TEXT,
    DateAdded          TEXT,
    Handled            TEXT NOT NULL DEFAULT 'N',
    Balance            REAL NOT NULL DEFAULT 0,
    TagBandCount       INTEGER NOT NULL DEFAULT 0,
    ZappedDate         TEXT,
    ZappedBalance      REAL NOT NULL DEFAULT 0,
    ZappedTagBandCount INTEGER NOT NULL DEFAULT 0,
    Code               TEXT,
    Reason             TEXT,
    IsBlackListed      CHAR(1) NOT NULL DEFAULT 'N',
    Name               TEXT,
    ClerkID            INTEGER NOT NULL DEFAULT 0,
    MemberID           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTagBandBlackListTagDescription ON tblTagBandBlackList (TagDescription);
CREATE TABLE tblTagBandHistory (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID             INTEGER NOT NULL DEFAULT 0,
    CapturedSaleNewID  INTEGER NOT NULL DEFAULT 0,
    AmountAfter        REAL NOT NULL DEFAULT 0,
    ChargeAmount       REAL NOT NULL DEFAULT 0,
    TagBandCount       INTEGER NOT NULL DEFAULT 0,
    Code               TEXT,
    Handled            CHAR(1) NOT NULL DEFAULT 'N',
    DateAdded          TEXT,
    TagBandBlackListID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTagBandHistoryBlackListID ON tblTagBandHistory (TagBandBlackListID);

-- What clerk types and department groups may reach; online areas form a tree by ParentID.
CREATE TABLE tblAccessLevel (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT
);
CREATE TABLE tblAccessArea (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);
CREATE TABLE tblAccessAreaOnline (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    ParentID    INTEGER NOT NULL DEFAULT 0
);

-- Pay rates and commission groups; a range end of -1 has no upper end.
CREATE TABLE tblPayRate (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    RateType       INTEGER NOT NULL DEFAULT 0,
    FlatRate       REAL NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tblPayRateRange (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    PayRateID  INTEGER NOT NULL DEFAULT 0,
    RangeStart REAL NOT NULL DEFAULT 0,
    RangeEnd   REAL NOT NULL DEFAULT 0,
    RangeRate  REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixPayRateRangePayRateID ON tblPayRateRange (PayRateID);
CREATE TABLE tblCommissionGroup (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    Description   TEXT,
    IsFixedRate   CHAR(1) NOT NULL DEFAULT 'N',
    IsDollarRange CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE TABLE tblCommissionGroupRange (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    CommissionGroupID INTEGER NOT NULL DEFAULT 0,
    RangeStartQty     REAL NOT NULL DEFAULT 0,
    RangeEndQty       REAL NOT NULL DEFAULT 0,
    CommissionRate    REAL NOT NULL DEFAULT 0,
    DollarRate        REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixCommissionGroupRangeGroupID ON tblCommissionGroupRange (CommissionGroupID);

-- Product groups: the top of an organisation's product hierarchy.
CREATE TABLE tblGroup (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblConfirmType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT
);

-- Promotions: a stock item and an amount, applied to the linked stock categories.
CREATE TABLE tblPromoItem (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    StockID     INTEGER NOT NULL DEFAULT 0,
    Amount      REAL NOT NULL DEFAULT 0
);
CREATE TABLE tblPromoItemCategory (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    PromoItemID INTEGER NOT NULL DEFAULT 0,
    CategoryID  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixPromoItemCategoryPromoItemID ON tblPromoItemCategory (PromoItemID);
