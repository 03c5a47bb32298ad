-- A stored card payment being reversed is claimed first (ReversalClaim 1), so two requests
-- never reverse one payment; the claim is let go once the outcome is in Handled.
ALTER TABLE tblTips ADD COLUMN ReversalClaim integer NOT NULL DEFAULT 0;
CREATE INDEX ixTipsTillRefTime ON tblTips (TillID, RefID, DateTime);
