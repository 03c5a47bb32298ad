-- The back-office logon checks a clerk's till code against a salted hash of it, and counts
-- wrong codes per clerk so the seventh in a row locks the clerk for a while.
ALTER TABLE tblClerk ADD COLUMN PasswordHash VARCHAR(200);
ALTER TABLE tblClerk ADD COLUMN LogonFailures INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tblClerk ADD COLUMN LogonLockedUntil VARCHAR(30);
