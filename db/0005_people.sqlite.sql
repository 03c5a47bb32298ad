-- People: clerks, clerk types and their rights, clerk options, job codes, clerk security
-- (hashed security passwords, stored lock-out) and clerks' clock records with their breaks.
-- References hold the other row's ID, 0 for none. Dates are NULL when not set.

-- Job codes: the kind of work a shift is worked under.
CREATE TABLE tblJobCode (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Code           TEXT,
    Description    TEXT,
    MaxHoursStart  REAL NOT NULL DEFAULT 0,
    PayRateID      INTEGER NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    JobCodeTypeID  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixJobCodeLogicalID ON tblJobCode (LogicalID);

-- Clerk types: the role a clerk is given, carrying its rights in the link tables below.
CREATE TABLE tblClerkType (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    Allowance      REAL NOT NULL DEFAULT 0,
    CreditLimit    REAL NOT NULL DEFAULT 0,
    HourlyRate     REAL NOT NULL DEFAULT 0,
    Color          TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    JobCodeID      INTEGER NOT NULL DEFAULT 0,
    IsDeleted      CHAR(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblClerkTypeAccessLevel (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID   INTEGER NOT NULL DEFAULT 0,
    AccessLevelID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixClerkTypeAccessLevel ON tblClerkTypeAccessLevel (ClerkTypeID);

CREATE TABLE tblClerkTypeAccessArea (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID  INTEGER NOT NULL DEFAULT 0,
    AccessAreaID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixClerkTypeAccessArea ON tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID);

CREATE TABLE tblClerkTypeTagType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID INTEGER NOT NULL DEFAULT 0,
    TagTypeID   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixClerkTypeTagType ON tblClerkTypeTagType (ClerkTypeID);

CREATE TABLE tblClerkTypeTab (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID INTEGER NOT NULL DEFAULT 0,
    TabName     TEXT,
    Available   CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixClerkTypeTab ON tblClerkTypeTab (ClerkTypeID);

CREATE TABLE tblClerkTypeEventType (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID INTEGER NOT NULL DEFAULT 0,
    EventTypeID INTEGER NOT NULL DEFAULT 0,
    StartTime   TEXT
);
CREATE INDEX ixClerkTypeEventType ON tblClerkTypeEventType (ClerkTypeID);

-- Shared by the clerk type's department list and the department's clerk-type list.
CREATE TABLE tblDepartmentClerkType (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID  INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentClerkType ON tblDepartmentClerkType (ClerkTypeID, DepartmentID);

CREATE TABLE tblClerkTypeReportAccess (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID INTEGER NOT NULL DEFAULT 0,
    Data        INTEGER NOT NULL DEFAULT 0,
    NodeIndex   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixClerkTypeReportAccess ON tblClerkTypeReportAccess (ClerkTypeID);

-- Pay settings of a clerk type per location.
CREATE TABLE tblClerkTypePay (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkTypeID INTEGER NOT NULL DEFAULT 0,
    LocationID  INTEGER NOT NULL DEFAULT 0,
    FlatPay     REAL NOT NULL DEFAULT 0,
    OffSet1     TEXT,
    Rate1       REAL NOT NULL DEFAULT 0,
    OffSet2     TEXT,
    Rate2       REAL NOT NULL DEFAULT 0
);

-- Clerks. Password is the till password, encrypted with the database's key.
CREATE TABLE tblClerk (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID           INTEGER NOT NULL DEFAULT 0,
    Code                TEXT,
    FullName            TEXT,
    TerminalDescription TEXT,
    ClerkTypeID         INTEGER NOT NULL DEFAULT 0,
    Password            TEXT,
    Address             TEXT,
    PhoneHome           TEXT,
    PhoneOther          TEXT,
    Balance             REAL NOT NULL DEFAULT 0,
    CreditLimit         REAL NOT NULL DEFAULT 0,
    Notes               TEXT,
    IsDeleted           CHAR(1) NOT NULL DEFAULT 'N',
    PayRateID           INTEGER NOT NULL DEFAULT 0,
    JobCodeID           INTEGER NOT NULL DEFAULT 0,
    DateCreated         TEXT,
    MinHours            REAL NOT NULL DEFAULT 0,
    ClassificationID    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixClerkLogicalID ON tblClerk (LogicalID);

CREATE TABLE tblClerkOption (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID      INTEGER NOT NULL DEFAULT 0,
    OptionTypeID INTEGER NOT NULL DEFAULT 0,
    Value        TEXT
);
CREATE INDEX ixClerkOption ON tblClerkOption (ClerkID);

-- Security logon, one row per clerk. Password holds a salted PBKDF2 hash; Expiry, Timeout and
-- AccessLevel hold cipher text of the database's key. FailedCount counts wrong passwords since
-- the last good one, so a restart does not reset it.
CREATE TABLE tblClerkSecurity (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID     INTEGER NOT NULL UNIQUE,
    Password    TEXT,
    Expiry      TEXT,
    Timeout     TEXT,
    AccessLevel TEXT,
    LastLogon   TEXT,
    FailedCount INTEGER NOT NULL DEFAULT 0
);

-- Every security password a clerk was given, as its salted hash.
CREATE TABLE tblClerkSecurityPasswordLog (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID  INTEGER NOT NULL DEFAULT 0,
    Password TEXT,
    Added    TEXT
);
CREATE INDEX ixClerkSecurityPasswordLog ON tblClerkSecurityPasswordLog (ClerkID);

CREATE TABLE tblClerkSecurityLog (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID         INTEGER NOT NULL DEFAULT 0,
    LogType         TEXT,
    Occured         TEXT,
    Success         CHAR(1) NOT NULL DEFAULT 'N',
    ResourceDetails TEXT
);

-- Shifts: ClockOff is NULL while the clerk is clocked on.
CREATE TABLE tblClerkClock (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID    INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    ClockOn    TEXT,
    ClockOff   TEXT,
    State      INTEGER NOT NULL DEFAULT 0,
    JobCodeID  INTEGER NOT NULL DEFAULT 0,
    PayRateID  INTEGER NOT NULL DEFAULT 0,
    IsForced   CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixClerkClockClerk ON tblClerkClock (ClerkID, State);

CREATE TABLE tblClerkClockBreak (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkClockID INTEGER NOT NULL DEFAULT 0,
    BreakOn      TEXT,
    BreakOff     TEXT,
    IsOpen       CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixClerkClockBreak ON tblClerkClockBreak (ClerkClockID);
