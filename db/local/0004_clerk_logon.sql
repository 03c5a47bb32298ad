-- The back-office logon checks a clerk's till code against a salted hash of it, and counts
-- wrong codes per clerk so the seventh in a row locks the clerk for a while.
ALTER TABLE Clerks ADD PasswordHash VARCHAR(200);
ALTER TABLE Clerks ADD LogonFailures INTEGER;
ALTER TABLE Clerks ADD LogonLockedUntil VARCHAR(30);
