-- Vending at stadium events: a vendor's order of stock issued and returned at one event and
-- location (lines in base units, ten-decimal amounts), the payments handed in against it, and
-- the vendors themselves. An order number belongs to one order only; a closed order keeps the
-- sale it posted in SaleID.
CREATE TABLE tblVendorEventOrder (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    OrderNumber varchar(50) NOT NULL DEFAULT '',
    VendorClerkID integer NOT NULL DEFAULT 0,
    EventID integer NOT NULL DEFAULT 0,
    LocationID integer NOT NULL DEFAULT 0,
    DateCreated TEXT,
    OrderState char(1) NOT NULL DEFAULT 'P',
    Adjusted char(1) NOT NULL DEFAULT 'N',
    SaleID integer NOT NULL DEFAULT 0,
    ActiveTaxLevel1 char(1) NOT NULL DEFAULT 'N',
    ActiveTaxLevel2 char(1) NOT NULL DEFAULT 'N',
    ActiveTaxLevel3 char(1) NOT NULL DEFAULT 'N',
    ActiveTaxLevel4 char(1) NOT NULL DEFAULT 'N',
    LoadPrintIndex integer NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ixVendorEventOrderNumber ON tblVendorEventOrder (OrderNumber);
CREATE INDEX ixVendorEventOrderEvent ON tblVendorEventOrder (EventID, VendorClerkID);
CREATE INDEX ixVendorEventOrderDate ON tblVendorEventOrder (DateCreated);

CREATE TABLE tblVendorEventOrderItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    VendorEventOrderID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    OrderBaseUnitQty REAL NOT NULL DEFAULT 0,
    OrderBaseUnitPrice REAL NOT NULL DEFAULT 0,
    OrderSellUnitQty REAL NOT NULL DEFAULT 0,
    OrderSellUnitPrice REAL NOT NULL DEFAULT 0,
    ReturnBaseUnitQty REAL NOT NULL DEFAULT 0,
    ReturnBaseUnitPrice REAL NOT NULL DEFAULT 0,
    TotalPrice REAL NOT NULL DEFAULT 0,
    TaxInclusive REAL NOT NULL DEFAULT 0,
    TaxExclusive REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixVendorEventOrderItemOrder ON tblVendorEventOrderItem (VendorEventOrderID);
CREATE INDEX ixVendorEventOrderItemStock ON tblVendorEventOrderItem (StockID);

CREATE TABLE tblVendorEventOrderTransaction (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    VendorEventOrderID integer NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    DateCreated TEXT
);
CREATE INDEX ixVendorEventOrderTransactionOrder ON tblVendorEventOrderTransaction (VendorEventOrderID);

-- A vendor: a clerk with a badge, a vendor type and the balance owed over all orders.
CREATE TABLE tblVendorClerk (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClerkID integer NOT NULL DEFAULT 0,
    VendorTypeID integer NOT NULL DEFAULT 0,
    BadgeNumber varchar(50) NOT NULL DEFAULT '',
    TotalBalance REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixVendorClerkClerk ON tblVendorClerk (ClerkID);

-- Vendor types: the switches of the vending dialogs' tabs and functions, and the stock
-- categories a type sells, each active or not, with the commission group it earns on.
CREATE TABLE tblVendorType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description varchar(100) NOT NULL DEFAULT '',
    TabLoads char(1) NOT NULL DEFAULT 'N',
    TabCommission char(1) NOT NULL DEFAULT 'N',
    TabVendorTypes char(1) NOT NULL DEFAULT 'N',
    TabVendors char(1) NOT NULL DEFAULT 'N',
    TabPreferences char(1) NOT NULL DEFAULT 'N',
    DeleteEnabled char(1) NOT NULL DEFAULT 'N',
    LoadsEnabled char(1) NOT NULL DEFAULT 'N',
    OrdersLocationComboenabled char(1) NOT NULL DEFAULT 'N',
    TabLocation char(1) NOT NULL DEFAULT 'N'
);

CREATE TABLE tblVendorTypeCategory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    VendorTypeID integer NOT NULL DEFAULT 0,
    CategoryID integer NOT NULL DEFAULT 0,
    CategoryActive char(1) NOT NULL DEFAULT 'N',
    CommissionGroupID integer NOT NULL DEFAULT 0
);
CREATE INDEX ixVendorTypeCategoryType ON tblVendorTypeCategory (VendorTypeID);
