-- The card number and expiry of an approval are kept only as cipher text, under the store's
-- own key; CardNumber holds the masked number and ExpiryString stays empty.
ALTER TABLE tblTips ADD COLUMN CardNumberEncrypted BLOB;
ALTER TABLE tblTips ADD COLUMN ExpiryEncrypted BLOB;
CREATE TABLE tblLocalKey (
    Name TEXT PRIMARY KEY,
    KeyValue BLOB
);
