-- The SQL copy of the master tables that reports, stock keeping and the forms read, as
-- the mirror keeps it: one row per record, keyed by the record's id.

CREATE TABLE tblTill (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40)
);

CREATE TABLE tblGroup (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40)
);

CREATE TABLE tblLocation (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40)
);

CREATE TABLE tblMedia (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40)
);

CREATE TABLE tblCategory (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40),
    GroupID INTEGER,
    Instruction INTEGER
);
CREATE INDEX tblCategory_GroupID ON tblCategory (GroupID);

CREATE TABLE tblMemberType (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(40)
);

CREATE TABLE tblClerkType (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40),
    HourlyRate REAL,
    Color VARCHAR(40)
);

-- Prices in hundredths; 100000000 marks a level without a price.
CREATE TABLE tblPLU (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40),
    CategoryID INTEGER,
    Barcode VARCHAR(300),
    PLV1 INTEGER,
    PLV2 INTEGER,
    PLV3 INTEGER,
    PLV4 INTEGER,
    PLV5 INTEGER,
    PLV6 INTEGER,
    PLV7 INTEGER,
    PLV8 INTEGER,
    PLV9 INTEGER,
    PLV10 INTEGER,
    PLV11 INTEGER,
    PLV12 INTEGER,
    PLV13 INTEGER,
    PLV14 INTEGER,
    PLV15 INTEGER,
    PLV16 INTEGER,
    PLV17 INTEGER,
    PLV18 INTEGER,
    PLV19 INTEGER,
    PLV20 INTEGER,
    PLV21 INTEGER,
    PLV22 INTEGER,
    PLV23 INTEGER,
    PLV24 INTEGER,
    PLV25 INTEGER,
    PLV26 INTEGER,
    PLV27 INTEGER,
    PLV28 INTEGER,
    PLV29 INTEGER,
    PLV30 INTEGER,
    PLV31 INTEGER,
    PLV32 INTEGER,
    PLV33 INTEGER,
    PLV34 INTEGER,
    PLV35 INTEGER,
    PLV36 INTEGER,
    PLV37 INTEGER,
    PLV38 INTEGER,
    PLV39 INTEGER,
    PLV40 INTEGER,
    PLV41 INTEGER,
    PLV42 INTEGER,
    PLV43 INTEGER,
    PLV44 INTEGER,
    PLV45 INTEGER,
    PLV46 INTEGER,
    PLV47 INTEGER,
    PLV48 INTEGER,
    PLV49 INTEGER,
    PLV50 INTEGER,
    Cost INTEGER
);
CREATE INDEX tblPLU_CategoryID ON tblPLU (CategoryID);

-- Price levels 1-50, 499 open, 500 zero, and each discount type d as 500 + d.
CREATE TABLE tblPLV (
    ID INTEGER PRIMARY KEY,
    Description VARCHAR(40),
    Alias INTEGER,
    Percentage REAL,
    PLV INTEGER
);

-- Periods of the day: the times are date-times on 30 December 1899.
CREATE TABLE tblReportPeriods (
    ID INTEGER PRIMARY KEY,
    Name VARCHAR(50),
    StartTime TIMESTAMP,
    EndTime TIMESTAMP
);

-- The customers as mirrored (by ID), with the balances and points the sales post by
-- MemberID. A sale may post to a member before the member's record is mirrored: that row
-- has no ID until the mirror adopts it.
DROP TABLE tblCustomer;
CREATE TABLE tblCustomer (
    ID INTEGER,
    Name VARCHAR(40),
    Address VARCHAR(100),
    PhoneH VARCHAR(40),
    PhoneW VARCHAR(40),
    MemberID INTEGER,
    MemberActive INTEGER,
    Points REAL,
    MemberType INTEGER,
    AccountActive INTEGER,
    "Limit" INTEGER,
    Balance INTEGER
);
CREATE UNIQUE INDEX tblCustomer_ID ON tblCustomer (ID);
CREATE INDEX tblCustomer_MemberID ON tblCustomer (MemberID);
