-- The venue's business objects: tills and their ports, open tables, prompts and messages,
-- organisations and their settings, system options, vending and occasion types.
-- References hold the other row's ID, 0 for none. tblTill replaces the framework's stand-in.

-- Tills: identity (logical ID), place, modes and connection settings. DB_Password, FTP_Password and SecurityCode hold cipher text.
CREATE TABLE tblTill (
    ID                      INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID               INTEGER NOT NULL DEFAULT 0,
    LocationID              INTEGER NOT NULL DEFAULT 0,
    Description             TEXT,
    DefaultPriceLevelID     INTEGER NOT NULL DEFAULT 0,
    KeypadID                INTEGER NOT NULL DEFAULT 0,
    JournalModeID           INTEGER NOT NULL DEFAULT 0,
    ReceiptModeID           INTEGER NOT NULL DEFAULT 0,
    DrawerModeID            INTEGER NOT NULL DEFAULT 0,
    MagStripe               CHAR(1) NOT NULL DEFAULT 'N',
    ExclusiveUpdate         CHAR(1) NOT NULL DEFAULT 'N',
    TerminalTypeID          INTEGER NOT NULL DEFAULT 0,
    Version                 INTEGER NOT NULL DEFAULT 0,
    Wexmoor                 CHAR(1) NOT NULL DEFAULT 'N',
    RAMFile                 TEXT,
    RAMVersion              INTEGER NOT NULL DEFAULT 0,
    KitchenModeID           INTEGER NOT NULL DEFAULT 0,
    SleepModeID             INTEGER NOT NULL DEFAULT 0,
    DB_IPAddress            TEXT,
    DB_Name                 TEXT,
    DB_UserName             TEXT,
    DB_Password             TEXT,
    FTP_Address             TEXT,
    FTP_UserName            TEXT,
    FTP_Password            TEXT,
    DoorDelay               INTEGER NOT NULL DEFAULT 0,
    ForcedPLUs              TEXT,
    OverrideRounding        CHAR(1) NOT NULL DEFAULT 'N',
    RoundingMode            INTEGER NOT NULL DEFAULT 0,
    RoundingAmount          INTEGER NOT NULL DEFAULT 0,
    SeatAssignmentID        INTEGER NOT NULL DEFAULT 0,
    SecurityCode            TEXT,
    ShowAllBanquetLocations CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted               CHAR(1) NOT NULL DEFAULT 'N',
    LocationOverrideID      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTillLogicalID ON tblTill (LogicalID);
CREATE INDEX ixTillLocationID ON tblTill (LocationID);

-- Memory figures a till reports (row ID = the till's ID).
CREATE TABLE tblTillDetail (
    ID              INTEGER PRIMARY KEY,
    MemoryTotal     INTEGER NOT NULL DEFAULT 0,
    MemoryAvailable INTEGER NOT NULL DEFAULT 0
);

-- A till's peripheral ports.
CREATE TABLE tblTillPort (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    TillID         INTEGER NOT NULL DEFAULT 0,
    ListPosition   INTEGER NOT NULL DEFAULT 0,
    PortNumber     INTEGER NOT NULL DEFAULT 0,
    PortTypeID     INTEGER NOT NULL DEFAULT 0,
    BaudRate       INTEGER NOT NULL DEFAULT 0,
    PDS            INTEGER NOT NULL DEFAULT 0,
    Delay          INTEGER NOT NULL DEFAULT 0,
    TimeOut        INTEGER NOT NULL DEFAULT 0,
    CTS            CHAR(1) NOT NULL DEFAULT 'N',
    RTS            CHAR(1) NOT NULL DEFAULT 'N',
    PortType2ID    INTEGER NOT NULL DEFAULT 0,
    ErrorDetection CHAR(1) NOT NULL DEFAULT 'N',
    Description    TEXT,
    WindowsPrinter TEXT,
    StockFamilyID  INTEGER NOT NULL DEFAULT 0,
    GroupPrinting  INTEGER NOT NULL DEFAULT 0,
    Code           TEXT
);
CREATE INDEX ixTillPortTillID ON tblTillPort (TillID);

-- Kinds of till.
CREATE TABLE tblTerminalType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Disabled    CHAR(1) NOT NULL DEFAULT 'N'
);

-- Kinds of till port.
CREATE TABLE tblPortType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Disabled    CHAR(1) NOT NULL DEFAULT 'N'
);

