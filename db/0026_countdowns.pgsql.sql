-- Stock count-downs: how many more of a product (PLU) a location may sell. One row per PLU and
-- location (tblLocation.ID); the tills get the figures with their stock update.
CREATE TABLE tblstockcountdown (
    PLU integer NOT NULL,
    LocationID integer NOT NULL,
    Quantity integer NOT NULL DEFAULT 0,
    PRIMARY KEY (PLU, LocationID)
);
