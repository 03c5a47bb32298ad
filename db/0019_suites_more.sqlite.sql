-- A stand sheet line's opening is posted from the location's stock once (StartQtyPosted), so
-- stock leaving the stand later never changes it.
ALTER TABLE tblEventLocationStock ADD COLUMN StartQtyPosted char(1) NOT NULL DEFAULT 'N';

-- What each till sold of an item at a location during an event, at one price level: quantity,
-- value, contained and added tax (in all and per level, eight levels) and discount, as the
-- sales carry them. The stand sheet's till taxes and discounts are summed from it.
CREATE TABLE tblEventLocationTillStock (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID integer NOT NULL DEFAULT 0,
    LocationID integer NOT NULL DEFAULT 0,
    TillID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    PriceLevelID integer NOT NULL DEFAULT 0,
    Qty REAL NOT NULL DEFAULT 0,
    SoldValue REAL NOT NULL DEFAULT 0,
    TaxInc REAL NOT NULL DEFAULT 0,
    TaxExc REAL NOT NULL DEFAULT 0,
    Discount REAL NOT NULL DEFAULT 0,
    TaxInc1 REAL NOT NULL DEFAULT 0,
    TaxInc2 REAL NOT NULL DEFAULT 0,
    TaxInc3 REAL NOT NULL DEFAULT 0,
    TaxInc4 REAL NOT NULL DEFAULT 0,
    TaxInc5 REAL NOT NULL DEFAULT 0,
    TaxInc6 REAL NOT NULL DEFAULT 0,
    TaxInc7 REAL NOT NULL DEFAULT 0,
    TaxInc8 REAL NOT NULL DEFAULT 0,
    TaxExc1 REAL NOT NULL DEFAULT 0,
    TaxExc2 REAL NOT NULL DEFAULT 0,
    TaxExc3 REAL NOT NULL DEFAULT 0,
    TaxExc4 REAL NOT NULL DEFAULT 0,
    TaxExc5 REAL NOT NULL DEFAULT 0,
    TaxExc6 REAL NOT NULL DEFAULT 0,
    TaxExc7 REAL NOT NULL DEFAULT 0,
    TaxExc8 REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixEventLocationTillStockLine ON tblEventLocationTillStock (EventID, LocationID, StockID);

-- Suite orders: a customer's order for a suite at an event (the summary) with its advance-day
-- and event-day orders, their item lines, the payments and the answered questions. A payment's
-- card number is kept masked in CardNumber and in full only as cipher text in
-- CardNumberEncrypted; no card expiry or name is stored. An item line of a card (PLU 19500)
-- keeps its number masked too.
CREATE TABLE tblSuiteOrderSummary (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    OrderNumber text,
    DateCreated datetime,
    EventID integer NOT NULL DEFAULT 0,
    SuiteID integer NOT NULL DEFAULT 0,
    CustomerID integer NOT NULL DEFAULT 0,
    EnteredClerkID integer NOT NULL DEFAULT 0,
    ServerClerkID integer NOT NULL DEFAULT 0,
    CustomerName text,
    SaleID integer NOT NULL DEFAULT 0,
    Notes text,
    TaxStatus integer NOT NULL DEFAULT 1,
    TableNumber integer NOT NULL DEFAULT 0,
    SuiteOrderADOID integer NOT NULL DEFAULT 0,
    SuiteOrderEDOID integer NOT NULL DEFAULT 0,
    CustomerInvoiceID integer NOT NULL DEFAULT 0,
    IsDeleted char(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX ixSuiteOrderSummaryEvent ON tblSuiteOrderSummary (EventID, SuiteID, CustomerID);
CREATE TABLE tblSuiteOrder (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    OrderType char(1) NOT NULL DEFAULT 'A',
    ServiceChargeID integer NOT NULL DEFAULT 0,
    SuiteDiscountID integer NOT NULL DEFAULT 0,
    DiscountAmount REAL NOT NULL DEFAULT 0,
    ServiceChargeAmount REAL NOT NULL DEFAULT 0
);
CREATE TABLE tblSuiteOrderItem (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteOrderID integer NOT NULL DEFAULT 0,
    StockID integer NOT NULL DEFAULT 0,
    SellUnitQty REAL NOT NULL DEFAULT 0,
    ReturnedSellUnitQty REAL NOT NULL DEFAULT 0,
    SellUnitPrice REAL NOT NULL DEFAULT 0,
    LinkStockID integer NOT NULL DEFAULT 0,
    ServiceDescriptionID integer NOT NULL DEFAULT 0,
    GenericStockDescription text,
    RequiredPrintingBaseQty REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixSuiteOrderItemOrder ON tblSuiteOrderItem (SuiteOrderID);
CREATE TABLE tblSuiteOrderSummaryTransaction (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteOrderSummaryID integer NOT NULL DEFAULT 0,
    MediaID integer NOT NULL DEFAULT 0,
    PaymentState integer NOT NULL DEFAULT 0,
    Amount REAL NOT NULL DEFAULT 0,
    TipAmount REAL NOT NULL DEFAULT 0,
    CardNumber text,
    CardNumberEncrypted text,
    CardAuth text,
    Notes text
);
CREATE INDEX ixSuiteOrderSummaryTransactionSummary ON tblSuiteOrderSummaryTransaction (SuiteOrderSummaryID);
CREATE TABLE tblSuiteOrderSummaryQuestion (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SuiteOrderSummaryID integer NOT NULL DEFAULT 0,
    QuestionID integer NOT NULL DEFAULT 0,
    Answer text
);
CREATE INDEX ixSuiteOrderSummaryQuestionSummary ON tblSuiteOrderSummaryQuestion (SuiteOrderSummaryID);
