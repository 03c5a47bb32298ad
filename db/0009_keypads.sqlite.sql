-- Keypads and their keys, keypad menus, keypad graphics and their size classes, key types and
-- key sequences, banquet floor layouts, and the external-order settings and customers.
-- References hold the other row's ID, 0 for none. Key passwords are stored encrypted.

CREATE TABLE tblKeypad (
    ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID             INTEGER NOT NULL DEFAULT 0,
    Description           TEXT,
    TermTypeID            INTEGER NOT NULL DEFAULT 0,
    FastClerkKeyLogicalID INTEGER NOT NULL DEFAULT 0,
    Sticky                CHAR(1) NOT NULL DEFAULT 'N',
    KeypadEntry           CHAR(1) NOT NULL DEFAULT 'N',
    Voids                 CHAR(1) NOT NULL DEFAULT 'N',
    CS                    CHAR(1) NOT NULL DEFAULT 'N',
    DefaultFinaliser      INTEGER NOT NULL DEFAULT 0,
    OrganizationID        INTEGER NOT NULL DEFAULT 0,
    MasterKeypadID        INTEGER NOT NULL DEFAULT 0,
    IsDeleted             CHAR(1) NOT NULL DEFAULT 'N',
    IsTemplate            CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixKeypadLogicalID ON tblKeypad (LogicalID);

CREATE TABLE tblKeypadKey (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID       INTEGER NOT NULL DEFAULT 0,
    KeypadID        INTEGER NOT NULL DEFAULT 0,
    Description     TEXT,
    TillDescription TEXT,
    KeyTypeID       INTEGER NOT NULL DEFAULT 0,
    DiscountAmount  REAL NOT NULL DEFAULT 0,
    Spare           INTEGER NOT NULL DEFAULT 0,
    Data            INTEGER NOT NULL DEFAULT 0,
    HasPassword     CHAR(1) NOT NULL DEFAULT 'N',
    PasswordText    TEXT,
    FontSize        INTEGER NOT NULL DEFAULT 0,
    FontBold        CHAR(1) NOT NULL DEFAULT 'N',
    FontColourID    INTEGER NOT NULL DEFAULT 0,
    Security        INTEGER NOT NULL DEFAULT 0,
    KeypadGraphicID INTEGER NOT NULL DEFAULT 0,
    KeySize         INTEGER NOT NULL DEFAULT 0,
    NotPrintable    CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixKeypadKeyKeypadID ON tblKeypadKey (KeypadID, LogicalID);
CREATE INDEX ixKeypadKeyGraphicID ON tblKeypadKey (KeypadGraphicID);

-- The menu tree of a menu-system terminal's keypad.
CREATE TABLE tblKeypadMenu (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    KeypadID        INTEGER NOT NULL DEFAULT 0,
    NodeIndex       INTEGER NOT NULL DEFAULT 0,
    RootNodeIndex   INTEGER NOT NULL DEFAULT 0,
    NodeType        CHAR(1),
    ItemLogicalID   INTEGER NOT NULL DEFAULT 0,
    Description     TEXT,
    SortType        CHAR(1),
    Sticky          CHAR(1) NOT NULL DEFAULT 'N',
    LinkType        CHAR(1),
    LinkNodeIndex   INTEGER NOT NULL DEFAULT 0,
    TillDescription TEXT,
    KeyTypeID       INTEGER NOT NULL DEFAULT 0,
    DiscountAmount  REAL NOT NULL DEFAULT 0,
    Spare           INTEGER NOT NULL DEFAULT 0,
    Data            INTEGER NOT NULL DEFAULT 0,
    HasPassword     CHAR(1) NOT NULL DEFAULT 'N',
    PasswordText    TEXT,
    FontSize        INTEGER NOT NULL DEFAULT 0,
    FontBold        CHAR(1) NOT NULL DEFAULT 'N',
    FontColourID    INTEGER NOT NULL DEFAULT 0,
    Security        INTEGER NOT NULL DEFAULT 0,
    MultiValues     TEXT,
    KeypadGraphicID INTEGER NOT NULL DEFAULT 0,
    KeySize         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixKeypadMenuKeypadID ON tblKeypadMenu (KeypadID, NodeIndex);

CREATE TABLE tblKeypadGraphicSize (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);

-- The key is given before the insert (a preset ID, else the highest plus one).
CREATE TABLE tblKeypadGraphic (
    ID                  INTEGER PRIMARY KEY,
    Description         TEXT,
    KeypadGraphicSizeID INTEGER NOT NULL DEFAULT 0,
    GraphicPath         TEXT,
    LogicalID           INTEGER NOT NULL DEFAULT 0,
    KeypadGraphicTypeID INTEGER NOT NULL DEFAULT 0,
    Spare               TEXT,
    Spare2              TEXT,
    UseTransparency     CHAR(1) NOT NULL DEFAULT 'N',
    GraphicData         BLOB
);

CREATE TABLE tblKeyType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);

CREATE TABLE tblKeySequence (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID         INTEGER NOT NULL DEFAULT 0,
    Description       TEXT,
    StockID           INTEGER NOT NULL DEFAULT 0,
    PauseForUserInput CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID    INTEGER NOT NULL DEFAULT 0,
    KeySequenceItemID INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblKeySequenceItem (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    KeySequenceID   INTEGER NOT NULL DEFAULT 0,
    Description     TEXT,
    TillDescription TEXT,
    KeyTypeID       INTEGER NOT NULL DEFAULT 0,
    Data            INTEGER NOT NULL DEFAULT 0,
    Spare           INTEGER NOT NULL DEFAULT 0,
    Position        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixKeySequenceItemSequenceID ON tblKeySequenceItem (KeySequenceID);

-- Banquet floor layouts and the tables on them.
CREATE TABLE tblLayout (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    IsDeleted   CHAR(1) NOT NULL DEFAULT 'N',
    "Rows"      INTEGER NOT NULL DEFAULT 0,
    Columns     INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblLayoutItem (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    LayoutID            INTEGER NOT NULL DEFAULT 0,
    LogicalID           INTEGER NOT NULL DEFAULT 0,
    XPosition           INTEGER NOT NULL DEFAULT 0,
    YPosition           INTEGER NOT NULL DEFAULT 0,
    TableType           INTEGER NOT NULL DEFAULT 0,
    Description         TEXT,
    UnMergedDescription TEXT,
    Covers              INTEGER NOT NULL DEFAULT 0,
    UnMergedCovers      INTEGER NOT NULL DEFAULT 0,
    TableNumber         INTEGER NOT NULL DEFAULT 0,
    MasterTableNumber   INTEGER NOT NULL DEFAULT 0,
    IsMasterTable       INTEGER NOT NULL DEFAULT 0,
    IsTemporarilyMerged INTEGER NOT NULL DEFAULT 0,
    Colour              TEXT,
    Row                 INTEGER NOT NULL DEFAULT 0,
    "Column"            INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLayoutItemLayoutID ON tblLayoutItem (LayoutID);
CREATE INDEX ixLayoutItemLogicalID ON tblLayoutItem (LogicalID);

-- External-order settings, per organisation.
CREATE TABLE tblExternalOrderChannel (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    LocationID     INTEGER NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    IsDefault      CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblExternalOrderFreightType (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    Value          REAL NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblExternalOrderShippingType (
    ID                         INTEGER PRIMARY KEY AUTOINCREMENT,
    Description                TEXT,
    ExternalOrderFreightTypeID INTEGER NOT NULL DEFAULT 0,
    OrganizationID             INTEGER NOT NULL DEFAULT 0,
    IsDeleted                  CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblExternalOrderDiscount (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    ChargeType     CHAR(1),
    PercentValue   REAL NOT NULL DEFAULT 0,
    FixedValue     REAL NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblExternalOrderTaxConfiguration (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Description        TEXT,
    CountryStateIDList TEXT,
    AppliedTaxLevel1ID INTEGER NOT NULL DEFAULT 0,
    AppliedTaxLevel2ID INTEGER NOT NULL DEFAULT 0,
    AppliedTaxLevel3ID INTEGER NOT NULL DEFAULT 0,
    AppliedTaxLevel4ID INTEGER NOT NULL DEFAULT 0,
    OrganizationID     INTEGER NOT NULL DEFAULT 0,
    IsDeleted          CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblExternalOrderCustomer (
    ID                              INTEGER PRIMARY KEY AUTOINCREMENT,
    Name                            TEXT,
    ReferenceNumber                 TEXT,
    Contact1Name                    TEXT,
    Contact1Phone                   TEXT,
    Contact1Mobile                  TEXT,
    Contact1Fax                     TEXT,
    Contact1Email                   TEXT,
    Contact2Name                    TEXT,
    Contact2Phone                   TEXT,
    Contact2Mobile                  TEXT,
    Contact2Fax                     TEXT,
    Contact2Email                   TEXT,
    Contact3Name                    TEXT,
    Contact3Phone                   TEXT,
    Contact3Mobile                  TEXT,
    Contact3Fax                     TEXT,
    Contact3Email                   TEXT,
    BillToAddressLine1              TEXT,
    BillToAddressLine2              TEXT,
    BillToAddressLine3              TEXT,
    BillToStateID                   INTEGER NOT NULL DEFAULT 0,
    BillToZipCode                   TEXT,
    BillToContactNumber             TEXT,
    ShipToAddressLine1              TEXT,
    ShipToAddressLine2              TEXT,
    ShipToAddressLine3              TEXT,
    ShipToStateID                   INTEGER NOT NULL DEFAULT 0,
    ShipToZipCode                   TEXT,
    ShipToContactNumber             TEXT,
    Notes                           TEXT,
    IsDeleted                       CHAR(1) NOT NULL DEFAULT 'N',
    ExternalOrderTaxConfigurationID INTEGER NOT NULL DEFAULT 0,
    OrganizationID                  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixExternalOrderCustomerReference ON tblExternalOrderCustomer (ReferenceNumber);
