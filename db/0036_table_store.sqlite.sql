-- The open-table store: per-host counters of order, automatic and packet numbers, the last
-- table packet each terminal had stored (kept across restarts), and the keys tables are
-- looked up by.
CREATE TABLE tblHostPacket (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    HostID          INTEGER NOT NULL DEFAULT 0,
    OrderNumber     INTEGER NOT NULL DEFAULT 0,
    LastOrderUpdate TEXT,
    AutoNumber      INTEGER NOT NULL DEFAULT 0,
    LastAutoUpdate  TEXT,
    PacketID        INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ixHostPacketHostID ON tblHostPacket (HostID);

CREATE TABLE tblTablePacketMemory (
    TerminalID   INTEGER PRIMARY KEY,
    HostID       INTEGER NOT NULL DEFAULT 0,
    LogicalID    INTEGER NOT NULL DEFAULT 0,
    PacketNumber INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ixTableHostLogicalID ON tblTable (TillLogicalID, LogicalID);
