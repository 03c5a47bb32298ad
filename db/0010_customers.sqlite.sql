-- Customers and members: customers with their suites, stored cards and questions; questions;
-- loyalty conditions and their four link lists; members, member types and their conditions,
-- the points history, interest groups; merchants.
-- References hold the other row's ID, 0 for none. Dates are NULL when not set; a NULL flag reads N. Passwords of
-- customers and members hold salted hashes; a card's number is masked in CardNumber and its
-- full number and expiry are encrypted with the database's key.

CREATE TABLE tblCustomer (
    ID                     INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID              INTEGER NOT NULL DEFAULT 0,
    Name                   TEXT,
    MailAddress            TEXT,
    MailList               CHAR(1) DEFAULT 'Y',
    ContactName            TEXT,
    ContactPhone           TEXT,
    ContactMobile          TEXT,
    ContactFax             TEXT,
    ContactEmail           TEXT,
    ContactName2           TEXT,
    ContactPhone2          TEXT,
    ContactMobile2         TEXT,
    ContactFax2            TEXT,
    ContactEmail2          TEXT,
    ContactName3           TEXT,
    ContactPhone3          TEXT,
    ContactMobile3         TEXT,
    ContactFax3            TEXT,
    ContactEmail3          TEXT,
    TaxStatusID            INTEGER NOT NULL DEFAULT 1,
    CreditLimit            REAL NOT NULL DEFAULT 1000000,
    SuiteDiscountID        INTEGER NOT NULL DEFAULT 0,
    PaymentTypeID          INTEGER NOT NULL DEFAULT 1,
    PaymentComment         TEXT,
    PaymentInvDaysDue      INTEGER NOT NULL DEFAULT 0,
    DefaultCreditCardID    INTEGER NOT NULL DEFAULT 0,
    ReportApprovers        TEXT,
    ReportOmitTip          CHAR(1) DEFAULT 'N',
    CommissionPayable      CHAR(1) DEFAULT 'Y',
    Temporary              CHAR(1) DEFAULT 'N',
    ADOPriceLevelID        INTEGER NOT NULL DEFAULT 0,
    EDOPriceLevelID        INTEGER NOT NULL DEFAULT 0,
    RestockPriceLevelID    INTEGER NOT NULL DEFAULT 0,
    BanquetPriceLevelID    INTEGER NOT NULL DEFAULT 0,
    OtherPriceLevelID      INTEGER NOT NULL DEFAULT 0,
    ADOStockFamilyID       INTEGER NOT NULL DEFAULT 0,
    EDOStockFamilyID       INTEGER NOT NULL DEFAULT 0,
    BanquetStockFamilyID   INTEGER NOT NULL DEFAULT 0,
    OtherStockFamilyID     INTEGER NOT NULL DEFAULT 0,
    ADOServiceChargeID     INTEGER NOT NULL DEFAULT 0,
    EDOServiceChargeID     INTEGER NOT NULL DEFAULT 0,
    RestockServiceChargeID INTEGER NOT NULL DEFAULT 0,
    BanquetServiceChargeID INTEGER NOT NULL DEFAULT 0,
    OtherServiceChargeID   INTEGER NOT NULL DEFAULT 0,
    CaptainComments        TEXT,
    OrderComments          TEXT,
    Password               TEXT,
    UserName               TEXT,
    EventTypeID            INTEGER NOT NULL DEFAULT 0,
    Balance                REAL NOT NULL DEFAULT 0,
    EventID                INTEGER NOT NULL DEFAULT 0,
    IsDeleted              CHAR(1) DEFAULT 'N',
    Code                   TEXT,
    PreAuthItems           CHAR(1) DEFAULT 'N',
    ServiceDescriptionID   INTEGER NOT NULL DEFAULT 0,
    OrganizationID         INTEGER NOT NULL DEFAULT 0,
    DisAllowNextCustomer   CHAR(1) DEFAULT 'N'
);
CREATE INDEX ixCustomerLogicalID ON tblCustomer (LogicalID);

-- CardExpiryDate holds the encrypted expiry, CardNumberEncrypted the encrypted full number.
CREATE TABLE tblCustomerCreditCard (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerID          INTEGER NOT NULL DEFAULT 0,
    CardType            TEXT,
    CardName            TEXT,
    CardNumber          TEXT,
    CardExpiryDate      TEXT,
    CardNumberEncrypted TEXT
);
CREATE INDEX ixCustomerCreditCard ON tblCustomerCreditCard (CustomerID);

