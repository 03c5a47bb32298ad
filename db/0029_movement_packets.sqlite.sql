-- Stock movement packets the tills send in database mode (deliveries, transfers, wastage,
-- stock takes and the other movement kinds), kept as received. A packet sent again after a
-- lost acknowledgement is the same text: kept once.
CREATE TABLE tblStockMovementPacket (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PacketHash char(40) NOT NULL,
    Packet text NOT NULL,
    DateAdded text NOT NULL
);
CREATE UNIQUE INDEX tblStockMovementPacket_Hash ON tblStockMovementPacket (PacketHash);
