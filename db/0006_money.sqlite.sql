-- The money reference tables every sale, download and report reads: media, tax styles and
-- levels with their exceptions, tips, currencies, card limits and configurations, discount
-- types, service descriptions and charges, expenses, exchange rates, GL codes, franchise fees.
-- References hold the other row's ID, 0 for none. Amounts of tips are cents.

-- Ways of tendering or accounting for money; the media number (LogicalID) is what tills and
-- sales use. The ID is made before the insert (highest plus one).
CREATE TABLE tblMedia (
    ID                    INTEGER PRIMARY KEY,
    LogicalID             INTEGER NOT NULL DEFAULT 0,
    Description           TEXT,
    CashTypeID            TEXT NOT NULL DEFAULT '0',
    IsDeleted             CHAR(1) NOT NULL DEFAULT 'N',
    Option1ExtraDataID    INTEGER NOT NULL DEFAULT 0,
    Option2ExtraDataID    INTEGER NOT NULL DEFAULT 0,
    IsCreditCard          CHAR(1) NOT NULL DEFAULT 'N',
    IsIncludedInCashCount CHAR(1) NOT NULL DEFAULT 'N',
    IsCoupon              CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixMediaLogicalID ON tblMedia (LogicalID);

-- Whether a tax is contained in the item prices (Y) or added on top (N).
CREATE TABLE tblTaxStyle (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    Description         TEXT,
    IncludedInItemPrice CHAR(1) NOT NULL DEFAULT 'N'
);

-- One tax: rate, style, threshold rule (N/L/G/A/B) and owning organisation (0 = every one).
CREATE TABLE tblTaxLevel (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    TaxStyleID     INTEGER NOT NULL DEFAULT 0,
    Rate           REAL NOT NULL DEFAULT 0,
    MinThreshold   REAL NOT NULL DEFAULT 0,
    DisplayTax     CHAR(1) NOT NULL DEFAULT 'Y',
    Active         CHAR(1) NOT NULL DEFAULT 'Y',
    IsGross        CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    ThresholdType  CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixTaxLevelLogicalID ON tblTaxLevel (LogicalID);

-- The stock categories and price levels a tax level does not charge, and a further
-- level/category link.
CREATE TABLE tblTaxLevelCategoryEx (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    TaxLevelID INTEGER NOT NULL DEFAULT 0,
    CategoryID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTaxLevelCategoryExTaxLevelID ON tblTaxLevelCategoryEx (TaxLevelID);
CREATE TABLE tblTaxLevelPriceLevelEx (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TaxLevelID   INTEGER NOT NULL DEFAULT 0,
    PriceLevelID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTaxLevelPriceLevelExTaxLevelID ON tblTaxLevelPriceLevelEx (TaxLevelID);
CREATE TABLE tblTaxLevelCategory (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    TaxLevelID INTEGER NOT NULL DEFAULT 0,
    CategoryID INTEGER NOT NULL DEFAULT 0
);

-- Tips added to card or cash payments. CardNumber holds the masked number, the full one only
-- as cipher text in CardNumberEncrypted; ExpiryString is never written.
CREATE TABLE tblTips (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime            TEXT,
    State               INTEGER NOT NULL DEFAULT 0,
    RefID               INTEGER NOT NULL DEFAULT 0,
    TillID              INTEGER NOT NULL DEFAULT 0,
    LocationID          INTEGER NOT NULL DEFAULT 0,
    ClerkID             INTEGER NOT NULL DEFAULT 0,
    CardNumber          TEXT,
    ExpiryString        TEXT NOT NULL DEFAULT '',
    Authorisation       INTEGER NOT NULL DEFAULT 0,
    SaleTotal           INTEGER NOT NULL DEFAULT 0,
    Tendered            INTEGER NOT NULL DEFAULT 0,
    TaxTotal            INTEGER NOT NULL DEFAULT 0,
    TipAmount           INTEGER NOT NULL DEFAULT 0,
    PriorAuthAmount     INTEGER NOT NULL DEFAULT 0,
    TipType             INTEGER NOT NULL DEFAULT 0,
    TableID             INTEGER NOT NULL DEFAULT 0,
    TipEntered          CHAR(1) NOT NULL DEFAULT 'N',
    Downloaded          CHAR(1) NOT NULL DEFAULT 'N',
    MediaMatch          CHAR(1) NOT NULL DEFAULT 'N',
    SaleID              INTEGER NOT NULL DEFAULT 0,
    Handled             CHAR(1) NOT NULL DEFAULT 'N',
    ErrorFlag           INTEGER NOT NULL DEFAULT 0,
    Mode                INTEGER NOT NULL DEFAULT 0,
    ActualTillLogicalID INTEGER NOT NULL DEFAULT 0,
    ActualRefNumber     INTEGER NOT NULL DEFAULT 0,
    StringAuth          TEXT,
    StringAuth_Tip      TEXT,
    CardNumberEncrypted TEXT
);
CREATE INDEX ixTipsTillRef ON tblTips (TillID, RefID);
CREATE INDEX ixTipsSaleID ON tblTips (SaleID);

-- How amounts of a country's money are shown, and the placement patterns of the symbol.
CREATE TABLE tblCurrency (
    ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID             INTEGER NOT NULL DEFAULT 0,
    Name                  TEXT,
    Symbol                TEXT,
    FormatID              INTEGER NOT NULL DEFAULT 0,
    InternationalSymbol   TEXT,
    InternationalFormatID INTEGER NOT NULL DEFAULT 0,
    DecimalPlaces         INTEGER NOT NULL DEFAULT 2
);
CREATE TABLE tblCurrencyFormat (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Format      TEXT,
    Description TEXT
);

-- Per card type (as the card-approval program names it) the amount accepted without further
-- approval, site-wide (LocationID 0) or per location.
CREATE TABLE tblCreditcardTypeLimit (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    Description          TEXT,
    ProtobaseDescription TEXT,
    "Limit"              REAL NOT NULL DEFAULT 0,
    DisplayWarning       CHAR(1) NOT NULL DEFAULT 'N',
    LocationID           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCreditcardTypeLimitName ON tblCreditcardTypeLimit (ProtobaseDescription);

-- Card-processing set-ups; system option 92 names the default one.
CREATE TABLE tblCreditCardConfig (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Code        INTEGER NOT NULL DEFAULT -1,
    Description TEXT,
    Mask        TEXT,
    Path        TEXT,
    Directory   TEXT,
    ItemCode    INTEGER NOT NULL DEFAULT 1,
    ItemText    TEXT,
    IsDefault   CHAR(1) NOT NULL DEFAULT 'N',
    TerminalID  INTEGER NOT NULL DEFAULT 0
);

-- Up to twenty numbered discounts per organisation; the ID is made before the insert.
CREATE TABLE tblDiscountType (
    ID             INTEGER PRIMARY KEY,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    PriceLevelID   INTEGER NOT NULL DEFAULT 0,
    Percentage     REAL NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixDiscountTypeOrganization ON tblDiscountType (OrganizationID, LogicalID);

-- Wording of the service on orders, and the service charges (P percent, F fixed) with the
-- four tax levels that apply to them.
CREATE TABLE tblServiceDescription (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    IsDefault      CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tblServiceCharge (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    ChargeType     CHAR(1) NOT NULL DEFAULT 'P',
    PercentValue   REAL NOT NULL DEFAULT 0,
    FixedValue     REAL NOT NULL DEFAULT 0,
    ApplyTaxLevel1 CHAR(1) NOT NULL DEFAULT 'N',
    ApplyTaxLevel2 CHAR(1) NOT NULL DEFAULT 'N',
    ApplyTaxLevel3 CHAR(1) NOT NULL DEFAULT 'N',
    ApplyTaxLevel4 CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);

-- Small back-office lookups: expenses, exchange rates (media numbers 50000 to 50257),
-- general-ledger codes and franchise fees.
CREATE TABLE tblExpense (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    IsDeleted   CHAR(1) NOT NULL DEFAULT 'N',
    Rate        REAL NOT NULL DEFAULT 0
);
CREATE TABLE tblExchangeRate (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    Rate        REAL NOT NULL DEFAULT 0,
    IsDeleted   CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE TABLE tblGLCode (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Code           TEXT,
    Description    TEXT,
    SubContractor  CHAR(1) NOT NULL DEFAULT 'N',
    NoAdjustments  CHAR(1) NOT NULL DEFAULT 'N',
    NoCoupons      CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tblFranchiseFee (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    IsDeleted   CHAR(1) NOT NULL DEFAULT 'N'
);
