-- Suites, suite families, suite stock and discounts; departments, department groups and group types.
-- References hold the other row's ID, 0 for none; flags are Y/N.

-- Departments: the level between an organisation and its locations; eight tax levels (1 to 4 are
-- the ones a sale reckons with), print options, a roster type per week day. Deleted logically.
CREATE TABLE tblDepartment (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    IsDeleted char(1) NOT NULL DEFAULT 'N',
    LastIPAddress TEXT,
    DefaultLocationID INTEGER NOT NULL DEFAULT 0,
    DefaultKeypadID INTEGER NOT NULL DEFAULT 0,
    TaxLevel01 INTEGER NOT NULL DEFAULT 0,
    TaxLevel02 INTEGER NOT NULL DEFAULT 0,
    TaxLevel03 INTEGER NOT NULL DEFAULT 0,
    TaxLevel04 INTEGER NOT NULL DEFAULT 0,
    TaxLevel05 INTEGER NOT NULL DEFAULT 0,
    TaxLevel06 INTEGER NOT NULL DEFAULT 0,
    TaxLevel07 INTEGER NOT NULL DEFAULT 0,
    TaxLevel08 INTEGER NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    CountryID INTEGER NOT NULL DEFAULT 0,
    WeeklyTakingsTypeID INTEGER NOT NULL DEFAULT 0,
    OnlineAccess TEXT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    OverrideSupplierTax char(1) NOT NULL DEFAULT 'N',
    SupplierTax REAL NOT NULL DEFAULT 0,
    PrintMovements char(1) NOT NULL DEFAULT 'N',
    PrintClockOn char(1) NOT NULL DEFAULT 'N',
    PrintClockoff char(1) NOT NULL DEFAULT 'N',
    PrintBreakOn char(1) NOT NULL DEFAULT 'N',
    PrintBreakOff char(1) NOT NULL DEFAULT 'N',
    BudgetTemplateID INTEGER NOT NULL DEFAULT 0,
    SundayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    MondayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    TuesdayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    WednesdayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    ThursdayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    FridayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    SaturdayRosterTypeID INTEGER NOT NULL DEFAULT 0,
    LoyaltyDisclaimer TEXT
);

-- Department group types: names that classify groups.
CREATE TABLE tblDepartmentGroupType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT
);

-- Department groups: departments of an organisation under a name; a log-on identity whose
-- Password holds a salted hash, never the password.
CREATE TABLE tblDepartmentGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Name TEXT,
    Username TEXT,
    Password TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    DepartmentGroupTypeID INTEGER NOT NULL DEFAULT 0,
    AllowWindowsLogon char(1) NOT NULL DEFAULT 'N',
    Code TEXT
);

-- The departments of a department group.
CREATE TABLE tblDepartmentGroupDepartment (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentGroupID INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0
);

-- Suites: the private rooms of the venue; TransferFromLocationID is kept by the table only.
CREATE TABLE tblSuite (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Code TEXT,
    Description TEXT,
    SuiteTypeDescription TEXT,
    SuiteFamilyID INTEGER NOT NULL DEFAULT 0,
    TransferFromLocationID INTEGER NOT NULL DEFAULT 0,
    StockFamilyID INTEGER NOT NULL DEFAULT 0,
    CaptainClerkID INTEGER NOT NULL DEFAULT 0,
    CustomerOwnedStock char(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0
);

-- Suite families: suites that share a location, a host clerk and pantries.
CREATE TABLE tblSuiteFamily (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    ClerkID INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    MasterSuitePantryID INTEGER NOT NULL DEFAULT 0
);

-- Stock held in one suite.
CREATE TABLE tblSuiteStock (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    Quantity REAL NOT NULL DEFAULT 0,
    MinimumLevel REAL NOT NULL DEFAULT 0,
    Active char(1) NOT NULL DEFAULT 'Y'
);

-- Suite discounts: a percentage (P) of the discountable items or a fixed amount (F) capped at them.
CREATE TABLE tblSuiteDiscount (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    ChargeType char(1) NOT NULL DEFAULT 'P',
    PercentValue REAL NOT NULL DEFAULT 0,
    FixedValue REAL NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0
);

-- Stock categories a suite discount leaves out.
CREATE TABLE tblSuiteDiscountCategoryEx (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteDiscountID INTEGER NOT NULL DEFAULT 0,
    CategoryID INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ixDepartmentOrganization ON tblDepartment (OrganizationID);
CREATE INDEX ixDepartmentGroupDepartment ON tblDepartmentGroupDepartment (DepartmentGroupID);
CREATE INDEX ixSuiteStock ON tblSuiteStock (SuiteID, StockID);

-- A suite customer's comments (the customer and suite columns are the customers' table's).
ALTER TABLE tblCustomerSuite ADD COLUMN Comments TEXT;
