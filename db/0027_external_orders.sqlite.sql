-- External orders from outside sales channels: the order head, its lines (ordered and returned
-- units, discounts, four inclusive and four exclusive taxes; PLU 19499 is the freight line) and
-- its payments (card numbers masked here, enciphered in CardNumberEncrypted). An order number
-- and a purchase-order number each belong to one order only.
CREATE TABLE tblExternalOrder (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    OrderNumber TEXT NOT NULL DEFAULT '',
    PurchaseOrderNumber TEXT NOT NULL DEFAULT '',
    DateCreated TEXT,
    ExternalOrderChannelID INTEGER NOT NULL DEFAULT 0,
    ExternalOrderCustomerID INTEGER NOT NULL DEFAULT 0,
    ExternalOrderShippingTypeID INTEGER NOT NULL DEFAULT 0,
    ExternalOrderTaxConfigurationID INTEGER NOT NULL DEFAULT 0,
    ExternalOrderDiscountID INTEGER NOT NULL DEFAULT 0,
    ExternalOrderFreightTypeID INTEGER NOT NULL DEFAULT 0,
    State CHAR(1) NOT NULL DEFAULT 'P',
    ConsignmentNumberList TEXT NOT NULL DEFAULT '',
    ClerkID INTEGER NOT NULL DEFAULT 0,
    Notes TEXT NOT NULL DEFAULT '',
    OrganizationID INTEGER NOT NULL DEFAULT 0,
    SaleID INTEGER NOT NULL DEFAULT 0,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE UNIQUE INDEX ixExternalOrderNumber ON tblExternalOrder (OrderNumber) WHERE OrderNumber <> '';
CREATE UNIQUE INDEX ixExternalOrderPurchaseNumber ON tblExternalOrder (PurchaseOrderNumber) WHERE PurchaseOrderNumber <> '';
CREATE INDEX ixExternalOrderDate ON tblExternalOrder (DateCreated);

CREATE TABLE tblExternalOrderItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ExternalOrderID INTEGER NOT NULL DEFAULT 0,
    StockID INTEGER NOT NULL DEFAULT 0,
    UnitQty REAL NOT NULL DEFAULT 0,
    ReturnQty REAL NOT NULL DEFAULT 0,
    UnitsDispatched REAL NOT NULL DEFAULT 0,
    ItemDiscountAmount REAL NOT NULL DEFAULT 0,
    OrderDiscountAmount REAL NOT NULL DEFAULT 0,
    UnitPrice REAL NOT NULL DEFAULT 0,
    TaxInclusive_1 REAL NOT NULL DEFAULT 0,
    TaxInclusive_2 REAL NOT NULL DEFAULT 0,
    TaxInclusive_3 REAL NOT NULL DEFAULT 0,
    TaxInclusive_4 REAL NOT NULL DEFAULT 0,
    TaxExclusive_1 REAL NOT NULL DEFAULT 0,
    TaxExclusive_2 REAL NOT NULL DEFAULT 0,
    TaxExclusive_3 REAL NOT NULL DEFAULT 0,
    TaxExclusive_4 REAL NOT NULL DEFAULT 0,
    IsTaxable CHAR(1) NOT NULL DEFAULT 'Y',
    IsDiscountable CHAR(1) NOT NULL DEFAULT 'Y',
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixExternalOrderItemOrder ON tblExternalOrderItem (ExternalOrderID);
CREATE INDEX ixExternalOrderItemStock ON tblExternalOrderItem (StockID);

CREATE TABLE tblExternalOrderTransaction (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ExternalOrderID INTEGER NOT NULL DEFAULT 0,
    MediaID INTEGER NOT NULL DEFAULT 0,
    PaymentState INTEGER NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    TipAmount REAL NOT NULL DEFAULT 0,
    DateCreated TEXT,
    CardNumber TEXT NOT NULL DEFAULT '',
    CardExpiry TEXT NOT NULL DEFAULT '',
    CardAuth TEXT NOT NULL DEFAULT '',
    CardName TEXT NOT NULL DEFAULT '',
    Notes TEXT NOT NULL DEFAULT '',
    CardNumberEncrypted TEXT,
    IsDeleted CHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixExternalOrderTransactionOrder ON tblExternalOrderTransaction (ExternalOrderID);
