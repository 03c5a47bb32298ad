-- Banquet terminals: the queue of changes pushed to them, their reservations and notes, and
-- which layout a location uses in a session (on a given day, or on every day).
CREATE TABLE tblBanquetUpdate (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TerminalID   INTEGER NOT NULL DEFAULT 0,
    UpdateTypeID INTEGER NOT NULL DEFAULT 0,
    IDList       TEXT,
    State        INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX ixBanquetUpdateTerminalState ON tblBanquetUpdate (TerminalID, State);

-- Logical numbers of the location, occasion type, table and clerks as the terminals know them.
CREATE TABLE tblReservation (
    ID                           INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID                    INTEGER NOT NULL DEFAULT 0,
    LocationLogicalID            INTEGER NOT NULL DEFAULT 0,
    OccasionTypeLogicalID        INTEGER NOT NULL DEFAULT 0,
    LayoutItemLogicalID          INTEGER NOT NULL DEFAULT 0,
    TableNumber                  INTEGER NOT NULL DEFAULT 0,
    PatronName                   TEXT,
    PatronContactNumber          TEXT,
    ReservationDate              TEXT,
    Covers                       INTEGER NOT NULL DEFAULT 0,
    Deposit                      REAL NOT NULL DEFAULT 0,
    State                        INTEGER NOT NULL DEFAULT 0,
    WaitingTimeStamp             TEXT,
    SeatedTimeStamp              TEXT,
    CompletedTimeStamp           TEXT,
    Notes                        TEXT,
    CreatedByClerkLogicalID      INTEGER NOT NULL DEFAULT 0,
    ServedSeatedByClerkLogicalID INTEGER NOT NULL DEFAULT 0,
    IsDeleted                    CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE UNIQUE INDEX uxReservationLogicalID ON tblReservation (LogicalID);
CREATE INDEX ixReservationLocationDate ON tblReservation (LocationLogicalID, ReservationDate);

CREATE TABLE tblReservationNote (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);

-- Keys of tblLocation, tblSession and tblLayout; no OverrideDate: every day.
CREATE TABLE tblLocationSessionLayout (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID       INTEGER NOT NULL DEFAULT 0,
    SessionID        INTEGER NOT NULL DEFAULT 0,
    LayoutID         INTEGER NOT NULL DEFAULT 0,
    OverrideDate     TEXT,
    Notes            TEXT,
    HasCriticalNotes CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixLocationSessionLayoutLocation ON tblLocationSessionLayout (LocationID, SessionID);
