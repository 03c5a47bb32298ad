-- The figures of an event at a location, as SQL functions (the program registers the same
-- SELECTs on each SQLite connection; a test compares the two with sums by hand).
-- Clear card expiries are enciphered by the program at its start (see the sales objects).
CREATE OR REPLACE FUNCTION func_EventLocation_TillSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(I.TotalPrice + I.TaxExclusive), 0) from tblSaleItem I join tblSale S on (S.ID = I.SaleID) where S.EventID = $1 and S.LocationID = $2
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_CreditSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(T.Amount - T.TipAmount), 0) from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID) where S.EventID = $1 and S.LocationID = $2 and not (M.LogicalID between 65496 and 65503) and M.LogicalID not in (99, 100) and not (M.LogicalID between 50000 and 50257) and not (M.LogicalID between 65024 and 65279) and M.IsCreditCard = 'Y'
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_CashSalesSWS(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(case when M.CashTypeID = '4' then -T.Amount else T.Amount - T.TipAmount end), 0) from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID) where S.EventID = $1 and S.LocationID = $2 and M.IsCreditCard <> 'Y' and M.CashTypeID in ('1', '4')
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_OtherCashSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(T.Amount - T.TipAmount), 0) from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID) where S.EventID = $1 and S.LocationID = $2 and not (M.LogicalID between 65496 and 65503) and M.LogicalID not in (99, 100) and not (M.LogicalID between 50000 and 50257) and not (M.LogicalID between 65024 and 65279) and M.IsCreditCard <> 'Y' and M.CashTypeID not in ('1', '4') and M.IsIncludedInCashCount = 'Y'
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_OtherTillSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(T.Amount - T.TipAmount), 0) from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID) where S.EventID = $1 and S.LocationID = $2 and not (M.LogicalID between 65496 and 65503) and M.LogicalID not in (99, 100) and not (M.LogicalID between 50000 and 50257) and not (M.LogicalID between 65024 and 65279) and M.IsCreditCard <> 'Y' and M.CashTypeID not in ('1', '4') and M.IsIncludedInCashCount <> 'Y'
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_TipsSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(T.TipAmount), 0) from tblSaleTransaction T join tblSale S on (S.ID = T.SaleID) join tblMedia M on (M.ID = T.MediaID) where S.EventID = $1 and S.LocationID = $2
$$;
CREATE OR REPLACE FUNCTION func_EventLocation_PhysicalSales(bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(case when L.UnitPrice = 0 then L.TillSoldValue + L.TillSoldValueTaxExc else (L.StartQty + L.PreTransferInQty - L.PreTransferOutQty + L.EventTransferInQty - L.EventTransferOutQty - L.AdjustMealsQty - L.AdjustSpoilageQty + L.AdjustInvInQty - L.AdjustInvOutQty - L.PhysicalEndQty) * L.UnitPrice + L.DiscountValue end), 0) from tblEventLocationStock L where L.EventID = $1 and L.LocationID = $2
$$;
CREATE OR REPLACE FUNCTION func_EventLocationStock_StartQty(bigint, bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(L.StartQty), 0) from tblEventLocationStock L where L.EventID = $1 and L.LocationID = $2 and L.StockID = $3
$$;
CREATE OR REPLACE FUNCTION func_EventLocationStock_PhysicalSoldQty(bigint, bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum((L.StartQty + L.PreTransferInQty - L.PreTransferOutQty + L.EventTransferInQty - L.EventTransferOutQty - L.AdjustMealsQty - L.AdjustSpoilageQty + L.AdjustInvInQty - L.AdjustInvOutQty - L.PhysicalEndQty)), 0) from tblEventLocationStock L where L.EventID = $1 and L.LocationID = $2 and L.StockID = $3
$$;
CREATE OR REPLACE FUNCTION func_EventLocationStock_PhysicalSoldValue(bigint, bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(case when L.UnitPrice = 0 then L.TillSoldValue + L.TillSoldValueTaxExc else (L.StartQty + L.PreTransferInQty - L.PreTransferOutQty + L.EventTransferInQty - L.EventTransferOutQty - L.AdjustMealsQty - L.AdjustSpoilageQty + L.AdjustInvInQty - L.AdjustInvOutQty - L.PhysicalEndQty) * L.UnitPrice + L.DiscountValue end), 0) from tblEventLocationStock L where L.EventID = $1 and L.LocationID = $2 and L.StockID = $3
$$;
CREATE OR REPLACE FUNCTION func_EventLocationStock_TillSalesQty(bigint, bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(L.TillSoldQty), 0) from tblEventLocationStock L where L.EventID = $1 and L.LocationID = $2 and L.StockID = $3
$$;
CREATE OR REPLACE FUNCTION func_EventLocationStock_TillSalesValue(bigint, bigint, bigint) RETURNS double precision LANGUAGE sql STABLE AS $$
    select coalesce(sum(L.TillSoldValue + L.TillSoldValueTaxExc), 0) from tblEventLocationStock L where L.EventID = $1 and L.LocationID = $2 and L.StockID = $3
$$;
