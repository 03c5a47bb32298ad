-- The tills on line: which workstation serves each till now (one row a till).

CREATE TABLE tblTillOnline (
    TillLogicalID           integer NOT NULL PRIMARY KEY,
    LastUpdate              timestamp(3),
    LastUpdateWorkstationID integer NOT NULL DEFAULT 0,
    RemoteHost              text,
    LocalHost               text
);

CREATE INDEX ixTillOnlineHost ON tblTillOnline (LastUpdateWorkstationID);
