-- The outcome of reversing a stored payment: 'P' while it is being reversed, then 'D'
-- (reversed) or 'F' (the reversal failed; it may be tried again).
ALTER TABLE tblTips ADD COLUMN Handled VARCHAR(1);
