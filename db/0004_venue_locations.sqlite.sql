-- Locations and what hangs on them: types, seat schemes, particulars, links to rules, price
-- levels, member and clerk types and keypads, weekly price-level and keypad periods; also
-- sessions and report lists. References hold the other row's ID, 0 for none.

-- Locations: where tills stand. IsDeleted marks a deleted location; rows 1 and 2 are the transit and external locations.
CREATE TABLE tblLocation (
    ID                      INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID               INTEGER NOT NULL DEFAULT 0,
    CopiedLogicalID         INTEGER NOT NULL DEFAULT 0,
    Description             TEXT,
    LongDescription         TEXT,
    MemberLookupMode        CHAR(1) NOT NULL DEFAULT 'E',
    DataInputMode           CHAR(1) NOT NULL DEFAULT 'N',
    DataInputMask           TEXT,
    MasterTillID            INTEGER NOT NULL DEFAULT 0,
    MasterWorkstationID     INTEGER NOT NULL DEFAULT 0,
    MasterWorkstationName   TEXT,
    TransferFromLocationID  INTEGER NOT NULL DEFAULT 0,
    ClerkMode               CHAR(1) NOT NULL DEFAULT 'S',
    IdleMode                CHAR(1) NOT NULL DEFAULT 'A',
    IdleDelay               INTEGER NOT NULL DEFAULT 0,
    IdleText                TEXT,
    Scrollable              CHAR(1) NOT NULL DEFAULT 'N',
    ScrollRate              INTEGER NOT NULL DEFAULT 0,
    CashHigh                INTEGER NOT NULL DEFAULT 0,
    ShowRunningTotal        CHAR(1) NOT NULL DEFAULT 'N',
    ItemOverride            CHAR(1) NOT NULL DEFAULT 'N',
    HeaderText              TEXT,
    TrailerText             TEXT,
    InEscapeSequence        TEXT,
    OutEscapeSequence       TEXT,
    PrintGroupHeader        CHAR(1) NOT NULL DEFAULT 'N',
    DataAccount             CHAR(1) NOT NULL DEFAULT 'Y',
    DefaultPriceLevelID     INTEGER NOT NULL DEFAULT 0,
    RetailPriceLevelID      INTEGER NOT NULL DEFAULT 0,
    StockFamilyID           INTEGER NOT NULL DEFAULT 0,
    HasWorksheet            CHAR(1) NOT NULL DEFAULT 'Y',
    Retail                  CHAR(1) NOT NULL DEFAULT 'N',
    Warehouse               CHAR(1) NOT NULL DEFAULT 'N',
    EnableTip               INTEGER NOT NULL DEFAULT 0,
    IsDeleted               CHAR(1) NOT NULL DEFAULT 'N',
    IsVending               CHAR(1) NOT NULL DEFAULT 'N',
    IsPortable              CHAR(1) NOT NULL DEFAULT 'N',
    TransferFromLocationID2 INTEGER NOT NULL DEFAULT 0,
    SeatAssignmentID        INTEGER NOT NULL DEFAULT 0,
    ReportGroupID           INTEGER NOT NULL DEFAULT 0,
    PromoItemID             INTEGER NOT NULL DEFAULT 0,
    TextParameters          TEXT,
    LastSaleDate            TEXT,
    CompulsoryPriceLevels   CHAR(1) NOT NULL DEFAULT 'N',
    PrintStandsheet         CHAR(1) NOT NULL DEFAULT 'Y',
    DrinkMode               INTEGER NOT NULL DEFAULT 0,
    DrinkRuleID             INTEGER NOT NULL DEFAULT 0,
    DrinkDailyLimit         INTEGER NOT NULL DEFAULT 0,
    DrinkHourlyLimit        INTEGER NOT NULL DEFAULT 0,
    ForcedPLUs              TEXT,
    OverrideRounding        CHAR(1) NOT NULL DEFAULT 'N',
    RoundingMode            INTEGER NOT NULL DEFAULT 0,
    RoundingAmount          INTEGER NOT NULL DEFAULT 0,
    EventTypeID             INTEGER NOT NULL DEFAULT 0,
    IsZarodAvividod         CHAR(1) NOT NULL DEFAULT 'N',
    DrinkSaleLimit          INTEGER NOT NULL DEFAULT 0,
    PrintPLU                CHAR(1) NOT NULL DEFAULT 'N',
    DepartmentID            INTEGER NOT NULL DEFAULT 0,
    MasterTillLogicalID     INTEGER NOT NULL DEFAULT 0,
    ManagerTillLogicalID    INTEGER NOT NULL DEFAULT 0,
    MerchantID              INTEGER NOT NULL DEFAULT 0,
    Tokens                  INTEGER NOT NULL DEFAULT 0,
    CalculationType         CHAR(1) NOT NULL DEFAULT 'N',
    FineDining              CHAR(1) NOT NULL DEFAULT 'N',
    Covers                  CHAR(1) NOT NULL DEFAULT 'N',
    DisableAlcohol          CHAR(1) NOT NULL DEFAULT 'N',
    IsBanquet               CHAR(1) NOT NULL DEFAULT 'N',
    BanquetScreenDefault    CHAR(1) NOT NULL DEFAULT 'Y',
    TimeOffset              REAL NOT NULL DEFAULT 0,
    LocationLogon           CHAR(1) NOT NULL DEFAULT 'N',
    IdleTextMessageID       INTEGER NOT NULL DEFAULT 0,
    HeaderTextMessageID     INTEGER NOT NULL DEFAULT 0,
    TrailerTextMessageID    INTEGER NOT NULL DEFAULT 0,
    TableFirstMode          CHAR(1) NOT NULL DEFAULT 'N',
    TableSeatMode           CHAR(1) NOT NULL DEFAULT 'N',
    TableRestrictedMode     CHAR(1) NOT NULL DEFAULT 'N',
    TipWarning              INTEGER NOT NULL DEFAULT 0,
    TableLocking            CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixLocationLogicalID ON tblLocation (LogicalID);
CREATE INDEX ixLocationDepartmentID ON tblLocation (DepartmentID);
CREATE INDEX ixLocationMasterTillID ON tblLocation (MasterTillID);
CREATE INDEX ixLocationSeatAssignmentID ON tblLocation (SeatAssignmentID);

-- Location types: groups of locations of an organisation; ItemDescriptions names the first five.
CREATE TABLE tblLocationType (
    ID                     INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID              INTEGER NOT NULL DEFAULT 0,
    Description            TEXT,
    StockFamilyID          INTEGER NOT NULL DEFAULT 0,
    TransferFromLocationID INTEGER NOT NULL DEFAULT 0,
    ItemDescriptions       TEXT,
    OrganizationID         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationTypeLogicalID ON tblLocationType (LogicalID);

-- A location's membership of a location type.
CREATE TABLE tblLocationLocationType (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID     INTEGER NOT NULL DEFAULT 0,
    LocationTypeID INTEGER NOT NULL DEFAULT 0,
    DefaultAdded   CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixLocationLocationTypeLocationID ON tblLocationLocationType (LocationID);
CREATE INDEX ixLocationLocationTypeLocationTypeID ON tblLocationLocationType (LocationTypeID);

-- Seat-assignment schemes: up to three levels of seat codes.
CREATE TABLE tblSeatAssignment (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    Description        TEXT,
    SeatEnabled        CHAR(1) NOT NULL DEFAULT 'Y',
    RowEnabled         CHAR(1) NOT NULL DEFAULT 'Y',
    SectionEnabled     CHAR(1) NOT NULL DEFAULT 'Y',
    SeatLength         INTEGER NOT NULL DEFAULT 0,
    RowLength          INTEGER NOT NULL DEFAULT 0,
    SectionLength      INTEGER NOT NULL DEFAULT 0,
    SeatDescription    TEXT,
    RowDescription     TEXT,
    SectionDescription TEXT
);

-- Code ranges of a scheme's levels: RangeType S seat, R row, C section.
CREATE TABLE tblSeatAssignmentRange (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    SeatAssignmentID INTEGER NOT NULL DEFAULT 0,
    RangeType        CHAR(1) NOT NULL DEFAULT 'S',
    RangeStartQty    TEXT,
    RangeEndQty      TEXT
);
CREATE INDEX ixSeatAssignmentRangeSeatAssignmentID ON tblSeatAssignmentRange (SeatAssignmentID);

-- A location's own company, delivery and invoice particulars.
CREATE TABLE tblLocationDetails (
    ID                     INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID             INTEGER NOT NULL DEFAULT 0,
    OverrideCompanyDetails CHAR(1) NOT NULL DEFAULT 'N',
    CompanyName            TEXT,
    Address1               TEXT,
    Address2               TEXT,
    Address3               TEXT,
    State                  TEXT,
    PostCode               TEXT,
    Phone                  TEXT,
    Fax                    TEXT,
    Email                  TEXT,
    Internet               TEXT,
    Ref                    TEXT,
    DeliveryCompanyName    TEXT,
    DeliveryAddress1       TEXT,
    DeliveryAddress2       TEXT,
    DeliveryAddress3       TEXT,
    DeliveryState          TEXT,
    DeliveryPostCode       TEXT,
    InvoiceCompanyName     TEXT,
    InvoiceAddress1        TEXT,
    InvoiceAddress2        TEXT,
    InvoiceAddress3        TEXT,
    InvoiceState           TEXT,
    InvoicePostCode        TEXT
);
CREATE INDEX ixLocationDetailsLocationID ON tblLocationDetails (LocationID);

-- Rules that apply at a location.
CREATE TABLE tblLocationRule (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER NOT NULL DEFAULT 0,
    RuleID     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationRuleLocationID ON tblLocationRule (LocationID);

-- Price levels a location offers.
CREATE TABLE tblLocationPriceLevel (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID   INTEGER NOT NULL DEFAULT 0,
    PriceLevelID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationPriceLevelLocationID ON tblLocationPriceLevel (LocationID);

-- Member types a location serves.
CREATE TABLE tblLocationMemberType (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID   INTEGER NOT NULL DEFAULT 0,
    MemberTypeID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationMemberTypeLocationID ON tblLocationMemberType (LocationID);

-- Clerk types allowed at a location.
CREATE TABLE tblLocationClerkType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID  INTEGER NOT NULL DEFAULT 0,
    ClerkTypeID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationClerkTypeLocationID ON tblLocationClerkType (LocationID);

-- Keypads available at a location.
CREATE TABLE tblLocationKeypad (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER NOT NULL DEFAULT 0,
    KeypadID   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationKeypadLocationID ON tblLocationKeypad (LocationID);

-- Per member type, the price level its sales take at a location: P a price level, D open drawer, C the till's current level.
CREATE TABLE tblLocationMemberTypePriceLevel (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID     INTEGER NOT NULL DEFAULT 0,
    MemberTypeID   INTEGER NOT NULL DEFAULT 0,
    PriceLevelType CHAR(1) NOT NULL DEFAULT 'P',
    PriceLevelID   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationMemberTypePriceLevelLocationID ON tblLocationMemberTypePriceLevel (LocationID);

-- Weekly periods in which a price level applies at a location (days 0 Sunday to 6 Saturday; times on the zero date).
CREATE TABLE tblLocationPriceLevelPeriod (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID          INTEGER NOT NULL DEFAULT 0,
    PriceLevelID        INTEGER NOT NULL DEFAULT 0,
    StartDayOfWeek      INTEGER NOT NULL DEFAULT 0,
    EndDayOfWeek        INTEGER NOT NULL DEFAULT 0,
    StartTime           TEXT,
    EndTime             TEXT,
    IsPermanent         CHAR(1) NOT NULL DEFAULT 'N',
    IsActive            CHAR(1) NOT NULL DEFAULT 'N',
    ActiveDays          TEXT,
    PriceLevelProfileID INTEGER NOT NULL DEFAULT 0,
    Enabled             CHAR(1) NOT NULL DEFAULT 'Y'
);
CREATE INDEX ixLocationPriceLevelPeriodLocationID ON tblLocationPriceLevelPeriod (LocationID);

-- Weekly periods in which a keypad applies at a location.
CREATE TABLE tblLocationKeypadPeriod (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID     INTEGER NOT NULL DEFAULT 0,
    KeypadID       INTEGER NOT NULL DEFAULT 0,
    StartDayOfWeek INTEGER NOT NULL DEFAULT 0,
    EndDayOfWeek   INTEGER NOT NULL DEFAULT 0,
    StartTime      TEXT,
    EndTime        TEXT,
    IsPermanent    CHAR(1) NOT NULL DEFAULT 'N',
    IsActive       CHAR(1) NOT NULL DEFAULT 'N',
    ActiveDays     TEXT,
    Enabled        CHAR(1) NOT NULL DEFAULT 'Y'
);
CREATE INDEX ixLocationKeypadPeriodLocationID ON tblLocationKeypadPeriod (LocationID);

-- Named spans of the day (times on the zero date).
CREATE TABLE tblSession (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    StartTime   TEXT,
    EndTime     TEXT
);

-- Report lists: numbered trees of reports.
CREATE TABLE tblReportList (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT
);

-- The nodes of a report list.
CREATE TABLE tblReportListReport (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    ReportListID    INTEGER NOT NULL DEFAULT 0,
    Description     TEXT,
    Data            INTEGER NOT NULL DEFAULT 0,
    NodeIndex       INTEGER NOT NULL DEFAULT 0,
    ParentNodeIndex INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixReportListReportReportListID ON tblReportListReport (ReportListID);

-- The two system locations every site has.
INSERT INTO tblLocation (ID, LogicalID, Description, LongDescription) VALUES (1, 0, 'Transit', 'Transit');
INSERT INTO tblLocation (ID, LogicalID, Description, LongDescription) VALUES (2, 0, 'External', 'External');
