-- Takings a clerk enters at a till in database mode (amounts in whole hundredths), beside the
-- cash tips of tblTips; till, location and clerk by their row IDs.
CREATE TABLE tblTakings (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    DateTime   TEXT,
    TillID     INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    ClerkID    INTEGER NOT NULL DEFAULT 0,
    Takings    INTEGER NOT NULL DEFAULT 0,
    SaleID     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixTakingsTillDateTime ON tblTakings (TillID, DateTime);
CREATE INDEX ixTakingsClerk ON tblTakings (ClerkID);
