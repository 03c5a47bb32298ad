-- Stock conversions: an item converts into an amount (in base units) of an ingredient item.
CREATE TABLE tblStockConversion (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockID INTEGER NOT NULL DEFAULT 0,
    IngredientID INTEGER NOT NULL DEFAULT 0,
    BaseUnitQty REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixStockConversionStock ON tblStockConversion (StockID);
