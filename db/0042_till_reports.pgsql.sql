-- The till reports: tips per takings row, the drawer a payment went into, and the report
-- functions (the program registers the same SELECTs on each SQLite connection).
ALTER TABLE tblEventTillClerkMedia ADD COLUMN TipAmount double precision NOT NULL DEFAULT 0;
ALTER TABLE tblEventTillClerkMedia ADD COLUMN TipQty integer NOT NULL DEFAULT 0;
ALTER TABLE tblSaleTransaction ADD COLUMN DrawerIndex integer NOT NULL DEFAULT 0;
CREATE OR REPLACE FUNCTION func_Sales_TransactionCount(bigint, bigint, bigint, bigint) RETURNS bigint LANGUAGE sql STABLE AS $$
    select count(S.ID) from tblSale S where S.EventID = $1 and S.LocationID = $2 and ($3 = 0 or S.TillID = $3) and ($4 = 0 or S.ClerkID = $4)
$$;
CREATE OR REPLACE FUNCTION func_Sales_TransactionCount_1(bigint, bigint, bigint, bigint, bigint) RETURNS bigint LANGUAGE sql STABLE AS $$
    select count(S.ID) from tblSale S where S.EventID = $1 and S.LocationID = $2 and ($3 = 0 or S.TillID = $3) and ($4 = 0 or S.ClerkID = $4) and exists (select 1 from tblSaleTransaction ST where ST.SaleID = S.ID and ST.DrawerIndex = $5)
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_CashSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(case when M.CashTypeID = '4' then -T.Amount else T.Amount - T.TipAmount end), 0) from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID) where S.EventID = $1 and S.LocationID = $2 and M.IsCreditCard <> 'Y' and M.CashTypeID in ('1', '4')
$$;
