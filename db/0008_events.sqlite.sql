-- Events and their kin: events, their locations, tills on line and run periods, event types
-- with their stock, locations and attributes, historical event groups, takings by till, clerk
-- and media, attributes and values; also extra data, date ranges, countries and states.
-- References hold the other row's ID, 0 for none. Dates are NULL when not set.

-- Events: occasions the site trades on, at a set of locations. ProgressStateID 0 pending, 1 in progress, 2 complete; SuiteADOClosed and SuiteADOPrinted are read and written by their own statements.
CREATE TABLE tblEvent (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID            INTEGER NOT NULL DEFAULT 0,
    Description          TEXT,
    EventTypeID          INTEGER NOT NULL DEFAULT 0,
    TimeStart            TEXT,
    TimeEnd              TEXT,
    DeliveryLeadTimeDays INTEGER NOT NULL DEFAULT 0,
    ProgressStateID      INTEGER NOT NULL DEFAULT 0,
    PostedTime           TEXT,
    PostedBy             TEXT,
    CashroomClosed       CHAR(1) NOT NULL DEFAULT 'N',
    PrintChargeableOnly  CHAR(1) NOT NULL DEFAULT 'N',
    Budget               REAL NOT NULL DEFAULT 0,
    WantDisplay          CHAR(1) NOT NULL DEFAULT 'Y',
    PriceLevelProfileID  INTEGER NOT NULL DEFAULT 0,
    GateOpens            TEXT,
    SuiteADOClosed       CHAR(1) NOT NULL DEFAULT 'N',
    SuiteADOPrinted      CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixEventLogicalIDProgressStateID ON tblEvent (LogicalID, ProgressStateID);

-- An event's locations: the stand sheet of one location in one event. CashCount -1 = not entered; Status O open, V validated, P posted.
CREATE TABLE tblEventLocation (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID           INTEGER NOT NULL DEFAULT 0,
    LocationID        INTEGER NOT NULL DEFAULT 0,
    CashCount         REAL NOT NULL DEFAULT -1,
    CreditCount       REAL NOT NULL DEFAULT 0,
    ClerkCount        INTEGER NOT NULL DEFAULT 0,
    ManagerCountBased CHAR(1) NOT NULL DEFAULT 'N',
    Status            CHAR(1) NOT NULL DEFAULT 'O',
    UnitType          CHAR(1) NOT NULL DEFAULT 'U',
    TaxLevel01        INTEGER NOT NULL DEFAULT 0,
    TaxLevel02        INTEGER NOT NULL DEFAULT 0,
    TaxLevel03        INTEGER NOT NULL DEFAULT 0,
    TaxLevel04        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixEventLocationEventIDLocationID ON tblEventLocation (EventID, LocationID);

-- The tills of the locations of an event in progress (filled when it starts, emptied when it stops).
CREATE TABLE tblEventTillOnline (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID    INTEGER NOT NULL DEFAULT 0,
    TillID     INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixEventTillOnlineEventID ON tblEventTillOnline (EventID);

-- Run periods: each start to stop of an event; EndTime NULL while it runs.
CREATE TABLE tblEventHistory (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID   INTEGER NOT NULL DEFAULT 0,
    StartTime TEXT,
    EndTime   TEXT
);
CREATE INDEX ixEventHistoryEventID ON tblEventHistory (EventID);

-- Event types: kinds of events with their order price levels and default event-day times (times on the zero date).
CREATE TABLE tblEventType (
    ID                          INTEGER PRIMARY KEY AUTOINCREMENT,
    Code                        TEXT,
    Description                 TEXT,
    HistoricalEventGroupID      INTEGER NOT NULL DEFAULT 0,
    AdvanceDayOrderPriceLevelID INTEGER NOT NULL DEFAULT 0,
    EventDayOrderPriceLevelID   INTEGER NOT NULL DEFAULT 0,
    RestockOrderPriceLevelID    INTEGER NOT NULL DEFAULT 0,
    BanquetOrderPriceLevelID    INTEGER NOT NULL DEFAULT 0,
    OtherOrderPriceLevelID      INTEGER NOT NULL DEFAULT 0,
    NonProfitStaffRate          REAL NOT NULL DEFAULT 0,
    IsDefault                   CHAR(1) NOT NULL DEFAULT 'N',
    PrintChargeableOnly         CHAR(1) NOT NULL DEFAULT 'N',
    Budget                      REAL NOT NULL DEFAULT 0,
    AutoCreateDisabled          CHAR(1) NOT NULL DEFAULT 'N',
    StartTime                   TEXT,
    EndTime                     TEXT,
    DisableSuitePantryPrinting  CHAR(1) NOT NULL DEFAULT 'N'
);

-- Stock each guest of an event type is expected to consume.
CREATE TABLE tblEventTypeStock (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    EventTypeID     INTEGER NOT NULL DEFAULT 0,
    StockID         INTEGER NOT NULL DEFAULT 0,
    PerPersonAmount REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixEventTypeStockEventTypeID ON tblEventTypeStock (EventTypeID);

-- Locations that normally take part in events of a type.
CREATE TABLE tblEventTypeLocation (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    EventTypeID INTEGER NOT NULL DEFAULT 0,
    LocationID  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixEventTypeLocationEventTypeID ON tblEventTypeLocation (EventTypeID);

-- Attributes events of a type carry, with default value and weight.
CREATE TABLE tblEventTypeAttribute (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    EventTypeID   INTEGER NOT NULL DEFAULT 0,
    AttributeID   INTEGER NOT NULL DEFAULT 0,
    DefaultValue  TEXT,
    DefaultWeight INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixEventTypeAttributeEventTypeID ON tblEventTypeAttribute (EventTypeID);

-- Historical event groups: past events that predict a coming event's stock needs. GroupType P percentage, A average.
CREATE TABLE tblHistoricalEventGroup (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    Description       TEXT,
    GroupType         CHAR(1) NOT NULL DEFAULT 'P',
    PercEventDefault  INTEGER NOT NULL DEFAULT 1,
    PercEvent1ID      INTEGER NOT NULL DEFAULT 0,
    PercEvent1Percent REAL NOT NULL DEFAULT 0,
    PercEvent2ID      INTEGER NOT NULL DEFAULT 0,
    PercEvent2Percent REAL NOT NULL DEFAULT 0,
    PercEvent3ID      INTEGER NOT NULL DEFAULT 0,
    PercEvent3Percent REAL NOT NULL DEFAULT 0,
    AvgEvent1ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent2ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent3ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent4ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent5ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent6ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent7ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent8ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent9ID       INTEGER NOT NULL DEFAULT 0,
    AvgEvent10ID      INTEGER NOT NULL DEFAULT 0,
    IsDefault         CHAR(1) NOT NULL DEFAULT 'N'
);

-- Takings of one media by one clerk on one till at one location during one event.
CREATE TABLE tblEventTillClerkMedia (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID    INTEGER NOT NULL DEFAULT 0,
    TillID     INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    ClerkID    INTEGER NOT NULL DEFAULT 0,
    MediaID    INTEGER NOT NULL DEFAULT 0,
    Qty        INTEGER NOT NULL DEFAULT 0,
    Amount     REAL NOT NULL DEFAULT 0,
    FirstSale  TEXT,
    LastSale   TEXT
);
CREATE INDEX ixEventTillClerkMediaEventID ON tblEventTillClerkMedia (EventID);

-- The catalogue of event attributes (attendance, its forecast, ...).
CREATE TABLE tblEventAttribute (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    Description   TEXT,
    AttributeType TEXT
);

-- An event's value and weight of one attribute.
CREATE TABLE tblEventAttributeValue (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID     INTEGER NOT NULL DEFAULT 0,
    AttributeID INTEGER NOT NULL DEFAULT 0,
    Value       TEXT,
    Weight      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixEventAttributeValueEventID ON tblEventAttributeValue (EventID);

-- Extra data: small numbered choices grouped by type (media options).
CREATE TABLE tblExtraData (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID       INTEGER NOT NULL DEFAULT 0,
    Description     TEXT,
    ExtraDataTypeID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixExtraDataLogicalID ON tblExtraData (LogicalID);

-- Named, numbered date ranges.
CREATE TABLE tblDateRange (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    StartDate   TEXT,
    EndDate     TEXT
);
CREATE INDEX ixDateRangeLogicalID ON tblDateRange (LogicalID);

-- Countries of the site's organisations and departments.
CREATE TABLE tblCountry (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID    INTEGER NOT NULL DEFAULT 0,
    Code         TEXT,
    Name         TEXT,
    CurrencyID   INTEGER NOT NULL DEFAULT 0,
    EUCode       TEXT,
    MainTimeZone TEXT
);
CREATE INDEX ixCountryLogicalID ON tblCountry (LogicalID);

-- States or provinces of a country, each with its time zone (hours from UTC).
CREATE TABLE tblCountryState (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    CountryID    INTEGER NOT NULL DEFAULT 0,
    Name         TEXT,
    Abbreviation TEXT,
    Timezone     REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixCountryStateCountryID ON tblCountryState (CountryID);
