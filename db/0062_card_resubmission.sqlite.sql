-- Card transactions re-submitted from the card-processing settings: one row per reference
-- (authorisation, terminal and card reference columns of the sale's card line), so each goes
-- to the card gateway once, with the clerk who sent it.
CREATE TABLE tblCCResubmission (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    Reference VARCHAR(16) NOT NULL UNIQUE,
    DateTime  TEXT,
    ClerkID   INTEGER NOT NULL DEFAULT 0
);
