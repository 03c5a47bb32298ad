-- Suppliers, their codes per department, the terms on which each supplier sells each stock item
-- with the history of its costs, purchase orders with their lines, deliveries with theirs.
-- References hold the other row's ID, 0 for none. Costs and quantities keep their precision.

CREATE TABLE tblSupplier (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogicalID INTEGER NOT NULL DEFAULT 0,
    Code TEXT,
    Description TEXT,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    AddressLine1 TEXT, AddressLine2 TEXT, AddressLine3 TEXT, State TEXT, Postcode TEXT,
    Contact1Name TEXT, Contact1Phone TEXT, Contact1Fax TEXT, Contact1Mobile TEXT, Contact1Pager TEXT, Contact1Email TEXT, Contact1Web TEXT,
    Contact2Name TEXT, Contact2Phone TEXT, Contact2Fax TEXT, Contact2Mobile TEXT, Contact2Pager TEXT, Contact2Email TEXT, Contact2Web TEXT,
    Contact3Name TEXT, Contact3Phone TEXT, Contact3Fax TEXT, Contact3Mobile TEXT, Contact3Pager TEXT, Contact3Email TEXT, Contact3Web TEXT,
    ABN TEXT,
    GeneralLedger TEXT,
    LeadTimeDays INTEGER NOT NULL DEFAULT 1,
    LastDelivery TEXT,
    RetailOrder CHAR(1) NOT NULL DEFAULT 'N',
    Notes TEXT,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    ServiceTypeID INTEGER NOT NULL DEFAULT 0,
    ServiceTypeDetails TEXT,
    DisallowCredits CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixSupplierLogicalID ON tblSupplier (LogicalID);

CREATE TABLE tblSupplierDepartment (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SupplierID INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    SupplierCode TEXT
);
CREATE INDEX ixSupplierDepartmentSupplier ON tblSupplierDepartment (SupplierID);

-- SupplyUnitType: S the item's stock unit, B a multiple of the base unit, T of the transfer unit.
-- TaxType: I the cost includes tax, E it does not.
CREATE TABLE tblStockSupplier (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockID INTEGER NOT NULL DEFAULT 0,
    SupplierID INTEGER NOT NULL DEFAULT 0,
    SupplierCode TEXT,
    SupplyUnitCost REAL NOT NULL DEFAULT 0,
    SupplyUnitID INTEGER NOT NULL DEFAULT 0,
    SupplyUnitType CHAR(1) NOT NULL DEFAULT 'S',
    SupplyUnitBaseQty REAL NOT NULL DEFAULT 1,
    SupplyUnitTransferQty REAL NOT NULL DEFAULT 1,
    OrderUnitQty REAL NOT NULL DEFAULT 1,
    TaxType CHAR(1) NOT NULL DEFAULT 'I',
    StockDescription TEXT
);
CREATE INDEX ixStockSupplierStock ON tblStockSupplier (StockID);
CREATE INDEX ixStockSupplierSupplier ON tblStockSupplier (SupplierID);

-- One row each time a stock supplier's supply-unit cost changes.
CREATE TABLE tblStockCostHistory (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockSupplierID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    SupplierID INTEGER NOT NULL DEFAULT 0,
    SupplyUnitCost REAL NOT NULL DEFAULT 0,
    DateChanged TEXT
);
CREATE INDEX ixStockCostHistoryStockSupplier ON tblStockCostHistory (StockSupplierID);

-- OrderState (and DeliveryState): N new, S submitted, C completed, A cancelled.
CREATE TABLE tblPurchaseOrder (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Ref TEXT,
    DateCreated TEXT,
    CancelDate TEXT,
    SupplierID INTEGER NOT NULL DEFAULT 0,
    SupplierRef TEXT,
    ClerkID INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    DeliveryCost REAL NOT NULL DEFAULT 0,
    Comments TEXT,
    OrderState CHAR(1) NOT NULL DEFAULT 'N',
    OrderSent CHAR(1) NOT NULL DEFAULT 'N',
    TaxLevel REAL NOT NULL DEFAULT 0,
    Payed CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    SiteRef TEXT,
    DisallowCredits CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixPurchaseOrderRef ON tblPurchaseOrder (Ref);
CREATE INDEX ixPurchaseOrderDateCreated ON tblPurchaseOrder (DateCreated);

-- BaseUnitQuantityDelivered: the accepted amounts of the completed delivery lines linked to the
-- line, kept by the deliveries' save.
CREATE TABLE tblPurchaseOrderItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PurchaseOrderID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    StyleNumber TEXT,
    BaseUnitPrice REAL NOT NULL DEFAULT 0,
    BaseUnitQuantity REAL NOT NULL DEFAULT 0,
    SupplyUnitPrice REAL NOT NULL DEFAULT 0,
    SupplyUnitQuantity REAL NOT NULL DEFAULT 0,
    TotalPrice REAL NOT NULL DEFAULT 0,
    DateDue TEXT,
    BaseUnitQuantityDelivered REAL NOT NULL DEFAULT 0,
    TaxPayable REAL NOT NULL DEFAULT 0,
    UnitType CHAR(1) NOT NULL DEFAULT 'P'
);
CREATE INDEX ixPurchaseOrderItemOrder ON tblPurchaseOrderItem (PurchaseOrderID);
CREATE INDEX ixPurchaseOrderItemStock ON tblPurchaseOrderItem (StockID);

CREATE TABLE tblPurchaseDelivery (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PurchaseOrderID INTEGER NOT NULL DEFAULT 0,
    OrderNumber TEXT,
    DateDelivered TEXT,
    OverrideSupplierID INTEGER NOT NULL DEFAULT 0,
    OverrideSupplierRef TEXT,
    ClerkID INTEGER NOT NULL DEFAULT 0,
    LocationID INTEGER NOT NULL DEFAULT 0,
    DeliveryCost REAL NOT NULL DEFAULT 0,
    DepositCost REAL NOT NULL DEFAULT 0,
    FuelChargeCost REAL NOT NULL DEFAULT 0,
    FreightCost REAL NOT NULL DEFAULT 0,
    SalesTaxCost REAL NOT NULL DEFAULT 0,
    AllowanceCost REAL NOT NULL DEFAULT 0,
    Comments TEXT,
    DeliveryState CHAR(1) NOT NULL DEFAULT 'N',
    InvoiceNumber TEXT,
    InvoiceDate TEXT,
    Printed CHAR(1) NOT NULL DEFAULT 'N',
    TaxLevel REAL NOT NULL DEFAULT 0,
    SalesTaxInclusive REAL NOT NULL DEFAULT 0,
    SaleTaxPosted CHAR(1) NOT NULL DEFAULT 'N',
    SaleTaxIncPosted CHAR(1) NOT NULL DEFAULT 'N',
    Payed CHAR(1) NOT NULL DEFAULT 'N',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N',
    EventID INTEGER NOT NULL DEFAULT 0,
    OrganizationID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixPurchaseDeliveryOrder ON tblPurchaseDelivery (PurchaseOrderID);

CREATE TABLE tblPurchaseDeliveryItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PurchaseDeliveryID INTEGER NOT NULL DEFAULT 0,
    PurchaseDeliveryState CHAR(1) NOT NULL DEFAULT 'N',
    StockID INTEGER NOT NULL DEFAULT 0,
    BaseUnitPrice REAL NOT NULL DEFAULT 0,
    BaseUnitQuantity REAL NOT NULL DEFAULT 0,
    SupplyUnitPrice REAL NOT NULL DEFAULT 0,
    SupplyUnitQuantity REAL NOT NULL DEFAULT 0,
    TotalPrice REAL NOT NULL DEFAULT 0,
    BaseUnitQuantityRejected REAL NOT NULL DEFAULT 0,
    SupplyUnitQuantityRejected REAL NOT NULL DEFAULT 0,
    RejectReason TEXT,
    PurchaseOrderItemID INTEGER NOT NULL DEFAULT 0,
    TaxPayable REAL NOT NULL DEFAULT 0,
    UnitType CHAR(1) NOT NULL DEFAULT 'P'
);
CREATE INDEX ixPurchaseDeliveryItemDelivery ON tblPurchaseDeliveryItem (PurchaseDeliveryID);
CREATE INDEX ixPurchaseDeliveryItemOrderItem ON tblPurchaseDeliveryItem (PurchaseOrderItemID);
