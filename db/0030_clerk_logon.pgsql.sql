-- The back-office logon checks a clerk's till code against a salted hash of it, and counts
-- wrong codes per clerk so the seventh in a row locks the clerk for a while.
ALTER TABLE tblClerk ADD COLUMN PasswordHash varchar(200);
ALTER TABLE tblClerk ADD COLUMN LogonFailures integer NOT NULL DEFAULT 0;
ALTER TABLE tblClerk ADD COLUMN LogonLockedUntil varchar(30);
