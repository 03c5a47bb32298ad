-- The till reports: tips per takings row and the drawer a payment went into. The report
-- functions are registered by the program on each connection.
ALTER TABLE tblEventTillClerkMedia ADD COLUMN TipAmount REAL NOT NULL DEFAULT 0;
ALTER TABLE tblEventTillClerkMedia ADD COLUMN TipQty INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tblSaleTransaction ADD COLUMN DrawerIndex INTEGER NOT NULL DEFAULT 0;
