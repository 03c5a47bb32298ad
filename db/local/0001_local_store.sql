-- The local store of file mode: the site's working tables kept beside the program.
-- This file declares the shape; at every start the store is brought to it in place
-- (missing tables created with their seed rows, missing columns and indexes added,
-- columns of another type converted, values kept). Seed rows go only into a table
-- the start creates.
--
-- Types: VARCHAR(n) texts, INTEGER whole numbers, REAL floats, TIMESTAMP date-times
-- (ISO text), BLOB bytes. An ID kept by number is INTEGER PRIMARY KEY; one the store
-- numbers itself is INTEGER PRIMARY KEY AUTOINCREMENT.

CREATE TABLE Clerks (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(100),
    Address VARCHAR(100),
    PhoneH VARCHAR(50),
    PhoneW VARCHAR(50),
    Type INTEGER,
    Password INTEGER,
    Mode INTEGER,
    ClockOnLocation INTEGER,
    LastClockOnLocation INTEGER,
    TALastClockOn REAL,
    TAClockOnFilePos INTEGER,
    TALastClockOff REAL,
    TAClockOffFilePos INTEGER,
    LastJobCode INTEGER,
    TALastRate REAL,
    DefaultJobType INTEGER,
    DOB TIMESTAMP
);

CREATE TABLE tblTips (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    State INTEGER,
    RefID INTEGER,
    TillID INTEGER,
    LocationID INTEGER,
    ClerkID INTEGER,
    CardNumber VARCHAR(40),
    ExpiryString VARCHAR(40),
    Authorisation INTEGER,
    SaleTotal INTEGER,
    Tendered INTEGER,
    TaxTotal INTEGER,
    TipAmount INTEGER,
    PriorAuthAmount INTEGER,
    TipType INTEGER,
    TableID REAL,
    StringAuthorisation VARCHAR(40),
    StringAuthorisation_Tip VARCHAR(40),
    ActualRefID INTEGER,
    ActualTillID INTEGER,
    Mode INTEGER
);
CREATE INDEX tblTips_DateTime ON tblTips (DateTime);
CREATE INDEX tblTips_RefID ON tblTips (RefID);
CREATE INDEX tblTips_TillID ON tblTips (TillID);
CREATE INDEX tblTips_Authorisation ON tblTips (Authorisation);

CREATE TABLE tblTagBandList (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TagDescription VARCHAR(100),
    DateAdded TIMESTAMP,
    Handled INTEGER,
    Balance REAL,
    TagBandCount INTEGER,
    ZappedDate TIMESTAMP,
    ZappedBalance REAL,
    ZappedTagBandCount INTEGER,
    Code VARCHAR(1),
    Reason VARCHAR(255),
    Name VARCHAR(255),
    IsBlacklisted INTEGER
);
CREATE INDEX tblTagBandList_TagDescription ON tblTagBandList (TagDescription);

CREATE TABLE tblTagBandHistory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateAdded TIMESTAMP,
    TagBandListID INTEGER,
    SaleID INTEGER,
    AmountAfter REAL,
    ChargeAmount REAL,
    TagBandCount INTEGER,
    Code VARCHAR(1),
    Handled INTEGER
);
CREATE INDEX tblTagBandHistory_DateAdded ON tblTagBandHistory (DateAdded);
CREATE INDEX tblTagBandHistory_TagBandListID ON tblTagBandHistory (TagBandListID);

CREATE TABLE tblDrinkLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    State INTEGER,
    RefID INTEGER,
    TillID INTEGER,
    LocationID INTEGER,
    ClerkID INTEGER,
    License VARCHAR(40),
    Issuer VARCHAR(40),
    DOB TIMESTAMP,
    Expiry TIMESTAMP,
    Drinks REAL
);
CREATE INDEX tblDrinkLog_DateTime ON tblDrinkLog (DateTime);
CREATE INDEX tblDrinkLog_RefID ON tblDrinkLog (RefID);
CREATE INDEX tblDrinkLog_TillID ON tblDrinkLog (TillID);

CREATE TABLE tblTableBackup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    TillID INTEGER,
    ProfileID INTEGER,
    OrderID INTEGER,
    MessageString BLOB
);
CREATE INDEX tblTableBackup_TillID ON tblTableBackup (TillID);
CREATE INDEX tblTableBackup_ProfileID ON tblTableBackup (ProfileID);

CREATE TABLE tblTable (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER,
    TillLogicalID INTEGER,
    TotalValue INTEGER,
    LastPacket INTEGER,
    ClerkLogicalID INTEGER
);
CREATE INDEX tblTable_LogicalID ON tblTable (LogicalID);
CREATE INDEX tblTable_TillLogicalID ON tblTable (TillLogicalID);

CREATE TABLE tblTableMasterPacket (
    ID INTEGER PRIMARY KEY,
    PacketNumber INTEGER,
    OrderNumber INTEGER,
    OrderDate TIMESTAMP
);

CREATE TABLE tblTableItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TableID INTEGER,
    PLU INTEGER,
    Quantity INTEGER,
    Price INTEGER,
    Timeout TIMESTAMP,
    State INTEGER,
    PacketNumber INTEGER,
    SortOrder INTEGER,
    TillLogicalID INTEGER,
    TillPacketNumber INTEGER
);
CREATE INDEX tblTableItem_TableID ON tblTableItem (TableID);

