-- The last table packet each terminal had stored, kept across restarts, and the key tables
-- are looked up by.
CREATE TABLE tblTablePacketMemory (
    TerminalID INTEGER PRIMARY KEY,
    HostID INTEGER,
    LogicalID INTEGER,
    PacketNumber INTEGER
);
CREATE INDEX tblTable_HostLogicalID ON tblTable (TillLogicalID, LogicalID);
