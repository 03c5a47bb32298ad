-- The tills on line: which workstation serves each till now (one row a till).

CREATE TABLE tblTillOnline (
    TillLogicalID           INTEGER NOT NULL PRIMARY KEY,
    LastUpdate              TEXT,
    LastUpdateWorkstationID INTEGER NOT NULL DEFAULT 0,
    RemoteHost              TEXT,
    LocalHost               TEXT
);

CREATE INDEX ixTillOnlineHost ON tblTillOnline (LastUpdateWorkstationID);