-- Stock categories a till port prints.
CREATE TABLE tblTillPortCategory (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    TillPortID INTEGER NOT NULL DEFAULT 0,
    CategoryID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTillPortCategoryTillPortID ON tblTillPortCategory (TillPortID);

-- Open tables kept for the tills.
CREATE TABLE tblTable (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID         INTEGER NOT NULL DEFAULT 0,
    TotalValue        INTEGER NOT NULL DEFAULT 0,
    LastPacket        INTEGER NOT NULL DEFAULT 0,
    TillLogicalID     INTEGER NOT NULL DEFAULT 0,
    ClerkLogicalID    INTEGER NOT NULL DEFAULT 0,
    SearchData        TEXT,
    Name              TEXT,
    Timeout           TEXT,
    LastTillLogicalID INTEGER NOT NULL DEFAULT 0,
    Code              TEXT
);
CREATE INDEX ixTableLogicalID ON tblTable (LogicalID);
CREATE INDEX ixTableTillLogicalID ON tblTable (TillLogicalID);

-- Item lines of open tables.
CREATE TABLE tblTableItem2 (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    TableID          INTEGER NOT NULL DEFAULT 0,
    PLU              INTEGER NOT NULL DEFAULT 0,
    Quantity         INTEGER NOT NULL DEFAULT 0,
    Price            INTEGER NOT NULL DEFAULT 0,
    State            INTEGER NOT NULL DEFAULT 0,
    TimeOut          TEXT,
    PacketNumber     INTEGER NOT NULL DEFAULT 0,
    SortOrder        INTEGER NOT NULL DEFAULT 0,
    TillLogicalID    INTEGER NOT NULL DEFAULT 0,
    TillPacketNumber INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTableItem2TableID ON tblTableItem2 (TableID);

-- Prompts shown on tills.
CREATE TABLE tblTillPrompt (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID         INTEGER NOT NULL DEFAULT 0,
    Description       TEXT,
    Definition        TEXT,
    DefaultDefinition TEXT
);

-- Messages a till may raise.
CREATE TABLE tblTillPriorityMessage (
    ID                          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID                   INTEGER NOT NULL DEFAULT 0,
    Description                 TEXT,
    TillPriorityMessageActionID INTEGER NOT NULL DEFAULT 0,
    TillID                      INTEGER NOT NULL DEFAULT 0,
    PortNumber                  INTEGER NOT NULL DEFAULT 0,
    StringData                  TEXT,
    Message                     TEXT
);

-- Actions a priority message needs.
CREATE TABLE tblTillPriorityMessageAction (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    NeedTill       CHAR(1) NOT NULL DEFAULT 'N',
    NeedPort       CHAR(1) NOT NULL DEFAULT 'N',
    NeedExe        CHAR(1) NOT NULL DEFAULT 'N',
    NeedStringData CHAR(1) NOT NULL DEFAULT 'N'
);

-- Messages waiting for a till.
CREATE TABLE tblTillMessageQueue (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TillLogicalID INTEGER NOT NULL DEFAULT 0,
    MessageString BLOB,
    OrderID       INTEGER NOT NULL DEFAULT 0,
    ProfileID     INTEGER NOT NULL DEFAULT 0,
    MessageDate   TEXT
);
CREATE INDEX ixTillMessageQueueTillLogicalID ON tblTillMessageQueue (TillLogicalID);

-- Named texts of an organisation.
CREATE TABLE tblTextMessage (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    TextMessage    TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixTextMessageOrganizationID ON tblTextMessage (OrganizationID);

-- Organisations; the key is made by the program.
CREATE TABLE tblOrganization (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    Description         TEXT,
    CompanyName         TEXT,
    Address1            TEXT,
    Address2            TEXT,
    Address3            TEXT,
    State               TEXT,
    PostCode            TEXT,
    Phone               TEXT,
    Fax                 TEXT,
    Email               TEXT,
    Internet            TEXT,
    Ref                 TEXT,
    DeliveryCompanyName TEXT,
    DeliveryAddress1    TEXT,
    DeliveryAddress2    TEXT,
    DeliveryAddress3    TEXT,
    DeliveryState       TEXT,
    DeliveryPostCode    TEXT,
    InvoiceCompanyName  TEXT,
    InvoiceAddress1     TEXT,
    InvoiceAddress2     TEXT,
    InvoiceAddress3     TEXT,
    InvoiceState        TEXT,
    InvoicePostCode     TEXT,
    LogicalID           INTEGER NOT NULL DEFAULT 0,
    CountryID           INTEGER NOT NULL DEFAULT 0
);

-- Numbered options of an organisation, one row per number.
CREATE TABLE tblOrganizationOption (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    OptionTypeID   INTEGER NOT NULL DEFAULT 0,
    Value          TEXT
);

-- Price levels an organisation uses.
CREATE TABLE tblOrganizationPriceLevel (
    ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
    OrganizationID        INTEGER NOT NULL DEFAULT 0,
    PriceLevelID          INTEGER NOT NULL DEFAULT 0,
    PriceLevelDescription TEXT,
    Enabled               CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixOrganizationPriceLevelOrganizationID ON tblOrganizationPriceLevel (OrganizationID);

-- Accounting periods of an organisation.
CREATE TABLE tblOrganizationPeriod (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    StartDate      TEXT,
    EndDate        TEXT,
    Status         INTEGER NOT NULL DEFAULT 0,
    Comments       TEXT
);
CREATE INDEX ixOrganizationPeriodOrganizationID ON tblOrganizationPeriod (OrganizationID);

-- An organisation's names for media.
CREATE TABLE tblOrganizationMedia (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    MediaID        INTEGER NOT NULL DEFAULT 0,
    Description    TEXT
);
CREATE INDEX ixOrganizationMediaOrganizationID ON tblOrganizationMedia (OrganizationID);

-- An organisation's own till-prompt definitions.
CREATE TABLE tblOrganizationTillPrompt (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    TillPromptID   INTEGER NOT NULL DEFAULT 0,
    Definition     TEXT
);
CREATE INDEX ixOrganizationTillPromptOrganizationID ON tblOrganizationTillPrompt (OrganizationID);

-- An organisation's descriptions and prices of stock items.
CREATE TABLE tblOrganizationStockCategory (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    OrganizationID   INTEGER NOT NULL DEFAULT 0,
    StockID          INTEGER NOT NULL DEFAULT 0,
    CategoryID       INTEGER NOT NULL DEFAULT 0,
    Description      TEXT,
    ShortDescription TEXT,
    PriceLevel01     REAL NOT NULL DEFAULT 0,
    PriceLevel02     REAL NOT NULL DEFAULT 0,
    PriceLevel03     REAL NOT NULL DEFAULT 0,
    PriceLevel04     REAL NOT NULL DEFAULT 0,
    PriceLevel05     REAL NOT NULL DEFAULT 0,
    PriceLevel06     REAL NOT NULL DEFAULT 0,
    PriceLevel07     REAL NOT NULL DEFAULT 0,
    PriceLevel08     REAL NOT NULL DEFAULT 0,
    PriceLevel09     REAL NOT NULL DEFAULT 0,
    PriceLevel10     REAL NOT NULL DEFAULT 0,
    PriceLevel11     REAL NOT NULL DEFAULT 0,
    PriceLevel12     REAL NOT NULL DEFAULT 0,
    PriceLevel13     REAL NOT NULL DEFAULT 0,
    PriceLevel14     REAL NOT NULL DEFAULT 0,
    PriceLevel15     REAL NOT NULL DEFAULT 0,
    PriceLevel16     REAL NOT NULL DEFAULT 0,
    PriceLevel17     REAL NOT NULL DEFAULT 0,
    PriceLevel18     REAL NOT NULL DEFAULT 0,
    PriceLevel19     REAL NOT NULL DEFAULT 0,
    PriceLevel20     REAL NOT NULL DEFAULT 0,
    PriceLevel21     REAL NOT NULL DEFAULT 0,
    PriceLevel22     REAL NOT NULL DEFAULT 0,
    PriceLevel23     REAL NOT NULL DEFAULT 0,
    PriceLevel24     REAL NOT NULL DEFAULT 0,
    PriceLevel25     REAL NOT NULL DEFAULT 0,
    PriceLevel26     REAL NOT NULL DEFAULT 0,
    PriceLevel27     REAL NOT NULL DEFAULT 0,
    PriceLevel28     REAL NOT NULL DEFAULT 0,
    PriceLevel29     REAL NOT NULL DEFAULT 0,
    PriceLevel30     REAL NOT NULL DEFAULT 0,
    PriceLevel31     REAL NOT NULL DEFAULT 0,
    PriceLevel32     REAL NOT NULL DEFAULT 0,
    PriceLevel33     REAL NOT NULL DEFAULT 0,
    PriceLevel34     REAL NOT NULL DEFAULT 0,
    PriceLevel35     REAL NOT NULL DEFAULT 0,
    PriceLevel36     REAL NOT NULL DEFAULT 0,
    PriceLevel37     REAL NOT NULL DEFAULT 0,
    PriceLevel38     REAL NOT NULL DEFAULT 0,
    PriceLevel39     REAL NOT NULL DEFAULT 0,
    PriceLevel40     REAL NOT NULL DEFAULT 0,
    PriceLevel41     REAL NOT NULL DEFAULT 0,
    PriceLevel42     REAL NOT NULL DEFAULT 0,
    PriceLevel43     REAL NOT NULL DEFAULT 0,
    PriceLevel44     REAL NOT NULL DEFAULT 0,
    PriceLevel45     REAL NOT NULL DEFAULT 0,
    PriceLevel46     REAL NOT NULL DEFAULT 0,
    PriceLevel47     REAL NOT NULL DEFAULT 0,
    PriceLevel48     REAL NOT NULL DEFAULT 0,
    PriceLevel49     REAL NOT NULL DEFAULT 0,
    PriceLevel50     REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixOrganizationStockCategoryOrganizationID ON tblOrganizationStockCategory (OrganizationID);

-- Site-wide numbered options (ID = the option's number).
CREATE TABLE tblSystemOption (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Value       TEXT,
    Description TEXT
);

-- Site-wide texts by code.
CREATE TABLE tblSystemOptionText (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Value       TEXT
);
CREATE INDEX ixSystemOptionTextDescription ON tblSystemOptionText (Description);

-- Vending settings of a workstation.
CREATE TABLE tblVendingWorkstation (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    WorkstationID       INTEGER NOT NULL DEFAULT 0,
    LocationID          INTEGER NOT NULL DEFAULT 0,
    VendingPrintComPort INTEGER NOT NULL DEFAULT 0,
    TrailerText         TEXT,
    VendorSortOrder     CHAR(1)
);
CREATE INDEX ixVendingWorkstationWorkstationID ON tblVendingWorkstation (WorkstationID);

-- Stock categories offered to vendors.
CREATE TABLE tblVendingCategory (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    CategoryID     INTEGER NOT NULL DEFAULT 0,
    MinimumLoadQty REAL NOT NULL DEFAULT 0
);

-- Kinds of banquet occasion.
CREATE TABLE tblOccasionType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT
);

CREATE UNIQUE INDEX uxOrganizationOption ON tblOrganizationOption (OrganizationID, OptionTypeID);
