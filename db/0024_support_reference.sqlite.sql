-- Small reference lists of an organisation: roster types and their rules, budget templates with
-- their options and budget sections, production groups, job-code types and classifications,
-- weekly takings types, wastage codes, volunteer types and groups with the stock categories they
-- sell; and link rows (a location's tag types and key sequences, a department's job codes and
-- member types, a country's cash media, an expense's child expenses).
CREATE TABLE tblJobCodeType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID integer NOT NULL DEFAULT 0,
    Description varchar(100) NOT NULL DEFAULT '',
    OrganizationID integer NOT NULL DEFAULT 0
);
CREATE TABLE tblClassification (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID integer NOT NULL DEFAULT 0,
    Description varchar(100) NOT NULL DEFAULT '',
    OrganizationID integer NOT NULL DEFAULT 0
);
CREATE TABLE tblRosterType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    IsDeleted char(1) NOT NULL DEFAULT 'N',
    OrganizationID integer NOT NULL DEFAULT 0,
    StartTime TEXT,
    EndTime TEXT
);
CREATE TABLE tblRosterTypeRule (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    RosterTypeID integer NOT NULL DEFAULT 0,
    JobCodeTypeID integer NOT NULL DEFAULT 0,
    ClassificationID integer NOT NULL DEFAULT 0,
    StartTime TEXT,
    EndTime TEXT,
    MinimumClerks integer NOT NULL DEFAULT 0
);
CREATE INDEX ixRosterTypeRuleRosterType ON tblRosterTypeRule (RosterTypeID);
CREATE TABLE tblBudgetTemplate (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    IsDeleted char(1) NOT NULL DEFAULT 'N',
    OrganizationID integer NOT NULL DEFAULT 0,
    EntryType char(1) NOT NULL DEFAULT 'M'
);
CREATE TABLE tblBudgetSection (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    IsDeleted char(1) NOT NULL DEFAULT 'N',
    OrganizationID integer NOT NULL DEFAULT 0,
    CalculationType integer NOT NULL DEFAULT 0
);
CREATE TABLE tblBudgetTemplateOption (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BudgetTemplateID integer NOT NULL DEFAULT 0,
    BudgetSectionID integer NOT NULL DEFAULT 0,
    Description varchar(100) NOT NULL DEFAULT '',
    CalculationType char(1) NOT NULL DEFAULT 'B',
    IsDeleted char(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixBudgetTemplateOptionTemplate ON tblBudgetTemplateOption (BudgetTemplateID);
CREATE TABLE tblProductionGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    OrganizationID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    Factor REAL NOT NULL DEFAULT 0
);
CREATE TABLE tblWeeklyTakingsType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    ShowCreditCards char(1) NOT NULL DEFAULT 'N',
    ShowCoupons char(1) NOT NULL DEFAULT 'N',
    ShowMemberCredits char(1) NOT NULL DEFAULT 'N',
    ShowMemberDebits char(1) NOT NULL DEFAULT 'N'
);
CREATE TABLE tblWastageCode (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID integer NOT NULL DEFAULT 0,
    Description varchar(100) NOT NULL DEFAULT ''
);
CREATE TABLE tblVolunteerType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code varchar(50) NOT NULL DEFAULT '',
    Description varchar(100) NOT NULL DEFAULT '',
    DepartmentID integer NOT NULL DEFAULT 0,
    AddressLine1 varchar(100) NOT NULL DEFAULT '',
    AddressLine2 varchar(100) NOT NULL DEFAULT '',
    AddressLine3 varchar(100) NOT NULL DEFAULT '',
    State varchar(50) NOT NULL DEFAULT '',
    Postcode varchar(50) NOT NULL DEFAULT '',
    Contact1Name varchar(100) NOT NULL DEFAULT '',
    Contact1Phone varchar(50) NOT NULL DEFAULT '',
    Contact1Fax varchar(50) NOT NULL DEFAULT '',
    Contact1Mobile varchar(50) NOT NULL DEFAULT '',
    Contact1Pager varchar(50) NOT NULL DEFAULT '',
    Contact1Email varchar(100) NOT NULL DEFAULT '',
    Contact1Web varchar(100) NOT NULL DEFAULT '',
    Contact2Name varchar(100) NOT NULL DEFAULT '',
    Contact2Phone varchar(50) NOT NULL DEFAULT '',
    Contact2Fax varchar(50) NOT NULL DEFAULT '',
    Contact2Mobile varchar(50) NOT NULL DEFAULT '',
    Contact2Pager varchar(50) NOT NULL DEFAULT '',
    Contact2Email varchar(100) NOT NULL DEFAULT '',
    Contact2Web varchar(100) NOT NULL DEFAULT '',
    Contact3Name varchar(100) NOT NULL DEFAULT '',
    Contact3Phone varchar(50) NOT NULL DEFAULT '',
    Contact3Fax varchar(50) NOT NULL DEFAULT '',
    Contact3Mobile varchar(50) NOT NULL DEFAULT '',
    Contact3Pager varchar(50) NOT NULL DEFAULT '',
    Contact3Email varchar(100) NOT NULL DEFAULT '',
    Contact3Web varchar(100) NOT NULL DEFAULT '',
    ABN varchar(50) NOT NULL DEFAULT '',
    GeneralLedger varchar(50) NOT NULL DEFAULT '',
    Notes TEXT NOT NULL DEFAULT '',
    IsDeleted char(1) NOT NULL DEFAULT 'N'
);
CREATE TABLE tblVolunteerGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    DepartmentID integer NOT NULL DEFAULT 0,
    VolunteerTypeID integer NOT NULL DEFAULT 0,
    IsDeleted char(1) NOT NULL DEFAULT 'N'
);
CREATE TABLE tblVolunteerGroupCategory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    VolunteerGroupID integer NOT NULL DEFAULT 0,
    CategoryID integer NOT NULL DEFAULT 0,
    CommissionPercentage REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixVolunteerGroupCategoryGroup ON tblVolunteerGroupCategory (VolunteerGroupID);
CREATE TABLE tblLocationTagType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID integer NOT NULL DEFAULT 0,
    TagTypeID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationTagTypeLocation ON tblLocationTagType (LocationID);
CREATE TABLE tblLocationKeySequence (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LocationID integer NOT NULL DEFAULT 0,
    KeySequenceID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixLocationKeySequenceLocation ON tblLocationKeySequence (LocationID);
CREATE TABLE tblDepartmentJobCode (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    JobCodeID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentJobCodeDepartment ON tblDepartmentJobCode (DepartmentID);
CREATE TABLE tblDepartmentmemberType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartmentID integer NOT NULL DEFAULT 0,
    MemberTypeID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixDepartmentMemberTypeDepartment ON tblDepartmentmemberType (DepartmentID);
CREATE TABLE tblCountryCashMedia (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CountryID integer NOT NULL DEFAULT 0,
    CashMediaID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixCountryCashMediaCountry ON tblCountryCashMedia (CountryID);
CREATE TABLE tblExpenseExpense (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ExpenseID integer NOT NULL DEFAULT 0,
    ChildExpenseID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixExpenseExpenseExpense ON tblExpenseExpense (ExpenseID);
