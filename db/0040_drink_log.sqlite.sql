-- The drink log: one row per licence check at a till (Drinks 0); the sale writer adds the
-- sale's drinks to the newest row of the same reference and till.
CREATE TABLE tblDrinkLog (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleDate   TEXT,
    State      INTEGER NOT NULL DEFAULT 0,
    RefID      INTEGER NOT NULL DEFAULT 0,
    TillID     INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    ClerkID    INTEGER NOT NULL DEFAULT 0,
    License    TEXT,
    Issuer     TEXT,
    DOB        TEXT,
    Expiry     TEXT,
    Drinks     REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixDrinkLogLicense ON tblDrinkLog (License, SaleDate);
CREATE INDEX ixDrinkLogTillRef ON tblDrinkLog (TillID, RefID);
