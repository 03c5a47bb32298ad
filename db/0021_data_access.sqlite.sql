-- The data-access module's sale submission: what a till's sale carries beyond the captured
-- sale's own columns, and one row per submitted sale so that a sale the till sends again is
-- stored, charged and credited once. Till-update rows remember when they were handed over,
-- so rows a dead host never closed come back.

ALTER TABLE tblCapturedSaleNew ADD COLUMN TableNumber integer NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN CreditCard text;             -- masked
ALTER TABLE tblCapturedSaleNew ADD COLUMN CreditCardEncrypted text;    -- cipher text of the full number
ALTER TABLE tblCapturedSaleNew ADD COLUMN LoyaltyID integer NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN LoyaltyTenderTotal REAL NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN MemberLogicalID integer NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN TagValue REAL NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN PreviousPoints REAL NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN Points REAL NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNew ADD COLUMN LCSSaleSent char(1) NOT NULL DEFAULT 'N';

ALTER TABLE tblCapturedSaleNewItem ADD COLUMN ItemMisc integer NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNewItem ADD COLUMN Points REAL NOT NULL DEFAULT 0;

ALTER TABLE tblCapturedSaleNewTransaction ADD COLUMN Points REAL NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNewTransaction ADD COLUMN DrawerIndex integer NOT NULL DEFAULT 0;
ALTER TABLE tblCapturedSaleNewTransaction ADD COLUMN IsTax char(1) NOT NULL DEFAULT 'N';

-- A till's sale is its till, its sale number and its time; stored once.
CREATE TABLE tblSubmittedSale (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TillLogicalID integer NOT NULL,
    SaleNumber integer NOT NULL,
    SaleTime text NOT NULL,
    CapturedSaleNewID integer NOT NULL DEFAULT 0,
    Submitted TEXT
);
CREATE UNIQUE INDEX ixSubmittedSale ON tblSubmittedSale (TillLogicalID, SaleNumber, SaleTime);

ALTER TABLE tblTillUpdate ADD COLUMN UpdatingSince TEXT;

