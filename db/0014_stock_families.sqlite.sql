-- Stock families and their links, categories and their modifiers. References hold the other
-- row's ID, 0 for none. The family's members (tblStockFamilyItem) are resolved from the links by
-- the family procedures.

CREATE TABLE tblStockFamily (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    Comments TEXT,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    ItemDescriptions TEXT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixStockFamilyOrganization ON tblStockFamily (OrganizationID);

CREATE TABLE tblStockFamilyItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FamilyID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixStockFamilyItemFamily ON tblStockFamilyItem (FamilyID, StockID);

CREATE TABLE tblStockFamilyGroup (ID INTEGER PRIMARY KEY AUTOINCREMENT, StockFamilyID INTEGER NOT NULL DEFAULT 0, GroupID INTEGER NOT NULL DEFAULT 0);
CREATE INDEX ixStockFamilyGroup ON tblStockFamilyGroup (StockFamilyID);
CREATE TABLE tblStockFamilyCategory (ID INTEGER PRIMARY KEY AUTOINCREMENT, StockFamilyID INTEGER NOT NULL DEFAULT 0, CategoryID INTEGER NOT NULL DEFAULT 0);
CREATE INDEX ixStockFamilyCategory ON tblStockFamilyCategory (StockFamilyID);
CREATE TABLE tblStockFamilyStock (ID INTEGER PRIMARY KEY AUTOINCREMENT, StockFamilyID INTEGER NOT NULL DEFAULT 0, StockID INTEGER NOT NULL DEFAULT 0);
CREATE INDEX ixStockFamilyStock ON tblStockFamilyStock (StockFamilyID, StockID);
CREATE TABLE tblStockFamilyRetail (ID INTEGER PRIMARY KEY AUTOINCREMENT, StockFamilyID INTEGER NOT NULL DEFAULT 0, RetailID INTEGER NOT NULL DEFAULT 0);
CREATE INDEX ixStockFamilyRetail ON tblStockFamilyRetail (StockFamilyID);
CREATE TABLE tblStockFamilyFamily (ID INTEGER PRIMARY KEY AUTOINCREMENT, StockFamilyID INTEGER NOT NULL DEFAULT 0, FamilyID INTEGER NOT NULL DEFAULT 0);

-- Categories: the till-level class of a product, in a product group. Links point at a category
-- ('C') or a product ('S').
CREATE TABLE tblCategory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    GroupID INTEGER NOT NULL DEFAULT 0,
    AutoAdd CHAR(1) NOT NULL DEFAULT 'Y',
    Fractional CHAR(1) NOT NULL DEFAULT 'N',
    NonSale CHAR(1) NOT NULL DEFAULT 'N',
    Instruction CHAR(1) NOT NULL DEFAULT 'N',
    Link1Type TEXT,
    Link1ID INTEGER NOT NULL DEFAULT 0,
    Link2Type TEXT,
    Link2ID INTEGER NOT NULL DEFAULT 0,
    ColourList TEXT,
    SizeList TEXT,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    DefaultStockID INTEGER NOT NULL DEFAULT 0,
    RuleID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCategoryGroup ON tblCategory (GroupID);
CREATE INDEX ixCategoryLogicalID ON tblCategory (LogicalID);

CREATE TABLE tblCategoryModifier (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CategoryID INTEGER NOT NULL DEFAULT 0,
    Description TEXT,
    Position INTEGER NOT NULL DEFAULT 0,
    DefaultMod CHAR(1) NOT NULL DEFAULT 'N',
    RecipeQty INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCategoryModifierCategory ON tblCategoryModifier (CategoryID, Position);
