-- The framework's own tables: change tracking, key counters, symmetric keys,
-- workstations and the till-update queue. Names that are compared without regard
-- to case are NOCASE here.

CREATE TABLE tblTableStates (
    TableName  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    LastUpdate TEXT
);

CREATE TABLE tblKeyAllocator (
    TableName TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    LastID    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblSymmetricKey (
    KeyName  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    Salt     BLOB NOT NULL,
    Verifier BLOB NOT NULL
);

CREATE TABLE tblWorkstation (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    ComputerName TEXT COLLATE NOCASE,
    LanguageID   TEXT,
    ComputerIP   TEXT
);

CREATE TABLE tblTillUpdate (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TillID       INTEGER NOT NULL,
    UpdateTypeID INTEGER NOT NULL,
    Updating     CHAR(1) NOT NULL DEFAULT 'N',
    IDList       TEXT,
    Priority     INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ixTillUpdatePending ON tblTillUpdate (TillID, Updating, Priority);