CREATE TABLE tblBootLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    TillID INTEGER,
    Version VARCHAR(40),
    LastSaleID INTEGER,
    LastClerkID INTEGER,
    ResetType INTEGER
);
CREATE INDEX tblBootLog_DateTime ON tblBootLog (DateTime);
CREATE INDEX tblBootLog_TillID ON tblBootLog (TillID);
CREATE INDEX tblBootLog_LastClerkID ON tblBootLog (LastClerkID);

CREATE TABLE tblSeat (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description VARCHAR(40)
);

CREATE TABLE tblSeatConfigItems (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description VARCHAR(40)
);
INSERT INTO tblSeatConfigItems (Description) VALUES ('Section');
INSERT INTO tblSeatConfigItems (Description) VALUES ('Row');
INSERT INTO tblSeatConfigItems (Description) VALUES ('Seat');

CREATE TABLE tblSeatConfig (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SeatConfigID INTEGER,
    SeatConfigItemID INTEGER,
    Enabled INTEGER,
    SLength INTEGER
);
CREATE INDEX tblSeatConfig_SeatConfigID ON tblSeatConfig (SeatConfigID);
CREATE INDEX tblSeatConfig_SeatConfigItemID ON tblSeatConfig (SeatConfigItemID);

CREATE TABLE tblSeatConfigRanges (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SeatConfigID INTEGER,
    Start VARCHAR(40),
    Finish VARCHAR(40)
);
CREATE INDEX tblSeatConfigRanges_SeatConfigID ON tblSeatConfigRanges (SeatConfigID);

CREATE TABLE tblTakings (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    TillID INTEGER,
    LocationID INTEGER,
    ClerkID INTEGER,
    Takings INTEGER,
    SaleID INTEGER
);
CREATE INDEX tblTakings_DateTime ON tblTakings (DateTime);
CREATE INDEX tblTakings_TillID ON tblTakings (TillID);
CREATE INDEX tblTakings_ClerkID ON tblTakings (ClerkID);

CREATE TABLE tblClerkClockData (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID INTEGER,
    TillID INTEGER,
    LocationID INTEGER,
    Type INTEGER,
    DateTime TIMESTAMP,
    JobTypeID INTEGER,
    PreviousHoursWorked REAL,
    JobDescription VARCHAR(40),
    Rate REAL,
    OT_Hours1 REAL,
    OT_Rate1 REAL,
    OT_Hours2 REAL,
    OT_Rate2 REAL
);
CREATE INDEX tblClerkClockData_ClerkID ON tblClerkClockData (ClerkID);

CREATE TABLE tblStockFamily (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(100)
);

CREATE TABLE JobCode (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(100)
);

CREATE TABLE JobGroup (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(100)
);

CREATE TABLE JobCodeData (
    ID INTEGER PRIMARY KEY,
    JobCodeID INTEGER,
    ClerkID INTEGER,
    Name VARCHAR(100),
    Rate REAL
);
CREATE INDEX JobCodeData_JobCodeID ON JobCodeData (JobCodeID);
CREATE INDEX JobCodeData_ClerkID ON JobCodeData (ClerkID);

CREATE TABLE JobGroupData (
    ID INTEGER PRIMARY KEY,
    JobGroupID INTEGER,
    JobCodeID INTEGER
);
CREATE INDEX JobGroupData_JobGroupID ON JobGroupData (JobGroupID);
CREATE INDEX JobGroupData_JobCodeID ON JobGroupData (JobCodeID);

CREATE TABLE JobScheduleData (
    ID INTEGER PRIMARY KEY,
    ClerkID INTEGER,
    Name VARCHAR(100),
    JobCodeID INTEGER,
    DateTime TIMESTAMP
);
CREATE INDEX JobScheduleData_ClerkID ON JobScheduleData (ClerkID);
CREATE INDEX JobScheduleData_DateTime ON JobScheduleData (DateTime);

CREATE TABLE ExceptionTypes (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(255),
    Path VARCHAR(255),
    Msg VARCHAR(255),
    Type INTEGER,
    PagerPort INTEGER,
    Pager VARCHAR(255),
    PrinterTill INTEGER,
    PrinterPort INTEGER
);

CREATE TABLE tblPLUFamily (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FamilyID INTEGER,
    PLUID INTEGER
);
CREATE INDEX tblPLUFamily_FamilyID ON tblPLUFamily (FamilyID);
CREATE INDEX tblPLUFamily_PLUID ON tblPLUFamily (PLUID);

-- Stock movements of the older layer: ingredients, their quantity on hand at each
-- location, and transfers and stocktakes with their lines.

CREATE TABLE tblIngredients (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(50),
    Cost REAL,
    UnitLabel VARCHAR(50),
    TransferUnits INTEGER,
    TransferLabel VARCHAR(50)
);

CREATE TABLE tblQOH (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID INTEGER,
    IngredientID INTEGER,
    QOH INTEGER
);
CREATE UNIQUE INDEX tblQOH_LocationIngredient ON tblQOH (LocationID, IngredientID);

CREATE TABLE tblTransfer (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime TIMESTAMP,
    ToLocationID INTEGER,
    FromLocationID INTEGER,
    ClerkID INTEGER,
    Code VARCHAR(50),
    Notes VARCHAR(255),
    State INTEGER,
    Stocktake INTEGER
);
CREATE INDEX tblTransfer_Code ON tblTransfer (Code);

CREATE TABLE tblTransferItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TransferID INTEGER,
    IngredientID INTEGER,
    Quantity INTEGER,
    Variance INTEGER
);
CREATE INDEX tblTransferItem_TransferID ON tblTransferItem (TransferID);