CREATE TABLE tblCustomerSuite (
    ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerID            INTEGER NOT NULL DEFAULT 0,
    SuiteID               INTEGER NOT NULL DEFAULT 0,
    StockQuantityFamilyID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCustomerSuite ON tblCustomerSuite (CustomerID, SuiteID);

CREATE TABLE tblQuestion (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Description    TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    QuestionType   INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblCustomerQuestion (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerID INTEGER NOT NULL DEFAULT 0,
    QuestionID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCustomerQuestion ON tblCustomerQuestion (CustomerID);

-- Week days 0 Monday to 6 Sunday, -1 every day.
CREATE TABLE tblLoyaltyCondition (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    Description      TEXT,
    Enabled          CHAR(1) DEFAULT 'Y',
    StartPeriod      INTEGER NOT NULL DEFAULT -1,
    StartTime        TEXT,
    EndPeriod        INTEGER NOT NULL DEFAULT -1,
    EndTime          TEXT,
    PointsPerDollar  REAL NOT NULL DEFAULT 0,
    PointsRedemption REAL NOT NULL DEFAULT 0,
    PointsEarned     REAL NOT NULL DEFAULT 0,
    ActiveDays       TEXT,
    ConditionType    TEXT,
    OrganizationID   INTEGER NOT NULL DEFAULT 0,
    IsDeleted        CHAR(1) DEFAULT 'N'
);

CREATE TABLE tblLoyaltyConditionLocation (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    LoyaltyConditionID INTEGER NOT NULL DEFAULT 0,
    LocationID         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLoyaltyConditionLocation ON tblLoyaltyConditionLocation (LoyaltyConditionID);

CREATE TABLE tblLoyaltyConditionCategory (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    LoyaltyConditionID INTEGER NOT NULL DEFAULT 0,
    CategoryID         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLoyaltyConditionCategory ON tblLoyaltyConditionCategory (LoyaltyConditionID);

CREATE TABLE tblLoyaltyConditionMedia (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    LoyaltyConditionID INTEGER NOT NULL DEFAULT 0,
    MediaID            INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLoyaltyConditionMedia ON tblLoyaltyConditionMedia (LoyaltyConditionID);

CREATE TABLE tblLoyaltyConditionDepartment (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    LoyaltyConditionID INTEGER NOT NULL DEFAULT 0,
    DepartmentID       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixLoyaltyConditionDepartment ON tblLoyaltyConditionDepartment (LoyaltyConditionID);

CREATE TABLE tblMemberType (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    Description    TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    IsDeleted      CHAR(1) DEFAULT 'N',
    RedemptionRate REAL NOT NULL DEFAULT 0
);

CREATE TABLE tblMemberTypeLoyaltyCondition (
    ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    MemberTypeID       INTEGER NOT NULL DEFAULT 0,
    LoyaltyConditionID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixMemberTypeLoyaltyCondition ON tblMemberTypeLoyaltyCondition (MemberTypeID);

CREATE TABLE tblMember (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID      INTEGER NOT NULL DEFAULT 0,
    NameSalutation TEXT,
    NameFirst      TEXT,
    NameInitials   TEXT,
    NameLast       TEXT,
    Gender         TEXT,
    DateBirth      TEXT,
    DateJoin       TEXT,
    MemberTypeID   INTEGER NOT NULL DEFAULT 0,
    PriceLevelID   INTEGER NOT NULL DEFAULT 0,
    UseAccount     CHAR(1) DEFAULT 'N',
    CreditLimit    REAL NOT NULL DEFAULT 0,
    HomePhone      TEXT,
    HomeAddress    TEXT,
    MailAddress    TEXT,
    MailList       CHAR(1) DEFAULT 'N',
    Email          TEXT,
    WorkCompany    TEXT,
    WorkTitle      TEXT,
    WorkPhone      TEXT,
    WorkMobile     TEXT,
    WorkFax        TEXT,
    Notes          TEXT,
    Code           TEXT,
    NotAPerson     CHAR(1) DEFAULT 'N',
    PointsObtained REAL NOT NULL DEFAULT 0,
    Password       TEXT,
    Username       TEXT,
    IsDeleted      CHAR(1) DEFAULT 'N'
);
CREATE INDEX ixMemberLogicalID ON tblMember (LogicalID);

-- One row per change of a member's points: Amount is the change (new minus old balance).
CREATE TABLE tblLoyaltyHistory (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    MemberID        INTEGER NOT NULL DEFAULT 0,
    SaleID          INTEGER NOT NULL DEFAULT 0,
    PointsBefore    REAL NOT NULL DEFAULT 0,
    Amount          REAL NOT NULL DEFAULT 0,
    MemberLogicalID INTEGER NOT NULL DEFAULT 0,
    ClerkID         INTEGER NOT NULL DEFAULT 0,
    MachineName     TEXT,
    SaleDate        TEXT
);
CREATE INDEX ixLoyaltyHistoryMember ON tblLoyaltyHistory (MemberID);

CREATE TABLE tblInterestGroup (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT
);

CREATE TABLE tblMemberInterestGroup (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    MemberID        INTEGER NOT NULL DEFAULT 0,
    InterestGroupID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixMemberInterestGroup ON tblMemberInterestGroup (MemberID);

CREATE TABLE tblMerchant (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID   INTEGER NOT NULL DEFAULT 0,
    Description TEXT
);
